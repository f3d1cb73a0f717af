// Enemies_G: the enemy's settings, its death and its projectile throw (see the header).
//
// The settings lines, one keyword and up to four words each (any case; the first match in this
// order; unknown keywords ignored; a keyword that needs a value and gets none changes nothing;
// brackets give a missing word's default):
//   DANGER_SIDE                 the mover's danger-side event bit
//   DONTMOVE / DONOTHING        default command DontMove / DoNothing, P1 0, P2 0.2, P3 0
//   ROUND|LINE|SQUARE [a [b]]   default command GoRound / GoLine / GoSquare, P1 b (1), P2 0.2, P3 a (2)
//   CHASE [a] / THIEF [a]       attack command Chase (P2 0.1) / Thief (P2 0.2), P1 a (1)
//   CHASEONSPLINE s [p [d]]     default ChaseOnSpline on spline s, P3 p (0.8); SeeDist d (1)
//   STAY_ATTACK                 attack command StayAttack, P2 0.1
//   SEE_DIST [n]                SeeDist n as a whole number (kept when absent); volume sight off
//   SEE_VOL / SEE_VOL_OBJECT    sight by the spawn volume / the object it watches, SeeDist 1000
//   SEE_FRONT, SEE_GUARD, OPEN_SAS, NO_TAPETTE_IMPACT, BALL_IMPACT, DAZED_IMPACT, ALARM,
//   CHARGE_ATTACK               the matching flag
//   ATTACK_DIST, SPEED, HEIGHT, STICK_IMPACT, PUNCH_IMPACT, BOMB_IMPACT, RUN_ANIM_SPEED,
//   WALK_ANIM_SPEED, SLIDE_DIST, GUARDDISTMIN/MAX, GUARDVALUEMIN/MAX  v   the matching value
//   STICK_EJECT [a [b [c]]]     stick ejection, params (b (0.4), a (0.2), c (0.7))
//   PUNCH_EJECT [a [b [c]]]     punch ejection, params (b (0.25), a (0.15), c (0.6))
//   EJECT_FX name               the ejection's particle effect
//   NO_STICK_IMPACT / NO_PUNCH_IMPACT   that hit harmless (-1)
//   DAZED [t] (5), THROW [t] (4), NEAR_ATTACK [d] (0.5), BOUNCE_ATTACK [d] (0.5),
//   THIEF_ATTACK [d] (0.6)     the flag and its value
//   HIDE [d [a]]                default Hide; SeeDist d and AttackDist a when given
//   WANDERINGSPLINE [p]         default WanderingSpline, P3 p (1); no decor, gravity 0
//   THROWINGGUARD / TAPETTE     default ThrowingGuard / Tapette; no decor, gravity 0
//   NO_DECOR                    no decor, gravity 0
//   RESPAWNONSPLINE s [p]       respawn command RespawnOnSpline on spline s, P1 p (1)
//   SETMOVEREF node             the patrols' centre node
//   WRATH / NO_WRATH            Wrath on / off
// A name longer than a command record holds skips its line (a cut name would be another node).
#include <cmath>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/SettingWords_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/ItemMgr_G.h"
#include "Game/Items/ThrownMove_G.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
// The longest name that still leaves room for the terminating zero in a command record's Name
// array.
constexpr u32 ENEMY_NAME_MAX = sizeof(PCom_Z::Name) - 1;
// Gravity and drag go to PST_TOOLS_CalcDynParam and shape the arc it solves. With this drag a
// throw has a limit of speed / drag: 5 / 0.2 = 25 units at the normal speed, and anything at or
// past that is refused.
constexpr f32 THROW_GRAVITY = 9.81f;
constexpr f32 THROW_DRAG = 0.2f;
constexpr f32 THROW_SPEED = 5.0f, THROW_SPEED_NEAR = 3.0f, THROW_NEAR = 0.5f;
constexpr f32 THROW_SPIN = -24.0f;
constexpr f32 THROW_TARGET_RISE = 0.2f;

// The static cast relies on KIND_ENEMY, which the Enemies_G constructor sets. An agent of another
// class carrying that flag would be cast wrongly, so the flag must stay reserved for Enemies_G and
// classes derived from it.
Enemies_G* EnemyOf(Creatures_G* agent) {
    return agent && agent->HasFlag(KIND_ENEMY) ? static_cast<Enemies_G*>(agent) : nullptr;
}
// Hands out a pointer into the enemy itself, so it must not be kept after the enemy is gone. The
// values are those of the last RefreshPerception.
const EnemyPerception_G* PerceptionOf(Creatures_G* agent) {
    Enemies_G* e = EnemyOf(agent);
    return e ? &e->Perception : nullptr;
}
void SetGravityOf(Creatures_G* agent, f32 g) {
    if (Enemies_G* e = EnemyOf(agent)) e->SetRunningGravity(g);
}
void RestoreGravityOf(Creatures_G* agent) {
    if (Enemies_G* e = EnemyOf(agent)) e->RestoreDefaultRunningGravity();
}
// The node is the spawn point's, not the enemy's own; null when no spawn point claims this agent.
Node_Z* SpawnNodeOf(Creatures_G* agent) {
    if (!agent) return nullptr;
    DummyGen* d = EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(agent->GetHandle()));
    return d ? d->GetNode() : nullptr;
}

// p1, p2 and p3 are the P1, P2 and P3 of the settings table. The remaining fields, the name among
// them, keep what a fresh PCom_Z holds.
PCom_Z EnemyCommand(s32 type, f32 p1, f32 p2, f32 p3) {
    PCom_Z c;
    c.Type = type;
    c.Speed = p1;
    c.Precision = p2;
    c.Param = p3;
    return c;
}
// Copies at most ENEMY_NAME_MAX characters and always ends the name with a zero. The settings
// reader has already skipped lines with longer names, so a name from there arrives whole.
void NameCommand(PCom_Z& c, const char* name) {
    u32 i = 0;
    for (; name[i] && i < ENEMY_NAME_MAX; ++i) c.Name[i] = name[i];
    c.Name[i] = 0;
}
// Type -1 stands for no command; the caller's record is then left as it was.
bool DefaultCommandOf(Creatures_G* agent, PCom_Z& command) {
    Enemies_G* e = EnemyOf(agent);
    if (!e || e->DefaultCommand.Type == -1) return false;
    command = e->DefaultCommand;
    return true;
}
// Null also when the agent's spawn point exists but is not an EnemyDummyGen, since only that type
// carries the fields for resuming a spline.
EnemyDummyGen* EnemyPointOf(Creatures_G* agent) {
    return agent ? dynamic_cast<EnemyDummyGen*>(EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(agent->GetHandle())))
                 : nullptr;
}
// The place to resume on a spline is kept on the spawn point, not on the enemy. A negative index
// means nothing is stored, and the three outputs are then left untouched.
bool SpawnerWanderingOf(Creatures_G* agent, s32& index, bool& fromStart, Node_ZHdl& node) {
    EnemyDummyGen* d = EnemyPointOf(agent);
    if (!d || d->ResumeSplineIndex < 0) return false;
    index = d->ResumeSplineIndex;
    fromStart = d->ResumeSplineDir != 0;
    node = d->ResumeSpline;
    return true;
}
// Counterpart of SpawnerWanderingOf. Passing a negative index makes the next read answer false,
// which in effect forgets the stored place. Without an enemy spawn point the call does nothing.
void SetSpawnerWanderingOf(Creatures_G* agent, s32 index, bool fromStart, const Node_ZHdl& node) {
    if (EnemyDummyGen* d = EnemyPointOf(agent)) {
        d->ResumeSplineIndex = index;
        d->ResumeSplineDir = fromStart ? 1 : 0;
        d->ResumeSpline = node;
    }
}
// A word's number, or the default when the word is absent.
f32 WordOr(const char* w, f32 def) { return w[0] ? SettingWords::Float(w) : def; }
}  // namespace

// The hooks are global, so each enemy built runs the installation again. The first three are
// overwritten every time; those tested for null keep whatever was there first.
Enemies_G::Enemies_G() {
    EnableKindFlag(KIND_ENEMY);
    EnableKindFlag(ENEMY_AGENT_FLAGS);
    gCommandHooks.GetPerception = PerceptionOf;
    gCommandHooks.SetRunningGravity = SetGravityOf;
    gCommandHooks.RestoreDefaultRunningGravity = RestoreGravityOf;
    // A spawn-node answer already installed (a test's stand-in) is kept.
    if (!gCommandHooks.GetSpawnerNode) gCommandHooks.GetSpawnerNode = SpawnNodeOf;
    if (!gGuardHooks.GetDefaultCommand) gGuardHooks.GetDefaultCommand = DefaultCommandOf;
    if (!gGuardHooks.GetSpawnerWandering) gGuardHooks.GetSpawnerWandering = SpawnerWanderingOf;
    if (!gGuardHooks.SetSpawnerWandering) gGuardHooks.SetSpawnerWandering = SetSpawnerWanderingOf;
    InstallFightHooks();
}

void Enemies_G::InitClass() {
    Friends_G::InitClass();
    // The temporary is there to declare the behaviour, but building it also runs the constructor,
    // so the global hooks are in place as soon as the class is initialised.
    Enemies_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Enemies_G::CheckEvent));
    temp.GetCategoriesKeptOnReset().Flush();
}

// The order matters: the base class goes first, then all behaviours are switched off, and Start
// switches on the ones an enemy wants. Calling Start earlier would lose its activations.
void Enemies_G::Init() {
    Friends_G::Init();
    DeactivateAllBehaviors();
    Start();
}

// Same sequence as Init, so a reset enemy drops the settings Start covers and needs
// GetCommandsFromUserdefine again to get its own back.
void Enemies_G::Reset() {
    Friends_G::Reset();
    DeactivateAllBehaviors();
    Start();
}

// Puts the defaults in place before any settings text is read. The text changes just what its
// keywords name, so a value not set here would carry over from before the reset. It must run
// before GetCommandsFromUserdefine, never after, or the settings read are wiped.
void Enemies_G::Start() {
    ActivateCategory(0);
    // Init and Reset have just switched off all behaviours, so the sound check has to be started
    // again here.
    _ActivateBehavior(ABC_BEHAVIOR_FN(Friends_G::CheckContextualSound), -1);
    DefaultCommand = AttackCommand = RespawnCommand = PCom_Z();
    Alarm = SeeVolume = SeeGuard = SeeVolumeObject = false;
    NearAttack = BounceAttack = ChargeAttack = ThiefAttack = ThrowAttack = false;
    OpenSas = BallImpactable = DazedImpact = SeeFront = false;
    StickEject = PunchEject = Wrath = NoTapetteImpact = false;
    RunAnimSpeed = WalkAnimSpeed = 1.0f;
    Speed = 1.4f;
    StickImpact = 1.0f;
    PunchImpact = 0.5f;
    SeeDist = 3.0f;
    AttackDist = 2.0f;
    NearAttackDist = 0.5f;
    ThiefAttackDist = 0.6f;
    BounceAttackDist = 0.5f;
    DazedTime = 0.0f;
    PersoHeight = 0.2f;
    SlideDist = 1.3f;
    StickEjectParams[0] = 0.4f, StickEjectParams[1] = 0.2f, StickEjectParams[2] = 1.0f;
    BombImpact = 0.0f;
    EjectFx = Name_Z();
    // -1 means not set: UpdateGuardParameters ignores values that are not above zero.
    GuardDistMin = GuardDistMax = GuardValueMin = GuardValueMax = -1.0f;
    SetRunningGravity(ENEMY_RUNNING_GRAVITY);
    // Perception holds copies, so it has to be brought in line with the defaults just written.
    RefreshPerception();
}

void Enemies_G::UnRegisterFromGame(Game_ZHdl& game) {
    RemoveFromStaticList();
    Friends_G::UnRegisterFromGame(game);
}

// The no-decor bit on the mover decides, so an enemy whose settings turned gravity off gets 0 back
// and not the usual value. Without a mover the usual value is used.
void Enemies_G::RestoreDefaultRunningGravity() {
    CreaturesMove_G* m = Mover();
    const bool noDecor = m && (m->EventFlagsHigh & ENEMY_EVENT_HIGH_NO_DECOR);
    SetRunningGravity(noDecor ? 0.0f : ENEMY_RUNNING_GRAVITY);
}

// Perception is a copy of these settings, read by others through PerceptionOf. Code that changes
// one of the fields below must call this afterwards, or the readers keep seeing the old value.
void Enemies_G::RefreshPerception() {
    Perception.SeeDist = SeeDist;
    Perception.SeeVol = SeeVolume;
    Perception.SeeVolObject = SeeVolumeObject;
    Perception.SeeFront = SeeFront;
    Perception.NearAttack = NearAttack;
    Perception.ChargeAttack = ChargeAttack;
    Perception.SeeGuard = SeeGuard;
    Perception.NoTapetteImpact = NoTapetteImpact;
}

// Adds one command at most: a respawn command takes the place of the default one, which is then
// not added here. Nothing is added when both types are -1.
void Enemies_G::CheckDefaultCommand() {
    CreaturesMove_G* m = Mover();
    if (!m) return;
    if (RespawnCommand.Type != -1)
        m->PCom_AddCommand(true, RespawnCommand);
    else if (DefaultCommand.Type != -1)
        m->PCom_AddCommand(true, DefaultCommand);
}

// Sets the enemy up from its spawn point and its texts: work node first, then the settings, then
// the perception copy, and last the starting command, which depends on the settings having been
// read. Nothing happens without a mover.
void Enemies_G::GetCommandsFromUserdefine() {
    CreaturesMove_G* m = Mover();
    if (!m) return;
    DummyGen* dummy = EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(GetHandle()));
    if (!dummy) {
        // A missing spawn point is reported once and is not fatal: the texts are still read and
        // the starting command is still given.
        if (!UnownedReported) {
            UnownedReported = true;
            ExceptionFonc_Z("dum", "Enemies_G.cpp", __LINE__, "Utiliser un générateur d'ennemis");
        }
    } else {
        // Set before the texts are read, because a SETMOVEREF line may replace it with another
        // node.
        m->CommandWorkNode = dummy->Node;
    }
    if (Node_Z* node = GetNode()) {
        // The object's text is read first and the node's own second, so the node has the last
        // word. With SPEED 1 on the object and SPEED 2 on the node, Speed ends at 2.
        const Lod_Z* lod = dynamic_cast<const Lod_Z*>(node->GetObject());
        if (UserDefine_Z* objectText = lod ? lod->GetUserDefine() : nullptr) InterPretUserDefine(objectText);
        if (UserDefine_Z* own = node->GetUserDefine()) InterPretUserDefine(own);
    }
    // Needed even though InterPretUserDefine refreshes too, as neither text may exist.
    RefreshPerception();
    CheckDefaultCommand();
    m->UnHideNeededMesh();
}

// Applies one text on top of the current settings without resetting them, so it can be called for
// several texts in turn. Within a text the later line wins where two set the same value.
void Enemies_G::InterPretUserDefine(UserDefine_Z* text) {
    using namespace SettingWords;
    CreaturesMove_G* m = Mover();
    if (!m || !text) return;
    // Until a fight state sets another drop point, the enemy's is its spawn position. Without a
    // spawn point DropPos keeps its value.
    if (DummyGen* dummy = EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(GetHandle())))
        if (Node_Z* spawn = dummy->GetNode()) DropPos = spawn->GetWorldTranslation();
    Words w;
    u32 length = 0;
    // The bit and the gravity go together: RestoreDefaultRunningGravity reads the bit later, and
    // without it would bring the usual gravity back.
    auto noDecor = [&] {
        m->EventFlagsHigh |= ENEMY_EVENT_HIGH_NO_DECOR;
        SetRunningGravity(0.0f);
    };
    for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
        Split(line, length, w);
        const char* k = w[0];
        if (!k[0]) continue;
        // These two keywords copy word 1 into a command's name. Without a usable name the whole
        // line is dropped, so the earlier command and SeeDist stay. A missing name is skipped
        // silently; a name that is too long is reported once.
        const bool named = Same(k, "CHASEONSPLINE") || Same(k, "RESPAWNONSPLINE");
        if (named && (!w[1][0] || Length(w[1]) > ENEMY_NAME_MAX)) {
            if (w[1][0] && !NameReported) {
                NameReported = true;
                ExceptionFonc_Z("strlen(name) < 32", __FILE__, __LINE__,
                                "enemy settings: a spline name longer than 31 characters; the line is skipped");
            }
            continue;
        }
        if (Same(k, "DANGER_SIDE")) {
            m->EventFlags |= ENEMY_EVENT_DANGER_SIDE;
        } else if (Same(k, "DONTMOVE")) {
            DefaultCommand = EnemyCommand(COMMAND_DONT_MOVE, 0, 0.2f, 0);
        } else if (Same(k, "DONOTHING")) {
            DefaultCommand = EnemyCommand(COMMAND_DO_NOTHING, 0, 0.2f, 0);
        } else if (Same(k, "ROUND") || Same(k, "LINE") || Same(k, "SQUARE")) {
            const s32 type = Same(k, "ROUND") ? COMMAND_GO_ROUND : Same(k, "LINE") ? COMMAND_GO_LINE : COMMAND_GO_SQUARE;
            // The words are crossed: the first goes to Param, the second to Speed. ROUND 3 0.5
            // gives Speed 0.5, Precision 0.2, Param 3; ROUND 3 alone gives Speed 1 and Param 3.
            DefaultCommand = EnemyCommand(type, WordOr(w[2], 1.0f), 0.2f, WordOr(w[1], 2.0f));
        } else if (Same(k, "CHASE")) {
            AttackCommand = EnemyCommand(COMMAND_CHASE, WordOr(w[1], 1.0f), 0.1f, 0);
        } else if (Same(k, "CHASEONSPLINE")) {
            DefaultCommand = EnemyCommand(COMMAND_CHASE_ON_SPLINE, 0, 0, WordOr(w[2], 0.8f));
            NameCommand(DefaultCommand, w[1]);
            // Written even when the word is absent, so this line replaces a distance set by an
            // earlier SEE_DIST with 1.
            SeeDist = WordOr(w[3], 1.0f);
        } else if (Same(k, "THIEF")) {
            AttackCommand = EnemyCommand(COMMAND_THIEF, WordOr(w[1], 1.0f), 0.2f, 0);
        } else if (Same(k, "STAY_ATTACK")) {
            AttackCommand = EnemyCommand(COMMAND_STAY_ATTACK, 0, 0.1f, 0);
        } else if (Same(k, "SEE_DIST")) {
            if (w[1][0]) SeeDist = static_cast<f32>(Int(w[1]));
            // Lets a node's SEE_DIST cancel the volume sight its object's text asked for. The
            // order of lines counts: SEE_DIST 4 followed by SEE_VOL ends with volume sight and
            // 1000.
            SeeVolume = SeeVolumeObject = false;
        } else if (Same(k, "SEE_VOL")) {
            SeeVolume = true;
            SeeDist = 1000.0f;
        } else if (Same(k, "SEE_FRONT")) {
            SeeFront = true;
        } else if (Same(k, "SEE_VOL_OBJECT")) {
            SeeVolumeObject = true;
            SeeDist = 1000.0f;
        } else if (Same(k, "SEE_GUARD")) {
            SeeGuard = true;
        } else if (Same(k, "OPEN_SAS")) {
            OpenSas = true;
        } else if (Same(k, "ATTACK_DIST")) {
            if (w[1][0]) AttackDist = Float(w[1]);
        } else if (Same(k, "SPEED")) {
            if (w[1][0]) Speed = Float(w[1]);
        } else if (Same(k, "HEIGHT")) {
            if (w[1][0]) PersoHeight = Float(w[1]);
        } else if (Same(k, "STICK_IMPACT")) {
            if (w[1][0]) StickImpact = Float(w[1]);
        } else if (Same(k, "STICK_EJECT")) {
            StickEject = true;
            // The first two words are swapped on storing: the first is the jump's y, the second
            // its x, as FightSettingsOf builds the vector from params 0, 1 and 2. STICK_EJECT 0.3
            // 0.5 gives (0.5, 0.3, 0.7).
            StickEjectParams[0] = WordOr(w[2], 0.4f);
            StickEjectParams[1] = WordOr(w[1], 0.2f);
            StickEjectParams[2] = WordOr(w[3], 0.7f);
        } else if (Same(k, "PUNCH_EJECT")) {
            PunchEject = true;
            PunchEjectParams[0] = WordOr(w[2], 0.25f);
            PunchEjectParams[1] = WordOr(w[1], 0.15f);
            PunchEjectParams[2] = WordOr(w[3], 0.6f);
        } else if (Same(k, "EJECT_FX")) {
            if (w[1][0]) EjectFx = Name_Z(w[1]);
        } else if (Same(k, "NO_TAPETTE_IMPACT")) {
            NoTapetteImpact = true;
        } else if (Same(k, "NO_STICK_IMPACT")) {
            StickImpact = -1.0f;
        } else if (Same(k, "PUNCH_IMPACT")) {
            if (w[1][0]) PunchImpact = Float(w[1]);
        } else if (Same(k, "BOMB_IMPACT")) {
            if (w[1][0]) BombImpact = Float(w[1]);
        } else if (Same(k, "NO_PUNCH_IMPACT")) {
            PunchImpact = -1.0f;
        } else if (Same(k, "BALL_IMPACT")) {
            BallImpactable = true;
        } else if (Same(k, "DAZED_IMPACT")) {
            DazedImpact = true;
        } else if (Same(k, "RUN_ANIM_SPEED")) {
            if (w[1][0]) RunAnimSpeed = Float(w[1]);
        } else if (Same(k, "WALK_ANIM_SPEED")) {
            if (w[1][0]) WalkAnimSpeed = Float(w[1]);
        } else if (Same(k, "DAZED")) {
            DazedTime = WordOr(w[1], 5.0f);
        } else if (Same(k, "THROW")) {
            ThrowAttack = true;
            ThrowTime = WordOr(w[1], 4.0f);
        } else if (Same(k, "SLIDE_DIST")) {
            if (w[1][0]) SlideDist = Float(w[1]);
        } else if (Same(k, "ALARM")) {
            Alarm = true;
        } else if (Same(k, "NEAR_ATTACK")) {
            NearAttack = true;
            NearAttackDist = WordOr(w[1], 0.5f);
        } else if (Same(k, "BOUNCE_ATTACK")) {
            BounceAttack = true;
            BounceAttackDist = WordOr(w[1], 0.5f);
        } else if (Same(k, "THIEF_ATTACK")) {
            ThiefAttack = true;
            ThiefAttackDist = WordOr(w[1], 0.6f);
        } else if (Same(k, "CHARGE_ATTACK")) {
            ChargeAttack = true;
        } else if (Same(k, "HIDE")) {
            DefaultCommand = EnemyCommand(COMMAND_HIDE, 0, 0, 0);
            // Unlike CHASEONSPLINE, a missing word here leaves the distance as it was.
            if (w[1][0]) SeeDist = Float(w[1]);
            if (w[2][0]) AttackDist = Float(w[2]);
        } else if (Same(k, "WANDERINGSPLINE")) {
            DefaultCommand = EnemyCommand(COMMAND_WANDERING_SPLINE, 0, 0, WordOr(w[1], 1.0f));
            noDecor();
        } else if (Same(k, "THROWINGGUARD")) {
            DefaultCommand = EnemyCommand(COMMAND_THROWING_GUARD, 0, 0, 0);
            noDecor();
        } else if (Same(k, "NO_DECOR")) {
            noDecor();
        } else if (Same(k, "TAPETTE")) {
            DefaultCommand = EnemyCommand(COMMAND_TAPETTE, 0, 0, 0);
            noDecor();
        } else if (Same(k, "RESPAWNONSPLINE")) {
            // Kept apart from DefaultCommand, so a text can give both; CheckDefaultCommand then
            // picks this one.
            RespawnCommand = EnemyCommand(COMMAND_RESPAWN_ON_SPLINE, WordOr(w[2], 1.0f), 0, 0);
            NameCommand(RespawnCommand, w[1]);
        } else if (Same(k, "GUARDDISTMIN")) {
            if (w[1][0]) GuardDistMin = Float(w[1]);
        } else if (Same(k, "GUARDDISTMAX")) {
            if (w[1][0]) GuardDistMax = Float(w[1]);
        } else if (Same(k, "GUARDVALUEMIN")) {
            if (w[1][0]) GuardValueMin = Float(w[1]);
        } else if (Same(k, "GUARDVALUEMAX")) {
            if (w[1][0]) GuardValueMax = Float(w[1]);
        } else if (Same(k, "SETMOVEREF")) {
            Node_Z* node = GetNode();
            World_Z* world = node && gGlobals.WorldMgr ? gGlobals.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
            // The name is looked up in the world the enemy's own node belongs to. With no node,
            // world or name the work node stays the one set earlier.
            if (world && w[1][0]) m->CommandWorkNode = world->GetNodeByName(Name_Z(w[1]));
        } else if (Same(k, "WRATH")) {
            Wrath = true;
        } else if (Same(k, "NO_WRATH")) {
            // Lets the node's own text cancel a WRATH in its object's text.
            Wrath = false;
        }
    }
    RefreshPerception();
}

// Overrides the caller's values in place, and only with settings above zero; the others keep what
// the caller passed in. GUARDDISTMIN 0 therefore has no effect. A null pointer means the caller
// does not want that value.
void Enemies_G::UpdateGuardParameters(f32* distMin, f32* distMax, f32* valueMin, f32* valueMax) const {
    if (distMin && GuardDistMin > 0.0f) *distMin = GuardDistMin;
    if (distMax && GuardDistMax > 0.0f) *distMax = GuardDistMax;
    if (valueMin && GuardValueMin > 0.0f) *valueMin = GuardValueMin;
    if (valueMax && GuardValueMax > 0.0f) *valueMax = GuardValueMax;
}

// The material is looked up on the spawn point's node, not the enemy's; an enemy without one gets
// an empty handle.
MaterialAnim_ZHdl Enemies_G::GetVolumeMaterial(s32 id) {
    DummyGen* dummy = EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(GetHandle()));
    Node_Z* spawn = dummy ? dummy->GetNode() : nullptr;
    if (!spawn) return MaterialAnim_ZHdl();
    return GuardAgent_G::GetVolumeMaterial(spawn, id);
}

// Plays the death effect and the dialogue first, while the enemy and its commands are still in
// place, then marks the mover dead and takes the enemy off its spawn point as the last step.
// Without a mover nothing happens at all.
void Enemies_G::KillEnemy() {
    CreaturesMove_G* m = Mover();
    if (!m) return;
    Node_Z* node = GetNode();
    char fx[64] = {};
    // The effect is optional: the buffer starts zeroed, so an absent or empty DEATH_FX plays
    // nothing.
    if (node && EXT_Getparameter(node, "DEATH_FX", fx, -1, nullptr, nullptr) && fx[0]) {
        const Vec3f at = node->GetWorldTranslation();
        if (GameParticleMgr_G* particles = GameParticleMgr_G::Get()) particles->PlayParticle(Name_Z(fx), nullptr, true, &at, -1, nullptr);
    }
    // The index is checked against the stack because there may be no current command; -1 then
    // matches no command type below.
    const s32 top = m->CommandIndex >= 0 && m->CommandIndex < m->CommandStack.GetSize()
                        ? m->CommandStack[m->CommandIndex].Type
                        : -1;
    if (top == COMMAND_TAPETTE && gPlayerHooks.WantGroupDialog) {
        // The first player may be missing (or have no mover yet): no dialogue then.
        Player_G* player = Player_G::GetIndAgent(0);
        if (player && player->GetCreatureMove()) gPlayerHooks.WantGroupDialog(player, "KILL_NMY");
    }
    m->Dead = true;
    m->Killed = true;
    if (DummyGen* dummy = EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(GetHandle()))) dummy->Remove(DUMMY_NONE);
}

// Throws a projectile at the first player's position. Returns false, with nothing launched, when
// there is no target, no arc reaches it, or no suitable item can be had.
bool Enemies_G::ThrowProjectile(const Vec3f& launch) {
    Vec3f target{0, 0, 0};
    Game_Z* game = GetGame();
    if (!game || !game->GetPlayerPos(target, 0)) return false;
    target.y += THROW_TARGET_RISE;
    Vec3f flat(target.x - launch.x, 0.0f, target.z - launch.z);
    const f32 d = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    // With the target straight above or below there is no horizontal direction, and the divisions
    // by d would fail.
    if (d <= 0.000001f) return false;
    // Horizontal speed, not total speed: at 0.4 units the throw uses 3, from 0.5 units on it uses
    // 5.
    const f32 speed = d < THROW_NEAR ? THROW_SPEED_NEAR : THROW_SPEED;
    const Vec3f dir(flat.x / d, 0.0f, flat.z / d);
    // side = dir x up (0, 1, 0)
    const Vec3f side(-dir.z, 0.0f, dir.x);
    // The spin axis is level and square to the flight. A throw along +x has side (0, 0, 1) and so
    // a spin of (0, 0, -24).
    const Vec3f spin(side.x * THROW_SPIN, side.y * THROW_SPIN, side.z * THROW_SPIN);
    Vec3f velocity{0, 0, 0};
    // Solved before anything is taken: a refused throw leaves the pool as it was.
    if (!PST_TOOLS_CalcDynParam(velocity, launch, target, THROW_GRAVITY, THROW_DRAG, speed)) return false;
    const Name_Z projectile("IT_PROJECTILE01");
    ItemMgr_G* items = ItemMgr_G::Get();
    const Agent_ZHdl item = items ? items->UseItem(projectile) : Agent_ZHdl();
    Agent_Z* agent = static_cast<Agent_Z*>(item.GetPtr());
    MovingAgent_Z* moving = dynamic_cast<MovingAgent_Z*>(agent);
    // The item must be a moving agent whose mover is a ThrownMove_G; anything else ends up null
    // here and is handed back below.
    ThrownMove_G* thrown = moving ? dynamic_cast<ThrownMove_G*>(static_cast<ObjectMove_Z*>(moving->GetObjectMove())) : nullptr;
    if (!thrown) {
        // An item taken but not usable has to go back under the name it was taken with, or it
        // would stay in use. A valid item implies items is not null.
        if (item.IsValid()) items->LetItem(item, projectile);
        return false;
    }
    thrown->ThrowObjectFollowPlayer(launch, velocity, spin);
    return true;
}

// Waits for the throw message and answers it with a projectile. FightCheckEvent passes the
// activate and deactivate states in here, so the fight states can switch the behaviour on and off.
int Enemies_G::CheckEvent(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Enemies_G::CheckEvent),
                       [](ABC_Behavior* b) { b->AddPublicCategory(CAT_DEFAULT, "cat_default"); }, [this](int code) {
                           if (code == BHV_STEP_CONDITION(0)) return Message(ENEMY_MSG_THROW_EVENT) ? 1 : 0;
                           if (code == BHV_STEP_ACTION(0)) {
                               CreaturesMove_G* m = Mover();
                               if (!m) return 0;
                               const MOVE_STATES s = m->GetCurrentState();
                               // In these two states the message launches nothing; it is passed on
                               // to the mover as an event bit instead.
                               if (s == ATTACKTHIEF || s == HIDEATTACK) {
                                   m->EventFlags |= ENEMY_EVENT_ANIM;
                                   return 0;
                               }
                               // The event's point: the enemy's node raised to its height (the
                               // animation's registered point when the event carries none).
                               Node_Z* node = GetNode();
                               if (!node) return 0;
                               Vec3f launch = node->GetWorldTranslation();
                               launch.y += PersoHeight;
                               // The result is dropped: a refused throw is not tried again until
                               // the next message.
                               ThrowProjectile(launch);
                               return 0;
                           }
                           return BHV_DEFAULT;
                       });
}

// Finds the launch velocity that takes a body from one point to the other with horizontal speed v,
// gravity g and drag k proportional to speed. Horizontal motion fixes the flight time, and the
// vertical speed is then solved for that time. On false, velocity is untouched.
bool PST_TOOLS_CalcDynParam(Vec3f& velocity, const Vec3f& from, const Vec3f& to, f32 g, f32 k, f32 v) {
    // Written as a negated test so that a NaN speed is refused as well as zero and negative ones.
    if (!(v > 0.0f)) return false;
    const f32 dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    const f32 D = std::sqrt(dx * dx + dz * dz);
    if (D < 0.000001f) return false;
    const f32 hx = v * dx / D, hz = v * dz / D;
    f32 vy = 0.0f;
    // Drag-free case apart, since the other branch divides by k. For D 5, v 5, g 9.81 and equal
    // heights, t is 1 and vy is 4.905.
    if (k == 0.0f) {
        const f32 t = D / v;
        vy = (dy + g * t * t * 0.5f) / t;
    } else {
        const f32 tau = 1.0f / k;
        // Drag limits the horizontal travel to v * tau, which is approached but never reached;
        // from there on the logarithm below would have no valid argument.
        if (D >= v * tau) return false;
        // Solves D = v * tau * (1 - exp(-t / tau)) for t. For D 5, v 5, k 0.2: tau is 5, t = -5 *
        // ln(0.8), about 1.116, and with g 9.81 and equal heights vy is about 5.68, more than the
        // drag-free 4.905.
        const f32 t = -tau * std::log(1.0f - D / (v * tau));
        vy = v * (dy + g * tau * t) / D - g * tau;
    }
    velocity = Vec3f(hx, vy, hz);
    return true;
}
