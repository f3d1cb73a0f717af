// CreaturesMove_G: the enemies' commands (patrols on a circle, a line or a square round their
// spawn point, standing, hiding, chasing the player on foot or along a spline, and the thief that
// runs off with the player's object) and the perception test most of them run every frame. The
// perception raises the notice bit; the enemy states turn it into the notice state, which replaces
// the stack with the enemy's command on notice. None of these commands ends by itself: every one
// holds the frame, with a neutral pad whenever it has nothing to steer to.
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/StateToolsQueries_G.h"

// Each frame a command moves or picks a point in its record's Pos and hands the record to Steer,
// which fills the pad; the standing and hiding commands leave the pad alone. The gate is asked
// before that work, so a held enemy's point and clock stand still. What must last between frames
// lives in the record and in the creature's CommandWork fields, which the first call fills. The
// call-backs below are optional: each pointer is tested before use, and a missing one means a
// fallback or a plain no.
CommandHooks_G gCommandHooks;

namespace AiCommand {
namespace {
constexpr f32 TWO_PI = 6.28318530718f;
// Level perception: the player counts as above the enemy from this height on.
constexpr f32 LEVEL_HEIGHT = 0.07f;

// The result is always true, so that the perception can raise the bit and report in one return
// statement.
bool Notice(CreaturesMove_G* c) {
    c->EventFlags |= CREATURE_EVENT_NOTICE;
    return true;
}
// An enemy without settings gets the default-built ones. They are static because the caller keeps
// the reference after the return.
const EnemyPerception_G& SettingsOf(Creatures_G* a) {
    static const EnemyPerception_G none;
    const EnemyPerception_G* s = gCommandHooks.GetPerception ? gCommandHooks.GetPerception(a) : nullptr;
    return s ? *s : none;
}
Vec3f Facing(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastNode ? c->FastNode->GetWorldForward() : Vec3f(0, 0, 1);
}
// The player lies behind the enemy: seen from where the enemy started its frame.
bool Behind(CreaturesMove_G* c, CreaturesMove_G* player) {
    // The sign of the dot product decides. With a facing of (0, 0, 1), a player offset by (3, 0,
    // -2) gives -2 and is behind; one exactly abreast gives 0 and is not.
    return (player->GetCommandPosition() - c->FramePos) * Facing(c) < 0.0f;
}
// Gives -1 when the index is outside the stack, as after the last record has ended; the dispatcher
// accepts no negative type, so -1 matches no real command.
s32 CurrentType(const CreaturesMove_G* c) {
    return c->CommandIndex >= 0 && c->CommandIndex < c->CommandStack.GetSize() ? c->CommandStack[c->CommandIndex].Type
                                                                               : -1;
}
Agent_Z* CarriedItem(CreaturesMove_G* c) { return gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr; }
// FastAgent is used as it was last refreshed, and without one nothing is set.
void SetRunningGravity(CreaturesMove_G* c, f32 g) {
    if (gCommandHooks.SetRunningGravity && c->FastAgent) gCommandHooks.SetRunningGravity(c->FastAgent, g);
}
void RestoreRunningGravity(CreaturesMove_G* c) {
    if (gCommandHooks.RestoreDefaultRunningGravity && c->FastAgent) gCommandHooks.RestoreDefaultRunningGravity(c->FastAgent);
}
bool PlayerInside(Agent_Z* volume) { return gCommandHooks.IsPlayerInside && gCommandHooks.IsPlayerInside(volume); }
}  // namespace

// True tells the caller to return at once, before it touches its record or the pad.
bool EnemyGateHolds(const CreaturesMove_G* c) {
    return CommandsFrozen() || !PST_TOOLS_IsCloseEnemyNb(c, COMMAND_ACTIVE_RANK);
}

// Refreshes the fast pointers first; after a true result FastAgent is not null, which the
// perception relies on when it reads the settings.
bool IsEnemyAgent(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent && c->FastAgent->IsEnemy();
}

// An installed call-back has the last word, even when it answers null. Otherwise the first other
// player agent of the same game that has a creature move is taken. Callers must handle null.
CreaturesMove_G* PlayerOf(CreaturesMove_G* c) {
    if (gCommandHooks.GetPlayer) return gCommandHooks.GetPlayer(c);
    c->UpdateFastPtrs();
    if (!c->FastAgent) return nullptr;
    const Game_ZHdl& game = c->FastAgent->GetGame();
    for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
        Creatures_G* a = Creatures_G::GetIndAgent(i);
        if (a && a != c->FastAgent && a->IsPlayer() && a->GetGame().GetValue() == game.GetValue() && a->GetCreatureMove())
            return a->GetCreatureMove();
    }
    return nullptr;
}

// Null is accepted and passed on, so calls can be chained from spawner to volume to target without
// a test between them. Without the call-back, a link A that is not a node also gives null.
Node_Z* LinkedNode(Node_Z* node) {
    if (!node) return nullptr;
    if (gCommandHooks.GetLinkedNode) return gCommandHooks.GetLinkedNode(node);
    return dynamic_cast<Node_Z*>(node->GetLinkA());
}

// The flag is what tells a detection volume from another agent; a node with any other agent counts
// as having no volume.
Agent_Z* DetectVolumeOf(Node_Z* node) {
    Agent_Z* a = node ? static_cast<Agent_Z*>(node->GetAgent()) : nullptr;
    return a && a->HasFlag(KIND_DETECT_VOLUME) ? a : nullptr;
}

// The cases that hide the player come first, then the notice still running from an earlier
// sighting, then the volume or the distance test. That order lets a player who hides stop being
// noticed at once, even while the timer runs.
bool EnemyPerception(CreaturesMove_G* c) {
    if (gCommandHooks.IsPlayingRtc && gCommandHooks.IsPlayingRtc()) return false;
    if (!IsEnemyAgent(c)) return false;
    const EnemyPerception_G& s = SettingsOf(c->FastAgent);
    // The stealth cheat hides the player from every enemy but the charging ones and the hidden.
    if (gCommandHooks.IsStealthCheatOn && gCommandHooks.IsStealthCheatOn() && !s.ChargeAttack &&
        CurrentType(c) != COMMAND_HIDE)
        return false;
    CreaturesMove_G* player = PlayerOf(c);
    if (!player) return false;
    player->UpdateFastPtrs();
    if (player->FastAgent && player->FastAgent->HasFenworth()) return false;
    if (gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen()) return false;
    const MOVE_STATES ps = player->GetCurrentState();
    if (ps == CARRYHIDE) return false;
    if (ps == SMELLOSEARCH) {
        Agent_Z* item = CarriedItem(player);
        // A carried item hides the player in this state only while its own flag says so; with no
        // item or no call-back the tests go on.
        if (item && gCommandHooks.GetItemStateFlags && (gCommandHooks.GetItemStateFlags(item) & ITEM_STATE_SMELL_HIDDEN))
            return false;
    }
    // A sighting by distance sets this timer to 1, and the frame update counts it down except in
    // the NOTICE state. Until it runs out the player stays noticed without being tested for
    // position again.
    if (c->PerceptionTimer > 0.0f) return Notice(c);
    // Either volume setting replaces the distance test entirely: this block returns on every path,
    // and an enemy without a volume perceives nothing.
    if (s.SeeVol || s.SeeVolObject) {
        Node_Z* spawn = gCommandHooks.GetSpawnerNode ? gCommandHooks.GetSpawnerNode(c->FastAgent) : nullptr;
        Agent_Z* volume = DetectVolumeOf(LinkedNode(spawn));
        if (!volume) return false;
        if (s.SeeVol && PlayerInside(volume)) {
            // This ends the whole test, so with the player inside but behind, the watched object
            // is not looked at either.
            if (s.SeeFront && Behind(c, player)) return false;
            // Unlike the distance test, a sighting in the volume is not held over: the next frame
            // has to find the player inside again.
            c->PerceptionTimer = 0.0f;
            return Notice(c);
        }
        if (s.SeeVolObject) {
            Node_Z* watched = gCommandHooks.GetWatchedObjectNode ? gCommandHooks.GetWatchedObjectNode(volume) : nullptr;
            // A watched object that is missing or hidden raises no notice.
            if (watched && !(watched->GetFlag() & NODE_HIDDEN)) {
                c->PerceptionTimer = 0.0f;
                return Notice(c);
            }
        }
        return false;
    }
    const Vec3f me = c->GetCommandPosition();
    const Vec3f d = player->GetCommandPosition() - me;
    if (s.NearAttack) {
        // Not perceived from above: a jumping player by the highest point of its jump.
        if (StateHasFlag(ps, STATE_FLAG_JUMP)) {
            // With the enemy at height 1.00 the limit is 1.07: a jump that peaks at 1.20 goes
            // unnoticed even while the player is still at 1.03.
            if (player->StateWorkValue2 > me.y + LEVEL_HEIGHT) return false;
        } else if (d.y > LEVEL_HEIGHT) {
            return false;
        }
    }
    if (s.SeeFront && Behind(c, player)) return false;
    // Squares are compared to spare the root. The distance includes height, and a SeeDist of 0
    // sees nothing.
    if (d.GetNorm2() < s.SeeDist * s.SeeDist) {
        c->PerceptionTimer = 1.0f;
        return Notice(c);
    }
    return false;
}

// ---- patrols ----
namespace {
enum class Patrol { Round, Line, Square };

// The set-up on the first call and while the record has no centre; false when the patrol must
// hold (no enemy, no centre).
bool PatrolSetUp(CreaturesMove_G* c, PCom_Z& command, Patrol kind) {
    // The node test repeats the set-up when the first call was held by the gate or found no
    // centre, since CommandIsNew is true for one call only.
    if (!c->CommandIsNew && command.Node.GetPtr()) return true;
    if (!IsEnemyAgent(c)) return false;
    command.Node = c->CommandWorkNode;
    Node_Z* centre = command.Node;
    if (!centre) return false;
    // CommandWorkVec1 keeps the fixed centre while Pos becomes the moving point that the creature
    // steers to.
    c->CommandWorkVec1 = command.Pos = centre->GetWorldTranslation();
    // Param is the radius, half length or half side. A missing or negative one becomes 1, which
    // also keeps the division for the circle valid.
    if (command.Param < 1e-6f) command.Param = 1.0f;
    switch (kind) {
        case Patrol::Round:
            // This is a clock in seconds, not an angle; its random start puts enemies that begin
            // together at different places on their circles.
            c->CommandWork[2] = TWO_PI * Random();
            // Speed over radius gives the turning rate: a run speed of 2 on a radius of 4 is 0.5
            // radians per second, so a lap takes about 12.6 s at a command speed of 1.
            c->CommandWork[0] = c->GetRunSpeed() / command.Param;
            break;
        case Patrol::Line:
            c->CommandWork[0] = 1.0f;
            break;
        case Patrol::Square:
            c->CommandWork[0] = 1.0f;
            c->CommandWork[1] = 0.0f;
            break;
    }
    return true;
}
}  // namespace

bool GoRound(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z& command) {
    if (EnemyGateHolds(c) || !PatrolSetUp(c, command, Patrol::Round)) return false;
    EnemyPerception(c);
    c->CommandWork[2] += dt;
    const f32 a = c->CommandWork[0] * command.Speed * c->CommandWork[2];
    // The point is rebuilt from the fixed centre every frame, so rounding errors do not add up and
    // the height stays the centre's.
    command.Pos = c->CommandWorkVec1 + Vec3f(command.Param * O_Cos(a), 0.0f, command.Param * O_Sin(a));
    Steer(c, pad, command);
    return false;
}

bool GoLine(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z& command) {
    if (EnemyGateHolds(c) || !PatrolSetUp(c, command, Patrol::Line)) return false;
    EnemyPerception(c);
    Node_Z* centre = command.Node;
    // The direction is read again each frame, so a centre node that turns also turns the line.
    const Vec3f f = centre->GetWorldForward();
    const Vec3f step = f * (dt * c->CommandWork[0] * c->GetRunSpeed() * command.Speed);
    command.Pos += step;
    // At the half length the point turns back.
    if ((command.Pos - c->CommandWorkVec1).GetNorm2() > command.Param * command.Param) {
        // Taking the step back keeps the point inside the limit. With a half length of 2, a point
        // at 1.95 and a step of 0.1, 2.05 is refused and the next frame goes to 1.85; left
        // outside, it could turn again at once.
        command.Pos -= step;
        c->CommandWork[0] = -c->CommandWork[0];
    }
    Steer(c, pad, command);
    return false;
}

bool GoSquare(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z& command) {
    if (EnemyGateHolds(c) || !PatrolSetUp(c, command, Patrol::Square)) return false;
    EnemyPerception(c);
    Node_Z* centre = command.Node;
    const Vec3f f = centre->GetWorldForward();
    const Vec3f s = centre->GetRotInWorld() * Vec3f(1, 0, 0);
    const f32 k = dt * command.Speed * c->GetRunSpeed();
    // One of the two direction factors is always 0, so only one of the steps moves the point,
    // along one side at a time.
    const Vec3f stepF = f * (c->CommandWork[0] * k);
    const Vec3f stepS = s * (c->CommandWork[1] * k);
    command.Pos += stepS + stepF;
    const Vec3f e = command.Pos - c->CommandWorkVec1;
    const f32 half = command.Param;
    // The point leaves the centre forward, then runs round the square: +F, +S, -F, -S, +F.
    if (c->CommandWork[0] > 1e-6f && Abs(e * f) > half) {
        // The step that crossed the edge is undone at each corner. With a half side of 1, a point
        // left at 1.05 forward would still be too far out when the backward side begins, and that
        // side would end on its first frame.
        command.Pos -= stepF;
        c->CommandWork[0] = 0.0f;
        c->CommandWork[1] = 1.0f;
    } else if (c->CommandWork[0] < -1e-6f && Abs(e * f) > half) {
        command.Pos -= stepF;
        c->CommandWork[0] = 0.0f;
        c->CommandWork[1] = -1.0f;
    } else if (c->CommandWork[1] > 1e-6f && Abs(e * s) > half) {
        command.Pos -= stepS;
        c->CommandWork[0] = -1.0f;
        c->CommandWork[1] = 0.0f;
    } else if (c->CommandWork[1] < -1e-6f && Abs(e * s) > half) {
        command.Pos -= stepS;
        c->CommandWork[0] = 1.0f;
        c->CommandWork[1] = 0.0f;
    }
    Steer(c, pad, command);
    return false;
}

// ---- standing, hiding, chasing ----

bool DontMove(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z&) {
    if (EnemyGateHolds(c)) return false;
    if (c->CommandIsNew) {
        if (!IsEnemyAgent(c)) return false;
        // The enemy test before this has refreshed FastAgent. An enemy that carries something
        // keeps its running gravity.
        if (!CarriedItem(c)) SetRunningGravity(c, 0.0f);
    }
    EnemyPerception(c);
    return false;
}

// Differs from DontMove in leaving the running gravity as it is.
bool StayAttack(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z&) {
    if (EnemyGateHolds(c)) return false;
    if (c->CommandIsNew && !IsEnemyAgent(c)) return false;
    EnemyPerception(c);
    return false;
}

bool Chase(CreaturesMove_G* c, f32, PCommand_Z& pad, PCom_Z& command) {
    if (EnemyGateHolds(c) || !IsEnemyAgent(c)) return false;
    // Standing and hiding set the running gravity to 0; the chase needs the default back.
    if (c->CommandIsNew) RestoreRunningGravity(c);
    EnemyPerception(c);
    CreaturesMove_G* player = PlayerOf(c);
    if (!player) return false;
    const Vec3f p = player->GetCommandPosition();
    // The aim stops 0.05 short of the player on the line between them: from 2 away it lies 1.95
    // ahead. The perception's answer is not asked for here, so the chase goes on while the player
    // is unseen.
    command.Pos = p - Unit(p - c->GetCommandPosition()) * 0.05f;
    Steer(c, pad, command);
    return false;
}

bool Hide(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z&) {
    if (EnemyGateHolds(c)) return false;
    if (c->CommandIsNew) {
        if (!IsEnemyAgent(c)) return false;
        // Forced on the first call only, so that later frames leave the state dispatcher free to
        // change it.
        c->ForceCurrentState(HIDEWAIT);
        SetRunningGravity(c, 0.0f);
    }
    EnemyPerception(c);
    return false;
}

// Gives the command speed as a factor of the creature's own run speed. For an enemy it is 0 when
// the player is behind or nearer than 0.1, the player's full pace beyond 1, and 60 percent of it
// between.
f32 ChaseOnSplinePace(CreaturesMove_G* c, CreaturesMove_G* player, f32 param) {
    const f32 own = c->GetRunSpeed();
    // A creature that cannot run keeps the pace 0 rather than an infinite one.
    if (!(own >= 1e-6f)) return 0.0f;
    // A player running at 3 and an enemy at 2 give 1.5. Half a unit apart the result is 0.9, so
    // the enemy moves at 1.8, which is 60 percent of 3.
    const f32 ratio = player->GetRunSpeed() / own;
    if (!IsEnemyAgent(c)) return param * ratio;
    const Vec3f diff = player->GetCommandPosition() - c->FramePos;
    const f32 dist = diff.GetNorm();
    if (Facing(c) * Unit(diff) < 0.0f) return 0.0f;
    if (dist > 1.0f) return ratio;
    if (dist < 0.1f) return 0.0f;
    return 0.6f * ratio;
}

bool ChaseOnSpline(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z& command) {
    // The set-up comes before the gate here: a first frame that is held would otherwise use up
    // CommandIsNew and leave the command without its spline.
    if (c->CommandIsNew) {
        if (!IsEnemyAgent(c)) return false;
        SplineSetUp(c, command);
    }
    if (EnemyGateHolds(c)) return false;
    if (!NodeSpline(c->CommandNode)) return false;
    SetRunningGravity(c, 0.0f);
    if (!LoopedSplineAim(c, dt, command)) return false;
    CreaturesMove_G* player = PlayerOf(c);
    if (!player) return false;
    // Speed is overwritten every frame, so a pace wanted by the caller has to be in Param, and
    // that counts only for a creature that is not an enemy.
    command.Speed = ChaseOnSplinePace(c, player, command.Param);
    Steer(c, pad, command);
    return false;
}

// ---- the thief ----

bool Thief(CreaturesMove_G* c, f32, PCommand_Z& pad, PCom_Z& command) {
    if (EnemyGateHolds(c)) return false;
    if (c->CommandIsNew) {
        if (!IsEnemyAgent(c)) return false;
        RestoreRunningGravity(c);
    }
    EnemyPerception(c);
    Node_Z* home = c->CommandWorkNode;
    if (!home) return false;
    // The places are chained by links: home leads to the volume's node, and that node leads to the
    // flight target used below.
    Node_Z* v = LinkedNode(home);
    Agent_Z* volume = DetectVolumeOf(v);
    const Vec3f me = c->GetCommandPosition();
    if (Agent_Z* item = CarriedItem(c)) {
        command.Pos = home->GetWorldTranslation();
        // True only when the carried item is the very object the volume reports. It also proves
        // that the volume, and so its node v, is not null, which the flight below depends on.
        const bool own = SettingsOf(c->FastAgent).SeeVolObject && volume && gCommandHooks.GetLastCarryingObject &&
                         gCommandHooks.GetLastCarryingObject(volume) == item;
        if (own) {
            // Flee from the player into the volume, the way the player cannot follow.
            CreaturesMove_G* player = PlayerOf(c);
            if (!player) return false;
            const Vec3f f = Unit(Flat(c->FramePos - player->GetCommandPosition()));
            // The ray starts 0.1 above the enemy's position and runs level for 10 units, straight
            // away from the player.
            const Segment_Z escape(me + VEC3F_UP * 0.1f, f, 10.0f);
            Node_Z* target = LinkedNode(v);
            // A target node without an object is a plain point to run to, whether or not the
            // player is in the volume.
            if (target && !target->GetObject()) {
                command.Pos = target->GetWorldTranslation();
                command.Precision = 0.3f;
            } else if (!PlayerInside(volume)) {
                command.Pos = v->GetWorldTranslation();
            } else {
                // With the player inside, the volume's own position is only the fallback; where
                // the ray meets the target's box, that point replaces it.
                command.Pos = v->GetWorldTranslation();
                CollisionVol_Z* vol = target ? dynamic_cast<CollisionVol_Z*>(target->GetObject()) : nullptr;
                Box_Z box;
                CollisionReport_Z hit;
                if (vol && vol->GetVolumeBox(target, 0, box) > 0.0f && SegmentVsBox(escape, box, hit) > 0 &&
                    hit.IsIntersect())
                    command.Pos = Vec3f(hit.Pos.x, hit.Pos.y, hit.Pos.z);
                command.Speed = 0.7f;
            }
            Steer(c, pad, command);
            return false;
        }
        // Not the object its volume watches: it lets it go and fetches the one that is.
        if (gCreatureHooks.StopCarry) gCreatureHooks.StopCarry(c, false, false, -1.0f);
    }
    Vec3f last;
    // Reached with empty hands, or in the same frame in which the wrong object was let go. Without
    // a known position nothing is steered to and the thief waits.
    if (volume && gCommandHooks.GetLastCarryingObjectPos && gCommandHooks.GetLastCarryingObjectPos(volume, last)) {
        command.Pos = last - Unit(last - me) * 0.05f;
        Steer(c, pad, command);
    }
    return false;
}
}  // namespace AiCommand
