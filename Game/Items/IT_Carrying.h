// IT_Carrying: a level object a creature picks up, carries, drops or throws (script class
// "IT_Carrying", on a Throwable_Z): sticks (BATON), chili bombs whose fuse ends in an explosion
// (CHILI), items to glide with (FLY). Its mover is an IT_CarryingMove (the flight, the landing,
// the glow and the fuse's count). The item reads its settings from its node's editor text (the
// items' shared vocabulary, "FLYCOEFGRAVITY", "VISION"), keeps its start pose, its action sphere in
// its node's space and its magnet point, and registers an action prompt on its node.
//
// A hidden item (dropped with hide, a glider let go, exploded, in a teleport zone, too deep, landed
// on a bumper or a trap) comes back to its start through its behaviour CheckRespawn (message 110
// one second later, retried every 0.2 s while the first player stands within 0.3 of the start;
// also 232 and 235); EnterTeleportZone reacts to 165, 166 and 236.
//
// instances lists every registered item once, in registration order, until its destruction. The
// carrier is a typed handle (a carrier deleted meanwhile reads as none); the carrier holds the
// item's mover in its Carrying. Main thread only.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Engine/Agents/Throwable_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Game/Creatures/CarryingHdl_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Items/ItemPrompt_G.h"
#include "Game/Items/UserDefineInfo_G.h"

class Agent_Z;
class Creatures_G;
class IT_CarryingMove;

// The agent-type flag of a carried item (a node's agent found under an item being taken).
constexpr u32 KIND_CARRYING = 0x1000000;
// The node's vision flag the "VISION" line sets.
constexpr u32 NODE_VISION = 0x20000000;
// The no-draw flag of the node's instance data while the item is away.
constexpr u32 CARRYING_ODATA_NO_DRAW = 0x20000;

// Script messages of the items.
constexpr int CARRYING_MSG_RESPAWN = 110;
constexpr int CARRYING_MSG_TELEPORT = 165;
constexpr int CARRYING_MSG_VANISH = 166;
constexpr int CARRYING_MSG_SHOWN = 232;
constexpr int CARRYING_MSG_RETURN = 235;
constexpr int CARRYING_MSG_TELEPORT_NONE = 236;
// Sounds of the item's sound class.
constexpr s32 CARRYING_SOUND_EXPLOSION = 27;
constexpr s32 CARRYING_SOUND_VANISH = 114;
constexpr s32 CARRYING_SOUND_RETURN = 115;
// Animations of the item.
constexpr s32 CARRYING_ANIM_TAKEN = 421;
constexpr s32 CARRYING_ANIM_DROPPED = 422;
// The impact bits the explosion leaves: on a creature in the blast, on the one carrying the bomb.
constexpr u32 CARRYING_IMPACT_BLAST = 0x8;
constexpr u32 CARRYING_IMPACT_CARRIED_BLAST = 0x10;

class IT_Carrying : public Throwable_Z {
public:
    ABC_AGENT_CATEGORIES(IT_Carrying, Throwable_Z)

    static BaseObject_Z* NewObject() { return new IT_Carrying; }
    IT_Carrying();
    ~IT_Carrying() override;
    // Declares CheckRespawn and EnterTeleportZone.
    static void InitClass();

    // Throwable_Z's, then the mover "IT_CarryingMove"; no carrier, blink off.
    void Init() override;
    bool MarkHandles() override;
    // Back at the start pose, shown, its children hidden, no carrier, blink off (the collision
    // flag, the draw flag, the prompt and the behaviours stay as they are).
    void Reset() override;
    // Registered, listed (the first time: children hidden, settings read), the start pose, the
    // vision flag, the local action sphere, the magnet point, the prompt, ANYDIRECTION.
    void RegisterWithGame(Game_ZHdl& game) override;
    static void ResetAll();

    // ---- the pick-up search ----
    // Over the listed items in order: 0 when one was chosen (stored in the creature's
    // CarryCandidate), 2 when none (or no creature).
    static s32 CollisionWithPlayer(const Vec3f& move, CreaturesMove_G* creature);

    // ---- carrying ----
    // The creature takes the item (null: nothing).
    void CarryObject(CreaturesMove_G* carrier);
    // The carrier lets go: thrown (tilt: pitched -45 degrees; strength >= 0: the speed 1.2 and the
    // record's fourth field the strength) or hidden (hide, or always for FLY).
    void StopCarryObject(bool tilt, bool hide, f32 strength);
    // The nodes under the item's node go under parent (carried items under it fall).
    void CheckCarryingSons(Node_Z* parent);
    // A carried item lying on the one being taken: its own sons handed over, then it falls.
    void RestartObject(Node_Z* parent);
    // The records a fall and a throw give the mover.
    static void FillFallRecord(ObjectMoveData_Z& record);
    static void FillThrowRecord(ObjectMoveData_Z& record, bool tilt, f32 strength, const ObjectMove_ZHdl& thrower);

    // ---- the chili, vanishing and returning ----
    void Explode();
    void HideToRespawn(bool withEffect, bool withSound);
    void ManageBlinkTime(f32 dt);
    ABC_BEHAVIOR_DECL(CheckRespawn);
    ABC_BEHAVIOR_DECL(EnterTeleportZone);

    // ---- queries ----
    // The local magnet point of the node's object (a Lod's or a mesh's sphere "MAGNET"); null
    // vector without one.
    static void ComputeMagnetSphere(Node_Z* node, Vec3f& out);
    // False when the item has no magnet point; else its world position.
    bool GetMagnetPoint(Vec3f& out);
    // The first listed item whose mover's node's object has the name and whose node is shown.
    static IT_Carrying* GetFirstActiveCarrying(const Name_Z& name);
    // The listed item whose node is nearest to pos (the first of equal ones; hidden ones count).
    static IT_Carrying* GetNearestCarrying(const Vec3f& pos);
    bool IsCarriedByPlayer();
    // The carrier's mover, null when free or when it no longer resolves.
    CreaturesMove_G* GetCarrier() const { return Carrier; }
    IT_CarryingMove* GetCarryingMove() const;
    ObjectThrow_Z* GetThrowMove() const;
    // Its mover is held by a carrier.
    bool IsCarried() const;

    // ---- the item's fields ----
    Sphere_Z ActionSphere{Vec3f(0, 0, 0), 0.25f};  // centre in the node's space, radius in world units
    Vec3f MagnetPoint{0, 0, 0};                    // node's space; null: none
    Vec3f StartPosition{0, 0, 0};
    Quat StartRotation{1, 0, 0, 0};
    u32 ItemFlags = 0;    // ITEM_FLAG_*
    u32 ActionFlags = 0;  // ITEM_ACTION_* (TESTCOL)
    f32 StickValue = 0.0f;
    f32 ChiliValue1 = 0.0f;
    f32 ChiliValue2 = 0.0f;  // the blast radius
    bool BlinkState = false;
    f32 BlinkTimer = 0.0f;
    f32 RadiusCoef = 1.0f;
    f32 TextDuration = 0.0f;
    s32 TextId = -1;
    f32 FlyGravityFactor = 1.0f;  // "FLYCOEFGRAVITY"
    CreaturesMove_GHdl Carrier;
    ItemPrompt_G Prompt;

    // ---- what reaches the folders above (the framework defines them) ----
    // The object text of the item's class for its text id.
    void ShowObjectText();
    // One line of the run's trace (--trace) for an event of the item or of a node it touched:
    // "<frame> ITEM <EVENT> <node> <x> <y> <z> -1" through ItemTrace (nothing without a trace).
    static void TraceEvent(const char* event, Node_Z* node);

    // ---- the creatures' calls ----
    // The item the creature's mover carries, null when none.
    static IT_Carrying* CarriedBy(CreaturesMove_G* creature);
    // The creature lets go of what it carries (the enemies' hand-back).
    static void StopCarryObject(Creatures_G* carrier, bool thrown, bool silent, s32 slot);
    // The item is taken by the creature (the enemies' thief): counted with the last pair, and an
    // item that is a carried item is attached.
    static void CarryObject(Agent_Z* item, CreaturesMove_G* carrier);
    // Diagnostics (tests): the releases with a carrier and their last arguments.
    static inline s32 Carries = 0;
    static inline Agent_Z* LastItem = nullptr;
    static inline CreaturesMove_G* LastTaker = nullptr;
    static inline s32 Stops = 0;
    static inline Creatures_G* LastCarrier = nullptr;
    static inline bool LastRespawn = false;
    static inline bool LastDropped = false;

    // The creature states' call-backs (CreatureStateHooks_G, CreatureHooks_G, CommandHooks_G,
    // StateToolHooks_G).
    static void InstallCreatureHooks();

    // The class-wide list, in registration order.
    static u32 GetAgentCount() { return static_cast<u32>(instances.GetSize()); }
    static IT_Carrying* GetIndAgent(u32 i) { return instances[static_cast<int>(i)]; }
    static DynPtrArray_Z<IT_Carrying*, 8, 4> instances;

protected:
    // Listed with the settings read, once.
    void AddToStaticList();
    // Every child node of the item's node hidden (not recursively).
    void HideChildren();
};
