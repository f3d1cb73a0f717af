// What the per-player HUD and its pages ask of the game (main player, missions, profile, pad,
// camera, the player's movement object, the mission volumes), the hooks by which the player's
// movement object and the missions reach the main player's pages, and the "NOInterface" switch.
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/RVInput_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Missions/MissionHudHooks_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
// Everything here that starts from the script manager tolerates its absence: HudMainPlayer and
// HudMissions turn a null manager into null, and their callers test for that.
ScriptManager_G* HudScripts() { return ScriptManager_G::Get(); }
Player_G* HudMainPlayer() {
    ScriptManager_G* s = HudScripts();
    return s ? s->GetMainPlayer(0) : nullptr;
}
MissionManager_G* HudMissions() {
    ScriptManager_G* s = HudScripts();
    return s ? s->GetMissionManagerPtr() : nullptr;
}
// The action of a row of the game's action map on the player's live context (null: none).
const InputAction_Z* HudAction(const Player_G* p, s32 row) {
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    InputPlatForm_Z* input = gData.InputMgr;
    // The row is checked against the map's bounds before it is used as an index into ActionHandle
    // below. A row without an action id is refused as well.
    if (!mgr || !input || !p || row < 0 || row >= INPUTDEF_NB_ROWS || CInputDef_G::GetRowActionId(row) < 0) return nullptr;
    const s32 handle = mgr->ActionHandle[row];
    const s32 live = p->GetActionContext();
    // A negative handle means the row has no action, and a negative context means the player has
    // no live one. Both must be ruled out before the handle is cast to unsigned.
    if (handle < 0 || live < 0) return nullptr;
    return input->GetInputAction(live, u32(handle));
}
// Both casts are checked, so an empty owner, an owner that is no Player_G, or a player moved by
// another kind of object all give null. Callers read that as "no data".
PlayerMove_G* MoveOf(const BaseObject_ZHdl& owner) {
    Player_G* p = dynamic_cast<Player_G*>(owner.GetPtr());
    return p ? dynamic_cast<PlayerMove_G*>(p->GetCreatureMove()) : nullptr;
}
// The camera manipulator of camera index cam of the game (null: none, or out of the list).
CameraMove_G* CameraOf(Game_Z* game, s32 cam) {
    if (!game || cam < 0 || cam >= game->CameraAgents.GetSize()) return nullptr;
    CameraAgent_Z* agent = game->CameraAgents[cam];
    return agent ? dynamic_cast<CameraMove_G*>(agent->GetCameraManipulator(-1).GetPtr()) : nullptr;
}
// Looked up again on each call and not cached, so the hooks below follow whatever HUD player 0 has
// at that moment.
InGamePlayer_G* MainHud() {
    Player_G* p = HudMainPlayer();
    return p ? dynamic_cast<InGamePlayer_G*>(p->GetHud()) : nullptr;
}
// Without an animation or a material the result is an empty handle, and the page's ChangeMaterial
// is still called with it.
Material_ZHdl MaterialOf(MaterialAnim_Z* anim) {
    return anim && anim->GetMaterial() ? Material_ZHdl(*anim->GetMaterial()) : Material_ZHdl();
}
}  // namespace

// With no script manager or no level agent the answer is "not frozen". The level agent's own test,
// once reached, answers "frozen" in most doubtful cases.
bool InGamePlayer_G::HudInteractionsFrozen() {
    ScriptManager_G* s = HudScripts();
    const LevelAgent_G* level = s ? static_cast<const LevelAgent_G*>(s->GetLevelAgent().GetPtr()) : nullptr;
    return level && level->PlayerInteractionsFreezed();
}

bool InGamePlayer_G::HudHasMainPlayer() { return HudMainPlayer() != nullptr; }

bool InGamePlayer_G::HudMainPlayerFenworth() {
    Player_G* p = HudMainPlayer();
    return p && p->HasFenworth();
}

s32 InGamePlayer_G::HudNbPlayers() {
    ScriptManager_G* s = HudScripts();
    return s ? s->GetNbPlayer() : 0;
}

bool InGamePlayer_G::HudMissionActive(MISSION_TYPE type) {
    MissionManager_G* m = HudMissions();
    return m && m->IsMissionActive(type, nullptr);
}

bool InGamePlayer_G::HudMissionStarted(MISSION_TYPE type) {
    MissionManager_G* m = HudMissions();
    MissionTemplate_G* t = nullptr;
    // The order matters: IsMissionActive fills t, so it has to run before t is tested and read.
    // Active alone is not enough here, the mission must also be running.
    return m && m->IsMissionActive(type, &t) && t && t->Running;
}

// The container mission keeps no show-counter switch yet: its counter stays off.
bool InGamePlayer_G::HudContainerCounterOn() { return gMissionHudHooks.ContainerCounterOn; }

// The chase mission keeps no preload counter yet: it never reads as loading.
s32 InGamePlayer_G::HudChasePreload() { return -1; }

// Both outputs are written in every case. Without a script manager they are 0 and 0, so a caller
// that divides by the maximum must test it first.
void InGamePlayer_G::HudHealth(s32& health, s32& maximum) {
    ScriptManager_G* s = HudScripts();
    health = s ? s->GetPlayerSave().Health : 0;
    maximum = s ? s->GetPlayerSave().HealthMax : 0;
}

bool InGamePlayer_G::HudActionPressed() {
    const InputAction_Z* a = HudAction(HudMainPlayer(), INPUTDEF_HUD);
    return a && a->JustPressed;
}

// False means there is no main player, and the input record is then left untouched. True does not
// promise a pointer: X and Y can still hold the -1000 marker.
bool InGamePlayer_G::HudReadPointer(HudPointerInput& in) {
    Player_G* p = HudMainPlayer();
    if (!p) return false;
    // The pointer is read where the remote's reading is kept: the pointer actions clamp, smooth and
    // square their value, which loses the remote's "no pointer" reading.
    const RVInput_Z* rv = dynamic_cast<const RVInput_Z*>(gData.InputMgr);
    const s32 pad = p->GetPlayerPad();
    // Set before the remote is looked at, so a wrong kind of input manager, a bad pad number or a
    // lost pointer all end with the same off-screen value.
    in.X = in.Y = -1000.0f;
    if (rv && pad >= 0 && pad < 4 && pad < rv->GetNbDevices()) {
        const RVPaddle_Z& paddle = rv->GetPaddle(pad);
        // Both axes must be readable, otherwise neither is used. The remote's -1 to 1 range
        // becomes 0 to 1: -1 gives 0, 0 gives 0.5, and 0.5 gives 0.5 * 1.5 = 0.75.
        if (paddle.Pos[0] > RV_POINTER_NONE && paddle.Pos[1] > RV_POINTER_NONE)
            in.X = 0.5f * (1.0f + paddle.Pos[0]), in.Y = 0.5f * (1.0f + paddle.Pos[1]);
    }
    const InputAction_Z* reset = HudAction(p, INPUTDEF_CAMERA_RESET);
    // When the reset action can't be found its four fields keep what the caller put in them, so
    // the caller should initialise the record.
    if (reset) {
        in.ResetValue = reset->Output;
        in.ResetReleased = reset->JustReleased;
        in.SincePress = reset->TimeSincePress;
        in.SinceRelease = reset->TimeSinceRelease;
    }
    return true;
}

namespace {
// Takes camera 0 of the main player's game, whereas HudCameraDirection picks the camera by the
// owner's player id.
CameraMove_G* PointerCamera() {
    Player_G* p = HudMainPlayer();
    return p ? CameraOf(p->GetGame(), 0) : nullptr;
}
}  // namespace

bool InGamePlayer_G::HudHasPointerCamera() { return PointerCamera() != nullptr; }

void InGamePlayer_G::HudSetPointerInput(u8 tap, f32 panX, f32 panY) {
    if (CameraMove_G* cam = PointerCamera()) {
        // The values are stored on the camera, not applied here. A second call overwrites the
        // first, and with no camera the input is dropped.
        cam->PendingSteerEvent = tap;
        cam->PendingSteer = Vec2f(panX, panY);
    }
}

void InGamePlayer_G::HudEcoMode(s32 device, bool on) {
    if (gData.InputMgr) gData.InputMgr->SetEcoMode(device, on);
}

// Reads the HUD's owner, not main player 0, so each player's HUD shows its own detection. On false
// the output record is unchanged.
bool InGamePlayer_G::HudSight(HudSightState& out) {
    PlayerMove_G* m = MoveOf(Owner);
    if (!m) return false;
    out.Detection = m->DetectionGauge;
    out.Seen = m->Seen != 0;
    out.Danger = m->InDanger != 0;
    out.SeenByHuman = m->GetCurrentState() == SEENBYHUMAN;
    Player_G* p = dynamic_cast<Player_G*>(Owner.GetPtr());
    const Node_Z* n = p ? static_cast<const Node_Z*>(p->GetNode().GetPtr()) : nullptr;
    // A player without a node reports the world origin and the call still succeeds.
    out.HeroPos = n ? n->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
    return true;
}

s32 InGamePlayer_G::HudWatchers(Vec3f* out, s32 max) {
    PlayerMove_G* m = MoveOf(Owner);
    if (!m) return 0;
    DynArray_Z<Vec3f, 32, 0, 0, 32> list;
    m->GetOnSightViewer(list);
    s32 n = 0;
    // The full list is gathered first and then cut to the caller's array. With 5 viewers and a max
    // of 3, the first 3 are copied and 3 is returned.
    for (s32 i = 0; i < list.GetSize() && n < max; ++i) out[n++] = list[i];
    return n;
}

bool InGamePlayer_G::HudCameraDirection(Vec3f& dir) {
    Player_G* p = dynamic_cast<Player_G*>(Owner.GetPtr());
    CameraMove_G* cam = p ? CameraOf(p->GetGame(), p->GetPlayerId()) : nullptr;
    if (!cam) return false;
    // The vector runs from the camera to its look-at point and is not normalised: from (0,0,4) to
    // (0,0,10) it is (0,0,6). Normalise it before using it as a unit direction.
    dir = cam->LookAt - cam->CamPos;
    return true;
}

void InGamePlayer_G::HudSightAlarm() {
    Player_G* p = dynamic_cast<Player_G*>(Owner.GetPtr());
    if (!p) return;
    // The sound is started when it isn't already playing, so repeated alarms don't restart it. The
    // vibration below is requested on every call.
    if (!p->GetSoundIsPlaying(29)) p->SetSound(29, 15);
    if (ScriptManager_G* s = HudScripts()) s->PlayVibration(p->GetPlayerId(), 1, 255.0f);
}

s32 InGamePlayer_G::HudRadarTargets(HudRadarTarget* out, s32 max) {
    s32 n = 0;
    // i walks all the volumes while n counts the ones kept, so the results are packed at the start
    // of out. The loop ends as soon as max targets are written.
    for (s32 i = 0; i < static_cast<s32>(MissionVolumeAgent_G::instances.GetSize()) && n < max; ++i) {
        const MissionVolumeAgent_G* v = MissionVolumeAgent_G::instances[i];
        const MissionInfo_G* info = v ? MissionManager_G::GetMissionInfo(v->MissionType) : nullptr;
        // A volume is skipped unless its mission kind is shown on the radar and its own mission is
        // open. The null tests come first because the later ones read through those pointers.
        if (!info || !info->OnRadar || !v->MissionDef || !v->MissionDef->IsOpened(false)) continue;
        const bool won = v->MissionDef->IsWon(false);
        // A won mission disappears for kinds that hide won ones. For the others it stays in the
        // list with Won set, so that the page can draw it differently.
        if (won && info->RadarHidesWon) continue;
        const Node_Z* node = static_cast<const Node_Z*>(v->GetNode().GetPtr());
        out[n].Pos = node ? node->GetWorldTranslation() : Vec3f(0.0f, 0.0f, 0.0f);
        out[n].Won = won;
        ++n;
    }
    return n;
}

bool InGamePlayer_G::HudLevelAgentFound() {
    ScriptManager_G* s = HudScripts();
    return s && s->GetLevelAgent().GetPtr();
}

bool InGamePlayer_G::HudBonusTimes(f32& turbo, f32& magnet, f32& invert) {
    const Player_G* p = dynamic_cast<const Player_G*>(Owner.GetPtr());
    if (!p) return false;
    // The three times are copied together, or not at all when the owner is no player.
    turbo = p->SpeedRaftTime, magnet = p->MagnetRaftTime, invert = p->InvertRaftTime;
    return true;
}

bool InGamePlayer_G::HudOwnerPosition(Vec3f& pos) {
    PlayerMove_G* m = MoveOf(Owner);
    if (!m) return false;
    pos = m->GetPos(0);
    return true;
}

// Uses the main player's camera and viewport even when this HUD belongs to another player.
// Viewport and camera must both exist.
bool InGamePlayer_G::HudProjectMain(const Vec3f& world, f32& sx, f32& sy) {
    Player_G* p = HudMainPlayer();
    CameraMove_G* cam = p ? CameraOf(p->GetGame(), 0) : nullptr;
    Renderer_Z* rdr = gData.MainRdr;
    const Viewport_Z* vp = rdr && p ? rdr->GetViewport(p->GetViewportId()) : nullptr;
    if (!cam || !vp) return false;
    Vec2f screen(0.0f, 0.0f);
    f32 depth = 0.0f;
    // The projection writes into locals, so sx and sy keep their old values when it fails.
    if (!cam->CAM_Get2DPos(vp, world, screen, depth)) return false;
    sx = screen.x, sy = screen.y;
    return true;
}

bool InGamePlayer_G::HudHasPlayerAgent() { return dynamic_cast<Player_G*>(Owner.GetPtr()) != nullptr; }

bool InGamePlayer_G::HudCaughtByHuman() {
    PlayerMove_G* m = MoveOf(Owner);
    return m && m->GetCurrentState() == CAUGHTBYHUMAN;
}

namespace {
// The active mission of the given kind is cast to the station interface its page needs. Null
// covers three cases: no mission manager, no active mission of that kind, or a mission that
// doesn't implement the interface.
template <class Station>
Station* HudStationOf(MISSION_TYPE type) {
    MissionManager_G* m = HudMissions();
    MissionTemplate_G* t = nullptr;
    return m && m->IsMissionActive(type, &t) ? dynamic_cast<Station*>(t) : nullptr;
}
}  // namespace

SemaphoreHudStation* InGamePlayer_G::HudSemaphore() { return HudStationOf<SemaphoreHudStation>(MISSION_TYPE_SEMAPHORE); }
ShootTargetHudStation* InGamePlayer_G::HudShootTarget() { return HudStationOf<ShootTargetHudStation>(MISSION_TYPE_SHOOTTARGET); }
WireConnectHudStation* InGamePlayer_G::HudWireConnect() { return HudStationOf<WireConnectHudStation>(MISSION_TYPE_WIRECONNECT); }
ControlPanelHudStation* InGamePlayer_G::HudControlPanel() {
    return HudStationOf<ControlPanelHudStation>(MISSION_TYPE_CONTROLPANEL);
}

// ---- the hooks of the player's movement object and of the missions ----
namespace {
void SightNeed() {
    // The page decides by itself whether it is needed, and the hook stores that answer in
    // NeedDraw. Call it again after a change that could alter the answer.
    if (InGamePlayer_G* hud = MainHud()) hud->HumanSight.NeedDraw = hud->HumanSight.NeedToBeDrawn();
}
void SightRestart() {
    // Rewinds the timer alone. SightResetAnimations also clears the last detection value, so the
    // two are not interchangeable.
    if (InGamePlayer_G* hud = MainHud()) hud->HumanSight.SightTimer = 0.0f;
}
void SightResetAnimations() {
    if (InGamePlayer_G* hud = MainHud()) hud->HumanSight.SightTimer = 0.0f, hud->HumanSight.LastDetection = 0.0f;
}
void SightMaterial(MaterialAnim_Z* m) {
    if (InGamePlayer_G* hud = MainHud()) hud->HumanSight.ChangeMaterial(MaterialOf(m));
}
bool SightInit() {
    InGamePlayer_G* hud = MainHud();
    return hud && hud->HumanSight.IsInitInterface();
}
// Without a HUD the time reads 0, the same as a paint that has just been restarted.
f32 SightPaintTime() {
    InGamePlayer_G* hud = MainHud();
    return hud ? hud->HumanSight.SightTimer : 0.0f;
}
void DangerNeed() {
    if (InGamePlayer_G* hud = MainHud()) hud->HumanDanger.NeedDraw = hud->HumanDanger.NeedToBeDrawn();
}
void DangerMaterial(MaterialAnim_Z* m) {
    if (InGamePlayer_G* hud = MainHud()) hud->HumanDanger.ChangeMaterial(MaterialOf(m));
}
// The counter page of a mission kind on the main player's HUD (null: none).
PageCollect* CounterOf(MISSION_TYPE type) {
    // The result points into the HUD object itself. It is good for immediate use and must not be
    // kept beyond the HUD's life.
    InGamePlayer_G* hud = MainHud();
    if (!hud) return nullptr;
    switch (type) {
        case MISSION_TYPE_COLLECT: return &hud->Collect;
        case MISSION_TYPE_TUTORIAL: return &hud->Tutorial;
        case MISSION_TYPE_CONTAINER: return &hud->Container;
        case MISSION_TYPE_COLONY: return &hud->Colony;
        default: return nullptr;
    }
}
void CounterValue(MISSION_TYPE type, s32 collected, s32 total, Node_Z* node) {
    // Mission kinds without a counter page are ignored silently, so missions may report their
    // values without checking their kind first.
    if (PageCollect* p = CounterOf(type)) p->SetValCollected(collected, total, node);
}
void CounterMaterial(MISSION_TYPE type, MaterialAnim_Z* m) {
    if (PageCollect* p = CounterOf(type)) p->ChangeMaterial(MaterialOf(m));
}
}  // namespace

// Fills the two global hook tables with plain functions. They find the HUD when called, so this
// can run before a player or a HUD exists. A hook called too early does nothing, or returns false
// or 0.
void InstallPlayerHudServices() {
    PlayerMoveHooks_G& h = gPlayerMoveHooks;
    h.SightPageNeedToBeDrawn = SightNeed;
    h.SightPageRestartPaint = SightRestart;
    h.SightPageResetAnimations = SightResetAnimations;
    h.SightPageChangeMaterial = SightMaterial;
    h.SightPageIsInitInterface = SightInit;
    h.SightPagePaintTime = SightPaintTime;
    h.DangerPageNeedToBeDrawn = DangerNeed;
    h.DangerPageChangeMaterial = DangerMaterial;
    gMissionHudHooks.SetValCollected = CounterValue;
    gMissionHudHooks.ChangeMaterial = CounterMaterial;
}
