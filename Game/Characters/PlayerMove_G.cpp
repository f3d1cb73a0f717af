// PlayerMove_G: life cycle, the pad, the frame and the debug teleport (see the header).
#include "Game/Characters/PlayerMove_G.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/InputAction_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Services/MenuParams.h"
#include "Game/Services/HVBGameMgr_G.h"

// Turns the actions of a player's input context into a pad command and runs the player's own steps
// around the creature update. LookUpActions has to run first: it caches the action handles that
// GetPlayerCommand and GetActionValue use, and until then each cached handle is -1 and reads as no
// input. Update(dt) refreshes the fast pointers, then takes its steps in a fixed order before and
// after CreaturesMove_G::Update. The command is fetched separately through GetCurrentCommand,
// where a command from GetMachineCommand wins over the pad. Init and Reset share ClearState, which
// leaves the cached handles in place.
PlayerMoveHooks_G gPlayerMoveHooks;
// Zero means no wait, so the first request is served on the first update that sees it.
f32 PlayerMove_G::TeleportCountdown = 0.0f;

namespace {

// The rows of the action map feeding the seventeen buttons, in button order.
const char* const kButtonActionNames[PAD_BUTTON_COUNT] = {
    "FIGHT",      "JUMP",       "CONTEXT",    "DASH",       "HUD",        "SEARCH",
    "CONTEXT_AGRIP", "CONTEXT_USE", "CONTEXT_UNUSE", "MINIGAME_0", "MINIGAME_1", "MINIGAME_2",
    "MINIGAME_3", "MINIGAME_4", "MINIGAME_5", "MINIGAME_6", "MINIGAME_7"};
// The order left, right, up, down is a contract: PlayerStick subtracts entry 0 from 1 and entry 3
// from 2, and GetActionValue uses the index of a name here as its index into StickActions.
const char* const kStickActionNames[4] = {"LEFT_ACTION", "RIGHT_ACTION", "UP_ACTION", "DOWN_ACTION"};
const char* const kCameraActionNames[4] = {"CAMERA_LEFT_ACTION", "CAMERA_RIGHT_ACTION", "CAMERA_UP_ACTION",
                                           "CAMERA_DOWN_ACTION"};
// Minimum wait between two served teleports, in the unit of dt.
constexpr f32 kTeleportSpacing = 1.0f;
constexpr s32 kMenuPause = 2, kMenuObjectives = 12;

// The handle of the action map's row of that name; -1 without the game manager, for a marker row
// or an unknown name.
s32 PlayerActionHandle(const char* name) {
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    if (!mgr) return -1;
    const Name_Z id(name);
    // The first row with the name ends the search, whether it gives a handle or turns out to be a
    // marker row.
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) {
        if (ActionName[row] != id) continue;
        if (CInputDef_G::GetRowActionId(row) < 0) return -1;
        return mgr->ActionHandle[row];
    }
    return -1;
}

// The action of the player's live context (null for no action).
const InputAction_Z* PlayerAction(InputPlatForm_Z* input, s32 live, s32 handle) {
    // The sign tests must come before the cast: a handle of -1 would become 4294967295 as a u32.
    if (!input || handle < 0 || live < 0) return nullptr;
    return input->GetInputAction(live, u32(handle));
}
f32 PlayerActionValue(InputPlatForm_Z* input, s32 live, s32 handle) {
    const InputAction_Z* a = PlayerAction(input, live, handle);
    return a ? a->Output : 0.0f;
}

// A stick from its four actions: (right - left, 0, up - down), at most length 1.
Vec3f PlayerStick(InputPlatForm_Z* input, s32 live, const s32 (&actions)[4]) {
    // Opposite actions cancel out: left and right both at 1 give x = 0.
    Vec3f s(PlayerActionValue(input, live, actions[1]) - PlayerActionValue(input, live, actions[0]), 0.0f,
            PlayerActionValue(input, live, actions[2]) - PlayerActionValue(input, live, actions[3]));
    // Only lengths above 1 are scaled, so a half-pushed stick keeps its analog value. Right 1 and
    // up 1 have length 1.414 and become about (0.707, 0, 0.707), which keeps diagonals from being
    // faster.
    const f32 m = std::sqrt(s.x * s.x + s.z * s.z);
    if (m > 1.0f) s = s * (1.0f / m);
    return s;
}

// The watchers of the detection lists, for the seen-by-human test of the state tools.
PlayerMove_G* PlayerMoveOfCreature(CreaturesMove_G* c) { return dynamic_cast<PlayerMove_G*>(c); }
// This and the three functions below are installed as state tool hooks by the constructor. They
// can be asked about any creature mover, so one that is not a player's answers zero or null.
f32 PlayerGaugeOf(CreaturesMove_G* c) {
    const PlayerMove_G* p = PlayerMoveOfCreature(c);
    return p ? p->DetectionGauge : 0.0f;
}
s32 PlayerSeeingGuardsOf(CreaturesMove_G* c) {
    const PlayerMove_G* p = PlayerMoveOfCreature(c);
    return p ? p->SightGuards.GetSize() : 0;
}
s32 PlayerSeeingCreatureCountOf(CreaturesMove_G* c) {
    const PlayerMove_G* p = PlayerMoveOfCreature(c);
    return p ? p->SightCreatures.GetSize() : 0;
}
// Null is also a valid answer for an index within the count: the entry's handle may no longer
// resolve, and the count includes such entries until they are dropped.
CreaturesMove_G* PlayerSeeingCreatureOf(CreaturesMove_G* c, s32 i) {
    const PlayerMove_G* p = PlayerMoveOfCreature(c);
    if (!p || i < 0 || i >= p->SightCreatures.GetSize()) return nullptr;
    Creatures_G* watcher = p->SightCreatures.Entries[i];
    return watcher ? watcher->GetCreatureMove() : nullptr;
}

// Compares without regard to case a text of known length, which need not end in a zero, with a
// zero-terminated one. The casts to unsigned char are needed because std::tower on a negative char
// is undefined.
bool TeleportSameText(const char* a, u32 alen, const char* b) {
    u32 i = 0;
    for (; i < alen && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    // Both texts must end together: "Dummy1" with length 6 matches "dummy1" but not "dummy10",
    // where b[6] is still '0'.
    return i == alen && b[i] == 0;
}

// The first word of a node's first user-define command (length 0: none).
const char* TeleportFirstWord(Node_Z* node, u32& length) {
    // Set before the early returns, so a caller that gets null also reads a length of 0.
    length = 0;
    UserDefine_Z* ud = node ? node->GetUserDefine() : nullptr;
    if (!ud) return nullptr;
    u32 len = 0;
    const char* cmd = ud->GetFirstCommand(len);
    if (!cmd) return nullptr;
    u32 start = 0;
    while (start < len && (cmd[start] == ' ' || cmd[start] == '\t')) ++start;
    // For "  Dummy1 x" the start is 2 and the end 8, giving length 6. A command of blanks only
    // gives length 0 with a non-null pointer, so callers must test the length as well.
    u32 end = start;
    while (end < len && cmd[end] != ' ' && cmd[end] != '\t' && cmd[end] != 0 && cmd[end] != '\r' && cmd[end] != '\n')
        ++end;
    length = end - start;
    // Points into the user define's own command text and is not terminated at the word's end; use
    // it only together with the length.
    return cmd + start;
}

}  // namespace

// Does not look for an equal entry first, so a watcher added twice takes two places. Clear does
// not reset FullReported, so a list reports a full room once in its lifetime.
template <class H> bool PlayerWatchers_G<H>::Add(const H& h) {
    if (Count >= PLAYER_WATCHER_ROOM) {
        if (!FullReported) {
            FullReported = true;
            ExceptionFonc_Z("Count < 16", __FILE__, __LINE__, "PlayerMove: a watcher list is full; the watcher is refused");
        }
        return false;
    }
    Entries[Count++] = h;
    return true;
}

template <class H> void PlayerWatchers_G<H>::Remove(const H& h) {
    // Walking from the end keeps the scan correct while entries shift down: what moves into place
    // i has already been checked. Removing A from [A, B, A] first cuts the last entry, then shifts
    // B to the front, leaving [B] with a count of 1.
    for (s32 i = Count - 1; i >= 0; --i) {
        if (Entries[i].GetValue() != h.GetValue()) continue;
        for (s32 j = i + 1; j < Count; ++j) Entries[j - 1] = Entries[j];
        --Count;
    }
}

template <class H> bool PlayerWatchers_G<H>::Contains(const H& h) const {
    for (s32 i = 0; i < Count; ++i)
        if (Entries[i].GetValue() == h.GetValue()) return true;
    return false;
}

// Compacts in place and keeps the insertion order. The write index never passes the read index, so
// no entry is overwritten before it is read: [A, stale, C] becomes [A, C] with a count of 2.
template <class H> void PlayerWatchers_G<H>::DropStale() {
    s32 w = 0;
    for (s32 i = 0; i < Count; ++i)
        if (Entries[i].GetPtr()) Entries[w++] = Entries[i];
    Count = w;
}

// The template bodies live in this source file, so other sources can link only against the handle
// types instantiated here. A list of another handle type needs its own line.
template struct PlayerWatchers_G<GuardAgent_GHdl>;
template struct PlayerWatchers_G<Creatures_GHdl>;

PlayerMove_G::PlayerMove_G() {
    // These three arrays have no initialiser in the class, and 0 would count as a valid handle, so
    // they must hold -1 until LookUpActions fills them.
    for (s32& a : ButtonActions) a = -1;
    for (s32& a : StickActions) a = -1;
    for (s32& a : CameraActions) a = -1;
    // The seen-by-human test reads the detection lists through the state tools' hooks (a test's
    // own answers stand).
    StateToolHooks_G& h = gStateToolHooks;
    if (!h.DetectionGauge) h.DetectionGauge = PlayerGaugeOf;
    if (!h.SeeingGuards) h.SeeingGuards = PlayerSeeingGuardsOf;
    if (!h.SeeingCreatureCount) h.SeeingCreatureCount = PlayerSeeingCreatureCountOf;
    if (!h.SeeingCreature) h.SeeingCreature = PlayerSeeingCreatureOf;
    // The states' remote gestures (the caught hero's shakes, the punch's swing) read the player's
    // actions too (a test's own answer stands).
    if (!gCreatureStateHooks.GetInputAnalog) gCreatureStateHooks.GetInputAnalog = ActionValueOf;
}

f32 PlayerMove_G::ActionValueOf(CreaturesMove_G* creature, const char* action) {
    PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(creature);
    return p ? p->GetActionValue(action) : 0.0f;
}

PlayerMove_G::~PlayerMove_G() = default;

// Forgets targets, watchers, danger, repulsion and grace times, so nothing from the previous run
// acts on the first frame. The action handles are not touched: they are filled at registration,
// and clearing them here would leave a reset player without input.
void PlayerMove_G::ClearState() {
    TeleportRequested = 0;
    TeleportTarget = VEC3F_NULL;
    MenuLatch = 0;
    DetectionGauge = DetectionHold = SightLostTime = 0.0f;
    Seen = WasSeen = InDanger = 0;
    SightGuards.Clear();
    SightCreatures.Clear();
    DangerGuards.Clear();
    DangerCreatures.Clear();
    // A default handle stands for no viewer; StateCatcherOf in the player agent reads these two to
    // find who caught the player.
    ViewerGuard = GuardAgent_GHdl();
    ViewerCreature = Creatures_GHdl();
    ViewerNode = Node_ZHdl();
    RepulseSpeed = VEC3F_NULL;
    Repulsed = 0;
    RepulsedTime = 0.0f;
    CurrentBall = IT_BallWalkMove_GHdl();
    FxVolume = BaseObject_ZHdl();
    ImpactFallFlag = 0;
    UnseenTime = NoAttackTime = 0.0f;
    CatchImmune = 0;
}

void PlayerMove_G::Init() {
    CreaturesMove_G::Init();
    ClearState();
}

void PlayerMove_G::Reset() {
    CreaturesMove_G::Reset();
    ClearState();
    // Cleared by Reset alone; Init leaves it as it is.
    FishingTime = 0.0f;
}

void PlayerMove_G::Update(SeadZone_Z& zone, const Vec3f& pos, const Vec3f& newPos, const Vec3f& aim, f32 dt, s32) {
    CreaturesMove_G::Update(zone, pos, newPos, aim, dt, 0);
}

f32 PlayerMove_G::GetDepthAdd() {
    // Parameter 124 of the agent replaces the base value for any Creatures_G agent, not just a
    // player; the base answers only when there is no such agent.
    Creatures_G* agent = dynamic_cast<Creatures_G*>(GetAgentPtr());
    return agent ? agent->GetParameter(124) : CreaturesMove_G::GetDepthAdd();
}

Player_G* PlayerMove_G::GetPlayer() { return dynamic_cast<Player_G*>(GetAgentPtr()); }

// Without the hook interactions count as not frozen.
bool PlayerMove_G::InteractionsFrozen() const { return gPlayerHooks.InteractionsFrozen && gPlayerHooks.InteractionsFrozen(); }

// Needs a current HVBGameMgr_G, since without one each lookup gives -1 and the pad reads as idle.
// Player_G::RegisterWithGame calls it once the mover exists.
void PlayerMove_G::LookUpActions() {
    for (s32 i = 0; i < PAD_BUTTON_COUNT; ++i) ButtonActions[i] = PlayerActionHandle(kButtonActionNames[i]);
    for (s32 i = 0; i < 4; ++i) StickActions[i] = PlayerActionHandle(kStickActionNames[i]);
    for (s32 i = 0; i < 4; ++i) CameraActions[i] = PlayerActionHandle(kCameraActionNames[i]);
    PauseAction = PlayerActionHandle("PAUSE_MODE");
    InfosAction = PlayerActionHandle("INFOS");
    SwingAction = PlayerActionHandle("WII_RACC_X");
}

f32 PlayerMove_G::GetActionValue(const char* action) {
    Player_G* player = GetPlayer();
    // The pad test comes first, so a player without a pad reads 0 even if an action context is
    // still live.
    if (!action || !player || player->GetPlayerPad() < 0) return 0.0f;
    s32 handle = -1;
    if (std::strcmp(action, "WII_RACC_X") == 0) {
        handle = SwingAction;
    } else {
        // Stops at the first usable handle. A stick action whose cached handle is -1 falls through
        // to the lookup by name, as does any other action, which scans the map's rows on each
        // call.
        for (s32 i = 0; i < 4 && handle < 0; ++i)
            if (std::strcmp(action, kStickActionNames[i]) == 0) handle = StickActions[i];
        if (handle < 0) handle = PlayerActionHandle(action);
    }
    return PlayerActionValue(gGlobals.InputMgr, player->GetActionContext(), handle);
}

void PlayerMove_G::GetCurrentCommand(f32 dt, PCommand_Z& command) {
    // When this succeeds the pad code does not run at all: the menu buttons are not tested and the
    // input lock does not count down on that frame.
    if (GetMachineCommand(dt, command)) return;
    command = GetPlayerCommand(dt);
}

PCommand_Z PlayerMove_G::GetPlayerCommand(f32) {
    // 1. Frozen, or a state out of the player's control: an empty command.
    if (InteractionsFrozen() || StateHasFlag(CurrentState, STATE_FLAG_OUT_OF_CONTROL)) return PCommand_Z();
    // 2-3. The sticks start from zero; without pad or viewport the stored buttons stand.
    PlayerCommand.Stick = VEC3F_NULL;
    // Cleared on its own because it is written only when the stick is off centre; otherwise the
    // last direction would keep the player moving.
    PlayerCommand.Move = VEC3F_NULL;
    Player_G* player = GetPlayer();
    const s32 pad = player ? player->GetPlayerPad() : -1;
    if (!player || pad < 0 || player->GetViewportId() < 0) return PlayerCommand;
    InputPlatForm_Z* input = gGlobals.InputMgr;
    const s32 live = player->GetActionContext();
    // 4. The sticks, when the pad is a device of the input manager.
    if (input && pad < input->GetNbDevices()) {
        const Vec3f stick = PlayerStick(input, live, StickActions);
        PlayerCommand.Stick = stick;
        if (stick.x != 0.0f || stick.z != 0.0f) {
            // The camera's horizontal front and right (right = up x front): stick right moves to the
            // screen's right, stick up along the flattened view.
            Vec3f front(0, 0, 0);
            const s32 vp = player->GetViewportId();
            if (gGlobals.MainRdr && vp < Renderer_Z::NbViewports)
                if (Viewport_Z* v = gGlobals.MainRdr->GetViewport(vp))
                    if (const Node_Z* cam = static_cast<const Node_Z*>(v->GetCamera().GetPtr())) front = cam->GetWorldForward();
            // Drops the pitch, so a camera that looks down does not slow the movement.
            front.y = 0.0f;
            const f32 f2 = front.x * front.x + front.z * front.z;
            // A view that is almost vertical has next to no horizontal part, and dividing by its
            // length would blow up. It is left unscaled, so Move stays close to zero, as it does
            // without a camera.
            if (f2 > 0.000001f) front = front * (1.0f / std::sqrt(f2));
            // With front (0, 0, 1) right is (1, 0, 0). With front (1, 0, 0) right is (0, 0, -1),
            // so a stick of (1, 0, 0) gives a Move of (0, 0, -1).
            const Vec3f right(front.z, 0.0f, -front.x);
            PlayerCommand.Move = right * stick.x + front * stick.z;
        }
        PlayerCommand.CamStick = PlayerStick(input, live, CameraActions);
    }
    // 5. The buttons by their actions.
    for (s32 i = 0; i < PAD_BUTTON_COUNT; ++i) {
        const InputAction_Z* a = PlayerAction(input, live, ButtonActions[i]);
        // A button whose action is missing reads as released.
        PlayerCommand.Button(i).Down = a && a->Pressed ? 1 : 0;
    }
    // 6. The input lock after a menu.
    const u8 locked = player->InputLockFrames > 0 ? 1 : 0;
    if (locked) --player->InputLockFrames;
    for (s32 i = 0; i < PAD_BUTTON_COUNT; ++i) PlayerCommand.Button(i).Locked = locked;
    // 7. The menus from the pad.
    const bool paused = gGlobals.ScriptMgr && gGlobals.ScriptMgr->Paused;
    const bool forbidden = gPlayerMoveHooks.InputForbidden && gPlayerMoveHooks.InputForbidden();
    // Uses the count after the decrement, so the menus can open again on the last frame that still
    // marks the buttons as locked.
    if (player->InputLockFrames == 0 && !paused && !forbidden) {
        // With commands waiting in the console neither menu opens and the latch keeps its value.
        if (!gGlobals.Cons || gGlobals.Cons->NbPushedCommand() == 0) {
            // The latch keeps a second menu from opening off the same press: it holds while either
            // menu button has just been pressed, so one button's release does not clear the other's.
            bool latch = MenuLatch != 0, pressed = false;
            const InputAction_Z* pause = PlayerAction(input, live, PauseAction);
            if (pause && pause->JustPressed) {
                if (!latch) {
                    MenuParams params;
                    params.Words[3] = player->GetPlayerId();
                    player->CallMenuPause(kMenuPause, &params);
                }
                latch = pressed = true;
            }
            const s32 launcher = gPlayerMoveHooks.Launcher ? gPlayerMoveHooks.Launcher() : 0;
            if (launcher == 0 || launcher == 3) {
                const InputAction_Z* infos = PlayerAction(input, live, InfosAction);
                if (infos && infos->JustPressed) {
                    if (!latch) {
                        const f32 progress = gPlayerMoveHooks.LogicAdvancement ? gPlayerMoveHooks.LogicAdvancement() : 0.0f;
                        player->CallMenuPause(progress < 1.0f ? kMenuObjectives : kMenuPause, nullptr);
                    }
                    latch = pressed = true;
                }
            }
            // Falls back to 0 on the first frame without a new press of either menu button.
            MenuLatch = pressed ? 1 : 0;
        }
        if (gPlayerMoveHooks.OnePadRemoved && gPlayerMoveHooks.OnePadRemoved()) {
            MenuParams params;
            // Word 3 is 1 when the hook confirms the pad of player 1, and -1 otherwise, also when
            // the hook is null.
            params.Words[3] = gPlayerMoveHooks.PlayerPadRemoved && gPlayerMoveHooks.PlayerPadRemoved(1) ? 1 : -1;
            player->CallMenuPause(kMenuPause, &params);
        }
    }
    // 8.
    return PlayerCommand;
}

void PlayerMove_G::Update(f32 dt) {
    // Has to come first: FastAgent is read on the next line.
    UpdateFastPtrs();
    Creatures_G* agent = FastAgent;
    // 1. The particle volume.
    UpdateParticleVolume();
    // 2. Touched hazards.
    const Game_Z* game = agent ? static_cast<Game_Z*>(agent->GetGame()) : nullptr;
    // Hazards and impact volumes come before the creature update, so the state machine sees their
    // results on the same frame.
    if (game && !InteractionsFrozen()) UpdateHazards();
    // 3. Impact volumes.
    if (!Flashing && !(agent && agent->HasFenworth()) && !InteractionsFrozen()) UpdateImpactVolumes();
    // 4. The creature update.
    CreaturesMove_G::Update(dt);
    // 5. The collectable magnet.
    if (!(agent && agent->HasFenworth())) UpdateCollectNear();
    // 6-7. Detection and danger, the seen-by-human switch.
    UpdateDetection(dt);
    UpdateSeenByHuman();
    // 8. The countdowns.
    UnseenTime = UnseenTime - dt > 0.0f ? UnseenTime - dt : 0.0f;
    NoAttackTime = NoAttackTime - dt > 0.0f ? NoAttackTime - dt : 0.0f;
    // 9-10.
    UpdateRepulsion(dt);
    UpdateTeleport(dt);
}

void PlayerMove_G::UpdateTeleport(f32 dt) {
    if (!gPlayerMoveHooks.TeleportSwitchOn || !gPlayerMoveHooks.TeleportSwitchOn()) return;
    // Runs only while the switch is on; turning it off freezes the remaining wait.
    TeleportCountdown -= dt;
    if (TeleportCountdown > 0.0f) return;
    TeleportCountdown = 0.0f;
    s32 index = -1;
    const char* name = nullptr;
    const bool dummy = gPlayerMoveHooks.DummyRequest && gPlayerMoveHooks.DummyRequest(index, name);
    // The countdown stays at 0 while nothing is asked, so the next request does not wait.
    if (!dummy && !TeleportRequested) return;
    // The wait starts for a request that finds no node too, which keeps it from being tried again
    // on each frame.
    TeleportCountdown = kTeleportSpacing;
    Node_Z* root = gPlayerMoveHooks.RetrieveNode ? gPlayerMoveHooks.RetrieveNode("DUMMY_TELEP") : nullptr;
    if (root || TeleportRequested) {
        Vec3f pos = VEC3F_NULL;
        Quat rot = QUAT_NULL;
        // A direct target wins over a dummy request and needs no root node. It carries no
        // rotation, so QUAT_NULL is used.
        if (TeleportRequested) {
            pos = TeleportTarget;
            TeleportRequested = 0;
        } else {
            s32 n = 0;
            for (Node_Z* child = root->GetHeadSon(); child; child = child->GetNext(), ++n) {
                bool chosen = false;
                // An index wins over a name. Index 2 picks the third child, as n starts at 0 and
                // goes up with each child, chosen or not.
                if (index >= 0) {
                    chosen = n == index;
                } else if (name && name[0]) {
                    u32 len = 0;
                    const char* word = TeleportFirstWord(child, len);
                    chosen = word && len > 0 && TeleportSameText(word, len, name);
                }
                if (!chosen) continue;
                pos = child->GetWorldTranslation();
                rot = child->GetRotInWorld();
                break;
            }
        }
        if (Player_G* player = GetPlayer()) {
            // The target is stored as the player's start position before the switch to the
            // CHECKPOINT state, and the same position is then passed to the game's streaming.
            player->StartPos = pos;
            player->StartRot = rot;
            SetCurrentState(CHECKPOINT);
            if (Game_Z* g = static_cast<Game_Z*>(player->GetGame())) g->Stream(pos, Agent_ZHdl(), 0);
        }
    }
    // The dummy request is cleared even when a direct target was served or no node was found;
    // otherwise it would come back after each wait.
    if (dummy && gPlayerMoveHooks.ClearDummyRequest) gPlayerMoveHooks.ClearDummyRequest();
}
