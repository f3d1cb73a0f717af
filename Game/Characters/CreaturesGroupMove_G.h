// CreaturesGroupMove_G: the move of one creature of a group (a hovering insect, a clam, an ant, a
// swarm creature, a pigeon). Each frame its velocity step (group 6, before the game's move pass)
// heads for Destination, with separation from the other members for the swarm kinds; the move pass
// integrates it, the box keeps the creature in its zone, and the kind's mode step decides where it
// heads next, what it plays and how it answers the hero.
//
// Code by concern: CreaturesGroupMove_G.cpp (life cycle, the frame, random zone points, set-ups),
// CreaturesGroupSteer_G.cpp (velocity steps and turning), CreaturesGroupModes_G.cpp (the five
// state machines). The zone and the player's move are handles resolved at each use; nothing is
// allocated per frame. Main thread only.
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Game/Characters/GroupTriggerZone_G.h"
#include "Game/Creatures/MoveStates_G.h"

class CreaturesMove_G;
class CreaturesGroupMove_G;

DECLARE_HDL_Z(CreaturesGroupMove_G, ObjectMove_ZHdl);

// States of a group creature (single bits, tested with masks).
constexpr u32 GROUP_GONE = 0x1;
constexpr u32 GROUP_WANDER = 0x4;
constexpr u32 GROUP_LANDED = 0x10;
constexpr u32 GROUP_BUZZ = 0x20;
constexpr u32 GROUP_SHELTER = 0x40;
constexpr u32 GROUP_TO_LANDING = 0x200;
constexpr u32 GROUP_HOVER = 0x400;
constexpr u32 GROUP_CHASE = 0x2000;
constexpr u32 GROUP_PECK_FEEDING = 0x4000;
constexpr u32 GROUP_PECK_REFUGE = 0x8000;
constexpr u32 GROUP_FLY_FEEDING = 0x10000;
constexpr u32 GROUP_FLY_REFUGE = 0x20000;

// The node flag the agent's reset clears, the impact a bite posts, the crush sound.
constexpr u32 GROUP_NODE_FLAG_RESET = 0x04000000;
constexpr s32 GROUP_BITE_IMPACT = 1;
constexpr u32 GROUP_BITE_CAUSE = 0x04000000;
constexpr s32 GROUP_CRUSH_SOUND = 18;
// The contact bit of the mover's flags that makes hovering creatures re-pick their point.
constexpr u64 GROUP_MOVE_CONTACT = 0x00002000ull << 32;

// What a group creature reads of the player (the move of player 0).
struct GroupPlayer_G {
    CreaturesMove_G* Move = nullptr;  // null: no player
    Vec3f Pos{0, 0, 0};               // the player's node position
    MOVE_STATES State = INIT;
    bool BallExists = false;          // the ball it rides resolves
    f32 BallSize = 0.0f;              // the ball's size value (its height above the ground point)
};

// What the group creatures ask of the game above them; a null call-back answers "no": no player,
// no cheat, interactions not frozen, no light volume, no effect played.
struct GroupHooks_G {
    bool (*GetPlayer)(CreaturesGroupMove_G* creature, GroupPlayer_G& out) = nullptr;
    // Posts an impact on the player's move (kind, direction, cause bits).
    void (*PostImpact)(CreaturesMove_G* player, s32 kind, const Vec3f& dir, u32 cause) = nullptr;
    bool (*IsCheatOn)(const char* name) = nullptr;
    bool (*InteractionsFrozen)(CreaturesGroupMove_G* creature) = nullptr;
    void (*PlayParticle)(const char* name, Node_Z* node) = nullptr;
    // The smallest light volume holding the sphere; null when none.
    Agent_Z* (*GetSmallestLightVolume)(const Vec3f& center, f32 radius) = nullptr;
    // Lights the node from the volume (the game's volume light).
    void (*SetVolumeLight)(Node_Z* node, Agent_Z* volume, f32 factor) = nullptr;
};
extern GroupHooks_G gGroupHooks;

class CreaturesGroupMove_G : public ObjectMove_Z {
public:
    using ModeStepFn = void (CreaturesGroupMove_G::*)(const Vec3f&, const Vec3f&, const Vec3f&, f32);
    using SpeedStepFn = void (CreaturesGroupMove_G::*)(f32);

    static BaseObject_Z* NewObject() { return new CreaturesGroupMove_G; }
    CreaturesGroupMove_G() = default;
    ~CreaturesGroupMove_G() override = default;

    void Init() override;
    void Reset() override;
    void Start();
    s32 TestState(s32 mask) const { return (State & static_cast<u32>(mask)) != 0 ? 1 : 0; }

    // ---- the frame ----
    void Update(f32 dt) override;
    using ObjectMove_Z::Update;
    void ComputeNewPos(const Vec3f& curPos, Vec3f& newPos, Vec3f& dir, f32 dt, s32 index) override;
    void Update(SeadZone_Z& zone, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt,
                s32 index) override;
    void UpdateShadow(SeadZone_Z& zone, f32 dt, s32 index) override;

    // ---- set-ups (the zone writes GroupZone and MemberIndex first) ----
    void BeginHovering();
    void BeginClams();
    // The start of the modes that wander inside their zone's box (clams, ants, swarming).
    void BeginBoxedWander(ModeStepFn mode, SpeedStepFn speed, f32 sharpness);
    void BeginAnts(bool carrying);
    void BeginSwarming();
    void BeginPigeon();
    void SetEatingState(bool refuge);

    // ---- steering (CreaturesGroupSteer_G.cpp) ----
    void SpaceSpeedUdate(f32 dt);
    void SpaceSpeedUdateSwarm(f32 dt);
    void SpaceSpeedUdateSwarmCollision(f32 dt);
    void DirSpeedUdate(f32 dt);
    void MovingUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& lookPoint, f32 dt);
    void MovingUpdateLookDest(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& lookPoint, f32 dt);
    // Turns the node from its front toward newFront and places it at pos with Scale.
    void ApplyTurn(const Vec3f& front, const Vec3f& newFront, const Vec3f& pos);

    // ---- modes (CreaturesGroupModes_G.cpp) ----
    void HoveringUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& lookPoint, f32 dt);
    void ClamsUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& lookPoint, f32 dt);
    void AntsUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& lookPoint, f32 dt);
    void SwarmingUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& lookPoint, f32 dt);
    void PigeonUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& lookPoint, f32 dt);

    // ---- helpers ----
    GroupTriggerZone_G* GetZone() const { return static_cast<GroupTriggerZone_G*>(GroupZone.GetPtr()); }
    Vec3f VolumePoint(GroupTriggerZone_G* zone) const;
    Vec3f GroundPoint(GroupTriggerZone_G* zone) const;
    Vec3f PointAroundPlayer() const;
    Vec3f NodeFront() const;
    void SetAnim(s32 id);
    void AddAnim(s32 id);
    void SetAnimRate(f32 rate);
    void FlapRate();
    void Crush(const char* effect);
    void Bite(const GroupPlayer_G& p, GroupTriggerZone_G* zone, const Vec3f& newPos, Vec3f dir);
    bool Frozen();
    bool Wrath() const;
    bool Stealth() const;
    bool ReadPlayer(GroupPlayer_G& p);
    Vec3f SpotPos(GroupTriggerZone_G* zone, bool refuge) const;
    void TakeOff(GroupTriggerZone_G* zone, bool refuge);

    f32 TurnSharpness = 1.2f;
    bool RandomizeTurn = false;
    f32 TurnTimer = 0.0f;
    f32 TurnPeriod = 0.0f;
    GroupTriggerZone_GHdl GroupZone;
    bool SpeedStepOn = true;
    Vec3f Destination{0, 0, 0};
    f32 StateTime = 0.0f;
    f32 TargetTime = 0.0f;
    f32 StateDuration = 0.0f;
    u32 State = GROUP_GONE;
    f32 Scale = 1.0f;
    f32 CruiseSpeed = 0.0f;
    bool NeedsLight = true;
    Vec3f Velocity{0, 0, 0};
    s32 MemberIndex = -1;
    bool KeepInBox = false;
    bool CarriesFood = false;
    Box_Z BoundBox{};
    bool AnimFollowsSpeed = false;
    ModeStepFn ModeStep = nullptr;
    SpeedStepFn SpeedStep = nullptr;
    // Light volume lookups made (for the checks of the frame's cost).
    s32 LightLookups = 0;
};
