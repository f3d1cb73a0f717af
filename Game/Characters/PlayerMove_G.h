// PlayerMove_G: the mover of every Player_G. It is a creature mover (through FriendsMove_G), so it
// runs the creature state machine each frame; what it adds is the player's side of the frame:
// - the virtual pad (PCommand_Z) filled from the game's input action map, read through the
//   player's live action context (sticks, the move direction made relative to the player's camera,
//   seventeen buttons), and the pause and objectives menus opened from the same pad;
// - before the creature update, touched hazards and impact volumes turned into impacts, and the
//   effect of the particle volume the player stands in;
// - after it, the collectable magnet, the awareness of watchers (the stealth game's detection
//   gauge, danger, the seen-by-human switch), the push-back from repulsers and the debug teleport.
//
// The action ids are looked up by name once, when the player registers with its game; nothing is
// read from the pad stand-in or from raw buttons, so keyboard, game pads and input scripts drive
// the hero alike. The four watcher lists hold handles in a fixed room of 16 entries each: they
// never grow, a full one refuses the watcher with one report, and an entry whose handle no longer
// resolves is skipped and dropped. The particle volume and the watcher's node are handles resolved
// at each use. Nothing is allocated per frame.
//
// What the mover asks of the folders above it (menus, missions, pad checker, shop cheats,
// particles, HUD pages, volumes, repulsers, carried items, the debug teleport) goes through
// gPlayerMoveHooks; a null call-back is a game without that service.
//
// Code by concern: PlayerMove_G.cpp (life cycle, pad, frame, teleport), PlayerMoveAwareness_G.cpp
// (hazards, impact volumes, detection, danger, CanBeSeen, watcher lists, repulsion, collectables).
// Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Characters/FriendsMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Characters/GuardAgent_G.h"

class Player_G;
class PlayerMove_G;
class FXVolumeAgent_G;
struct MenuParams;
class MaterialAnim_Z;
struct ColSphereResult_Z;

DECLARE_HDL_Z(PlayerMove_G, CreaturesMove_GHdl);

// The shop cheats the player reads (Shop::IsCheatOn ids).
constexpr s32 PLAYER_CHEAT_WRATH = 3;
constexpr s32 PLAYER_CHEAT_NO_DAMAGE = 5;
constexpr s32 PLAYER_CHEAT_SHIELDED = 6;
constexpr s32 PLAYER_CHEAT_STEALTH = 7;

// Event flags of the player's mover set by hazards and impact volumes.
constexpr u32 PLAYER_EVENT_HAZARD = 0x20000000;
constexpr u32 PLAYER_EVENT_FIRE_VOLUME = 0x10000000;
constexpr u32 PLAYER_EVENT_IMPACT_VOLUME = 0x08000000;
constexpr u32 PLAYER_EVENT_IMPACT_TARGET = 0x00200000;
// The move flag a touched enemy's mover gets.
constexpr u32 PLAYER_TOUCHED_ENEMY_MOVE_FLAG = 0x1;
// The agent flags of an enemy (touched hazards) and of a collectable.
constexpr u32 PLAYER_AGENT_FLAG_ENEMY = 0x400;
constexpr u32 PLAYER_AGENT_FLAG_COLLECTABLE = 0x80;
// The node flag of a creature that repulses the player.
constexpr u32 PLAYER_REPULSING_NODE_FLAG = 0x04000000;
// Room of each watcher list.
constexpr s32 PLAYER_WATCHER_ROOM = 16;
// The tuning parameters of the detection gauge.
constexpr s32 PLAYER_PARAM_DIST_MIN = 220, PLAYER_PARAM_VALUE_MIN = 221, PLAYER_PARAM_DIST_MAX = 222,
              PLAYER_PARAM_VALUE_MAX = 223, PLAYER_PARAM_EMPTY_TIME = 224, PLAYER_PARAM_HOLD_TIME = 225;

// A carried object as the awareness sees it.
struct PlayerCarried_G {
    Node_Z* Node = nullptr;       // the carried object's node (null: nothing carried)
    bool AllowsHiding = false;    // its item flag 0x2
};

// The game's services the player's mover uses; a null entry is a game without that service.
struct PlayerMoveHooks_G {
    // ---- pad and menus ----
    // The mission manager forbids the player's input.
    bool (*InputForbidden)() = nullptr;
    // The mission manager's launcher (0 story, 1 free replay, 3 tutorial replay; null: 0).
    s32 (*Launcher)() = nullptr;
    // The level's progress, 0 to 1 (null: 0).
    f32 (*LogicAdvancement)() = nullptr;
    // The pad checker: a player's pad was removed, and whether it is the pad of player k.
    bool (*OnePadRemoved)() = nullptr;
    bool (*PlayerPadRemoved)(s32 player) = nullptr;
    // ---- shop, particles, difficulty ----
    bool (*IsCheatOn)(s32 cheat) = nullptr;
    void (*PlayParticleOriented)(const char* effect, Node_Z* node, const Quat& rotation) = nullptr;
    void (*KillParticle)(const char* effect, Node_Z* node) = nullptr;
    // The level's smoothed difficulty value of an event type (null: 0).
    f32 (*Difficulty)(s32 type) = nullptr;
    // ---- the main player's sight and danger pages ----
    void (*SightPageNeedToBeDrawn)() = nullptr;
    void (*SightPageRestartPaint)() = nullptr;
    void (*SightPageResetAnimations)() = nullptr;
    void (*SightPageChangeMaterial)(MaterialAnim_Z* material) = nullptr;
    bool (*SightPageIsInitInterface)() = nullptr;
    f32 (*SightPagePaintTime)() = nullptr;
    void (*DangerPageNeedToBeDrawn)() = nullptr;
    void (*DangerPageChangeMaterial)(MaterialAnim_Z* material) = nullptr;
    // ---- repulsers: the repulsion points of the level's visible gangs (bone 71) and animated
    // repulsers (bone 70, with their node's position); each fills at most max entries ----
    s32 (*GangRepulsers)(Vec3f* bones, s32 max) = nullptr;
    s32 (*AnimatedRepulsers)(Vec3f* bones, Vec3f* nodes, s32 max) = nullptr;
    // ---- carried objects ----
    PlayerCarried_G (*GetCarried)(Creatures_G* creature) = nullptr;
    // Drops the creature's carried object at once (StopCarryObject(false, false, -1)).
    void (*StopCarry)(Creatures_G* creature) = nullptr;
    // ---- the debug teleport ----
    // The "ActiveTeleport" switch.
    bool (*TeleportSwitchOn)() = nullptr;
    // The pending "GotoDummyTeleport" request: an index (>= 0) or a name (non-empty); false: none.
    bool (*DummyRequest)(s32& index, const char*& name) = nullptr;
    void (*ClearDummyRequest)() = nullptr;
    // A node of the level by name (null: none).
    Node_Z* (*RetrieveNode)(const char* name) = nullptr;
};
extern PlayerMoveHooks_G gPlayerMoveHooks;

// A list of watchers: a fixed room, in insertion order, the same watcher possibly more than once.
template <class H> struct PlayerWatchers_G {
    H Entries[PLAYER_WATCHER_ROOM];
    s32 Count = 0;
    // False (and one report per list) when the room is full.
    bool Add(const H& h);
    // Removes every entry equal to h, from the end, closing the gaps.
    void Remove(const H& h);
    bool Contains(const H& h) const;
    void Clear() { Count = 0; }
    s32 GetSize() const { return Count; }
    // Drops the entries whose handle no longer resolves.
    void DropStale();
    bool FullReported = false;
};

class PlayerMove_G : public FriendsMove_G {
public:
    static BaseObject_Z* NewObject() { return new PlayerMove_G; }
    PlayerMove_G();
    ~PlayerMove_G() override;

    // ---- life cycle ----
    void Init() override;
    void Reset() override;
    void ActionOnActivate() override { CreaturesMove_G::ActionOnActivate(); }
    void ActionOnDeactivate() override { CreaturesMove_G::ActionOnDeactivate(); }
    // The frame (ten steps: particle volume, hazards, impact volumes, the creature update, the
    // collectable magnet, detection and danger, the seen-by-human switch, countdowns, repulsion,
    // the debug teleport).
    void Update(f32 dt) override;
    // The collision pass: the creature's, always with index 0.
    void Update(SeadZone_Z& zone, const Vec3f& pos, const Vec3f& newPos, const Vec3f& aim, f32 dt, s32 index) override;
    f32 GetDepthAdd() override;
    // The command stack's command when it has one (the pad is then not read), else the pad's.
    void GetCurrentCommand(f32 dt, PCommand_Z& command) override;

    // ---- the pad ----
    // The pad's command (steps 1-8): empty while interactions are frozen or in a state out of
    // control; the stored one with zero sticks without pad or viewport; else read from the actions.
    PCommand_Z GetPlayerCommand(f32 dt);
    // Looks the action ids up by name in the game's input action map (the player's registration).
    void LookUpActions();
    // The player agent of this mover (null: none).
    Player_G* GetPlayer();
    // The value of an action of the game's input action map on the player's live context ("WII_RACC_X"
    // for the remote's sideways swing, the stick's "LEFT_ACTION", ...); 0 without a player, pad or
    // context, or for a name the map does not have. The remote's swing and the stick's actions use the
    // handles looked up at registration.
    f32 GetActionValue(const char* action);
    // The creature states' input service (CreatureStateHooks_G::GetInputAnalog): the action's value
    // for a player's mover, 0 for any other creature. Installed by the first mover made while the
    // service is empty.
    static f32 ActionValueOf(CreaturesMove_G* creature, const char* action);

    // ---- awareness (PlayerMoveAwareness_G.cpp) ----
    void OnSightGuard(bool add, const GuardAgent_GHdl& guard);
    void OnSightCreatures(bool add, const Creatures_GHdl& creature);
    void OnDangerGuard(bool add, const GuardAgent_GHdl& guard);
    void OnDangerCreatures(bool add, const Creatures_GHdl& creature);
    bool IsOnSightCreatures(const Creatures_GHdl& creature) const;
    bool IsOnSightGuard(const GuardAgent_GHdl& guard) const { return SightGuards.Contains(guard); }
    bool IsOnDangerGuard(const GuardAgent_GHdl& guard) const { return DangerGuards.Contains(guard); }
    bool IsOnDangerCreatures(const Creatures_GHdl& creature) const;
    bool CanBeSeen();
    // Appends the world positions of the sighting creatures' nodes, then the guards'; the new count.
    s32 GetOnSightViewer(DynArray_Z<Vec3f, 32, 0, 0, 32>& out);
    bool IsOnSightInterface();
    bool IsStartingHumanInterface();
    f32 GetPaintTimeHumanInterface();
    // Stops the particle volume's effect on the node; nothing without a particle volume.
    void StopParticleFXVolume();
    void RepulseFromPos(const Vec3f& from, f32 radius, f32 dt, f32 strength);
    void CollisionCollectable(SeadZone_Z& zone, const Sphere_Z& sphere);
    // The frame's steps, callable alone.
    void UpdateParticleVolume();
    void UpdateHazards();
    // One contact of the hazard test: materials 7 and 9 are hazards.
    void TouchHazard(const ColSphereResult_Z& contact);
    void UpdateImpactVolumes();
    void UpdateCollectNear();
    void UpdateDetection(f32 dt);
    void UpdateSeenByHuman();
    void UpdateRepulsion(f32 dt);
    void UpdateTeleport(f32 dt);
    // The particle volume the player stands in (null: none), set by the volume.
    FXVolumeAgent_G* GetFxVolume() const;
    void SetFxVolume(const BaseObject_ZHdl& volume) { FxVolume = volume; }
    // The debug teleport's countdown, shared by every player.
    static f32 TeleportCountdown;

    // ---- the fields, in order ----
    PCommand_Z PlayerCommand;
    // The walking ball the player lands on or rides is the mover's CurrentBall (one field for both).
    u8 TeleportRequested = 0;
    Vec3f TeleportTarget{0, 0, 0};
    u8 MenuLatch = 0;
    f32 DetectionGauge = 0.0f, DetectionHold = 0.0f, SightLostTime = 0.0f;
    u8 Seen = 0, WasSeen = 0, InDanger = 0;
    u8 ImpactFallFlag = 0;
    f32 UnseenTime = 0.0f;
    f32 NoAttackTime = 0.0f;
    f32 FishingTime = 0.0f;
    Vec3f RepulseSpeed{0, 0, 0};
    u8 Repulsed = 0;
    f32 RepulsedTime = 0.0f;
    BaseObject_ZHdl FxVolume;
    PlayerWatchers_G<GuardAgent_GHdl> SightGuards;
    PlayerWatchers_G<Creatures_GHdl> SightCreatures;
    GuardAgent_GHdl ViewerGuard;
    Creatures_GHdl ViewerCreature;
    PlayerWatchers_G<GuardAgent_GHdl> DangerGuards;
    PlayerWatchers_G<Creatures_GHdl> DangerCreatures;
    Node_ZHdl ViewerNode;
    // Set after a capture (the caught state's own flag); cleared by Init and Reset.
    u8 CatchImmune = 0;
    // What the frame's steps found, for whoever reads the impact (the impact states).
    s32 ImpactDamage = 0;
    f32 ContactTimer = 0.0f;
    // The collectable contact tests asked of this mover (a player's only).
    s32 CollectableTouches = 0;
    // The action handles of the map's rows this mover reads (-1: none), looked up at registration.
    s32 ButtonActions[PAD_BUTTON_COUNT];
    s32 StickActions[4];     // left, right, up, down
    s32 CameraActions[4];    // left, right, up, down
    s32 PauseAction = -1, InfosAction = -1;
    s32 SwingAction = -1;  // WII_RACC_X

private:
    // Clears the state Init and Reset share.
    void ClearState();
    // The watcher's node and parameters.
    Node_Z* WatcherNode(GuardAgent_G*& guard, Creatures_G*& creature);
    // The horizontal direction from the mover to a point, normalised when it can be.
    Vec3f ImpactDirectionTo(const Vec3f& point);
    bool InteractionsFrozen() const;
};
