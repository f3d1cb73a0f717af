// CreatureStateHooks_G: what the state functions ask of the folders above the creature core that
// the core's own call-backs (CreatureHooks_G, CommandHooks_G, StateToolHooks_G,
// CreatureFrameHooks_G) do not already answer: the companion dialogs, the remote's rumble, the
// in-game fade, the missions' progress, the smell display, the items under a landing, the shop's
// cheats, the player's save record and the sounds' observers. Each call-back is installed by the
// folder that answers it; a null one is the least form named beside it, so
// that every state runs whole without them. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Creatures/PCommand_Z.h"
#include "Game/Creatures/CarryingHdl_G.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Core/BaseObject_Z.h"

class Agent_Z;
class Creatures_G;
class CreaturesMove_G;
struct Segment_Z;

// What the fight states read of an enemy owner (Enemies_G's settings, copied on every ask so that
// a setting changed by a script or a test shows at once). Reaches are distances.
struct EnemyFight_G {
    PCom_Z DefaultCommand, NoticeCommand;
    bool Alarm = false, NearAttack = false, BounceAttack = false, Throw = false, ChargeAttack = false;
    bool ThiefAttack = false;
    f32 NearAttackDist = 0.5f, BounceAttackDist = 0.5f, ThiefAttackDist = 0.6f;
    f32 ThrowTime = 4.0f, SlideDist = 1.3f;
    // Life taken by a stick hit, a punch, an explosion (negative: that kind is ignored).
    f32 StickImpact = 1.0f, PunchImpact = 0.5f, BombImpact = 0.0f;
    bool BallImpactable = false;
    // A stick hit or a punch throws the enemy; the throws' shapes (length, height, speed).
    bool StickEject = false, PunchEject = false;
    Vec3f StickEjectJump{0.4f, 0.2f, 0.7f}, PunchEjectJump{0.25f, 0.15f, 0.6f};
    Name_Z EjectFx;
    f32 DazedTime = 0.0f;
    bool DazedImpact = false;
    Vec3f DropPos{0, 0, 0};
};
struct Sphere_Z;
class Node_Z;

// The items a spawn point's hiding enemies have swallowed, by handle (an item deleted meanwhile,
// by a sub-level's unload or a respawn, reads as null and is skipped), the last swallowed last.
using SwallowedItems_G = DynArray_Z<Agent_ZHdl, 4, 0, 0, 4>;

// What the watchers read of the first player's detection (its movement object).
struct PlayerSightState_G {
    f32 Level = 0.0f;                     // the detection gauge, 0 to 1
    f32 GraceTime = 0.0f;                 // the time left without attacks after a hit
    bool OnSightInterface = false;        // the gauge is above 0 or the detection page is set up
    bool StartingHumanInterface = false;  // the detection page's progress lies in (0, 1]
};

// What the push-lift state reads of the running push-lift mission.
struct PushLiftState_G {
    f32 PushLevel = 0.0f;  // 0 to 1
    bool Stage1 = false, Stage2 = false, Stopped = false;
};

// The player's mover as the hit, death and catch states see it (PlayerMove_G's fields; every
// pointer null for a creature that is no player's).
struct StatePlayerMove_G {
    f32* HitGraceTime = nullptr;     // the enemies' attacks wait while it is above 0
    f32* CatchImmuneTime = nullptr;  // the after-catch immunity's countdown
    u8* CatchImmune = nullptr;       // the after-catch immunity
    s32* ImpactDamage = nullptr;     // health points of the pending hit, written by the attacker
    f32* SightLevel = nullptr;       // the detection level, 0 to 1
    f32* SightHold = nullptr;        // its hold time
    u8* SightWatched = nullptr;      // a watcher sees the player
    u8* SightWatchedBefore = nullptr;  // its copy of the previous frame
};
// The human that caught the player: the watching guard when its handle resolves, else the
// watching creature; Node is the catcher's node (null: nobody watches).
struct StateCatcher_G {
    Agent_Z* Guard = nullptr;
    Creatures_G* Creature = nullptr;
    Node_Z* Node = nullptr;
    bool Kills = false;  // a guard with the "KILLS" keyword
};
// One command to the main player's game camera, built afresh for every command: no nodes, shot 1,
// the null point, field of view 0, smoothing 1 and 1, restart off; each command sets its own.
struct StateCamCommand_G {
    Vec3f Point{0, 0, 0};
    f32 Fov = 0.0f;
    f32 PosSmooth = 1.0f, FocusSmooth = 1.0f;
    bool Restart = false;
};

struct CreatureStateHooks_G {
    // ---- the player's mover (the player agent's class installs them) ----
    // The player's after-catch immunity; null for a creature that is no player's.
    u8* (*CatchImmuneOf)(CreaturesMove_G* creature) = nullptr;
    // How long a repulser has pushed the player without a break (0: not pushed, or no player).
    f32 (*RepulsedTimeOf)(const CreaturesMove_G* creature) = nullptr;
    // ---- companions and the remote ----
    // A companion dialog on the event (CreaturesMove_G::WantGroupDialog); null: none is played.
    void (*WantGroupDialog)(CreaturesMove_G* creature, const Name_Z& event) = nullptr;
    // Rumbles the remote of the owner's player (vibration id, strength 0-255); null: no rumble.
    void (*PlayVibration)(Creatures_G* owner, s32 vibration, u8 strength) = nullptr;
    // ---- the in-game interface ----
    // Fades the screen in from black over the time (seconds); null: no fade.
    void (*StartFadeFromBlack)(f32 time) = nullptr;
    // ---- progress ----
    // The named mission of the named level exists and is won; null: not won.
    bool (*IsMissionWon)(const char* level, const char* mission) = nullptr;
    // The level being played is the named one; null: it is not.
    bool (*IsCurrentLevel)(const char* level) = nullptr;
    // ---- the smell display (the script manager's smell manager) ----
    void (*SmellBegin)(CreaturesMove_G* creature) = nullptr;
    void (*SmellEnd)(CreaturesMove_G* creature) = nullptr;
    // ---- the items, the shop and the save record ----
    // The breakables and the switches under a landing player test a segment along dir with the
    // hit kind (IT_Break::CollisionWithPlayer, IT_Switch::CollisionWithPlayer); null: none there.
    void (*BreakUnderPlayer)(u32 kind, const Vec3f& dir) = nullptr;
    void (*SwitchUnderPlayer)(u32 kind, const Vec3f& dir) = nullptr;
    // The shop's cheat of that id is on (Shop::IsCheatOn, CHEAT_*); null: no cheat is on.
    bool (*IsCheatOn)(s32 cheat) = nullptr;
    // The player's save record reports it dead (PlayerSaveStruct_G::IsPlayerDead); null: alive.
    bool (*IsPlayerDead)() = nullptr;
    // ---- input ----
    // The analog value of an input action on the creature's pad ("WII_RACC_X", "LEFT_ACTION",
    // "RIGHT_ACTION"); null: 0 (no remote gesture).
    f32 (*GetInputAnalog)(CreaturesMove_G* creature, const char* action) = nullptr;
    // ---- observers (tests, the debug display) ----
    // A state started (stop false) or stopped (stop true) one of the owner's sounds.
    void (*OnSound)(CreaturesMove_G* creature, s32 id, bool stop) = nullptr;
    // Whether one of the owner's sounds plays, in place of the sound manager's answer; null: the
    // sound manager answers.
    bool (*IsSoundPlaying)(CreaturesMove_G* creature, s32 id) = nullptr;
    // A state set the pitch ratio of one of the owner's sounds.
    void (*OnSoundPitch)(CreaturesMove_G* creature, s32 id, f32 ratio) = nullptr;
    // ---- the enemies' fights (the enemy agent's class installs them) ----
    // The fight settings of an owner that is an enemy; false (out untouched) for any other owner.
    bool (*GetEnemyFight)(Creatures_G* owner, EnemyFight_G& out) = nullptr;
    // Where the enemy's collectable drops when it dies (its DropPos).
    void (*SetEnemyDropPos)(Creatures_G* owner, const Vec3f& pos) = nullptr;
    // Ends the enemy: its death effect, dead, handed back to its spawn point (Enemies_G::KillEnemy).
    void (*KillEnemy)(Creatures_G* owner) = nullptr;
    // The enemy's event behaviour switched on (its projectile or grab moment) or off.
    void (*EnemyCheckEvent)(Creatures_G* owner, bool activate) = nullptr;
    // The spawn point's next collectable moved to at, shown, stored in the level's progress, popping
    // out from `from` (not to be taken for 0.7 s); false when the point has none to give.
    bool (*DropEnemyCollect)(Creatures_G* owner, const Vec3f& at, const Vec3f& from) = nullptr;
    // The detection volume of the enemy's spawn point (the agent of the point's node's first child,
    // of kind KIND_DETECT_VOLUME); null: none.
    Agent_Z* (*GetEnemyDetectVolume)(Creatures_G* owner) = nullptr;
    // ---- the players' hits ----
    // The time a hit player is spared further attacks (0 for a creature that is no player).
    f32 (*HitGraceTimeOf)(CreaturesMove_G* player) = nullptr;
    // ---- the items a fight touches ----
    // The item is respawning (its respawn behaviour's state 3); null: never.
    bool (*IsItemRespawning)(Agent_Z* item) = nullptr;
    // The item leaves whoever carries it (thrown, kept for respawn, value), or is taken by the
    // carrier; null: nothing happens.
    void (*ItemStopCarry)(Agent_Z* item, bool thrown, bool keep, f32 value) = nullptr;
    void (*ItemCarryObject)(Agent_Z* item, CreaturesMove_G* carrier) = nullptr;
    // The level's breakables in their order, each testing a segment with a hit kind; null: none.
    s32 (*BreakableCount)() = nullptr;
    bool (*BreakableTest)(s32 index, u32 kind, const Segment_Z& segment, CreaturesMove_G* creature) = nullptr;
    // ---- carried items and gliding (IT_Carrying, IT_Break, FlyUpVolumeAgent_G install them) ----
    // The pick-up search (IT_Carrying::CollisionWithPlayer): 0 when it found an item and stored it
    // in the creature's CarryCandidate, 2 when not; null: 2.
    s32 (*CarryCollisionWithPlayer)(const Vec3f& reach, CreaturesMove_G* creature) = nullptr;
    // Attaches the item to the creature (IT_Carrying::CarryObject); null: nothing is attached.
    void (*CarryObject)(const IT_CarryingHdl& item, CreaturesMove_G* creature) = nullptr;
    // The item's pick sphere in its node's space and its scale; false: none (null: none).
    bool (*CarryPickSphere)(Agent_Z* item, Sphere_Z& local, f32& scale) = nullptr;
    // A stick item's reach (null: 0) and a gliding item's gravity coefficient (null: 1).
    f32 (*CarryStickLength)(Agent_Z* item) = nullptr;
    f32 (*CarryFlyGravity)(Agent_Z* item) = nullptr;
    // Every breakable tests the stick's segment with the break flag (IT_Break::TestBreak); null:
    // none.
    void (*StickBreak)(u32 flag, const Segment_Z& segment, CreaturesMove_G* creature) = nullptr;
    // The upward force of the updraft volumes at a point (FlyUpVolumeAgent_G::GetForceVolumes);
    // null: 0.
    f32 (*UpdraftForce)(const Vec3f& pos) = nullptr;
    // Observer: a state played a sound on a carried item's agent.
    void (*OnItemSound)(Agent_Z* item, s32 id) = nullptr;
    // ---- hiding enemies and throwing guards (the characters install them) ----
    // The enemy's snap range, compared with the squared distance (null: 2.0).
    f32 (*AttackDistOf)(Creatures_G* enemy) = nullptr;
    // The enemy's event behaviour switched on (its action moment then raises the creature's
    // event bit 0x100, or throws its projectile) or off; null: none.
    void (*EnemyEventBehavior)(Creatures_G* enemy, bool on) = nullptr;
    // The swallowed list of the enemy's spawn point, shared by its hiding enemies; null: no point.
    SwallowedItems_G* (*SwallowedItemsOf)(Creatures_G* enemy) = nullptr;
    // The spawn point's next collectable shown at pos, taken no sooner than wait seconds later;
    // false (null): no point or nothing to show.
    bool (*ShowReward)(Creatures_G* enemy, const Vec3f& pos, f32 wait) = nullptr;
    // The first player's detection; false (null): nothing known, the zero state.
    bool (*GetPlayerSight)(CreaturesMove_G* player, PlayerSightState_G& out) = nullptr;
    // ---- the items ----
    // The item is carried by the creature from now on (IT_Carrying::CarryObject); null: nothing.
    void (*CarryItem)(Agent_Z* item, CreaturesMove_G* carrier) = nullptr;
    // The item's condition object paused (true) or resumed; null: none.
    void (*PauseCondition)(Agent_Z* item, bool pause) = nullptr;
    // Every breakable within radius of pos (strictly), not hidden, that accepts the hit kind
    // breaks (IT_Break::Break); null: none there.
    void (*BreakNear)(const Vec3f& pos, f32 radius, u32 kind) = nullptr;
    // ---- the missions ----
    // The running missions are told an enemy ate the item (MissionManager_G::CarryingEaten).
    void (*CarryingEaten)(Agent_Z* item, Creatures_G* eater) = nullptr;
    // The running missions are told the owner's pose ended (MissionManager_G::StaticActionEnded).
    void (*StaticActionEnded)(Creatures_G* owner) = nullptr;
    // The running push-lift mission's values; false (null): none runs.
    bool (*GetPushLift)(PushLiftState_G& out) = nullptr;
    // ---- the slides ----
    // A state set the volume factor of one of the owner's sounds.
    void (*OnSoundVolume)(CreaturesMove_G* creature, s32 id, f32 factor) = nullptr;
    // The unit tangent of the slide mission's track at the point nearest the creature
    // (MissionVolumeAgent_G::SlideTrackTangent); false (null: always) when no track constrains it.
    bool (*SlideTrackTangent)(CreaturesMove_G* creature, Vec3f& tangent) = nullptr;
    // ---- hits, falls, death, the checkpoint and the catch by humans ----
    // Takes points of the player's health (Player_G::SetImpact); null: no health record.
    void (*SetImpact)(CreaturesMove_G* creature, s32 points) = nullptr;
    // The player's mover fields; null: none (every pointer null).
    StatePlayerMove_G (*PlayerMoveOf)(CreaturesMove_G* creature) = nullptr;
    // The level manipulator's difficulty events and the smoothed value of an event type; null:
    // none, 0.
    void (*AddDifficultyEvent)(s32 type, f32 value, f32 lifetime) = nullptr;
    f32 (*GetDifficultyValue)(s32 type) = nullptr;
    // The players of the creature's game (ScriptManager_G::GetNbPlayer); null: 1.
    s32 (*GetPlayerCount)(CreaturesMove_G* creature) = nullptr;
    // The human watching the player; false (out empty) when none resolves.
    bool (*GetCatcher)(CreaturesMove_G* player, StateCatcher_G& out) = nullptr;
    // The guard plays its catch (GuardAgent_G::CatchRat).
    void (*CatchRat)(Agent_Z* guard) = nullptr;
    // The world pose of a catcher's catch point (GuardAgent_G::GetLinkPosAndRot); null or false:
    // the catcher node's own pose.
    bool (*GetCatchPoint)(Node_Z* catcher, Vec3f& pos, Quat& rot) = nullptr;
    // The main player's game camera takes a command (CameraMove_G::SendCAMCommand); HasMainCamera
    // answers whether that camera manipulator exists. Null: no camera, nothing sent.
    bool (*HasMainCamera)() = nullptr;
    void (*SendCamCommand)(s32 id, const StateCamCommand_G& command) = nullptr;
    // The main player's HUD (BaseInGameDatas_G): whether there is one, its fade to black and its
    // fade state (0: no fade runs). Null: no HUD.
    bool (*HasHud)() = nullptr;
    void (*StartFadeToBlack)(f32 time) = nullptr;
    s32 (*GetFadeState)() = nullptr;
    // The detection page and the shake prompt of the main player's HUD refresh their drawn flag.
    void (*RefreshSightPage)() = nullptr;
    void (*RefreshShakePage)() = nullptr;
    // Empties the player's watcher lists (SightGuards, SightCreatures).
    void (*ClearSightLists)(CreaturesMove_G* creature) = nullptr;
    // The missions (MissionManager_G): a refusal of the return to the checkpoint, the death told
    // to every active mission, the chase mission's state and its two cut-scene hooks. Null: no
    // refusal, nobody told, no chase.
    bool (*CancelCheckPoint)(CreaturesMove_G* creature) = nullptr;
    void (*PlayerDied)(CreaturesMove_G* creature) = nullptr;
    bool (*IsChaseActive)() = nullptr;
    void (*ChaseDeathRtcWillStart)() = nullptr;
    void (*ChaseDeathRtcWillEnd)() = nullptr;
    // The level's condition objects react to a checkpoint respawn (IT_Condition kind 13).
    void (*CheckPointConditions)() = nullptr;
    // The collectables flying to the player stop (IT_COLLECT_G::ResetAllGotoPlayer).
    void (*ResetAllGotoPlayer)(CreaturesMove_G* creature) = nullptr;
    // The save record takes lives (PlayerSaveStruct_G::DecreaseLife: the health refilled too).
    void (*DecreaseLife)(s32 lives) = nullptr;
    // The death cut-scene of the level's group "RTC_DEATH" is loaded and played
    // (EXT_NoStackLoadAndPlayRtc); the level agent's fade-after-cut-scene flag; the music zone
    // (MusicManager_G::SetMusicZone). Null: none.
    void (*PlayDeathRtc)(const char* name) = nullptr;
    void (*SetFadeAfterRtc)(bool fade) = nullptr;
    void (*SetMusicZone)(s32 zone) = nullptr;
};

extern CreatureStateHooks_G gCreatureStateHooks;
