// The creature core's services from the game: the player's spoken lines, death, checkpoint,
// cutscene commands, HUD fade, camera, fire cheat and the guards.
#include "Game/Framework/ServicesForCreatures_G.h"

#include <cstdio>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/DialogGroup_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LevelManipulator_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_Chase.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MusicManager_G.h"

namespace {
// An index, so a skeleton needs at least 84 nodes before CreaturePlayDialog may ask for this bone:
// with 83 nodes the last index is 82, and the line is held back.
constexpr s32 DIALOG_BONE = 83;
constexpr f32 DIALOG_MIN_FADE_VOLUME = 0.95f;
// Compared with the text id that the group's GetTT gives. An id added here makes its line wait
// until the companion is available.
constexpr s32 COMPANION_TEXTS[] = {4461, 4463, 4491, 4515, 4520, 4526};

// Fetched again on each call and not kept, so every service has its own answer for the time when
// there is no script manager.
ScriptManager_G* CreatureScripts() { return ScriptManager_G::Get(); }

// Whether the creature may want a line at all (the hero's voice, no forced line waiting, one
// player).
bool DialogWanting(CreaturesMove_G* c, const char* name, s32 players) {
    if (!c || !name) return false;
    // FastAgent is read on the next line, so the mover's fast pointers are refreshed first.
    c->UpdateFastPtrs();
    Creatures_G* agent = c->FastAgent;
    if (!agent || !agent->HasKavo()) return false;
    // Only a forced line that still waits blocks the request. An ordinary wanted line does not, so
    // a later request may replace it.
    if (const DialogGroup_G* wanted = static_cast<const DialogGroup_G*>(c->WantedDialog.GetPtr()); wanted && wanted->Forced) return false;
    return players <= 1;
}

// One group of the examination; false when the examination ends there.
bool DialogExamine(CreaturesMove_G* c, const Name_Z& name, const DialogGroup_GHdl& h) {
    // True means "go on with the next group", not "chosen". A dead handle or another name is
    // skipped, whereas a refusal by a matching group ends the whole search, even if later groups
    // have the same name.
    DialogGroup_G* g = static_cast<DialogGroup_G*>(h.GetPtr());
    if (!g || g->GroupName != name) return true;
    if (g->PauseTimer > 0.0f) return false;
    // The draw is made only for a matching group that is not paused. A draw equal to Chance still
    // passes.
    if (Random() > g->Chance) return false;
    // The group's priority must reach the time left on the speaker's pause: with 3.0 left,
    // priority 2 is refused and priority 3 passes. Forced groups skip this test, but
    // CreaturePlayDialog still waits for the pause to run out before it says them.
    if (!g->Forced && g->Priority < c->DialogCooldown) return false;
    // The caller goes on after an accepted group, so a later match overwrites this choice. If the
    // first two matches pass and the third loses its draw, the second is the wanted line.
    c->WantedDialog = h;
    c->DialogDelay = g->Priority;
    return true;
}

// The same choice as CreatureWantGroupDialog, but over the script manager's own list and player
// count. Both use DialogWanting and DialogExamine, so a rule changed there changes for both.
void ServiceWantGroupDialog(CreaturesMove_G* c, const char* name) {
    ScriptManager_G* s = CreatureScripts();
    if (!s || !DialogWanting(c, name, s->GetNbPlayer())) return;
    // Built only after DialogWanting has turned away a null name.
    const Name_Z wanted(name);
    const s32 n = s->GetNbInGameDialog();
    for (s32 i = 0; i < n; ++i)
        if (!DialogExamine(c, wanted, s->GetInGameDialog(i))) return;
}

// Tells only that a wanted group still exists. Whether its line can be said now is decided in
// CreaturePlayDialog.
bool ServiceHasDialogGroup(CreaturesMove_G* c) { return c && c->WantedDialog.GetPtr() != nullptr; }

void ServicePlayDialog(CreaturesMove_G* c) {
    ScriptManager_G* s = CreatureScripts();
    // Without a script manager the volume counts as full, so the fade holds nothing back, while
    // the companion counts as away, so its texts stay unsaid.
    const f32 fade = s ? s->GetHVBGameMgr()->GetFadeVolume() : 1.0f;
    const bool companion = s && s->IsQivraneAvailable();
    CreaturePlayDialog(c, fade, companion, gData.SoundMgr);
}

void ServiceStopLastDialog(CreaturesMove_G* c) { CreatureStopLastDialog(c, gData.SoundMgr); }

bool ServicePlayerDead() {
    ScriptManager_G* s = CreatureScripts();
    return s && s->GetPlayerSave().IsPlayerDead();
}

// Only a Player_G keeps a checkpoint here; the cast gives null for any other creature and for a
// null agent, and nothing is stored.
void ServiceSetCheckPoint(Creatures_G* agent, const Vec3f& pos, const Quat& rot) {
    if (Player_G* p = dynamic_cast<Player_G*>(agent)) {
        p->CheckPointPos = pos;
        p->CheckPointRot = rot;
    }
}

// True means that script agent 0 existed and was told to go on; false means that there was none to
// tell.
bool ServiceRtcNext() {
    ScriptManager_G* s = CreatureScripts();
    RtcScriptAgent_G* rtc = s ? dynamic_cast<RtcScriptAgent_G*>(s->GetRtcScriptAgent(0).GetPtr()) : nullptr;
    if (!rtc) return false;
    rtc->InterpNextCommand(false);
    return true;
}

// The creature is ignored: the fade belongs to the one HUD that the script manager holds.
void ServiceFadeFromBlack(Creatures_G*, f32 time) {
    ScriptManager_G* s = CreatureScripts();
    BaseInGameDatas_G* hud = s ? dynamic_cast<BaseInGameDatas_G*>(s->GetInGameDatas()->GetPtr()) : nullptr;
    if (hud) hud->StartFadeFromBlack(time, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}

void ServiceResetCamera(Creatures_G* agent) {
    Game_Z* g = agent ? static_cast<Game_Z*>(agent->GetGame()) : nullptr;
    if (!g) return;
    const s32 id = g->GetPlayerId(Agent_ZHdl(agent->GetHandle()));
    // The player's id doubles as the index into the camera list. A negative id or one past the end
    // has no camera slot, so the range is checked before the list is read.
    if (id < 0 || id >= g->CameraAgents.GetSize()) return;
    if (CameraAgent_Z* cam = g->CameraAgents[id]) cam->Reset();
}

// The shop's on-fire cheat comes with the shop; the debug toggle stands for it until then.
bool ServiceFireCheat() { return FLAG_DebugFIRE != 0; }

s32 ServiceGuardCount() { return static_cast<s32>(GuardAgent_G::instances.GetSize()); }
Node_Z* ServiceGuardNode(s32 i) {
    // The sign is tested before the cast to the array's unsigned index. An index in range may
    // still answer null, for an empty slot or a guard without a node, so callers must check each
    // result.
    if (i < 0 || static_cast<u32>(i) >= GuardAgent_G::instances.GetSize()) return nullptr;
    GuardAgent_G* g = GuardAgent_G::instances[static_cast<u32>(i)];
    return g ? static_cast<Node_Z*>(g->GetNode()) : nullptr;
}

// ---- the hero's hits, death, checkpoint and catch (gCreatureStateHooks) ----
BaseInGameDatas_G* HurtHud() {
    // The HUD functions below all look the HUD up here on each call. Without one the fades do
    // nothing and the fade state reads 0.
    ScriptManager_G* s = CreatureScripts();
    return s ? dynamic_cast<BaseInGameDatas_G*>(s->GetInGameDatas()->GetPtr()) : nullptr;
}
bool HurtHasHud() { return HurtHud() != nullptr; }
void HurtFadeToBlack(f32 time) {
    if (BaseInGameDatas_G* hud = HurtHud()) hud->StartFadeToBlack(time, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}
void HurtFadeFromBlack(f32 time) {
    if (BaseInGameDatas_G* hud = HurtHud()) hud->StartFadeFromBlack(time, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
}
s32 HurtFadeState() {
    BaseInGameDatas_G* hud = HurtHud();
    return hud ? hud->GetFadeState() : 0;
}
// The main player's game camera: the camera manipulator of its slot's camera agent.
CameraMove_G* HurtMainCamera() {
    // Goes from the main player to its game, then to the player's id, the camera in that slot and
    // the camera's manipulator. A gap at any step gives null, and so does a manipulator that is
    // not a CameraMove_G; HurtHasCamera then answers false and commands are dropped.
    ScriptManager_G* s = CreatureScripts();
    Player_G* p = s ? s->GetMainPlayer(0) : nullptr;
    Game_Z* g = p ? static_cast<Game_Z*>(p->GetGame()) : nullptr;
    if (!g) return nullptr;
    const s32 id = g->GetPlayerId(Agent_ZHdl(p->GetHandle()));
    if (id < 0 || id >= g->CameraAgents.GetSize()) return nullptr;
    CameraAgent_Z* cam = g->CameraAgents[id];
    return cam ? dynamic_cast<CameraMove_G*>(cam->GetCameraManipulator(-1).GetPtr()) : nullptr;
}
bool HurtHasCamera() { return HurtMainCamera() != nullptr; }
void HurtCamCommand(s32 id, const StateCamCommand_G& c) {
    CameraMove_G* cam = HurtMainCamera();
    if (!cam) return;
    // The state's command is translated field by field: FocusSmooth becomes TargetSmooth and
    // Restart becomes Relock. The structure is a local, so its address is good only until
    // SendCAMCommand returns.
    CAM_COMMUNICATION com;
    com.Pos = c.Point;
    com.Fov = c.Fov;
    com.PosSmooth = c.PosSmooth;
    com.TargetSmooth = c.FocusSmooth;
    com.Relock = c.Restart;
    cam->SendCAMCommand(id, &com);
}
MissionManager_G* HurtMissions() {
    ScriptManager_G* s = CreatureScripts();
    return s ? s->GetMissionManagerPtr() : nullptr;
}
bool HurtCancelCheckPoint(CreaturesMove_G* c) {
    MissionManager_G* m = HurtMissions();
    return m && c && m->CancelCheckPoint(c->FastAgent);
}
void HurtPlayerDied(CreaturesMove_G* c) {
    if (MissionManager_G* m = HurtMissions())
        if (c) m->PlayerDied(c->FastAgent);
}
bool HurtChaseActive() {
    MissionManager_G* m = HurtMissions();
    // Null is passed because only the yes or no matters here; HurtChase passes a pointer to get
    // the mission itself.
    return m && m->IsMissionActive(MISSION_TYPE_CHASE, nullptr);
}
// The reset is called even when there is no mover or its agent is not a player; it then receives
// null.
void HurtResetGoto(CreaturesMove_G* c) { IT_COLLECT_G::ResetAllGotoPlayer(c ? dynamic_cast<Player_G*>(c->FastAgent) : nullptr); }
void HurtDecreaseLife(s32 lives) {
    if (ScriptManager_G* s = CreatureScripts()) s->GetPlayerSave().DecreaseLife(lives);
}
LevelAgent_G* HurtLevelAgent() {
    ScriptManager_G* s = CreatureScripts();
    // The cast is unchecked, so this relies on the level's agent being a LevelAgent_G. A null
    // agent stays null.
    return s ? static_cast<LevelAgent_G*>(s->GetLevelAgent()) : nullptr;
}
void HurtPlayDeathRtc(const char* name) {
    ScriptManager_G* s = CreatureScripts();
    LevelData_G* level = s ? static_cast<LevelData_G*>(s->GetCurrentLevelData()) : nullptr;
    // The cutscene is asked for under the current level's name, so without level data nothing is
    // played.
    if (level) EXT_NoStackLoadAndPlayRtc(name, level->LevelName, nullptr, true, "RTC_DEATH");
}
void HurtFadeAfterRtc(bool fade) {
    if (LevelAgent_G* a = HurtLevelAgent()) a->FadeAfterRtc = fade ? 1 : 0;
}
void HurtMusicZone(s32 zone) {
    ScriptManager_G* s = CreatureScripts();
    if (MusicManager_G* m = s ? s->GetMusicManager() : nullptr) m->SetMusicZone(zone);
}
LevelManipulator_G* HurtLevelManipulator() {
    LevelAgent_G* a = HurtLevelAgent();
    return a ? dynamic_cast<LevelManipulator_G*>(a->LevelManipulator.GetPtr()) : nullptr;
}
void HurtDifficultyEvent(s32 type, f32 value, f32 lifetime) {
    if (LevelManipulator_G* m = HurtLevelManipulator()) m->AddNewDifficultyEvent(type, value, lifetime);
}
f32 HurtDifficultyValue(s32 type) {
    LevelManipulator_G* m = HurtLevelManipulator();
    // Without a level manipulator the answer is 0, which a caller cannot tell from a real value of
    // 0.
    return m ? m->GetDifficultyValue(type) : 0.0f;
}
bool HurtPlayerDead() { return ServicePlayerDead(); }
Mission_Chase* HurtChase() {
    MissionManager_G* m = HurtMissions();
    MissionTemplate_G* mission = nullptr;
    // IsMissionActive fills in the mission, so it must run before the cast; the && keeps that
    // order. A null result covers both "no chase" and "not a Mission_Chase".
    return m && m->IsMissionActive(MISSION_TYPE_CHASE, &mission) ? dynamic_cast<Mission_Chase*>(mission) : nullptr;
}
void HurtChaseStart() {
    if (Mission_Chase* m = HurtChase()) m->DeathRTCWillStart();
}
void HurtChaseEnd() {
    if (Mission_Chase* m = HurtChase()) m->DeathRTCWillEnd();
}
void HurtConditions() { IT_Condition::CheckOneCondition(ConditionSet{CONDITION_KIND_CHECKPOINT_RESPAWN}); }
void HurtSightPage() {
    // Goes through the hook instead of calling HurtSightPageDrawn directly, so it follows whatever
    // is installed there and does nothing once the hook is cleared.
    if (gPlayerMoveHooks.SightPageNeedToBeDrawn) gPlayerMoveHooks.SightPageNeedToBeDrawn();
}
// The main player's HUD and its mover (null: none), with whether it plays alone: the HUD pages
// show their prompts to a single player only.
InGamePlayer_G* HurtMainHud(PlayerMove_G*& move, bool& alone) {
    // Both outputs are written on every path, even when the HUD returned is null. Here "alone"
    // means exactly one player: a count of 0 gives false, unlike in DialogWanting, which lets 0
    // through.
    ScriptManager_G* s = CreatureScripts();
    Player_G* p = s ? s->GetMainPlayer(0) : nullptr;
    InGamePlayer_G* hud = p ? dynamic_cast<InGamePlayer_G*>(p->GetHud()) : nullptr;
    move = p ? dynamic_cast<PlayerMove_G*>(p->GetCreatureMove()) : nullptr;
    alone = s && s->GetNbPlayer() == 1;
    return hud;
}
// The detection meter: its need-to-be-drawn flag refreshed from its own rule at once.
void HurtSightPageDrawn() {
    PlayerMove_G* m = nullptr;
    bool alone = false;
    if (InGamePlayer_G* hud = HurtMainHud(m, alone)) hud->HumanSight.NeedDraw = hud->HumanSight.NeedToBeDrawn();
}
// The shake prompt: shown while the single player hangs in a human's hand.
void HurtShakePage() {
    PlayerMove_G* m = nullptr;
    bool alone = false;
    // The flag is written in both directions, so the prompt goes away only when this is called
    // again after the state has changed.
    if (InGamePlayer_G* hud = HurtMainHud(m, alone)) hud->ShakePad.NeedDraw = alone && m && m->GetCurrentState() == CAUGHTBYHUMAN;
}
// The remote of the owner's player rumbles.
void HurtVibration(Creatures_G* owner, s32 vibration, u8 strength) {
    Player_G* p = dynamic_cast<Player_G*>(owner);
    ScriptManager_G* s = CreatureScripts();
    // The strength is converted but not scaled: 200 is passed on as 200.0.
    if (p && s) s->PlayVibration(p->GetPlayerId(), vibration, static_cast<f32>(strength));
}
}  // namespace

bool IsCompanionDialogText(s32 textId) {
    for (const s32 t : COMPANION_TEXTS)
        if (t == textId) return true;
    return false;
}

void CreatureWantGroupDialog(CreaturesMove_G* c, const char* name, const DialogGroup_GHdl* groups, s32 count,
                             s32 players) {
    // The player count comes from the caller, so this entry needs no script manager, unlike
    // ServiceWantGroupDialog.
    if (!DialogWanting(c, name, players)) return;
    const Name_Z wanted(name);
    for (s32 i = 0; i < count; ++i)
        if (!DialogExamine(c, wanted, groups[i])) return;
}

bool CreaturePlayDialog(CreaturesMove_G* c, f32 fadeVolume, bool companionAvailable, SoundManager_Z* sound) {
    // The refusals below differ in what they leave behind. Only a group without texts drops the
    // wanted line; the others keep it, so a later call can still say it.
    if (!c || !c->GetIsPlayerFlag()) return false;
    DialogGroup_G* g = static_cast<DialogGroup_G*>(c->WantedDialog.GetPtr());
    if (c->GetCurrentState() == IMPACT || fadeVolume < DIALOG_MIN_FADE_VOLUME || c->DialogCooldown > 0.0f || !g) return false;
    const s32 tt = g->GetTT();
    if (tt < 0) {
        // A group without texts has nothing to say: it is wanted no more.
        c->WantedDialog = DialogGroup_GHdl();
        return false;
    }
    // Refused but still wanted: the line can be said once the companion is back.
    if (IsCompanionDialogText(tt) && !companionAvailable) return false;
    Creatures_G* agent = c->FastAgent;
    PlayAnim_Z* anim = agent ? agent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = anim ? anim->GetSkel() : nullptr;
    // The node count is checked before the bone is asked for, and each missing link before it also
    // ends in a null bone.
    BoneNode_Z* bone = skel && skel->GetNbNodes() > DIALOG_BONE ? skel->GetBoneNode(DIALOG_BONE) : nullptr;
    if (!bone) return false;
    char stream[32];
    // The stream is named after the text, for instance "TT 4461". Negative ids were turned away
    // above, so the longest name has 13 characters and fits the buffer with its terminator.
    std::snprintf(stream, sizeof(stream), "TT %d", tt);
    // Without a sound manager the track is -1, yet the line still counts as said: the pauses start
    // and the answer is true.
    c->LastDialogTrack = sound ? sound->PlayStreamSound(stream, 0, agent->GetNode(), bone, ABC_AgentHdl(), 0) : -1;
    // Two pauses start here. The speaker's holds back this creature's next line whatever its
    // group; the group's makes DialogExamine stop at this group.
    c->DialogCooldown = g->SpeakerPause;
    g->PauseTimer = g->GroupPause;
    // Copied before the wanted handle is cleared on the next line, because CreatureStopLastDialog
    // needs it to know that a line was said.
    c->LastDialog = c->WantedDialog;
    c->WantedDialog = DialogGroup_GHdl();
    return true;
}

void CreatureStopLastDialog(CreaturesMove_G* c, SoundManager_Z* sound) {
    if (!c || !c->LastDialog.GetPtr()) return;
    if (sound && c->LastDialogTrack >= 0) sound->StopStreamSound(c->LastDialogTrack, 0.0f);
    // LastDialog stays set, so it is this -1 that keeps a second call from stopping the same track
    // again.
    c->LastDialogTrack = -1;
}

// Fills the tables through which the creature code calls the game. An entry added here needs its
// counterpart in RemoveCreatureServices.
void InstallCreatureServices() {
    gCreatureFrameHooks.PlayDialog = ServicePlayDialog;
    gCreatureFrameHooks.HasDialogGroup = ServiceHasDialogGroup;
    gCreatureExtrasHooks.WantGroupDialog = ServiceWantGroupDialog;
    gCreatureExtrasHooks.StopLastDialog = ServiceStopLastDialog;
    gCreatureExtrasHooks.IsPlayerDead = ServicePlayerDead;
    gCreatureExtrasHooks.SetCheckPoint = ServiceSetCheckPoint;
    gCreatureExtrasHooks.RtcInterpNextCommand = ServiceRtcNext;
    gCreatureExtrasHooks.StartFadeFromBlack = ServiceFadeFromBlack;
    gCreatureExtrasHooks.ResetPlayerCamera = ServiceResetCamera;
    gCreatureExtrasHooks.IsFireCheatOn = ServiceFireCheat;
    gCreatureExtrasHooks.GetGuardCount = ServiceGuardCount;
    gCreatureExtrasHooks.GetGuardNode = ServiceGuardNode;
    // The hero's hits, death, checkpoint and catch.
    CreatureStateHooks_G& h = gCreatureStateHooks;
    h.HasHud = HurtHasHud;
    h.StartFadeToBlack = HurtFadeToBlack;
    h.StartFadeFromBlack = HurtFadeFromBlack;
    h.GetFadeState = HurtFadeState;
    h.HasMainCamera = HurtHasCamera;
    h.SendCamCommand = HurtCamCommand;
    h.CancelCheckPoint = HurtCancelCheckPoint;
    h.PlayerDied = HurtPlayerDied;
    h.IsChaseActive = HurtChaseActive;
    h.ChaseDeathRtcWillStart = HurtChaseStart;
    h.ChaseDeathRtcWillEnd = HurtChaseEnd;
    h.CheckPointConditions = HurtConditions;
    h.RefreshSightPage = HurtSightPage;
    h.ResetAllGotoPlayer = HurtResetGoto;
    h.DecreaseLife = HurtDecreaseLife;
    h.PlayDeathRtc = HurtPlayDeathRtc;
    h.SetFadeAfterRtc = HurtFadeAfterRtc;
    h.SetMusicZone = HurtMusicZone;
    h.AddDifficultyEvent = HurtDifficultyEvent;
    h.GetDifficultyValue = HurtDifficultyValue;
    h.RefreshShakePage = HurtShakePage;
    h.PlayVibration = HurtVibration;
    gPlayerMoveHooks.SightPageNeedToBeDrawn = HurtSightPageDrawn;
    // Set only if nobody has provided an answer yet, so an earlier provider keeps its place.
    // RemoveCreatureServices does not touch this entry.
    if (!h.IsPlayerDead) h.IsPlayerDead = HurtPlayerDead;
}

void RemoveCreatureServices() {
    // The frame table also holds the pools' particle and sound entries, so only the two dialogue
    // entries are cleared.
    gCreatureFrameHooks.PlayDialog = nullptr;
    gCreatureFrameHooks.HasDialogGroup = nullptr;
    // The whole table is reset, including the PlayParticleOnBone and PlayParticleOriented entries
    // that InstallGamePoolHooks sets. Installing the creature services again does not bring those
    // two back.
    gCreatureExtrasHooks = CreatureExtrasHooks_G{};
    // This table is shared with the watchers' services, so the entries are cleared one by one;
    // resetting it whole would drop their answers too.
    CreatureStateHooks_G& h = gCreatureStateHooks;
    h.HasHud = nullptr;
    h.StartFadeToBlack = nullptr;
    h.StartFadeFromBlack = nullptr;
    h.GetFadeState = nullptr;
    h.HasMainCamera = nullptr;
    h.SendCamCommand = nullptr;
    h.CancelCheckPoint = nullptr;
    h.PlayerDied = nullptr;
    h.IsChaseActive = nullptr;
    h.ChaseDeathRtcWillStart = nullptr;
    h.ChaseDeathRtcWillEnd = nullptr;
    h.CheckPointConditions = nullptr;
    h.RefreshSightPage = nullptr;
    h.ResetAllGotoPlayer = nullptr;
    h.DecreaseLife = nullptr;
    h.PlayDeathRtc = nullptr;
    h.SetFadeAfterRtc = nullptr;
    h.SetMusicZone = nullptr;
    h.AddDifficultyEvent = nullptr;
    h.GetDifficultyValue = nullptr;
    h.RefreshShakePage = nullptr;
    h.PlayVibration = nullptr;
    gPlayerMoveHooks.SightPageNeedToBeDrawn = nullptr;
}
