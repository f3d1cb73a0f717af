// CreaturesMove_G: the scripted AI commands, rows 19 to 23 of the command table: the computer raft
// racer, the wandering human that walks the level's wandering-spline network and watches for the
// player, the throwing guard that stays at its spawn point, the enemy's entrance along a spline,
// and the swatter that strikes whatever comes within its reach. Every one holds the frame; only
// the entrance changes the stack (to the enemy's default command, which runs the next frame).
// The swatter and the throwing guard write other creatures' event flags, impact fields and
// requested state: those act in the victims' own next dispatch. Nothing here allocates.
#include "Engine/Core/Random_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Creatures/GuardHooks_G.h"
#include "Game/Creatures/StateTools_G.h"

namespace AiCommand {
namespace {
// Shortest spline that the racer and the wanderer accept; both divide by the length.
constexpr f32 ScriptedMinLength = 1e-6f;
// The raft racer.
constexpr f32 RacerStartWait = 0.1f;
// Upper scale of the random head start given to the racer's next button press.
constexpr f32 RacerRestart = 0.2f;
// The watchers.
constexpr f32 WatchCos = 0.8f;
// Once the player is seen, a lower threshold applies, and for the wanderer a range longer by
// WatchRangeSeen. The gap keeps a player at the edge from being gained and lost on alternate
// frames.
constexpr f32 WatchCosSeen = 0.75f;
constexpr f32 WatchRangeSeen = 0.3f;
constexpr f32 ThrowerRange = 1000.0f;
constexpr f32 ThrowerPushRaise = 0.1f;
// A squared distance: the push acts within 0.2.
constexpr f32 ThrowerPush2 = 0.04f;
// The swatter's reach of a player or friend, and of an enemy.
constexpr f32 SwatterReach = 0.2f;
constexpr f32 SwatterReachEnemy = 0.3f;
constexpr s32 SwatterImpact = 1000;
constexpr Name_Z ScriptedEyes("YEUX");
constexpr Name_Z ScriptedNape("NUQUE");

bool ScriptedFrozen() { return gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen(); }
bool ScriptedRtc() { return gCommandHooks.IsPlayingRtc && gCommandHooks.IsPlayingRtc(); }
// Returns the agent's settings, or one shared default record when the agent, the call-back or its
// answer is null, so callers can read fields without a test.
const EnemyPerception_G& ScriptedSettings(Creatures_G* a) {
    static const EnemyPerception_G none;
    const EnemyPerception_G* s = a && gCommandHooks.GetPerception ? gCommandHooks.GetPerception(a) : nullptr;
    return s ? *s : none;
}
void ScriptedGravity(CreaturesMove_G* c) {
    if (gCommandHooks.SetRunningGravity && c->FastAgent) gCommandHooks.SetRunningGravity(c->FastAgent, 0.0f);
}
Node_Z* ScriptedSpawner(CreaturesMove_G* c) {
    return gCommandHooks.GetSpawnerNode && c->FastAgent ? gCommandHooks.GetSpawnerNode(c->FastAgent) : nullptr;
}
// Refreshes the fast pointers before reading the node, and falls back to +Z without one.
Vec3f ScriptedFacing(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastNode ? c->FastNode->GetWorldForward() : Vec3f(0, 0, 1);
}
// The player's answers: a player that is no PlayerMove_G can always be seen and keeps no lists.
bool ScriptedCanBeSeen(CreaturesMove_G* player) {
    PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(player);
    return !p || p->CanBeSeen();
}
// An empty handle stands for a creature without an agent.
Creatures_GHdl ScriptedHandle(CreaturesMove_G* c) {
    return c->FastAgent ? Creatures_GHdl(c->FastAgent->GetHandle()) : Creatures_GHdl();
}
// The cast is null for a null player as well as for another kind of move, so a report with nobody
// to receive it does nothing.
void ReportSight(CreaturesMove_G* c, CreaturesMove_G* player, bool on) {
    if (PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(player)) p->OnSightCreatures(on, ScriptedHandle(c));
}
void ReportDanger(CreaturesMove_G* c, CreaturesMove_G* player, bool on) {
    if (PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(player)) p->OnDangerCreatures(on, ScriptedHandle(c));
}
// Sets a watcher bit and reports it when it was clear.
void Sees(CreaturesMove_G* c, CreaturesMove_G* player) {
    // The bit makes this a report on change: a watcher that still sees the player returns here and
    // is not added again. LoseSight clears the bit and sends the matching removal.
    if (c->EventFlagsHigh & WATCH_EVENT_SEES) return;
    c->EventFlagsHigh |= WATCH_EVENT_SEES;
    ReportSight(c, player, true);
}
void Endangers(CreaturesMove_G* c, CreaturesMove_G* player) {
    if (c->EventFlagsHigh & WATCH_EVENT_DANGER) return;
    c->EventFlagsHigh |= WATCH_EVENT_DANGER;
    ReportDanger(c, player, true);
}
bool Fenworth(CreaturesMove_G* player) {
    player->UpdateFastPtrs();
    return player->FastAgent && player->FastAgent->HasFenworth();
}
// Faces the spawner's direction again.
void FaceSpawn(CreaturesMove_G* c) {
    // Faces a point one forward vector in front of the spawner, not the spawner itself, which may
    // be exactly where the creature stands.
    if (Node_Z* s = ScriptedSpawner(c)) c->SetPositionToFace(s->GetWorldTranslation() + s->GetWorldForward());
}
}  // namespace

// Brings the world point into the node's space and searches every segment, so the answer does not
// depend on earlier progress. The node must not be null.
f32 WholeSplineRatio(const Spline_Z& spline, Node_Z* node, const Vec3f& world) {
    const Vec3f q = node->GetInverseWorldMatrix() * world;
    f32 distance = 0.0f;
    u32 segment = 0;
    Vec3f direction;
    return spline.GetTrackRatioFromNearestPoint(q, distance, segment, direction, 0, spline.GetNbSegments(), 8, 0.0f,
                                                1.0f);
}

// Takes the eye from the skeleton and the look as the line from nape to eye. Both spheres are
// needed: if either is missing, the eye too is replaced by the frame position. The look is not
// normalised, so callers pass it through Unit.
void HumanEye(CreaturesMove_G* c, Vec3f& eye, Vec3f& look) {
    c->UpdateFastPtrs();
    PlayAnim_Z* anim = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    Skel_Z* skel = anim ? anim->GetSkel() : nullptr;
    Vec3f nape;
    if (GuardAgent_G::SkelSphereCentre(skel, c->FastNode, ScriptedEyes, eye) &&
        GuardAgent_G::SkelSphereCentre(skel, c->FastNode, ScriptedNape, nape)) {
        look = eye - nape;
        return;
    }
    eye = c->FramePos;
    look = ScriptedFacing(c);
}

// Undoes Sees and Endangers, reporting each bit only if it was set, so it can be called every
// frame. With a null player the bits are still cleared and nothing is reported.
void LoseSight(CreaturesMove_G* c, CreaturesMove_G* player) {
    if (c->EventFlagsHigh & WATCH_EVENT_SEES) {
        c->EventFlagsHigh &= ~WATCH_EVENT_SEES;
        ReportSight(c, player, false);
    }
    if (c->EventFlagsHigh & WATCH_EVENT_DANGER) {
        c->EventFlagsHigh &= ~WATCH_EVENT_DANGER;
        ReportDanger(c, player, false);
    }
}

// ---- row 19: the raft racer ----

bool RaceRaft(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z&) {
    // Slot 2 holds the time since the race opened, RaceRaftWork the time since the last button
    // press.
    if (c->CommandIsNew) {
        c->CommandWork[2] = 0.0f;
        c->RaceRaftWork = 0.0f;
    }
    const bool racing = gGuardHooks.IsMissionTypeActive && gGuardHooks.IsMissionTypeActive(MISSION_TYPE_RAFT_RACE);
    // While frozen or outside a race the clock is held at zero, so the start wait is served in
    // full again afterwards.
    if (ScriptedFrozen() || !racing) {
        c->CommandWork[2] = 0.0f;
        return false;
    }
    c->CommandWork[2] += dt;
    if (c->CommandWork[2] < RacerStartWait) return false;
    Node_Z* node = gGuardHooks.GetRaceSpline ? gGuardHooks.GetRaceSpline() : nullptr;
    Spline_Z* spline = NodeSpline(node);
    if (!spline) return false;
    const f32 length = spline->GetBestLength(Node_ZHdl(node->GetHandle()));
    // A course without length has no next point to aim at.
    if (!(length >= ScriptedMinLength)) return false;
    const f32 r = WholeSplineRatio(*spline, node, c->FramePos);
    // Aims one length unit further along the course and wraps at the end: on a course of 50, a
    // ratio of 0.99 becomes 1.01, then 0.01.
    f32 t = r + 1.0f / length;
    if (t > 1.0f) t -= 1.0f;
    Vec3f aim;
    spline->GetValueOnTrack(t, aim);
    Vec3f move = node->GetWorldMatrix() * aim - c->FramePos;
    const f32 m2 = move.GetNorm2();
    // Only long moves are cut to length 1; a shorter one keeps its size as a weaker stick input.
    if (m2 > 1.0f) move = move * (1.0f / Sqrt(m2));
    pad.Move = move;
    f32 lead = 0.0f;
    Vec3f playerPos;
    if (GetPlayerPos(playerPos)) {
        // The lead over the player in length units, held between 0 and 1, so being behind counts
        // as no lead.
        lead = length * (r - WholeSplineRatio(*spline, node, playerPos));
        lead = lead < 0.0f ? 0.0f : (lead > 1.0f ? 1.0f : lead);
    }
    // Time between presses: 0.4 to 0.8 from the slow sine, plus up to 0.2 for the lead. A racer
    // one unit or more ahead therefore presses less often and lets the player catch up.
    const f32 threshold = 0.6f + 0.2f * O_Sin(0.5f * c->CommandWork[2]) + 0.2f * lead;
    c->RaceRaftWork += dt;
    if (c->RaceRaftWork > threshold) {
        pad.Button(PAD_CONTEXT).Pressed = 1;
        // Restarts from a random value rather than zero, which makes the intervals uneven.
        c->RaceRaftWork = RacerRestart * Random();
    }
    return false;
}

// ---- row 20: the wanderer ----

bool WandererWatch(CreaturesMove_G* c) {
    // A true result means the player was noticed, and WanderingSpline then skips the walk for this
    // frame.
    Vec3f eye, look;
    HumanEye(c, eye, look);
    CreaturesMove_G* player = PlayerOf(c);
    // These cases leave the watcher bits as they are, unlike the next test, which drops the sight
    // and reports it.
    if (!player || Fenworth(player) || (c->EventFlagsHigh & WATCH_EVENT_NO_WATCH)) return false;
    if (!GuardAgent_G::CanSee(ScriptedSpawner(c)) || ScriptedRtc() || ScriptedFrozen()) {
        LoseSight(c, player);
        return false;
    }
    const bool seeable = ScriptedCanBeSeen(player);
    const bool surprised = StateHasFlag(c->GetCurrentState(), STATE_FLAG_SURPRISED);
    // A posted sighting counts at once, without the range, angle or eye tests, and is consumed
    // here. The surprise state is not forced again while one is running.
    if (seeable && (c->EventFlagsHigh & WATCH_EVENT_SIGHTING)) {
        if (!surprised) c->ForceCurrentState(SURPRISEDBYRAT);
        Sees(c, player);
        c->EventFlagsHigh &= ~WATCH_EVENT_SIGHTING;
        return true;
    }
    f32 range = ScriptedSettings(c->FastAgent).SeeDist;
    f32 threshold = WatchCos;
    // A player already seen is tested with the wider limits. The eye keeps the height stored when
    // the sight began, so a change of pose does not move it up or down.
    if (c->EventFlagsHigh & WATCH_EVENT_SEES) {
        range += WatchRangeSeen;
        threshold = WatchCosSeen;
        eye.y = c->WanderingEyeHeight;
    }
    if (GuardAgent_G::InSight(player->GetCommandPosition(), eye, Unit(look), range) <= threshold) {
        LoseSight(c, player);
        return false;
    }
    // Collision is off only around the eye test. Both ways out below turn it on again, and a new
    // return between them must do the same.
    c->CollisionOff();
    Endangers(c, player);
    // For the first half second of SurprisedTime the player counts as noticed without the eye
    // test.
    const bool startled = c->SurprisedTime > 0.0f && c->SurprisedTime < 0.5f;
    if (seeable && (startled || GuardAgent_G::TestEyeCollision(eye, player))) {
        if (!surprised) c->ForceCurrentState(SURPRISEDBYRAT);
        // The height is stored only when the sight begins; storing it every frame would defeat the
        // fixed height used above.
        if (!(c->EventFlagsHigh & WATCH_EVENT_SEES)) {
            Sees(c, player);
            c->WanderingEyeHeight = eye.y;
        }
        c->CollisionOn();
        return true;
    }
    c->CollisionOn();
    LoseSight(c, player);
    return false;
}

bool WanderingSpline(CreaturesMove_G* c, f32 dt, PCommand_Z& pad, PCom_Z& command) {
    // Walks the spline network in stages: a new command picks a spline, the watch may take over
    // the frame, a finished spline leads to a wait and the next one, and only then is the stick
    // steered.
    if (EnemyGateHolds(c)) return false;
    c->UpdateFastPtrs();
    Creatures_G* agent = c->FastAgent;
    if (!agent) return false;
    const StateToolHooks_G& h = gStateToolHooks;
    if (c->CommandIsNew) {
        c->CommandSplineFlag = false;
        c->CommandWork[2] = 0.0f;
        if (agent->IsEnemy()) {
            s32 index = -1;
            bool fromStart = true;
            Node_ZHdl node;
            // An enemy whose spawner holds a walk resumes it with the stored index, direction and
            // node. Otherwise it is put on the spawner and takes the nearest spline, with the node
            // cleared so that the block further down resolves it.
            if (gGuardHooks.GetSpawnerWandering && gGuardHooks.GetSpawnerWandering(agent, index, fromStart, node) &&
                index > -1) {
                command.Speed = 1.0f;
                c->CommandNode = node;
                c->WanderingSplineIndex = index;
                c->WanderingSplineSet = fromStart;
            } else {
                if (Node_Z* spawner = ScriptedSpawner(c)) c->SetMyPos(spawner->GetWorldTranslation(), true, true, true);
                PST_TOOL_GetNearestWanderingSpline(c);
                c->CommandNode = Node_ZHdl();
                command.Speed = 1.0f;
            }
        }
    }
    ScriptedGravity(c);
    // The walk and the end-of-spline code work from WAIT, so the static variant is exchanged for
    // it first.
    if (c->GetCurrentState() == STATIC_WAIT) c->ForceCurrentState(WAIT);
    if (ScriptedSettings(agent).SeeGuard && WandererWatch(c)) return false;
    // Reached when the watch is off or saw nothing; a posted sighting is dropped here instead of
    // acting in a later frame.
    c->EventFlagsHigh &= ~WATCH_EVENT_SIGHTING;
    // Set when the end of a spline was reached. The walker stays here until the spline's condition
    // holds, then loads the wait, picks the next spline and clears the node so that it is set up
    // below.
    if (c->CommandSplineFlag) {
        if (!PST_TOOL_CondMissionSpline(c)) return false;
        if (PST_TOOL_HasCondMissionSpline(c)) c->ForceCurrentState(WAIT);
        c->CommandSplineFlag = false;
        c->CommandWork[2] = PST_TOOL_GetWanderingSplineWait(c);
        PST_TOOL_GetNextWanderingSpline(c);
        c->CommandNode = Node_ZHdl();
    }
    // Runs once per spline, because it fills the node that it tests. The result is also given to
    // the spawner, where a new command reads it back.
    if (!c->CommandNode.GetPtr() && c->WanderingSplineIndex >= 0) {
        PST_TOOL_SetUpWanderingSpline(c);
        Node_Z* n = h.WanderingNode ? h.WanderingNode(c->WanderingSplineIndex) : nullptr;
        c->CommandNode = n ? Node_ZHdl(n->GetHandle()) : Node_ZHdl();
        // The starting ratio is the end the walk leaves from: 0 going forward, 1 going backward.
        c->CommandWork[0] = c->WanderingSplineSet ? 0.0f : 1.0f;
        if (gGuardHooks.SetSpawnerWandering)
            gGuardHooks.SetSpawnerWandering(agent, c->WanderingSplineIndex, c->WanderingSplineSet, c->CommandNode);
    }
    c->CommandWork[2] -= dt;
    // The wait must drop below zero, so a wait of 0 still lets the walk go on in the same frame
    // once dt is positive.
    if (!(c->CommandWork[2] < 0.0f)) return false;
    Node_Z* node = c->CommandNode;
    Spline_Z* spline = NodeSpline(node);
    const MOVE_STATES s = c->GetCurrentState();
    // These states play out their own action; steering resumes when they are over.
    if (!spline || s == STATIC_ACTION || StateHasFlag(s, STATE_FLAG_SURPRISED) || s == SURPRISEDBYRATCAUGHTEND ||
        s == UTURNBYCOMMAND)
        return false;
    // The walk: a look-ahead along the spline, toward its far end.
    const f32 length = spline->GetBestLength(c->CommandNode);
    if (!(length >= ScriptedMinLength)) return false;
    const f32 height = agent->GetPersoHeight();
    // The look-ahead grows with speed but is capped by the body height and a tenth of the spline.
    // With height 1.8, speed 2 and length 10 it goes 0.45 + 1 = 1.45, then down to 1.
    f32 ahead = 0.25f * height + 0.5f * c->VerySmoothSpeedLength;
    if (ahead > height) ahead = height;
    if (ahead > 0.1f * length) ahead = 0.1f * length;
    const bool forward = c->WanderingSplineSet;
    // Converts the distance to a signed ratio, negative for a backward walk: 1 on a length of 10
    // gives 0.1 or -0.1.
    const f32 step = (forward ? ahead : -ahead) / length;
    const f32 r = WholeSplineRatio(*spline, node, c->GetCommandPosition());
    c->CommandWork[0] = r;
    f32 t = r + step;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    Vec3f point;
    spline->GetValueOnTrack(t, point);
    command.Pos = node->GetWorldMatrix() * point;
    // Tested on the clamped ratio of the aim, so it becomes true while the walker is still one
    // look-ahead from the end.
    const bool atEnd = forward ? t >= 0.999f : t <= 1e-6f;
    const f32 left = (forward ? 1.0f - r : r) * length;
    // Close to the end the precision is half the look-ahead, held between 0.1 and 1; a look-ahead
    // of 1 gives 0.5. Before that a negative value is passed.
    if (atEnd || left < 0.05f * height) {
        f32 p = 0.5f * ahead;
        command.Precision = p < 0.1f ? 0.1f : (p > 1.0f ? 1.0f : p);
    } else {
        command.Precision = -10.0f;
    }
    // A point behind: turn round first, to a random side when it lies straight behind.
    const Vec3f facing = ScriptedFacing(c);
    const Vec3f to = command.Pos - c->FramePos;
    if (to * facing < 0.0f) {
        c->CommandWorkVec1 = command.Pos;
        // Compared on the ground plane only. Straight behind, neither side is nearer, so the
        // stored target is moved 0.1 left or right at random to give the turn a side.
        if (Unit(Flat(to)) * Unit(Flat(facing)) < -0.99f) {
            const Vec3f leftSide = c->FastNode ? c->FastNode->GetRotInWorld() * Vec3f(-1, 0, 0) : Vec3f(-1, 0, 0);
            c->CommandWorkVec1 += leftSide * (Random() > 0.5f ? 0.1f : -0.1f);
        }
        // No steering this frame. The state test above then holds the walk until the turn is over.
        c->ForceCurrentState(UTURNBYCOMMAND);
        return false;
    }
    c->CollisionWork2 = command.Pos.y;
    // Arrival only sets the flag and plays the spline's action; choosing the next spline is left
    // to the flag's branch in a later frame. An answer of -1 plays animation 323, and 2 plays 325.
    if (Steer(c, pad, command)) {
        c->CommandSplineFlag = true;
        const s32 anim = PST_TOOL_GetWanderingSplineAnim(c);
        c->StaticActionAnim = 323 + (anim == -1 ? 0 : anim);
        c->ForceCurrentState(STATIC_ACTION);
    }
    return false;
}

// ---- row 21: the throwing guard ----

bool ThrowingGuard(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z&) {
    // Keeps the guard at its post. It looks for the player each frame, throws when the view is
    // clear, and otherwise falls through to the code that drops the sight and turns it back.
    if (EnemyGateHolds(c)) return false;
    c->UpdateFastPtrs();
    if (c->CommandIsNew) {
        c->CommandSplineFlag = false;
        if (IsEnemyAgent(c))
            if (Node_Z* spawner = ScriptedSpawner(c)) c->SetMyPos(spawner->GetWorldTranslation(), true, true, true);
    }
    ScriptedGravity(c);
    Vec3f eye, look;
    HumanEye(c, eye, look);
    CreaturesMove_G* player = PlayerOf(c);
    const bool frozen = ScriptedFrozen();
    // A player standing on the guard is pushed off, seen or not.
    if (player && !Fenworth(player) && !frozen) {
        const Vec3f top = c->GetCommandPosition() + Vec3f(0, ThrowerPushRaise, 0);
        const Vec3f d = top - player->GetCommandPosition();
        const f32 d2 = d.GetNorm2();
        // d2 is squared, so a distance of 0.1 gives 0.01 and passes. The lower limit protects the
        // division that makes the direction a unit vector.
        if (d2 < ThrowerPush2 && d2 > 1e-6f) {
            player->ImpactVector = d * (1.0f / Sqrt(d2));
            player->ImpactType = 1;
            player->EventFlags |= THROWER_EVENT_PUSHED;
        }
    }
    bool watching = player && GuardAgent_G::CanSee(ScriptedSpawner(c)) && player->GetCurrentState() != DEATHBLUR;
    if (watching) {
        // Set before the angle test, so it records that a watch took place even if the player was
        // not in view. The code after the watch uses it to face the spawner's direction again.
        c->EventFlagsHigh |= WATCH_EVENT_TURNED;
        const f32 threshold = (c->EventFlagsHigh & WATCH_EVENT_SEES) ? WatchCosSeen : WatchCos;
        const Vec3f target = player->GetCommandPosition();
        watching = GuardAgent_G::InSight(target, eye, Unit(look), ThrowerRange) > threshold;
        if (watching) {
            // Danger is reported as soon as the player is inside the view angle; the sight needs
            // the eye test as well.
            Endangers(c, player);
            if (ScriptedCanBeSeen(player)) {
                c->CollisionOff();
                if (GuardAgent_G::TestEyeCollision(eye, player)) {
                    // A throw in progress is not restarted, since this branch runs in every frame
                    // the player stays in view.
                    if (!StateHasFlag(c->GetCurrentState(), STATE_FLAG_THROWING_GUARD))
                        c->ForceCurrentState(SURPRISETHROWINGGUARD);
                    Sees(c, player);
                    c->CollisionOn();
                    // Only this successful path returns early. Every other path goes on to the
                    // lost-sight code.
                    c->SetPositionToFace(target);
                    return false;
                }
                c->CollisionOn();
            }
        }
    }
    // Lost sight.
    if ((c->EventFlagsHigh & WATCH_EVENT_TURNED) && c->GetCurrentState() == WAIT) {
        c->EventFlagsHigh &= ~WATCH_EVENT_TURNED;
        FaceSpawn(c);
    }
    LoseSight(c, player);
    // When the player is in DEATHBLUR and the game is frozen, the guard turns back from any state.
    // The watch above excludes DEATHBLUR, so it does not set the bit again.
    if (frozen && player && player->GetCurrentState() == DEATHBLUR && (c->EventFlagsHigh & WATCH_EVENT_TURNED)) {
        c->EventFlagsHigh &= ~WATCH_EVENT_TURNED;
        FaceSpawn(c);
    }
    return false;
}

// ---- row 22: the entrance along a spline ----

bool RespawnOnSpline(CreaturesMove_G* c, f32, PCommand_Z& pad, PCom_Z& command) {
    // Done before the gate test, so a command whose first frame is held by the gate still gets its
    // spline.
    if (c->CommandIsNew && IsEnemyAgent(c)) SplineSetUp(c, command);
    if (EnemyGateHolds(c)) return false;
    c->UpdateFastPtrs();
    Node_Z* node = c->CommandNode;
    Spline_Z* spline = NodeSpline(node);
    if (!spline || !c->FastAgent) return false;
    ScriptedGravity(c);
    const f32 length = spline->GetTotalLength();
    // Look-ahead of 0.2 plus half the speed, at most 3 and at most a fifth of the spline: speed 4
    // gives 2.2, and a spline of length 5 cuts that to 1.
    f32 ahead = 0.2f + 0.5f * c->VerySmoothSpeedLength;
    if (ahead > 3.0f) ahead = 3.0f;
    if (ahead > 0.2f * length) ahead = 0.2f * length;
    const f32 inv = 1.0f / length;
    f32 r = NearestRatio(*spline, node->GetInverseWorldMatrix() * c->GetCommandPosition(), c->CommandWork[0], ahead * inv);
    // Progress only moves forward. A nearest point behind the stored ratio is ignored, so a
    // creature knocked back still aims ahead of the furthest place it reached.
    if (r > c->CommandWork[0])
        c->CommandWork[0] = r;
    else
        r = c->CommandWork[0];
    f32 t = r + ahead * inv;
    if (t > 1.0f) t = 1.0f;
    Vec3f aim;
    spline->GetValueOnTrack(t, aim);
    command.Pos = node->GetWorldMatrix() * aim;
    // The clamp above makes t exactly 1 at the end, and only then is a positive precision used.
    if (t < 1.0f) {
        command.Precision = -10.0f;
    } else {
        const f32 p = 0.5f * ahead;
        command.Precision = p < 0.1f ? 0.1f : (p > 1.0f ? 1.0f : p);
    }
    if (Steer(c, pad, command)) {
        // The record is overwritten below: nothing of it is read after.
        PCom_Z next;
        // The default command is fetched into a local record before the stack is reset, then added
        // to the emptied stack. Without one, nothing is added.
        const bool has = gGuardHooks.GetDefaultCommand && gGuardHooks.GetDefaultCommand(c->FastAgent, next);
        c->ResetCommandStack();
        if (has) c->PCom_AddCommand(true, next);
    }
    return false;
}

// ---- row 23: the swatter ----

bool Tapette(CreaturesMove_G* c, f32, PCommand_Z&, PCom_Z&) {
    // Strikes at most one creature per frame. The first one in reach by agent index decides the
    // outcome, because every case below that gets past the distance test returns.
    if (!IsEnemyAgent(c)) return false;
    if (c->CommandIsNew) c->CommandWork[2] = 0.0f;
    if (EnemyGateHolds(c) || ScriptedFrozen()) return false;
    const Vec3f at = c->FramePos;
    const u32 count = Creatures_G::GetAgentCount();
    for (u32 i = 0; i < count; ++i) {
        Creatures_G* a = Creatures_G::GetIndAgent(i);
        CreaturesMove_G* victim = a ? a->GetCreatureMove() : nullptr;
        // The swatter never strikes itself.
        if (!victim || victim == c) continue;
        const bool isPlayer = a->IsPlayer();
        const Vec3f& v = victim->TotalSpeed;
        // Creatures other than a player are struck only while they move; a player is struck
        // standing still too.
        if (!isPlayer && Abs(v.x) < 1e-6f && Abs(v.y) < 1e-6f && Abs(v.z) < 1e-6f) continue;
        const bool enemy = a->IsEnemy();
        const f32 reach = enemy ? SwatterReachEnemy : SwatterReach;
        const Vec3f pos = victim->GetCommandPosition();
        // Compares squares. At a distance of 0.25 the value is 0.0625: inside the 0.09 for an
        // enemy, outside the 0.04 for the others.
        if (!((at - pos).GetNorm2() < reach * reach)) continue;
        if (enemy) {
            // An enemy exempt from the swatter also ends the search, so creatures later in the
            // list are not tested in this frame.
            if (ScriptedSettings(a).NoTapetteImpact) return false;
            victim->EventFlags |= SWATTER_EVENT_STRUCK;
            victim->ForceCurrentState(IMPACTENEMIES);
            // The swatter gets its own event bit and the same impact state as its victim, unlike
            // the strike on a player or friend below.
            c->EventFlags |= SWATTER_EVENT_STICK;
            c->ForceCurrentState(IMPACTENEMIES);
            return false;
        }
        const bool shielded = gGuardHooks.IsCheatOn &&
                              (gGuardHooks.IsCheatOn("CHEATNODAMAGE") || gGuardHooks.IsCheatOn("CHEATSHIELDED"));
        // A shielded victim or a swatter in CARRYUSESTICK ends the frame before anything is
        // written to the victim.
        if (c->GetCurrentState() == CARRYUSESTICK || shielded) return false;
        victim->EventFlags |= SWATTER_EVENT_STRUCK;
        // A unit vector from the victim toward the swatter.
        victim->ImpactVector = Unit(at - pos);
        victim->ImpactType = SwatterImpact;
        // An attack already running is not started again while the victim stays in reach.
        if (c->GetCurrentState() != TAPETTEATTACK) c->ForceCurrentState(TAPETTEATTACK);
        return false;
    }
    return false;
}
}  // namespace AiCommand
