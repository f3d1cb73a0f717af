// IT_BallWalkMove_G: the walking ball's mover: its start, the rider's hand-over, the turbo, the
// frame step with the ridden physics, the ground probe and the contacts.
#include "Game/Items/IT_BallWalkMove_G.h"

#include <algorithm>
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Items/IT_BallWalk_G.h"

namespace {
// Fall acceleration of a ball nobody walks on; a ridden ball takes its gravity from P(191)
// instead.
constexpr f32 BallMoveFreeGravity = 10.0f;
constexpr f32 BallMoveTurboPush = 15.0f;
// A turbo lasts 1.3 s, so the push acts for its first 0.3 s only, worth about 15 x 0.3 = 4.5 of
// speed before drag. The last second is a pause, because SetTurbo refuses while time is left.
constexpr f32 BallMoveTurboPushing = 1.0f;  // the turbo pushes while more than this is left
constexpr f32 BallMoveRestitution = 0.9f;
// Squared, like the knock distance below: a run force shorter than 0.2 counts as none, and
// creatures are knocked within 0.15.
constexpr f32 BallMoveDeadZone2 = 0.04f;
constexpr f32 BallMoveKnock2 = 0.0225f;
constexpr f32 BallMovePeriod = 0.033f;
constexpr u32 BallMoveSoundMode = 15;
constexpr u64 BallMoveGroundInclude = (0x87E3ull << 32) | 0x2ull;

// Without the hook the game counts as one-player, which lets a released ball burst.
s32 BallMovePlayers() { return gLevelObjectHooks.PlayerCount ? gLevelObjectHooks.PlayerCount() : 1; }
bool BallMoveFrozen() { return gCommandHooks.InteractionsFrozen && gCommandHooks.InteractionsFrozen(); }
bool BallMoveIsNull(const Vec3f& v) { return std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f && std::fabs(v.z) < 1e-6f; }
}  // namespace

// Exponential approach that doesn't depend on the frame rate. With b = 1.2 a frame of 0.033 s
// covers 1 - 1/1.2 = 1/6 of the way; one frame of 0.066 s covers 0.306, the same as two short
// ones. A b closer to 1 is slower, and a dt of 0 leaves x unchanged.
void IT_BallWalkMove_G::Smooth(Vec3f& x, const Vec3f& t, f32 b, f32 dt) {
    const Vec3f d = t - x;
    if (d * d < 1e-6f) {
        x = t;
        return;
    }
    x = x + d * (1.0f - 1.0f / std::pow(b, dt / BallMovePeriod));
}

// Same curve for a number, but the snap compares the plain difference with 1e-6, not its square.
void IT_BallWalkMove_G::Smooth(f32& x, f32 t, f32 b, f32 dt) {
    if (std::fabs(t - x) < 1e-6f) {
        x = t;
        return;
    }
    x = x + (t - x) * (1.0f - 1.0f / std::pow(b, dt / BallMovePeriod));
}

void IT_BallWalkMove_G::Start() {
    Rider = LodMove_ZHdl();
    EffVel = VEC3F_NULL;
    WallHit = LandingHit = GroundHit = OnGround = false;
    WallNormal = VEC3F_NULL;
    ProbeDir = VEC3F_DOWN;
    ProbedNormal = GroundNormal = VEC3F_UP;
    TurboDir = VEC3F_NULL;
    TurboTime = BrakeTime = GlideTime = BoostTime = StunTime = 0.0f;
    // The unrotated value also means "not rolled yet": Update looks for it before taking over the
    // bone's own rotation.
    RollRot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    Radius = BALL_START_RADIUS;
    Push = SmoothedPush = VEC3F_NULL;
    ReleaseMarker = -1.0f;
    RollVolume = 0.0f;
    EnableFlag(BALL_FLAG_MOVING);
}

void IT_BallWalkMove_G::Init() {
    LodMove_Z::Init();
    Start();
}

void IT_BallWalkMove_G::Reset() {
    LodMove_Z::Reset();
    Start();
}

// The cast is unchecked, so Rider may hold nothing but the handle of a CreaturesMove_G, as
// SetCreature stores it.
CreaturesMove_G* IT_BallWalkMove_G::GetRider() const {
    return static_cast<CreaturesMove_G*>(static_cast<LodMove_Z*>(Rider));
}

f32 IT_BallWalkMove_G::P(s32 k) {
    CreaturesMove_G* r = GetRider();
    return r ? r->GetParameter(k) : 0.0f;
}

void IT_BallWalkMove_G::SetCreature(CreaturesMove_G* rider) {
    Rider = rider ? LodMove_ZHdl(rider->GetHandle()) : LodMove_ZHdl();
    IT_BallWalk_G* ball = dynamic_cast<IT_BallWalk_G*>(GetAgentPtr());
    if (ball) {
        ItemPromptSetDisabled(ball->Prompt, true);
        ball->EnableScriptFlag(BALLWALK_KEEP_AWAKE);
    }
    // Drops a pending release, otherwise the next Update would treat the newly taken ball as just
    // left and burst it in a one-player game.
    ReleaseMarker = -1.0f;
    EnableFlag(BALL_FLAG_RIDDEN);
    ++SetCreatures;
    // The flag is cleared and remembered only if it was set. A ball that was already out of the
    // collisions therefore stays out when its rider leaves.
    if (SinglePlayer && BallMovePlayers() <= 1)
        if (Node_Z* n = GetNode(0); n && (n->GetFlag() & NODE_COLLIDES)) {
            n->DisableFlag(NODE_COLLIDES);
            NodeCollisionOff = true;
        }
    Activate();
}

void IT_BallWalkMove_G::UnSetCreature() {
    Rider = LodMove_ZHdl();
    // An empty IgnoredNode also lets CanLand link the next creature that comes close.
    IgnoredNode = Node_ZHdl();
    SmoothedPush = VEC3F_NULL;
    DisableFlag(BALL_FLAG_RIDDEN);
    ++UnSetCreatures;
    if (Agent_Z* a = GetAgentPtr()) a->StopSound(BALL_ROLL_SOUND, nullptr);
    // The node collides again only when the rider's hand-over took it out.
    if (NodeCollisionOff)
        if (Node_Z* n = GetNode(0)) n->EnableFlag(NODE_COLLIDES);
    NodeCollisionOff = false;
    // The burst is left to the next Update, which sees a positive marker, resets it to -1 and
    // calls Explode when there is at most one player.
    ReleaseMarker = BALL_LAND_DELAY;
}

void IT_BallWalkMove_G::SetTurbo() {
    CreaturesMove_G* rider = GetRider();
    // OnGround is the contact saved by the last Update, since GroundHit is cleared at the end of
    // that step.
    if (!rider || !TurboAllowed || !OnGround || TurboTime > 0.0f) return;
    rider->UpdateFastPtrs();
    // The direction is taken once here, so turning the rider during the turbo doesn't bend the
    // push. The fast pointers are refreshed first because FastNode is read from them.
    TurboDir = rider->FastNode ? rider->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT;
    TurboTime = BALL_TURBO_TIME;
    ++Turbos;
}

// Adds an upright half radius and a leaning one of equal length. At rest the sum is Radius
// straight up, 0.265 at the start size. With a smoothed push of 10 at full lean, (0.1, 0.1325) is
// shortened to (0.08, 0.106), so the rider stands 0.08 to the side and 0.238 high.
Vec3f IT_BallWalkMove_G::GetTop() {
    // The lean grows with the rolling speed and is complete from 1/3 upward, so pushing a ball
    // that doesn't move leaves the rider upright.
    const f32 k = std::clamp(HorizontalSpeed * 3.0f, 0.0f, 1.0f);
    const f32 half = 0.5f * Radius;
    Vec3f lean = SmoothedPush * (k * 0.01f) + VEC3F_UP * half;
    const f32 l = std::sqrt(lean * lean);
    if (l > half && l > 0.0f) lean = lean * (half / l);
    return GetPos(0) + VEC3F_UP * half + lean;
}

// Works through ProbedNormal and ProbeDir as much as through its result, which RiddenStep ignores.
// The probe direction follows the surface found, so a ball on a slope is probed into the slope
// rather than straight down.
bool IT_BallWalkMove_G::GetNormGround(f32 dt) {
    const Vec3f d = ProbeDir;
    const Vec3f p = GetPos(0);
    // Starting a little behind the ball's position keeps a surface exactly at that position within
    // the cast.
    const Vec3f from = p - d * 0.2f;
    Node_Z* n = GetNode(0);
    Agent_Z* a = GetAgentPtr();
    Game_Z* g = a ? static_cast<Game_Z*>(a->GetGame()) : nullptr;
    World_Z* w = g ? static_cast<World_Z*>(g->World) : nullptr;
    bool hit = false;
    ColLineResult_Z r;
    if (w) {
        // The ball's own node and its rider's are out of the cast.
        const bool had = n && (n->GetFlag() & NODE_COLLIDES);
        Node_Z* linked = IgnoredNode;
        const bool linkedHad = linked && (linked->GetFlag() & NODE_COLLIDES);
        // Each flag is cleared only if it was set and put back right after the cast. An early
        // return between these lines would leave a node out of the collisions.
        if (had) n->DisableFlag(NODE_COLLIDES);
        if (linkedHad) linked->DisableFlag(NODE_COLLIDES);
        hit = w->GetCollisionLines(Segment_Z(from, from + d), r, BallMoveGroundInclude, 0) && r.Hit;
        if (had) n->EnableFlag(NODE_COLLIDES);
        if (linkedHad) linked->EnableFlag(NODE_COLLIDES);
    }
    if (hit) {
        ProbedNormal = Vec3f(r.Normal);
        // Too steep to be ground: the probe turns back towards straight down, but ProbedNormal
        // keeps the steep normal.
        if (ProbedNormal.y < 0.1f) {
            Smooth(ProbeDir, VEC3F_DOWN, 1.05f, dt);
            return false;
        }
        ProbeDir = ProbedNormal * -1.0f;
        return true;
    }
    // Nothing was hit, or there is no world: both directions drift back to level ground, about 5%
    // of the way per 0.033 s, so a short gap doesn't make the ball's ground jump.
    Smooth(ProbeDir, VEC3F_DOWN, 1.05f, dt);
    Smooth(ProbedNormal, VEC3F_UP, 1.05f, dt);
    return false;
}

// Runs before the move pass, on the contacts that pass left last time. The order matters: the
// bounces change the speed first, then the drag is computed from the bounced speed, and last the
// part going into the ground is removed.
void IT_BallWalkMove_G::RiddenStep(f32 dt) {
    CreaturesMove_G* rider = GetRider();
    if (!rider) return;
    GetNormGround(dt);
    Vec3f v = Speed;
    Agent_Z* a = GetAgentPtr();
    if (WallHit) {
        // Measured before the bounce, so the impact volume follows the incoming speed: 0.5 at a
        // speed of 1, full from 2.
        const f32 h2 = v.x * v.x + v.z * v.z;
        const f32 vn = v * WallNormal;
        // Mirrors the speed at the wall: with v = (3, 0, 0) and normal (-1, 0, 0), vn is -3 and v
        // becomes (-3, 0, 0), which P(196) then scales. A ball already moving away isn't turned
        // back.
        if (vn < 0.0f) v = v - WallNormal * (2.0f * vn);
        v = v * P(196);
        if (a && !a->GetSoundIsPlaying(BALL_IMPACT_SOUND) && h2 > 0.1f) {
            a->SetSound(BALL_IMPACT_SOUND, BallMoveSoundMode);
            a->SetSoundVolumeFactor(BALL_IMPACT_SOUND, std::min(0.5f * std::sqrt(h2), 1.0f));
        }
    }
    // Slow touchdowns don't bounce or sound; the fall must be faster than 0.2.
    if (LandingHit && v.y < -0.2f) {
        if (a && !a->GetSoundIsPlaying(BALL_IMPACT_SOUND)) {
            a->SetSound(BALL_IMPACT_SOUND, BallMoveSoundMode);
            a->SetSoundVolumeFactor(BALL_IMPACT_SOUND, std::min(std::fabs(v.y), 1.0f));
        }
        const f32 vn = v * GroundNormal;
        if (vn < 0.0f) v = v - GroundNormal * (2.0f * vn);
        v = v * P(197);
    }
    Node_Z* n = GetNode(0);
    Vec3f front = n ? n->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT;
    front.y = 0.0f;
    // A front pointing straight up or down has no horizontal part, and normalizing it would divide
    // by zero.
    if (front.x * front.x + front.z * front.z > 1e-6f) front.Normalize();
    const Vec3f side(front.z, 0.0f, -front.x);
    Vec3f f = rider->RunForce;
    // A ball that touches a wall without touching the ground gets no push, so the rider can't
    // press it along the wall in the air.
    if (f * f < BallMoveDeadZone2 || (WallHit && !GroundHit)) f = VEC3F_NULL;
    // The run force is split along and across the ball's front so that each part has its own
    // strength, P(194) and P(195).
    Push = front * ((f * front) * P(194)) + side * ((f * side) * P(195));
    // Tilts the flat push onto the slope. The rising part is then cut: uphill only the horizontal
    // part remains, while downhill the push keeps its downward part.
    Push = Quat(VEC3F_UP, GroundNormal) * Push;
    if (Push.y > 0.0f) Push.y = 0.0f;
    // Drag has a part growing with the square of the speed, P(192), and a part proportional to it,
    // P(193); together they limit the top speed.
    Vec3f drag = v * (std::sqrt(v * v) * P(192) + P(193));
    if (BrakeTime > 0.0f) drag = drag * P(202);
    // Boost and glide multiply when both run, and a stun cancels the push whatever they are.
    // Gravity, drag and the turbo stay outside this factor and act on a stunned ball too.
    const f32 factor = (StunTime > 0.0f ? 0.0f : 1.0f) * (BoostTime > 0.0f ? P(204) : 1.0f) * (GlideTime > 0.0f ? P(200) : 1.0f);
    Vec3f acc = VEC3F_DOWN * P(191) - drag + Push * factor;
    if (TurboTime > BallMoveTurboPushing) acc = acc + TurboDir * BallMoveTurboPush;
    Speed = v + acc * dt;
    const f32 sn = Speed * GroundNormal;
    // On the ground the speed into it is dropped, so gravity doesn't pile up while rolling: (2,
    // -1, 0) on level ground becomes (2, 0, 0). A landing frame is left to the bounce above.
    if (sn < 0.0f && GroundHit && !LandingHit) Speed = Speed - GroundNormal * sn;
    Smooth(SmoothedPush, Vec3f(Push.x, 0.0f, Push.z), 1.2f, dt);
    rider->UpdateFastPtrs();
    // Noted after this frame's probe, so it takes effect in the next one.
    if (rider->FastNode) IgnoredNode = Node_ZHdl(rider->FastNode->GetHandle());
}

void IT_BallWalkMove_G::Update(f32 dt) {
    LodMove_Z::Update(dt);
    for (f32* t : {&TurboTime, &BrakeTime, &GlideTime, &BoostTime, &StunTime})
        if (*t > 0.0f) *t -= dt;
    IT_BallWalk_G* ball = dynamic_cast<IT_BallWalk_G*>(GetAgentPtr());
    CreaturesMove_G* rider = GetRider();
    // One frame's work: keeping the agent awake here lasts until the next step, which finds no
    // rider and lets it sleep again.
    if (ReleaseMarker > 0.0f) {
        if (ball) ball->EnableScriptFlag(BALLWALK_KEEP_AWAKE);
        ReleaseMarker = -1.0f;
        if (BallMovePlayers() <= 1 && ball) ball->Explode();
    } else if (!rider && ball) {
        ball->DisableScriptFlag(BALLWALK_KEEP_AWAKE);
    }
    if (Kinematic) {
    } else if (BallMoveFrozen()) {
        Speed = VEC3F_NULL;
    } else if (rider && rider->GetCurrentState() == BALLWALKING) {
        RiddenStep(dt);
    } else {
        // A free ball gathers fall speed until it touches the ground, then stops dead, including
        // sideways.
        if (!GroundHit)
            Speed = Speed + VEC3F_DOWN * (BallMoveFreeGravity * dt);
        else
            Speed = VEC3F_NULL;
        ProbeDir = VEC3F_DOWN;
        // A ball that has not rolled yet starts from its bone's own turn (a ball placed turned
        // keeps its look).
        if (BoneNode_Z* bone = GetRollBone()) {
            const Quat& q = RollRot;
            if (q.x * q.x + q.y * q.y + q.z * q.z + (q.w - 1.0f) * (q.w - 1.0f) < 1e-12f) RollRot = *bone->GetRotation();
        }
        Push = SmoothedPush = VEC3F_NULL;
    }
    // Comes after all branches, so it also stops a scripted ball whose moving flag is off.
    if (!HasFlag(BALL_FLAG_MOVING)) Speed = VEC3F_NULL;
    f32 target = 0.0f;
    if (GroundHit && !BallMoveIsNull(Speed) && !Kinematic) {
        const Vec3f q = GetPos(0);
        for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
            Creatures_G* cr = Creatures_G::GetIndAgent(i);
            Node_Z* cn = cr ? static_cast<Node_Z*>(cr->GetNode()) : nullptr;
            CreaturesMove_G* cm = cr ? cr->GetCreatureMove() : nullptr;
            if (!cn || !cm || cm == rider || !cr->HasBallImpactable() || (cn->GetFlag() & NODE_HIDDEN)) continue;
            const Vec3f d = cn->GetWorldTranslation() - q;
            const f32 d2 = d * d;
            // The lower limit keeps the division below away from zero. A creature 0.1 away gives
            // d2 = 0.01 and is knocked, with a vector of length 1 pointing from the ball to it.
            if (!(d2 > 1e-6f && d2 < BallMoveKnock2)) continue;
            cm->EventFlags |= BALL_IMPACT_BIT;
            cm->ImpactVector = d / std::sqrt(d2);
            cm->ImpactType = 1;
        }
        const f32 h2 = Speed.x * Speed.x + Speed.z * Speed.z;
        // Volume grows with the square of the speed: 0.5 at a speed of 1, full from about 1.41. In
        // the air the target stays 0 and the sound fades out.
        if (h2 > 1e-6f) target = std::min(0.5f * h2, 1.0f);
    }
    Smooth(RollVolume, target, 1.2f, dt);
    if (Agent_Z* a = GetAgentPtr()) {
        if (!rider) {
            a->StopSound(BALL_ROLL_SOUND, nullptr);
        } else if (RollVolume > 1e-6f) {
            a->SetSound(BALL_ROLL_SOUND, BallMoveSoundMode);
            a->SetSoundVolumeFactor(BALL_ROLL_SOUND, RollVolume);
        }
    }
    // A scripted ball stands on its path.
    OnGround = GroundHit || Kinematic;
    // The contacts are used up here, after their last reader; the move pass sets them afresh.
    // Clearing them earlier would hide the ground from the physics and the sound above.
    WallHit = LandingHit = GroundHit = false;
    // A scripted ball is outside the game's move pass: it moves by its velocity here and its rider
    // stands on its new top. Every other ball is moved and collided by the move pass, whose
    // collision step below rolls it and places its rider.
    if (!Kinematic) return;
    if (Speed * Speed > 0.0f) {
        SetPos(GetPos(0) + Speed * dt, 0);
        if (Node_Z* n = GetNode(0)) n->Update();
    }
    if (rider) rider->SetMyFuturePos(GetTop(), true);
}

BoneNode_Z* IT_BallWalkMove_G::GetRollBone() {
    Agent_Z* a = GetAgentPtr();
    PlayAnim_Z* play = a ? a->GetAnimPlayer() : nullptr;
    Skel_Z* skel = play ? play->GetSkel() : nullptr;
    // Bone 16 exists only in a skeleton of at least 17 nodes.
    return skel && skel->GetNbNodes() > BALL_ROLL_BONE ? skel->GetBoneNode(BALL_ROLL_BONE) : nullptr;
}

void IT_BallWalkMove_G::Update(SeadZone_Z&, const Vec3f& oldPos, const Vec3f& newPos, const Vec3f& frontPos, f32 dt,
                               s32 index) {
    LodMove_Z::Update(oldPos, newPos, frontPos, dt, index);
    // The measured velocity: a frame of no time measures nothing rather than dividing by it.
    if (dt > 0.0f) Smooth(EffVel, (newPos - oldPos) / dt, 1.2f, dt);
    // Follows the probe by about 9% per 0.033 s, which softens edges between slopes for the push
    // and bounces of RiddenStep.
    Smooth(GroundNormal, ProbedNormal, 1.1f, dt);
    Node_Z* n = GetNode(0);
    if (n) n->Update();
    // The roll: about the axis across the velocity, by the distance covered over the radius.
    Vec3f axis = VEC3F_UP ^ Speed;
    if (axis * axis > 1e-6f) axis.Normalize();
    const f32 h = std::sqrt(EffVel.x * EffVel.x + EffVel.z * EffVel.z);
    HorizontalSpeed = h < 0.01f ? 0.0f : h;
    // At a speed of 1 and a radius of 0.265, a frame of 0.033 s turns the ball by 0.125 radians,
    // about 7 degrees.
    const f32 angle = Radius > 0.0f ? dt * HorizontalSpeed / Radius : 0.0f;
    // The new turn goes on the left because its axis is in world space. Normalizing afterwards
    // stops rounding errors from building up over many frames.
    RollRot = Quat(angle, axis) * RollRot;
    RollRot.Normalize();
    // The rolling bone shows the roll in world space, whatever way the ball's node faces.
    if (BoneNode_Z* bone = GetRollBone()) {
        const Quat nodeRot = n ? n->GetRotInWorld() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
        // Undoes the node's rotation first, so that node and bone together show exactly RollRot.
        bone->SetRotation(-nodeRot * RollRot);
        // These pointers need no test: GetRollBone went through the same chain to find the bone.
        GetAgentPtr()->GetAnimPlayer()->GetSkel()->Update(bone, false);
    }
    // The rider on top, leaning into the push.
    CreaturesMove_G* rider = GetRider();
    if (rider && rider->GetCurrentState() == BALLWALKING && rider->GetIsPlayerFlag()) rider->SetMyFuturePos(GetTop(), true);
}

bool IT_BallWalkMove_G::UpdateCollisionLineFlag(const ColLineResult_Z& r, const Vec3f& pos, s32 index) {
    LodMove_Z::UpdateCollisionLineFlag(r, pos, index);
    // A landing needs a ball that was in the air last frame and a nearly level surface, within
    // about 18 degrees.
    if (!OnGround && Vec3f(r.Normal) * VEC3F_DOWN < -0.95f) LandingHit = true;
    GroundHit = true;
    return true;
}

// Sorts a contact into another ball, a wall or neither. Ball contacts return early, so they never
// count as walls.
bool IT_BallWalkMove_G::UpdateCollisionSphereFlag(const ColSphereResult_Z& r, const Vec3f& pos) {
    ObjectMove_Z::UpdateCollisionSphereFlag(r, pos);
    const Vec3f c = pos + VEC3F_UP * (Radius / 2.0f);
    Vec3f n = r.Pos - c;
    if (n * n > 1e-6f) n.Normalize();
    Agent_Z* other = r.Node ? static_cast<Agent_Z*>(r.Node->GetAgent()) : nullptr;
    if (other && other->HasFlag(IT_BALLWALK_AGENT_FLAG_SLIDE)) {
        if (IT_BallWalk_G* b = dynamic_cast<IT_BallWalk_G*>(other))
            if (IT_BallWalkMove_G* m = b->GetBallMove(); m && m != this) UpdateCollisionBallWalk(m, pos, n);
        return true;
    }
    // A wall is a surface more than about 60 degrees away from facing the probe, and the ball must
    // be moving towards the contact. The stored normal points back at the ball, which the bounce
    // in RiddenStep relies on.
    if (std::fabs(ProbeDir * r.Normal) <= 0.5f && Speed * n > 0.0f) {
        WallHit = true;
        WallNormal = n * -1.0f;
    }
    return true;
}

void IT_BallWalkMove_G::UpdateCollisionBallWalk(IT_BallWalkMove_G* other, const Vec3f& p, const Vec3f& n) {
    if (!other || !GetRider()) return;
    const Vec3f r1 = p - GetPos(0);
    const Vec3f r2 = p - other->GetPos(0);
    const f32 vn = n * (Speed - other->Speed);
    // Only while they approach: the second ball's pass sees them separating and leaves them.
    if (!(vn < 0.0f)) return;
    const Vec3f c1 = r1 ^ n, c2 = r2 ^ n;
    // Impulse between two equal masses, made smaller when the contact lies off the line of n. With
    // vn = -1 and no such offset, j = 1.9 / 2 = 0.95: each ball changes by 0.95 and the relative
    // speed goes from -1 to 0.9.
    const f32 j = -(1.0f + BallMoveRestitution) * vn / (2.0f + c1 * c1 + c2 * c2);
    Speed = Speed + n * j;
    other->Speed = other->Speed - n * j;
    // Each stun length comes from that ball's own rider; an empty ball is pushed without stunning
    // anyone.
    if (other->GetRider()) {
        StunTime = P(205);
        other->StunTime = other->P(205);
    }
}

void IT_BallWalkMove_G::UpdateSphereCollisionCollectable(SeadZone_Z& zone, const Sphere_Z& s) {
    CreaturesMove_G* r = GetRider();
    if (!r || !r->GetIsPlayerFlag()) return;
    if (gLevelObjectHooks.BallRiderCollectable) gLevelObjectHooks.BallRiderCollectable(r, zone, s);
}
