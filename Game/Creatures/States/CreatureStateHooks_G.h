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

class Agent_Z;
class Creatures_G;
class CreaturesMove_G;
class Node_Z;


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
