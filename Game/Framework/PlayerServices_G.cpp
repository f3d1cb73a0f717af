// The game's services for the player agents (gPlayerHooks): the player count, the shared health
// record and the rumble of the script manager, the invincibility switch, the logic agent of the
// player's game and its pause, the level agent's freeze test and registration, the player's HUD
// and the shared one's fades, the smell trail, the companion, the pad checker's table and the
// mission manager; for the game camera (gCameraPlayerHooks) the interface's cinema strips; for the
// creature frame the invisibility toggle; for the group creatures the first player with its ball,
// the impact request, the shop's cheats, the particles, frozen interactions and the light volumes.
// Installed at program start, removed at its close with the
// class-wide lists.
#include <cstdio>

#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/WanderingPath_G.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Framework/ServicesForCreatures_G.h"
#include "Game/Framework/ServicesForWatchers_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Game/Characters/QivraneMove.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Framework/LevelObjectServices_G.h"
#include "Game/Items/ItemTrace_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"
#include "Game/Framework/Trace_G.h"
#include "Platform/VI/VI.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Switch.h"
#include "Game/Items/Smell_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Missions/Volumes/CameraFxVolumeAgent_G.h"
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Framework/ServicesForPools_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Missions/Volumes/FlyUpVolumeAgent_G.h"
#include "Game/Items/Ropes_G.h"
#include "Game/MiniGames/Mission_ControlPanel.h"
#include "Game/Creatures/RaftRide_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Items/ThrownMove_G.h"

namespace {
ScriptManager_G* Scripts() { return ScriptManager_G::Get(); }
s32 NbPlayer() { return Scripts() ? Scripts()->GetNbPlayer() : 1; }
// The in-game interface shows or moves its cinema strips.
bool StripsShown() {
    const BaseInGameDatas_G* hud = Scripts() ? static_cast<const BaseInGameDatas_G*>(Scripts()->GetInGameDatas()->GetPtr()) : nullptr;
    return hud && hud->StripState != 0;
}
s32 Health() { return Scripts() ? Scripts()->GetPlayerSave().Health : 0; }
s32 HealthMax() { return Scripts() ? Scripts()->GetPlayerSave().HealthMax : 0; }
void DecreaseHealth(s32 n) {
    ScriptManager_G* s = Scripts();
    if (!s) return;
    s->GetPlayerSave().DecreaseHealth(n);
    // The trace's line of a loss: what the hit took, for the scripted runs.
    if (!gFrameTraceSink) return;
    char line[FRAME_TRACE_LINE_MAX];
    std::snprintf(line, sizeof line, "%u HEALTH %d %d", static_cast<unsigned>(VIGetRetraceCount()),
                  static_cast<int>(s->GetPlayerSave().Health), static_cast<int>(s->GetPlayerSave().HealthMax));
    gFrameTraceSink(line);
}
bool Invincible() { return FLAG_PlayerInvincible != 0; }
Agent_Z* LogicOf(Player_G* p) {
    ScriptManager_G* s = Scripts();
    if (!s || !p) return nullptr;
    return dynamic_cast<Agent_Z*>(s->GetLogicAgent(p->GetGame()).GetPtr());
}
void StopVibration(s32 player) {
    if (ScriptManager_G* s = Scripts()) s->StopVibration(player);
}
// The level's freeze of the player's interactions (no level agent: not frozen).
bool InteractionsFrozen() {
    ScriptManager_G* s = Scripts();
    LevelAgent_G* level = s ? static_cast<LevelAgent_G*>(s->GetLevelAgent()) : nullptr;
    return level && level->PlayerInteractionsFreezed();
}
bool PlayerInvisible() { return FLAG_PlayerInvisible != 0; }
bool GroupInteractionsFrozen(CreaturesGroupMove_G*) { return InteractionsFrozen(); }
void GroupVolumeLight(Node_Z* node, Agent_Z* volume, f32 factor) { EXT_SetVolumeLight(node, volume, factor); }
void CreatureVolumeLight(Node_Z* node, LightVolumeAgent_G* volume, f32 factor) { EXT_SetVolumeLight(node, volume, factor); }
// The move of player 0 of the creature's game (its agent's game), with its node, state and ball.
bool GroupPlayer(CreaturesGroupMove_G* creature, GroupPlayer_G& out) {
    const Agent_Z* agent = creature ? static_cast<const Agent_Z*>(creature->GetAgent()->GetPtr()) : nullptr;
    const Game_Z* game = agent ? static_cast<const Game_Z*>(agent->GetGame()) : nullptr;
    if (!game || game->PlayerMoves.GetSize() < 1) return false;
    CreaturesMove_G* move = dynamic_cast<CreaturesMove_G*>(game->PlayerMoves[0].GetPtr());
    const Node_Z* node = move ? static_cast<const Node_Z*>(move->GetNode(0).GetPtr()) : nullptr;
    if (!node) return false;
    out.Move = move;
    out.Pos = node->GetWorldTranslation();
    out.State = move->GetCurrentState();
    const IT_BallWalkMove_G* ball = move->CurrentBall;
    out.BallExists = ball != nullptr;
    out.BallSize = ball ? ball->Radius : 0.0f;
    return true;
}
// The impact request on the player's move: its kind, its vector and one more cause bit.
void GroupImpact(CreaturesMove_G* player, s32 kind, const Vec3f& dir, u32 cause) {
    if (!player) return;
    player->ImpactType = kind;
    player->ImpactVector = dir;
    player->ImpactCauseFlags |= cause;
}
bool GroupCheat(const char* name) {
    const s32 id = Shop::GetCheatId(name);
    return id >= 0 && Shop::IsCheatOnInGame(id);
}
void GroupParticle(const char* name, Node_Z* node) {
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticle(Name_Z(name), node, true, nullptr, -1, nullptr);
}
// The smallest light volume of the level's world touching the sphere.
Agent_Z* GroupLightVolume(const Vec3f& center, f32 radius) {
    World_Z* world = gData.WorldMgr && gData.WorldMgr->GetNbWorlds() > 0 ? gData.WorldMgr->GetWorldPtr(0) : nullptr;
    LightVolumeAgent_G* volume = nullptr;
    if (!LightVolumeAgent_G::GetSmallestLightVolume(world, &volume, Sphere_Z(center, radius))) return nullptr;
    return volume;
}
s32 GameplayContext() {
    ScriptManager_G* s = Scripts();
    return s && s->GetHVBGameMgr() ? s->GetHVBGameMgr()->ActionContext : -1;
}
// A fog node's setting (first word) for the camera fog.
s32 FogParameter(Node_Z* node, const char* key, char* value) {
    return EXT_Getparameter(node, key, value, -1, nullptr, nullptr);
}
GlobalInGameDatas_G* ServicesHud() {
    ScriptManager_G* s = Scripts();
    return s ? static_cast<GlobalInGameDatas_G*>(s->GetInGameDatas()->GetPtr()) : nullptr;
}
LevelAgent_G* ServicesLevel() {
    ScriptManager_G* s = Scripts();
    return s ? static_cast<LevelAgent_G*>(s->GetLevelAgent()) : nullptr;
}
bool ServicesFadingToBlack() {
    const GlobalInGameDatas_G* hud = ServicesHud();
    return hud && hud->GetFadeState() == 2;
}
void ServicesPause(Agent_Z* logic, s32 player, s32 menu, MenuParams* params) {
    if (LogicAgent_G* l = dynamic_cast<LogicAgent_G*>(logic)) l->PauseGame(player, menu, params);
}
void ServicesSmellOff() {
    ScriptManager_G* s = Scripts();
    if (Smell_G* smell = s ? dynamic_cast<Smell_G*>(s->GetSceneManager(4).GetPtr()) : nullptr) smell->DisableNow();
}
// The hero enters or leaves its sniffing state: the smell trail starts or fades out.
void ServicesSmellBegin(CreaturesMove_G*) {
    ScriptManager_G* s = Scripts();
    if (Smell_G* smell = s ? dynamic_cast<Smell_G*>(s->GetSceneManager(4).GetPtr()) : nullptr) smell->Begin();
}
void ServicesSmellEnd(CreaturesMove_G*) {
    ScriptManager_G* s = Scripts();
    if (Smell_G* smell = s ? dynamic_cast<Smell_G*>(s->GetSceneManager(4).GetPtr()) : nullptr) smell->End();
}
Player_G* ServicesMainPlayer() { return Scripts() ? Scripts()->GetMainPlayer(0) : nullptr; }
void ServicesFadeInForText() {
    if (GlobalInGameDatas_G* hud = ServicesHud()) {
        hud->StartFadeFromBlack(0.2f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        hud->StartStripOff(0, 0.175f, BaseObject_ZHdl(), 0, 0.0f);
    }
}
// The text box's record, kept for the menu that reads it.
MenuParams* ServicesTextBox(s32 info) {
    static MenuParams params;
    params.Words[0] = 0;
    params.Words[1] = 397;
    params.Words[2] = info;
    params.Words[3] = -1;
    return &params;
}
bool ServicesQivraneAvailable() { return Scripts() && Scripts()->IsQivraneAvailable(); }
void ServicesQivraneOn() {
    ScriptManager_G* s = Scripts();
    if (QivraneMove* move = s ? dynamic_cast<QivraneMove*>(s->GetQivraneMove().GetPtr()) : nullptr)
        move->SetQivraneActivFlag(true);
}
const char* ServicesLevelName() {
    ScriptManager_G* s = Scripts();
    const LevelData_G* level = s ? static_cast<const LevelData_G*>(s->GetCurrentLevelData()) : nullptr;
    return level ? static_cast<const char*>(level->LevelName) : "";
}
const s32* ServicesPadTable(s32& count) {
    ScriptManager_G* s = Scripts();
    PaddleChecker_G* pads = s ? s->GetPaddleChecker() : nullptr;
    if (!pads) return nullptr;
    // The checker keeps a record per player: its pads are copied out at each call.
    static s32 table[PaddleChecker_G::NbPlayers];
    for (s32 i = 0; i < PaddleChecker_G::NbPlayers; ++i) table[i] = pads->GetPlayerPad(i);
    count = PaddleChecker_G::NbPlayers;
    return table;
}
bool ServicesOnePadRemoved() {
    ScriptManager_G* s = Scripts();
    const PaddleChecker_G* pads = s ? s->GetPaddleChecker() : nullptr;
    return pads && pads->OnePadRemoved();
}
bool ServicesPlayerPadRemoved(s32 player) {
    ScriptManager_G* s = Scripts();
    const PaddleChecker_G* pads = s ? s->GetPaddleChecker() : nullptr;
    return pads && pads->PlayerPadRemoved(player);
}
void ServicesRegisterPlayer(Player_G* player) {
    if (LevelAgent_G* level = ServicesLevel()) level->RegisterPlayer(player);
    ScriptManager_G* s = Scripts();
    if (MissionManager_G* missions = s ? s->GetMissionManagerPtr() : nullptr) missions->RegisterPlayer(player);
}
InGamePlayer_G* PlayerHudOf(BaseObject_Z* o) { return dynamic_cast<InGamePlayer_G*>(o); }
BaseObject_ZHdl ServicesMakeHud(Player_G* player, const Game_ZHdl& game) {
    if (!gData.ClassMgr || !player) return BaseObject_ZHdl();
    const BaseObject_ZHdl made = gData.ClassMgr->NewObject("InGamePlayer_G");
    InGamePlayer_G* hud = PlayerHudOf(made.GetPtr());
    if (!hud) return made;
    hud->Owner = player->GetHandle();
    hud->PlayerId = player->GetPlayerId();
    hud->Game = game;
    hud->InitAfterSharedLoad();
    return made;
}
// Shown: the windows, then the in-game, radar and miscellaneous switches; hidden: the windows and
// the in-game switch, then the whole show-flag word cleared.
void ServicesShowHud(BaseObject_Z* o, bool show) {
    InGamePlayer_G* hud = PlayerHudOf(o);
    if (!hud) return;
    hud->HideInGameWindows(!show);
    hud->ShowInGameInt(show);
    if (show) {
        hud->ShowRadarInt(true);
        hud->ShowDiversInt(true);
    } else {
        hud->ShowFlags = 0;
    }
}
void ServicesHudViewport(BaseObject_Z* o, s32 viewport) {
    if (InGamePlayer_G* hud = PlayerHudOf(o)) hud->SetViewPort(viewport);
}
void ServicesHudPages(BaseObject_Z* o) {
    if (InGamePlayer_G* hud = PlayerHudOf(o)) hud->UpdateNeedToBeDrawn();
}
void ServicesHudReset(BaseObject_Z* o) {
    if (InGamePlayer_G* hud = PlayerHudOf(o)) hud->Reset();
}
void ServicesHudLife(BaseObject_Z* o) {
    if (InGamePlayer_G* hud = PlayerHudOf(o)) hud->Life.TouchPage(false);
}
// The wandering network of the script manager, and missions named as its lines name them: a
// mission of the current level, or "#LEVEL#MISSION".
WanderingPath_G* ServicesPaths() {
    const ScriptManager_G* sm = ScriptManager_G::Get();
    return sm ? sm->GetWanderingPath() : nullptr;
}
s32 ServicesWanderingCount() {
    WanderingPath_G* p = ServicesPaths();
    return p ? p->GetNbSplines() : 0;
}
Node_Z* ServicesWanderingNode(s32 record) {
    WanderingPath_G* p = ServicesPaths();
    const WanderingSpline_G* s = p ? p->GetSpline(record) : nullptr;
    return s ? static_cast<Node_Z*>(s->Spline.GetPtr()) : nullptr;
}
const WanderingSide_G* ServicesWanderingSide(s32 record, bool end) {
    WanderingPath_G* p = ServicesPaths();
    return p ? p->GetSide(record, end) : nullptr;
}
Node_Z* ServicesWanderingNext(s32 record, bool end) {
    WanderingPath_G* p = ServicesPaths();
    WanderingSpline_G* s = p ? p->GetSpline(record) : nullptr;
    if (!s) return nullptr;
    return static_cast<Node_Z*>(WanderingSpline_G::GetNextSpline(end ? s->EndNext : s->StartNext).GetPtr());
}
MissionDef_G* ServicesFindMission(const char* name) {
    const ScriptManager_G* sm = ScriptManager_G::Get();
    if (!sm || !name) return nullptr;
    if (name[0] != '#') return sm->GetMission(nullptr, name);
    char level[64];
    u32 n = 0;
    const char* p = name + 1;
    for (; *p && *p != '#'; ++p)
        if (n < sizeof(level) - 1) level[n++] = *p;
    level[n] = 0;
    if (*p != '#') return nullptr;
    return sm->GetMission(level, p + 1);
}

// What the player's mover asks of the level flow and the debug commands.
f32 ServicesAdvancement() { return Scripts() ? Scripts()->GetLogicAdvancement() : 0.0f; }
Node_Z* ServicesRetrieveNode(const char* name) {
    return Scripts() ? static_cast<Node_Z*>(Scripts()->RetrieveNode(Name_Z(name))) : nullptr;
}
bool ServicesTeleportOn() { return ActiveTeleport_Flag != 0; }
// "GotoDummyTeleport": an index, or 65535 with a name; -1 none.
bool ServicesDummyRequest(s32& index, const char*& name) {
    if (DummyToGo < 0) return false;
    index = DummyToGo == 65535 ? -1 : DummyToGo;
    name = DummyToGo == 65535 ? DummyToGoName : nullptr;
    return true;
}
void ServicesClearDummy() {
    DummyToGo = -1;
    DummyToGoName[0] = 0;
}
bool ServicesPlayerDead() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts && scripts->GetPlayerSave().IsPlayerDead();
}
}  // namespace

namespace {
// The items' trace lines go to the frame trace's sink while one is set.
void ServicesItemTrace(const char* line) {
    if (gFrameTraceSink) gFrameTraceSink(line);
}

// The running control-panel mission the hero's panel states work with.
ControlPanelStation_G* ActiveControlPanel() {
    ScriptManager_G* s = ScriptManager_G::Get();
    MissionManager_G* missions = s ? s->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    if (!missions || !missions->IsMissionActive(MISSION_TYPE_CONTROLPANEL, &m)) return nullptr;
    return dynamic_cast<Mission_ControlPanel*>(m);
}
// "AddMUSIC": the music manager's id of a music name.
s32 ServicesAddMusicName(const char* name) {
    ScriptManager_G* s = ScriptManager_G::Get();
    MusicManager_G* music = s ? s->GetMusicManager() : nullptr;
    return music ? music->AddMusicName(name) : 0;
}
// The automatic play-through puts players 0 and 1 back on their own pads.
void ServicesBasicInputs() {
    ScriptManager_G* s = ScriptManager_G::Get();
    if (PaddleChecker_G* pads = s ? s->GetPaddleChecker() : nullptr) pads->SetBasicInputs();
}
}  // namespace

void InstallPlayerServices() {
    InstallLevelObjectServices();
    InstallInterfaceServices();
    gControlPanelStation.Active = ActiveControlPanel;
    gRaftRides.NbPlayer = NbPlayer;
    GameCommandServices().SwitchEnemies = EnemyGenerator_G::SwitchAllEnemies;
    GameCommandServices().AddMusicName = ServicesAddMusicName;
    GameCommandServices().SetBasicInputs = ServicesBasicInputs;
    gStateToolHooks.WanderingCount = ServicesWanderingCount;
    gStateToolHooks.WanderingNode = ServicesWanderingNode;
    gStateToolHooks.WanderingSide = ServicesWanderingSide;
    gStateToolHooks.WanderingNext = ServicesWanderingNext;
    WanderingPath_G::FindMission = ServicesFindMission;
    gPlayerHooks.MakeHud = ServicesMakeHud;
    gPlayerHooks.ShowHud = ServicesShowHud;
    gPlayerHooks.SetHudViewport = ServicesHudViewport;
    gPlayerHooks.UpdateHudPages = ServicesHudPages;
    gPlayerHooks.ResetHud = ServicesHudReset;
    gPlayerHooks.TouchHudLife = ServicesHudLife;
    gPlayerHooks.InteractionsFrozen = InteractionsFrozen;
    gPlayerHooks.IsFadingToBlack = ServicesFadingToBlack;
    gPlayerHooks.PauseGame = ServicesPause;
    gPlayerHooks.DisableSmell = ServicesSmellOff;
    gPlayerHooks.GetMainPlayer = ServicesMainPlayer;
    gPlayerHooks.FadeInForText = ServicesFadeInForText;
    gPlayerHooks.TextBoxParams = ServicesTextBox;
    gPlayerHooks.IsQivraneAvailable = ServicesQivraneAvailable;
    gPlayerHooks.ActivateQivrane = ServicesQivraneOn;
    gPlayerHooks.LevelName = ServicesLevelName;
    gPlayerHooks.GetPadTable = ServicesPadTable;
    gPlayerHooks.RegisterPlayer = ServicesRegisterPlayer;
    gPlayerHooks.GetGameplayContext = GameplayContext;
    gPlayerHooks.GetNbPlayer = NbPlayer;
    gPlayerHooks.GetHealth = Health;
    gPlayerHooks.GetHealthMax = HealthMax;
    gPlayerHooks.DecreaseHealth = DecreaseHealth;
    gPlayerHooks.IsInvincible = Invincible;
    gPlayerHooks.GetLogicAgent = LogicOf;
    gPlayerHooks.StopVibration = StopVibration;
    gCommandHooks.InteractionsFrozen = InteractionsFrozen;
    ThrownMove_G::CutscenePlaying = &RtcScriptAgent_G::IsPlayingRtc;
    gCommandHooks.FreezeTheCons = &FLAG_FreezeTheCons;
    gCommandHooks.IsPlayerInside = DetectVolumeAgent_G::IsHeroInsideVolume;
    gCameraPlayerHooks.CinemaStripsShown = StripsShown;
    gCamFogHooks.GetParameter = FogParameter;
    // The camera probes for effect volumes only while the level holds camera-effect volumes.
    gCamFogHooks.CameraFxVolumeCount = [] { return CameraFxVolumeAgent_G::CounterCameraFxVolumeAgent_G; };
    gCreatureFrameHooks.PlayerInvisible = PlayerInvisible;
    // The creatures take their lighting from the smallest light volume around them.
    gCreatureFrameHooks.GetSmallestLightVolume = LightVolumeAgent_G::SmallestInZone;
    gCreatureFrameHooks.SetVolumeLight = CreatureVolumeLight;
    gGroupHooks.InteractionsFrozen = GroupInteractionsFrozen;
    gGroupHooks.SetVolumeLight = GroupVolumeLight;
    gGroupHooks.GetPlayer = GroupPlayer;
    gGroupHooks.PostImpact = GroupImpact;
    gGroupHooks.IsCheatOn = GroupCheat;
    gGroupHooks.PlayParticle = GroupParticle;
    gGroupHooks.GetSmallestLightVolume = GroupLightVolume;
    gGuardHooks.SetVolumeLight = GroupVolumeLight;
    gGuardHooks.IsCheatOn = GroupCheat;
    gPlayerMoveHooks.IsCheatOn = Shop::IsCheatOnInGame;
    InstallCreatureServices();
    InstallPlayerHudServices();
    gPlayerMoveHooks.LogicAdvancement = ServicesAdvancement;
    gPlayerMoveHooks.OnePadRemoved = ServicesOnePadRemoved;
    gPlayerMoveHooks.PlayerPadRemoved = ServicesPlayerPadRemoved;
    gPlayerMoveHooks.RetrieveNode = ServicesRetrieveNode;
    gPlayerMoveHooks.TeleportSwitchOn = ServicesTeleportOn;
    gPlayerMoveHooks.DummyRequest = ServicesDummyRequest;
    gPlayerMoveHooks.ClearDummyRequest = ServicesClearDummy;
    gItemTraceSink = ServicesItemTrace;
    gPhysicItemTrace = ItemTrace;
    gCreatureStateHooks.BreakUnderPlayer = IT_Break::CollisionWithPlayer;
    gCreatureStateHooks.SwitchUnderPlayer = IT_Switch::CollisionWithPlayer;
    gCreatureStateHooks.IsCheatOn = Shop::IsCheatOnInGame;
    gCreatureStateHooks.SmellBegin = ServicesSmellBegin;
    gCreatureStateHooks.SmellEnd = ServicesSmellEnd;
    gCreatureStateHooks.IsPlayerDead = ServicesPlayerDead;
    // The carried items, the stick's breakables and the updrafts of the glide.
    IT_Carrying::InstallCreatureHooks();
    gCreatureStateHooks.StickBreak = IT_Break::TestBreakAll;
    gCreatureStateHooks.UpdraftForce = FlyUpVolumeAgent_G::GetForceVolumes;
    InstallWatcherServices();
    gCreatureStateHooks.SlideTrackTangent = MissionVolumeAgent_G::SlideTrackTangent;
    // The ropes, beams and poles the creatures catch and walk.
    Ropes_G::InstallCreatureHooks();
    // The soft ropes bend under the main player only.
    Ropes_G::MainPlayerMove = [] {
        ScriptManager_G* m = ScriptManager_G::Get();
        Player_G* p = m ? m->GetMainPlayer(0) : nullptr;
        return p ? p->GetCreatureMove() : static_cast<CreaturesMove_G*>(nullptr);
    };
    // The game's particle pool and sound emitters.
    InstallGamePoolHooks();
    // The creatures' force fields into the game's physics world.
    PhysicWorld_G::InstallCreatureHooks();
}

void RemovePlayerServices() {
    RemoveLevelObjectServices();
    Ropes_G::MainPlayerMove = nullptr;
    RemoveGamePoolHooks();
    PhysicWorld_G::RemoveCreatureHooks();
    gStateToolHooks.WanderingCount = nullptr;
    gStateToolHooks.WanderingNode = nullptr;
    gStateToolHooks.WanderingSide = nullptr;
    gStateToolHooks.WanderingNext = nullptr;
    WanderingPath_G::FindMission = nullptr;
    gPlayerHooks = PlayerHooks_G{};
    gCommandHooks.InteractionsFrozen = nullptr;
    ThrownMove_G::CutscenePlaying = nullptr;
    gCommandHooks.FreezeTheCons = nullptr;
    gCommandHooks.IsPlayerInside = nullptr;
    gCameraPlayerHooks.CinemaStripsShown = nullptr;
    gCamFogHooks.GetParameter = nullptr;
    gCamFogHooks.CameraFxVolumeCount = nullptr;
    gCreatureFrameHooks.PlayerInvisible = nullptr;
    gCreatureFrameHooks.GetSmallestLightVolume = nullptr;
    gCreatureFrameHooks.SetVolumeLight = nullptr;
    gGroupHooks = GroupHooks_G{};
    gGuardHooks.SetVolumeLight = nullptr;
    gGuardHooks.IsCheatOn = nullptr;
    gPlayerMoveHooks.IsCheatOn = nullptr;
    RemoveCreatureServices();
    RemoveWatcherServices();
    gPlayerMoveHooks = PlayerMoveHooks_G{};
    Player_G::FreeInstances();
    Friends_G::FreeInstances();
    V_RAFT::FreeInstances();
    IT_COLLECT_G::CheckInstancesEmpty();
    IT_Break::CheckInstancesEmpty();
    IT_Switch::CheckInstancesEmpty();
}
