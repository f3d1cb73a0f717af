// EvenementVolAgent_G: the level designer's general trigger, an event volume. A player entering it
// (at once, or once allowed with INACTIVEWHILEJUMPING: VolumeDelayedStart_G) may be shown a hint
// text (an information box, an in-game text, or a line the ghost-chef companion speaks), and the
// volume fires: its node and material animations start, its node's PLAYMPEG and PLAYRTC lines play
// a movie and cutscenes, and with SWITCH_MODE the switch of its child node "SWITCH" flips. It
// fires on entry, or with ACTION_DANS_VOLUME when a player inside faces it and presses the action
// input; with ACTIVE_IF_PREVIOUS_DONE only once its node's previous brother is hidden; with
// ONLYWHENMISSION only while that mission runs; never while a running mission forbids it. Unless
// ALWAYS_ACTIVE, firing hides the volume's node and marks it done.
//
// The node's lines (first word in any case): ACTIVE_IF_PREVIOUS_DONE, ACTION_DANS_VOLUME,
// ALWAYS_ACTIVE, INACTIVE_IN_MISSION (kept, read by nothing), SWITCH_MODE, INGAME_TEXT_NO_QIVRANE,
// ONLYWHENMISSION <level> <mission>, PLAYMPEG <movie>, PLAYRTC <cutscene> [<father>]. The volume's
// float parameters: 0 the text id (rounded; 0 or less: no text), 1 facing required (above 1e-6),
// 2 spoken by the companion (exactly 1.0).
//
// The players inside are kept as handles, each served once per stay; one that no longer exists
// is dropped when met. The behaviours are member functions: BhvCheckActionDansVolume waits on
// message 204 for the action input; BhvWaitExplosion (message 206) is declared and never
// activated. Bad level data (a text id that is no number, an ONLYWHENMISSION naming no mission,
// a movie word that is no plain name) is reported once each and the level runs on. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"

class MissionDef_G;
class EvenementVolAgent_G;
DECLARE_HDL_Z(EvenementVolAgent_G, VolumeDelayedStart_GHdl);

// The messages the two behaviours wake on.
constexpr int EVENT_VOLUME_ACTION_MESSAGE = 204;
constexpr int EVENT_VOLUME_EXPLOSION_MESSAGE = 206;
// The text of an information box is shown with this text id when the companion is available.
constexpr s32 EVENT_VOLUME_TEXT_COMPANION = 165;
// The dot product above which a player faces the volume for the action input.
constexpr f32 EVENT_VOLUME_ACTION_FACING = 0.2f;

class EvenementVolAgent_G : public VolumeDelayedStart_G {
public:
    ABC_AGENT_CATEGORIES(EvenementVolAgent_G, VolumeDelayedStart_G)

    static BaseObject_Z* NewObject() { return new EvenementVolAgent_G; }
    // The base's classes, then the two behaviours declared.
    static void InitClass();
    ~EvenementVolAgent_G() override;

    // ---- life cycle (EvenementVolAgent_G.cpp) ----
    // The base's, then the node shown again (without its sons), the players inside forgotten and
    // the watched agent cleared; done stays.
    void Reset() override;
    // The agent's own only.
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // A player not done yet: the virtual Inside.
    void DelayedEntering(const Agent_ZHdl& agent) override;
    // The base's; a player's first occurrence leaves the players inside.
    void Exiting(const Agent_ZHdl& agent) override;

    // ---- Game/Framework/EvenementVolAgentFramework_G.cpp ----
    // The base's, then the keywords and the float parameters.
    void RegisterWithGame(Game_ZHdl& game) override;
    // The event: the stop rules, the text, then firing now or waiting for the action input.
    void Inside(const Agent_ZHdl& agent) override;
    // Fires: the animations, CheckUserDefine, hidden and done unless ALWAYS_ACTIVE, the list
    // emptied, the switch flipped with SWITCH_MODE.
    void ActivateVolume(const Agent_ZHdl& agent);
    // The node's PLAYMPEG and PLAYRTC lines, in order.
    void CheckUserDefine(const Agent_ZHdl& agent);
    // Wakes on 204: a player inside who faces the volume (dot above 0.2) and presses the action
    // input fires it; while none does, 204 is sent again for the next frame.
    ABC_BEHAVIOR_DECL(BhvCheckActionDansVolume);
    // Wakes on 206: waits while the watched agent exists and shows, then fires with it.
    ABC_BEHAVIOR_DECL(BhvWaitExplosion);

    // One step of each behaviour (tests call them alone): true while it keeps waiting.
    bool CheckActionStep();
    bool WaitExplosionStep();

    // ---- the fields ----
    bool ActiveIfPreviousDone = false;
    bool ActionInVolume = false;
    bool InactiveInMission = false;
    bool AlwaysActive = false;
    bool SwitchMode = false;
    bool SpokenText = false;
    bool InGameText = false;
    bool FacingRequired = false;
    DynArray_Z<Agent_ZHdl, 100, 0, 0, 4> AgentsInside;
    s32 TextId = 0;
    bool Done = false;
    MissionDef_G* OnlyWhenMission = nullptr;
    Agent_ZHdl WatchedAgent;

    // Diagnostics (tests): the reports made, the firings.
    s32 Reports = 0;
    s32 Firings = 0;

    void Report(const char* what);

private:
    // Firing's steps after the animations: CheckUserDefine (with lines), hide, the list, the switch.
    void FireRest(const Agent_ZHdl& agent, bool lines);
    // Drops the players inside that no longer exist; true when the agent is listed.
    bool ListedInside(const Agent_ZHdl& agent);
    void FlipSwitch();
    void ShowText(const Agent_ZHdl& agent);
};
