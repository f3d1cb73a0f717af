// MiniGameTools_G: the routines every mini-game shares, one each: the frame-rate independent
// smoothing factor, the keyword lines of a volume node's user define, node-parameter lists read
// into a fixed table, and page texts formatted from the text tables. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Interface/PagePointer_G.h"

class BoneNode_Z;
class CreaturesMove_G;
struct Quat;
struct Vec3f;
struct InputAction_Z;
class MissionTemplate_G;
class Node_Z;
class MissionVolumeAgent_G;
class InGamePlayer_G;
class Player_G;
class VolumeAgent_Z;

// What the mini-games ask of the sound and of the hero's animations, through one table so that
// tests can answer with doubles (scripted sound durations). Null entries take the game's own:
// the mission's sound agent (MissionTemplate_G::PlaySound, StopSound, GetSoundIsPlaying) and
// the hero's animation data.
struct MiniGameHooks_G {
    void (*PlaySound)(MissionTemplate_G* mission, s32 id) = nullptr;
    void (*StopSound)(MissionTemplate_G* mission, s32 id) = nullptr;
    bool (*IsSoundPlaying)(MissionTemplate_G* mission, s32 id) = nullptr;
    // The interface sound of that number (11 "_timerheist"), played without repeat, or stopped.
    void (*PlayInterfaceSound)(s32 id) = nullptr;
    void (*StopInterfaceSound)(s32 id) = nullptr;
    // Whether the move's current animation carries the timed message.
    bool (*AnimCarriesMessage)(CreaturesMove_G* move, s32 message) = nullptr;
    // An information text on the main player's HUD (null: Player_G::AddTextInfos(-1, id)).
    void (*ShowTextInfo)(s32 id) = nullptr;
    // A level text variable (LevelAgent_G::AddTextVariable); the end cutscene played
    // (EXT_NoStackLoadAndPlayRtc in the current level); the level's music zone for a session.
    // Installed by the game (Game/Framework); null: nothing.
    void (*AddTextVariable)(const char* name, const char* value) = nullptr;
    void (*PlayRtc)(const char* name) = nullptr;
    void (*SetSessionMusic)() = nullptr;
    // A node of a playing cutscene hidden or shown (null: MissionTemplate_G::HideUnHideObjectInRtc).
    void (*HideInRtc)(MissionTemplate_G* mission, const Name_Z& rtc, const Name_Z& node, bool show) = nullptr;
    // An action's value by row name (null: the main player's live action; tests script motion).
    f32 (*ActionValue)(const char* name) = nullptr;
    // An action's just-pressed edge by row name (null: the main player's live action; tests press).
    bool (*ActionJustPressed)(const char* name) = nullptr;
    // A console line queued for a later frame (null: the console's queue).
    void (*PushCommand)(const char* line) = nullptr;
    // ---- the remote's bonus games ----
    // Whether the main player plays with a remote (device kinds 4 and 5 of the pad checker's
    // current device); null: his pad's device is there and readable.
    bool (*RemoteInUse)() = nullptr;
    // A bone of the main player's skeleton by the animation manager's name (null: the skeleton's
    // bone of that standard index).
    BoneNode_Z* (*HeroBone)(const char* name) = nullptr;
    // The share of the hero's current action played past its action marker (0 or less before it);
    // installed by the game (null: 0).
    f32 (*PercentAfterAction)(s32 marker) = nullptr;
    // The main player's rumble pattern at a strength; every rumble stopped (null: nothing).
    void (*PlayVibration)(s32 pattern, s32 strength) = nullptr;
    void (*StopAllVibrations)() = nullptr;
    // The level's liquid-flow manager forgets what it washed (null: nothing).
    void (*ClearWashed)() = nullptr;
    // A particle on a node at a place (null: the game's particle manager).
    void (*PlayParticle)(const char* name, Node_Z* node, const Vec3f& at) = nullptr;
    // The global overlay's fade to black of duration 0 (null: nothing).
    void (*FadeToBlackNow)() = nullptr;
    // A button's on flag and how long it has been on, by row name (null: the live action).
    bool (*ButtonState)(const char* name, f32& heldTime) = nullptr;
};
inline MiniGameHooks_G gMiniGameHooks;

// The reference frame of the smoothing factor, seconds.
constexpr f32 MINIGAME_REFERENCE_FRAME = 0.033f;

struct MiniGameTools_G {
    // The share of the way a value covers toward its target in dt seconds: 1 - 1 / b^(dt / 0.033).
    // 0 for dt <= 0 or b <= 0 (no movement rather than a wrong sign).
    static f32 SmoothFactor(f32 base, f32 dt);

    // Keyword lines of the node's own user define: a line whose first word is keyword (any case).
    // True when there is one; value (capacity bytes, may be null) gets its second word, cut to fit.
    static bool FindLine(Node_Z* node, const char* keyword, char* value = nullptr, s32 capacity = 0);

    // The volume's node parameters from index 0 until the first that holds no node, into table.
    // At most capacity are kept; when more follow, what (the list's name) is reported once for this
    // call. Returns the count kept.
    static s32 ReadNodeParams(const VolumeAgent_Z* volume, Node_Z** table, s32 capacity, const char* what);

    // A page text: the text of id formatted by Vsprintf with typed arguments into out (size bytes),
    // cut at a UTF-8 character boundary. A refused format gives the empty text, reported once per
    // text id (the first 64 ids refused are tracked). False for a refused format; an id without a
    // text gives the empty text.
    static bool FormatText(char* out, u32 size, s32 textId, const VsprintfArg_Z* args, s32 nbArgs);
    // Cuts a text in place so that it ends on a whole UTF-8 character within size bytes (the
    // terminator included).
    static void CutUtf8(char* text, u32 size);
    // ---- the remote's gesture detectors, one frame each ----
    // A peeling stroke over the remote's (x, y) acceleration, normalised when its squared length
    // is above 1e-6: only while y < 0, the state goes 0 -> 0.5 past x < -0.6 and 0.5 -> 1 past
    // x > 0.6. True once the state is 1 or more (the caller resets it).
    static bool StrokeStep(f32& state, f32 x, f32 y);
    // A chop over the remote's y: d = dt x (1 + y); while lift < 0.1 a positive d is added to it;
    // once lift has reached 0.1, a negative d is added to drop while drop is above -0.1. True once
    // drop is -0.1 or less (the caller resets both).
    static bool ChopStep(f32& lift, f32& drop, f32 y, f32 dt);
    // A flip over a = 1 + the remote's y, the state s: -1 idle, [-1.7, -1) cooling down, 0 armed.
    // Idle: a < -1.4 arms; a > 0.8 starts a 0.7 s cool-down (s = -1.7, back to -1 by dt).
    // Armed: |a| < 0.05 disarms; a > 0.1 flips. True on the flip (s back to -1).
    static bool FlipStep(f32& state, f32 a, f32 dt);

    // ---- the main player and his poses ----
    static Player_G* MainPlayer();
    // A player's in-game interface (its pages), null without a player or an in-game one.
    static InGamePlayer_G* HudOf(Player_G* player);
    static CreaturesMove_G* MainMove();
    // The hero plays the static action anim once (state STATIC_ACTION, 142): the last-run state
    // written INVALIDSTATE first so that the action restarts when he is in it already; direct also
    // sets the animation at once. False without a main player.
    static bool PlayStaticAction(s32 anim, bool direct);
    // The hero's current animation (-1 without one) and whether he is in STATIC_ACTION.
    static s32 HeroAnim();
    static bool HeroInStaticAction();
    static bool HeroAnimCarriesMessage(s32 message);

    // ---- the main player's input actions ----
    // The action of that row name ("WII_RACC_X", "MINIGAME_0", ...) in the main player's live
    // context; null without a player, a game manager, an input layer or for an unknown row.
    static const InputAction_Z* Action(const char* name);
    // Its value (0 without one) and its on flag.
    static f32 ActionValue(const char* name);
    static bool ActionOn(const char* name);
    static bool ActionJustPressed(const char* name);
    // Every pad's economy flag on, then the first pad's off: only the first remote's pointer
    // camera stays on (pointer and motion games, every frame).
    static void PointerOnlyForFirstPad();

    // ---- the level ----
    static void ShowTextInfo(s32 id);
    static void AddTextVariable(const char* name, const char* value);
    static void PlayRtc(const char* name);
    // The node of the playing cutscene rtc hidden (show false) or shown again, for the mission.
    static void HideInRtc(MissionTemplate_G* mission, const Name_Z& rtc, const Name_Z& node, bool show);
    static void PushCommand(const char* line);
    // The mission's volume node (null without one); the first node of that name in a subtree (the
    // root first, depth first); the mission volume carried by a node (a collision volume and a
    // MissionVolumeAgent_G agent), or null.
    static Node_Z* VolumeNode(const MissionTemplate_G* mission);
    static Node_Z* FindInSubtree(Node_Z* root, const char* name);
    static MissionVolumeAgent_G* StationVolume(Node_Z* node);
    // The mini-game gauge page's fill of the main player's HUD (0 for a total of 0 or less).
    static void SetGaugeRatio(f32 elapsed, f32 total);

    // ---- the remote's pointer over targets ----
    // How near the pointer must lie to a target's projection on both axes (viewport fractions).
    static constexpr f32 POINTER_REACH = 0.06f;
    // The target the pointer (px, py) is over, -1 for none. Target k counts only when its check
    // point checks[k] projects (in front of the camera); it is pointed when the pointer lies within
    // POINTER_REACH of the projection of targets[k] on both axes, inclusive (<=) or strict (<) as
    // the caller says. The later target wins. A null projection or tables point nothing.
    static s32 PointedTarget(const Vec3f* checks, const Vec3f* targets, s32 count, f32 px, f32 py, bool inclusive,
                             PointerProject_G project, void* context);
    // Installs PointedTarget as the pages' hit test (gPagePointerHooks.HitTest).
    static void InstallPointerHitTest();

    // ---- sounds through the hooks ----
    static void PlaySound(MissionTemplate_G* mission, s32 id);
    static void StopSound(MissionTemplate_G* mission, s32 id);
    static bool IsSoundPlaying(MissionTemplate_G* mission, s32 id);
    static void PlayInterfaceSound(s32 id);
    static void StopInterfaceSound(s32 id);

    // ---- the remote's bonus games ----
    static bool RemoteInUse();
    static BoneNode_Z* HeroBone(const char* name);
    static f32 PercentAfterAction(s32 marker);
    static void PlayVibration(s32 pattern, s32 strength);
    static void StopAllVibrations();
    static void ClearWashed();
    static void PlayParticle(const char* name, Node_Z* node, const Vec3f& at);
    // The restart of the bonus games: a fade to black of 0 s, "ResetGame 1" and
    // "StartFadeFromBlack" queued (the caller runs the base restart after).
    static void RestartFade();
    // A button's on flag (heldTime: how long it has been on, 0 when off).
    static bool ButtonState(const char* name, f32& heldTime);
    // A bone's place and turn in the world: its skeleton-space position through the main player
    // node's world matrix, the node's world rotation times the bone's skeleton-space rotation.
    // False without a main player node or a bone.
    static bool BoneInWorld(const BoneNode_Z* bone, Vec3f& pos, Quat& rot);
    // A node placed at a world position and turn, then updated.
    static void PlaceNode(Node_Z* node, const Vec3f& pos, const Quat& rot);
    // A node's default colour with a new alpha (nothing without object data).
    static void SetAlpha(Node_Z* node, f32 alpha);
    static f32 GetAlpha(const Node_Z* node);
    // A bounded "%s~%d/%d" score text into out (size bytes), cut at a UTF-8 character boundary.
    static void ScoreText(char* out, u32 size, const char* text, s32 done, s32 goal);

    // Reports of refused formats made so far (tests).
    static inline s32 RefusedFormatReports = 0;
    // Forgets which ids were reported (tests).
    static void ResetReports();
};
