// Player_G: life cycle, the class-wide list and registration (see the header).
#include "Game/Characters/Player_G.h"

#include "Game/Creatures/RaftRide_G.h"

#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Characters/Enemies_G.h"

#include "Game/Creatures/CreatureFrameHooks_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/StateTools_G.h"

// Ties a player agent to its mover, HUD, input context and camera, and answers other systems'
// questions about players. The constructor installs the small functions below into global hook
// tables, so creature states, cameras and rafts can query a player without knowing its class. Init
// makes the mover, then RegisterWithGame binds the context, has the mover look up its actions and
// adds the player to the shared list. UnRegisterFromGame undoes the list entry and the context.
// HUD work goes through gPlayerHooks and is skipped when the handle or the hook is empty.
PlayerHooks_G gPlayerHooks;
// Holds plain pointers, so a player must leave the list before it is destroyed; the destructor
// sees to that.
DynPtrArray_Z<Player_G*, 8, 4> Player_G::instances;

namespace {
constexpr f32 PLAYER_CREATURE_PARAM = 0.5f;
// The node's object instance of a registered player, the hidden node, the hidden agent.
constexpr u32 PLAYER_INSTANCE_FLAG = 0x100;
// Same value as the script flag below but tested on another word: this one on the node's flags,
// the other on AgentFlags.
constexpr u32 PLAYER_NODE_HIDDEN = 0x40000;
constexpr u32 PLAYER_SCRIPT_HIDDEN = 0x40000;
constexpr f32 PLAYER_LINK_SCALE = 1.6f;

Player_G* PlayerOf(Agent_Z* agent) { return dynamic_cast<Player_G*>(agent); }
// The viewport is -1 when there is no player at index 0, and the returned pointer is then null.
Creatures_G* FirstPlayerOf(s32& viewport) {
    Player_G* p = Player_G::GetIndAgent(0);
    viewport = p ? p->GetViewportId() : -1;
    return p;
}
s32 PadOf(const Player_G* p) { return p->GetPlayerPad(); }
f32 HeightOf(const Player_G* p) { return p->GetHeightAboveGround(); }

s32 IdOf(Creatures_G* c) {
    const Player_G* p = dynamic_cast<Player_G*>(c);
    return p ? p->GetPlayerId() : -1;
}
bool IAOf(Creatures_G* c) {
    const Player_G* p = dynamic_cast<Player_G*>(c);
    return p && p->IsIAControlled();
}
// On false, pos and rot keep what the caller put in them.
bool CheckPointOf(Creatures_G* c, Vec3f& pos, Quat& rot) {
    const Player_G* p = dynamic_cast<Player_G*>(c);
    if (!p) return false;
    pos = p->CheckPointPos;
    rot = p->CheckPointRot;
    return true;
}
// Gives the player's own array, not a copy, so writes through it change the player. The pointer is
// valid only as long as the player lives.
f32* CountdownsOf(Creatures_G* c) {
    Player_G* p = dynamic_cast<Player_G*>(c);
    return p ? p->Countdowns : nullptr;
}
u8* CatchImmuneOf(CreaturesMove_G* c) {
    PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(c);
    return p ? &p->CatchImmune : nullptr;
}
f32 RepulsedTimeOf(const CreaturesMove_G* c) {
    const PlayerMove_G* p = dynamic_cast<const PlayerMove_G*>(c);
    return p ? p->RepulsedTime : 0.0f;
}
// The multiplayer raft race has seen this player cross the finish.
bool RaceFinishedOf(Creatures_G* owner) {
    const Player_G* p = dynamic_cast<const Player_G*>(owner);
    return p && p->RaftControlsFrozen;
}
// The hit, death and catch states' view of the player: health, mover fields, the watcher.
void StateSetImpactOf(CreaturesMove_G* c, s32 points) {
    // Goes through the mover's FastAgent, so it does nothing while that pointer is null or belongs
    // to a creature that is not a player.
    if (Player_G* p = c ? dynamic_cast<Player_G*>(c->FastAgent) : nullptr) p->SetImpact(points);
}
// Hands out pointers to the mover's fields, so a state that writes through the view changes the
// live detection gauge and timers. A mover that is not a player's gets a default view.
StatePlayerMove_G StatePlayerMoveOf(CreaturesMove_G* c) {
    StatePlayerMove_G v;
    if (PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(c)) {
        v.HitGraceTime = &p->NoAttackTime;
        v.CatchImmuneTime = &p->UnseenTime;
        v.CatchImmune = &p->CatchImmune;
        v.ImpactDamage = &p->ImpactDamage;
        v.SightLevel = &p->DetectionGauge;
        v.SightHold = &p->DetectionHold;
        v.SightWatched = &p->Seen;
        v.SightWatchedBefore = &p->WasSeen;
    }
    return v;
}
// Empties the two sight lists only; the danger lists and the current viewer stay.
void StateClearSightListsOf(CreaturesMove_G* c) {
    if (PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(c)) {
        p->SightGuards.Clear();
        p->SightCreatures.Clear();
    }
}
// The watching guard while its handle resolves, else the watching creature.
bool StateCatcherOf(CreaturesMove_G* c, StateCatcher_G& out) {
    // Reset first, so nothing from an earlier call remains when no catcher is found.
    out = StateCatcher_G{};
    PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(c);
    if (!p) return false;
    // The guard is tried first, and the creature is looked at only when the guard's handle gives
    // null.
    if (GuardAgent_G* g = p->ViewerGuard) {
        out.Guard = g;
        out.Node = g->GetNode();
        out.Kills = g->Kills;
    } else if (Creatures_G* w = p->ViewerCreature) {
        out.Creature = w;
        out.Node = w->GetNode();
    }
    // A catcher without a node counts as none, even though Guard or Creature may already be filled
    // in; callers should go by the result.
    return out.Node != nullptr;
}
void StateCatchRat(Agent_Z* guard) {
    if (GuardAgent_G* g = dynamic_cast<GuardAgent_G*>(guard)) g->CatchRat();
}
bool StateCatchPoint(Node_Z* catcher, Vec3f& pos, Quat& rot) {
    return catcher && GuardAgent_G::GetLinkPosAndRot(pos, rot, Node_ZHdl(catcher->GetHandle()));
}
// Without the hook the game counts as having one player.
s32 StatePlayerCount(CreaturesMove_G*) { return gPlayerHooks.GetNbPlayer ? gPlayerHooks.GetNbPlayer() : 1; }
}  // namespace

Player_G::Player_G() {
    EnableKindFlag(KIND_PLAYER);
    DisableScriptFlag(PLAYER_SCRIPT_FLAGS_CLEARED);
    EnableScriptFlag(PLAYER_SCRIPT_FLAGS_SET);
    // -1 marks that no context is held; SetActionContext and UnRegisterFromGame test for it before
    // releasing one.
    ActionContext = -1;
    Work3 = PLAYER_CREATURE_PARAM;
    // These assignments replace whatever the tables held, and each new player writes the same
    // functions again. The PlayerMove_G constructor differs: it fills only empty entries.
    gStateToolHooks.GetFirstPlayer = FirstPlayerOf;
    gCreatureStateHooks.CatchImmuneOf = CatchImmuneOf;
    gCreatureStateHooks.RepulsedTimeOf = RepulsedTimeOf;
    Enemies_G::InstallFightHooks();
    gRaftRides.RaceFinished = RaceFinishedOf;
    gCreatureStateHooks.SetImpact = StateSetImpactOf;
    gCreatureStateHooks.PlayerMoveOf = StatePlayerMoveOf;
    gCreatureStateHooks.ClearSightLists = StateClearSightListsOf;
    gCreatureStateHooks.GetCatcher = StateCatcherOf;
    gCreatureStateHooks.CatchRat = StateCatchRat;
    gCreatureStateHooks.GetCatchPoint = StateCatchPoint;
    gCreatureStateHooks.GetPlayerCount = StatePlayerCount;
    gCameraPlayerHooks.GetPlayer = PlayerOf;
    gCameraPlayerHooks.GetPlayerPad = PadOf;
    gCameraPlayerHooks.GetHeightAboveGround = HeightOf;
    gCreatureHooks.GetPlayerId = IdOf;
    gCreatureHooks.IsIAControlled = IAOf;
    gCreatureHooks.GetCheckPoint = CheckPointOf;
    gCreatureFrameHooks.PlayerCountdowns = CountdownsOf;
}

Player_G::~Player_G() {
    Friends_G::RemoveFromStaticList();
    // Does nothing when the player has already left the list at unregistration.
    RemoveFromPlayerList();
}

void Player_G::FreeInstances() { instances.Flush(); }

// The search for an existing entry makes a repeated registration harmless to the list: one player
// has at most one place.
void Player_G::AddToPlayerList() {
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] == this) return;
    instances.Add(this);
}

void Player_G::RemoveFromPlayerList() {
    const u32 n = instances.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (instances[i] != this) continue;
        // Shifts the later players down instead of swapping in the last one, so their relative
        // order holds. Removing B from [A, B, C] leaves [A, C].
        for (u32 j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
        instances.SetSize(n - 1, false);
        return;
    }
}

void Player_G::Init() {
    Friends_G::Init();
    // An existing mover is kept, so a second Init does not make another.
    if (!GetMover() && gGlobals.ClassMgr) {
        const BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject("PlayerMove_G");
        // The new object is attached only if it really is a creature mover; with an unknown class
        // name the cast gives null and the player stays without one.
        if (dynamic_cast<CreaturesMove_G*>(h.GetPtr())) SetObjectMove(h);
    }
    // Refreshed even when no mover was made, so FastMove is then null rather than stale.
    FastMove = dynamic_cast<CreaturesMove_G*>(GetMover());
    Start();
    MagnetRaftTime = InvertRaftTime = SpeedRaftTime = 0.0f;
}

void Player_G::Start() {
    ActivateCategory(0);
    // RaceFinishedOf reports this flag as the finished race, so clearing it puts the player back
    // in the race.
    RaftControlsFrozen = 0;
}

void Player_G::CaptureStart() {
    // Without a node the previous start position and rotation stand.
    if (Node_Z* n = GetNode()) {
        StartPos = n->GetWorldTranslation();
        StartRot = n->GetRotation();
    }
}

void Player_G::Reset() {
    Friends_G::Reset();
    ResetCollisionMessages();
    ResetDefaultBehaviors();
    Start();
    // Both teleport zone behaviours are run with state 0 and no message as part of the reset.
    ExecuteTeleportZone(static_cast<behavior_state_type>(0), nullptr);
    EnterTeleportZone(static_cast<behavior_state_type>(0), nullptr);
    MagnetRaftTime = InvertRaftTime = SpeedRaftTime = 0.0f;
    if (BaseObject_Z* hud = Hud.GetPtr(); hud && gPlayerHooks.ResetHud) gPlayerHooks.ResetHud(hud);
    if (IsIAControlled())
        if (CreaturesMove_G* m = Mover()) {
            // A player under AI control is given its type 19 command on each reset, after the base
            // class has been reset.
            PCom_Z race;
            race.Type = 19;
            m->PCom_AddCommand(true, race);
        }
    // Comes last, so the start is taken from where the node stands after the rest of the reset.
    CaptureStart();
}

void Player_G::RegisterWithGame(Game_ZHdl& game) {
    Creatures_G::RegisterWithGame(game);
    Game_Z* g = game;
    if (g) {
        PlayAnim_Z* anim = GetAnimPlayer();
        g->DeclarePlayerManipulators(PlayerId, anim ? PlayAnim_ZHdl(anim->GetHandle()) : PlayAnim_ZHdl(),
                                     LodMove_ZHdl(GetObjectMove()));
    }
    // The mover was attached in Init, so Init has to run before registration for this and for the
    // action lookup below.
    if (Manipulator_Z* m = GetMover()) m->SetGroup(static_cast<ActivableGroup_Z>(7));
    CachedNode = GetNode();
    AddLinkedObjects(PLAYER_LINK_SCALE);
    Friends_G::AddToStaticList();
    AddToPlayerList();
    if (gPlayerHooks.MakeHud) Hud = gPlayerHooks.MakeHud(this, game);
    // Needs the pad number, which GetPlayerPad may take from the game's table by PlayerId. The
    // handles looked up next are of use only together with this context.
    SetActionContext();
    // The mover reads the input action map's rows it needs by id from now on.
    if (PlayerMove_G* move = dynamic_cast<PlayerMove_G*>(GetMover())) move->LookUpActions();
    // The camera of this player starts over; an id past the game's cameras resets none.
    if (g && PlayerId >= 0 && PlayerId < g->CameraAgents.GetSize()) {
        if (CameraAgent_Z* cam = g->CameraAgents[PlayerId])
            if (Manipulator_Z* m = cam->GetCameraManipulator(-1)) m->Reset();
    } else if (g && !CameraIdReported) {
        CameraIdReported = true;
        ExceptionFonc_Z("PlayerId < CameraAgents", __FILE__, __LINE__, "Player: no camera agent for this player id");
    }
    CaptureStart();
    if (Node_Z* n = GetNode())
        if (ObjectDatas_Z* instance = n->GetObjectDatas()) instance->EnableFlag(PLAYER_INSTANCE_FLAG);
    if (gPlayerHooks.RegisterPlayer) gPlayerHooks.RegisterPlayer(this);
}

// The hook's table, when there is one, takes precedence over the Pad field. With a table of 2
// entries, player 1 gets table[1], while player 2 gets -1, which the mover treats as having no
// pad.
s32 Player_G::GetPlayerPad() const {
    s32 count = 0;
    const s32* table = gPlayerHooks.GetPadTable ? gPlayerHooks.GetPadTable(count) : nullptr;
    if (!table) return Pad;
    if (PlayerId >= 0 && PlayerId < count) return table[PlayerId];
    // The flag keeps this report from being repeated on each call, as the mover asks for the pad
    // whenever it builds a command.
    if (!PadIdReported) {
        PadIdReported = true;
        ExceptionFonc_Z("PlayerId < pads", __FILE__, __LINE__, "Player: no pad for this player id");
    }
    return -1;
}

void Player_G::ActivateGame() {
    CaptureStart();
    UpdateNeedToBeDrawn();
}

void Player_G::UpdateNeedToBeDrawn() {
    if (BaseObject_Z* hud = Hud.GetPtr(); hud && gPlayerHooks.UpdateHudPages) gPlayerHooks.UpdateHudPages(hud);
}

void Player_G::ShowPlayerInterface() {
    if (BaseObject_Z* hud = Hud.GetPtr(); hud && gPlayerHooks.ShowHud) gPlayerHooks.ShowHud(hud, true);
}

void Player_G::HidePlayerInterface() {
    if (BaseObject_Z* hud = Hud.GetPtr(); hud && gPlayerHooks.ShowHud) gPlayerHooks.ShowHud(hud, false);
}

void Player_G::ActivatePlayerInterface() {
    BaseObject_Z* hud = Hud.GetPtr();
    if (!hud || !gPlayerHooks.SetHudViewport) return;
    const Node_Z* n = GetNode();
    // A hidden node sends viewport -1 to the HUD instead of the player's own viewport.
    gPlayerHooks.SetHudViewport(hud, n && (n->GetFlag() & PLAYER_NODE_HIDDEN) ? -1 : ViewportId);
}

bool Player_G::MarkHandles() {
    // The HUD is marked only when the base class returns true, so its result decides whether the
    // walk goes on to what this player refers to.
    if (!Friends_G::MarkHandles()) return false;
    if (BaseObject_Z* hud = Hud.GetPtr()) hud->MarkHandles();
    return true;
}

void Player_G::Suspend() {
    Creatures_G::Suspend();
    HidePlayerInterface();
}

void Player_G::Restore() {
    Creatures_G::Restore();
    // A player hidden by its agent flag keeps the HUD that Suspend hid out of view.
    if (AgentFlags & PLAYER_SCRIPT_HIDDEN) return;
    ShowPlayerInterface();
    if (BaseObject_Z* hud = Hud.GetPtr(); hud && gPlayerHooks.SetHudViewport) gPlayerHooks.SetHudViewport(hud, ViewportId);
}

void Player_G::UnRegisterFromGame(Game_ZHdl& game) {
    Friends_G::RemoveFromStaticList();
    RemoveFromPlayerList();
    Friends_G::UnRegisterFromGame(game);
    // The context is given back and forgotten: its id may be another player's by the next bind.
    if (ActionContext != -1) {
        if (gGlobals.InputMgr) gGlobals.InputMgr->ReleaseActionContext(ActionContext);
        ActionContext = -1;
    }
    if (gPlayerHooks.StopVibration) gPlayerHooks.StopVibration(PlayerId);
}

void Player_G::SetActionContext() {
    InputPlatForm_Z* input = gGlobals.InputMgr;
    if (!input) return;
    const s32 pad = GetPlayerPad();
    const bool ia = IsIAControlled();
    if (ActionContext != -1) {
        // A held context is kept when the player has no pad now or is under AI control; only a
        // player with a pad binds again.
        if (pad < 0 || ia) return;
        // Released before a new one is asked for, so that a player does not hold two. If the steps
        // below then fail, ActionContext stays at -1 and the mover reads no actions.
        input->ReleaseActionContext(ActionContext);
        ActionContext = -1;
    }
    const s32 tmpl = gPlayerHooks.GetGameplayContext ? gPlayerHooks.GetGameplayContext() : -1;
    if (tmpl < 0) return;
    // An AI player has no pad of its own, so its context is made on device 0 and then put to use
    // with -1 in place of a pad.
    const s32 device = ia ? 0 : pad;
    const s32 live = input->SetActionContext(tmpl, device);
    if (live < 0) return;
    input->UseActionContext(live, -1, ia ? -1 : pad);
    ActionContext = live;
}

void FriendsMove_G::UpdateSphereCollisionCollectable(SeadZone_Z& zone, const Sphere_Z& sphere) {
    const Agent_Z* owner = GetAgentPtr();
    // The kind flag set in the Player_G constructor is tested before the cast, so other friends
    // leave early. The contact is passed on only when both the owner and the mover are a player's.
    if (!owner || !owner->HasFlag(KIND_PLAYER)) return;
    if (PlayerMove_G* player = dynamic_cast<PlayerMove_G*>(this)) player->CollisionCollectable(zone, sphere);
}
