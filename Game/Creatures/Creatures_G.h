// Creatures_G: the script agent of every animated character (the player's rats, friends, enemies,
// humans). It creates the character's mover (CreaturesMove_G) unless a subclass makes its own,
// keeps the class-wide list of registered, awake creatures (instances), answers the capability
// questions the states ask (can it jump, dash, use ropes...), holds the creature's tuning-parameter
// base, its life and impact count, carries props on its bones (linked objects), hides and shows
// the whole character and puts it to sleep and wakes it.
//
// Code by concern: Creatures_G.cpp (life cycle, list, visibility, sleep), CreaturesLinked_G.cpp
// (linked objects), CreaturesBehaviors_G.cpp (the behaviours). The friends, enemies and players
// derive from it (Game/Characters). Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/MoveStates_G.h"

class BoneNode_Z;
class Skel_Z;
class CreaturesMove_G;

DECLARE_HDL_Z(Creatures_G, BaseAgent_GHdl);

// Creature tuning parameters start at this index of the tuning table.
constexpr s32 CREATURE_PARAM_BASE = 10000;
// The linked object that offers an action on the action button.
inline constexpr const char* CREATURE_ACTION_PROP = "IT_XBOX_X";
// The agent flags of a linked object's agent as the game creates it.
constexpr u32 CREATURE_PROP_AGENT_FLAGS = 0x08010000;
// The node flag a prop's node loses when it is attached.
constexpr u32 CREATURE_PROP_NODE_FLAG = 0x04000000;

// One prop carried on a bone.
struct ObjectLinked_Z {
    Agent_ZHdl agent;
    Node_ZHdl node;
    BoneNode_Z* bone = nullptr;
    s32 boneIndex = -1;
    Name_Z name;
    Vec3f offset{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    bool attached = false;
    bool hiddenByCreature = false;
    bool floating = false;
};

// The script messages the creature's behaviours answer.
constexpr int CREATURE_MSG_PARTICLES = 30;
constexpr int CREATURE_MSG_PARTICLES_PAUSE = 31;
constexpr int CREATURE_MSG_PARTICLES_RESET = 32;
constexpr int CREATURE_MSG_CONTACT = 74;
constexpr int CREATURE_MSG_RTC_DONE = 112;
constexpr int CREATURE_MSG_NOTE_SAMPLE = 119;
constexpr int CREATURE_MSG_TELEPORT_ENTER = 165;
constexpr int CREATURE_MSG_TELEPORT_CARRIED = 166;
constexpr int CREATURE_MSG_TELEPORT_RETURN = 167;
constexpr int CREATURE_MSG_TRAIL_FIRST_ON = 182;
constexpr int CREATURE_MSG_TRAIL_FIRST_OFF = 183;
constexpr int CREATURE_MSG_TRAIL_SECOND_ON = 184;
constexpr int CREATURE_MSG_TRAIL_SECOND_OFF = 185;
constexpr int CREATURE_MSG_STREAMED = 193;
constexpr int CREATURE_MSG_FOOTSTEP = 196;
constexpr int CREATURE_MSG_FOOTPRINT = 197;
constexpr int CREATURE_MSG_ANIM_CHANGE = 199;
constexpr int CREATURE_MSG_START_MISSION = 228;
constexpr int CREATURE_MSG_LANDING_STEP = 235;

// The skeleton a node's object carries (its object flagged CREATURE_OBJ_SKELETON: a skin's instance
// data, or the first level's of a level-of-detail object); null without one.
Skel_Z* CreatureSkeleton(const Node_Z* node);

struct ConfigSaveStruct_G;

// The draws of one impact: sound 7's pitch; whether sound 6 plays too, its pitch, and its volume
// factor (-1: left as it is).
struct ImpactSound_G {
    f32 Pitch = 1.0f;
    bool Voice = false;
    f32 VoicePitch = 1.0f;
    f32 VoiceVolume = -1.0f;
};

class Creatures_G : public BaseAgent_G {
public:
    ABC_AGENT_CATEGORIES(Creatures_G, BaseAgent_G)

    // Agent flags: no engine mover (0x8), no skeleton collision (0x400), the sequence mix (0x100);
    // kind KIND_CREATURE.
    Creatures_G();
    // Leaves the list, frees the linked-object records.
    ~Creatures_G() override;
    static BaseObject_Z* NewObject() { return new Creatures_G; }
    // The game agent's class set-up, then the thirteen behaviours declared.
    static void InitClass();

    // ---- life cycle ----
    void Init() override;
    virtual void InitVars();
    void Reset() override;
    void UseNode(Node_ZHdl& node) override;
    void RegisterWithGame(Game_ZHdl& game) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;
    bool MarkHandles() override;
    void Suspend() override { MovingAgent_Z::Suspend(); }
    void Restore() override { MovingAgent_Z::Restore(); }
    u64 AuthorizeInteractionWith(Agent_ZHdl&, u64) override { return 0; }

    // ---- game agent ----
    bool IsCreature() override { return true; }
    void Sleep() override;
    void WakeUp() override;

    // ---- capabilities, in slot order ----
    virtual bool IsEnemy() { return false; }
    virtual f32 GetRunAnimSpeed() { return 1.0f; }
    virtual f32 GetWalkAnimSpeed() { return 1.0f; }
    virtual MOVE_STATES GetStartingState() { return WAIT; }
    virtual f32 GetParameterSPEED() { return 1.4f; }
    virtual f32 GetParameterRUNANIMSPEED() { return 1.0f; }
    // A visible "IT_XBOX_X" prop offers an action.
    virtual bool DoIntercationWithActionButton();
    virtual s32 GetAnimationWait() { return 1; }
    virtual bool IsPlayer() { return false; }
    // Tuning parameter 103.
    virtual f32 GetRunningGravity();
    virtual bool IsInvincible() { return false; }
    // NbImpacts -= n; true while impacts are left.
    virtual bool DecreaseNbImpacts(s32 n);
    virtual void UpdateParticles() {}
    virtual void StopParticles() {}
    virtual bool HasJump() { return false; }
    virtual bool HasDoubleJump() { return false; }
    virtual bool HasBumper() { return false; }
    virtual bool HasRope() { return false; }
    virtual bool HasKavo() { return false; }
    virtual bool HasFenworth() { return false; }
    virtual bool HasSticky() { return false; }
    virtual bool HasFishing() { return false; }
    virtual bool HasDash() { return true; }
    virtual bool HasChaseAnim() { return false; }
    virtual bool HasActionHelpers() { return false; }
    virtual bool HasBallImpactable() { return false; }
    virtual f32 GetPersoHeight() { return 0.7f; }
    virtual bool HasBoneManipulator() { return false; }
    virtual void CheckDefaultCommand() {}

    // ---- behaviours (their bodies come with the creature's messages) ----
    ABC_BEHAVIOR_DECL(AnimChange);
    ABC_BEHAVIOR_DECL(Contact);
    ABC_BEHAVIOR_DECL(NoteTrackSample);
    ABC_BEHAVIOR_DECL(CheckRtcScriptMessage);
    ABC_BEHAVIOR_DECL(ExecuteTeleportZone);
    ABC_BEHAVIOR_DECL(EnterTeleportZone);
    ABC_BEHAVIOR_DECL(FX_WeaponBlur);
    ABC_BEHAVIOR_DECL(CheckFootOnGround);
    ABC_BEHAVIOR_DECL(CheckFootPrintOnGround);
    ABC_BEHAVIOR_DECL(CheckStartMission);
    ABC_BEHAVIOR_DECL(ParticlesEfx);
    ABC_BEHAVIOR_DECL(ParticlesEfxPause);
    ABC_BEHAVIOR_DECL(ParticlesEfxReset);

    // The footstep sound number for the mover's rope, state or ground (the random part from the
    // engine's generator); surface: chosen from the ground's code.
    s32 FootstepSound(bool& surface);

    // ---- the class-wide list ----
    static u32 GetAgentCount() { return instances.GetSize(); }
    // Entry i; the caller keeps i below the count.
    static Creatures_G* GetIndAgent(u32 i) { return instances[i]; }
    // Appends the creature unless it is listed.
    void AddToStaticList();
    // Removes it (the others keep their order); the storage trimmed, freed when empty.
    void RemoveFromStaticList();

    // ---- visibility ----
    void HideCreature();
    void UnHideCreature();
    // Hides (or shows again) every listed creature that is no player; showing restores only the
    // creatures this hid.
    static void HideAllCreaturesForRtc(bool hide);

    // ---- linked objects (CreaturesLinked_G.cpp) ----
    void AddLinkedObject(s32 boneIndex, const Name_Z& name);
    // Called at registration: a player's props are hidden.
    void AddLinkedObjects(f32);
    void RemoveLinkedObjects();
    void DeleteLinkedObjects();
    void HideLinkedObjects();
    void HideLinkedObject(const Name_Z& name);
    void UpdateLinkedObjects();
    void UpdateLinkedObject(BoneNode_Z* bone, Node_Z* node, const Vec3f& offset, const Quat& rot, bool floating,
                            bool world);

    // ---- other ----
    static void SetPointToAvoid(const Vec3f& p, f32 d);
    // Sound 7 at a pitch in [0.9, 1), and half the time sound 6 too, quieter when the effects are
    // set below the dialogue.
    void SetImpactSound();
    // The draws SetImpactSound plays, from the engine's generator, with the options' volumes (none:
    // the volume is left).
    static ImpactSound_G DrawImpactSound(const ConfigSaveStruct_G* options);
    // Parameter n of the creature: entry (ParamBase + n) mod 16384 of the tuning table.
    f32 GetParameter(s32 n) const;
    CreaturesMove_G* GetCreatureMove() const { return FastMove; }
    s32 GetNbImpacts() const { return NbImpacts; }
    // The smell trail's direction toward its path (not normalised), set while SmellDirectionOn;
    // the chase camera turns the view with it.
    u8 SmellDirectionOn = 0;
    Vec3f SmellDirection{0.0f, 0.0f, 0.0f};

    // ---- fields, in order ----
    f32 LinkPhase = 0.0f;
    f32 LinkScale = 1.0f;
    bool HiddenBeforeRtc = false;
    DynArray_Z<ObjectLinked_Z, 8, 0, 0, 4> LinkedObjects;
    BaseObject_ZHdl WeaponTrail;
    CreaturesMove_G* FastMove = nullptr;
    Node_Z* CachedNode = nullptr;
    s32 ParamBase = CREATURE_PARAM_BASE;
    f32 Life = 1.0f;
    Quat ReturnRot{1, 0, 0, 0};
    Vec3f ReturnPos{0, 0, 0};
    bool TeleportPending = false;
    s32 Work1 = -1;
    bool SuspendKeptMove = false;
    bool Work2 = false;
    Manipulator_ZHdl BoneManip;
    s32 NbImpacts = 1;
    f32 Work3 = 5.0f;
    f32 Work4 = 1.0f;
    u32 Work5 = 0;
    s32 ActionContext = -1;

    // ---- class-wide ----
    static DynPtrArray_Z<Creatures_G*, 8, 4> instances;
    static Vec3f PointToAvoid;
    static f32 AvoidDistance;
    static bool HasPointToAvoid;
    static bool bAllCreaturesHidden;

protected:
    void HideNode();
    void UnHideNode();
    bool NodeHidden() const;
    // The node's sound ranges of a player.
    void SetPlayerSoundRanges();
    // The mover as a creature mover, refreshed.
    CreaturesMove_G* Mover();

private:
    // The behaviours' actions (CreaturesBehaviors_G.cpp).
    void TeleportEnter();
    void TeleportReturn();
    void WeaponBlurMessages();
    void FootstepMessages();
    void FootPrintMessages();
};
