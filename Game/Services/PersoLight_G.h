// PersoLight_G: the characters' own lights. Ten slots each own a warm back light (placed behind
// the character as the camera sees it, above it and to one side) and a black top light (straight
// above it). Slot 0 follows the main player, slots 1 to 9 the characters bound by the game's
// cutscene players, in the order met; every lit character's object is kept out of the other
// slots' light groups, so only its own pair lights it. The same manager lights from the smallest
// light volume around them the cutscenes' characters (every frame) and the level objects marked
// "VOLUMELIGHT" (once, at the game's activation).
//
// One for the program, made by class name at start-up (group 27). GameActivated makes the twenty
// omnis and their nodes under the game's world root (a second activation first takes the old ones
// out); each frame only moves and switches them, nothing is allocated. GameRemoved takes them out.
// The lights live in the world's tree, which keeps them through a collection (the manager holds
// their handles only: they resolve to nothing once their world has gone).
// The players are also lit by their level's first light at the activation (LightPlayers), so that
// a level without light volumes still shows them.
//
// Code by concern: PersoLight_G.cpp (slots, placement, removal), Game/Framework/PersoLightFramework_G.cpp
// (the frame step over the main player and the cutscenes, the activation, the light volumes).
// Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/GameHdl_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Scene/Lod_Z.h"

class Game_Z;
class RtcPlayer_Z;

// Which light of a slot a created omni is.
enum OMNI_TYPE : s32 { OMNI_TYPE_BACK = 0, OMNI_TYPE_TOP = 1 };

// The omni flag bits the slot lights use.
constexpr u32 PERSO_OMNI_ON = 0x00100000;
constexpr u32 PERSO_OMNI_PREFERRED = 0x10000000;
constexpr u32 PERSO_OMNI_TOP = 0x00400000;
constexpr u32 PERSO_OMNI_CLEARED = 0x02000000 | 0x00800000 | 0x01000000;
// The light-group bit of a slot; an object carrying it is not lit by that slot's omnis.
constexpr u32 PersoSlotGroup(s32 slot) { return 0x200u << slot; }
// The object flag set on every cutscene character met.
constexpr u32 PERSO_OBJ_CUTSCENE_LIT = 0x100;

// One omni light and its node.
struct PersoOmni {
    BaseObject_ZHdl Omni;
    Node_ZHdl Node;
};

// One level object lit by a light volume.
struct LodLights {
    Lod_ZHdl Lod;
    Node_ZHdl Node;
    Vec3f LastPos{0, 0, 0};
};

class PersoLight_G : public Manipulator_Z {
public:
    static constexpr s32 kSlots = 10;
    // The cutscene blend step during a cutscene's first tenth of a second.
    static constexpr f32 kFirstBlend = 10.0f;

    static BaseObject_Z* NewObject() { return new PersoLight_G; }
    ~PersoLight_G() override;
    void Init() override;
    void Reset() override {}
    // Places the slot lights for this frame (see PersoLightFramework_G.cpp); dt is the blend step
    // of the cutscene lighting.
    void Update(f32 dt) override;

    // A game became active (or the front-end started): its slot lights made, its marked objects
    // lit, the manipulator active.
    virtual void GameActivated(const Game_ZHdl& game);
    // The running games were removed: the lights out of the world, the list emptied, inactive.
    virtual void GameRemoved();

    // Makes one slot light in the game's world: off, range 1 to 7, preferred, the slot's group.
    void CreateOmni(const Game_ZHdl& game, PersoOmni& persoOmni, OMNI_TYPE type, s32 slot);
    // Places the slot's pair for a character at target seen from eyePos and keeps the character's
    // object out of the other slots' groups (nothing for a node without an object).
    void UseOmni(Vec3f& eyePos, const Vec3f& target, Node_ZHdl node, s32 slot);
    // Lights one level object from the light volume around it; without force, only once it has
    // moved 0.1 or more since it was last lit.
    void CheckLightForLod(LodLights* object, bool force);
    // With the frame trace on, a marked object's line when the activation lights it:
    // "FRAME VOLUMELIGHT X Y Z", its world position.
    void TraceVolumeLight(const Node_Z* node) const;

    // The frame's placement once the eyes are known: every slot off, then (unless the back lights
    // are held off) the main player's node from playerEye in slot 0, then the cutscene
    // characters of the game from cutsceneEye. Update calls it; tests call it alone.
    void PlaceLights(Game_Z* game, Node_Z* playerNode, const Vec3f& playerEye, const Vec3f& cutsceneEye, f32 dt);
    // The cutscene characters of one player from the eye; slot is the next free slot.
    void LightCutscene(RtcPlayer_Z* player, const Vec3f& eye, s32& slot, f32 dt);
    // The blend step of a cutscene's volume lighting: kFirstBlend during its first tenth of a
    // second, else dt.
    static f32 CutsceneBlend(const RtcPlayer_Z* player, f32 dt);
    // Every slot omni off.
    void SwitchAllOff();

    // The game's players' nodes take the light data of the first light of the game's world (none:
    // they keep theirs).
    static void LightPlayers(const Game_ZHdl& game);

    PersoOmni Slots[kSlots][2];
    DynArray_Z<LodLights, 2, 1, 1, 4> LodLightList;
    Game_ZHdl Game;
    s32 Activations = 0, Removals = 0;
    // The frames it was updated and the last frame time.
    s32 Updates = 0;
    f32 LastDt = 0.0f;

private:
    // Takes every slot node out of the world and forgets the slots.
    void DropSlots();
    // The smallest light volume around pos in the world, lit into node with the blend step.
    static void LightFromVolume(World_Z* world, Node_Z* node, const Vec3f& pos, f32 blend);
};
