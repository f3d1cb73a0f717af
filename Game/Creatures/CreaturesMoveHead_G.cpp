// CreaturesMove_G: the bones turned by code after the animation has posed the skeleton: the
// player's head looking at a taller character or a guard nearby, or into a turn; a human's head
// following the player; the player's pelvis following the ground's slope, a foot kept out of it.
// The head and pelvis write through the agent's bone manipulator (restored each frame); nothing is
// allocated here.
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"

namespace {
constexpr s32 HEAD_BONE = 82;
constexpr s32 HUMAN_HEAD_BONE = 83;
constexpr s32 PELVIS_BONE = 94;
constexpr s32 FOOT_RAISE_BONE = 25;
constexpr s32 FOOT_BONES[2] = {86, 90};
constexpr f32 HEAD_TALLER_BY = 0.2f;
constexpr f32 HEAD_RANGE2 = 9.0f;
constexpr f32 HEAD_FADE_RATE = 5.0f;
// A quarter of pi, so the look into a turn stops at 45 degrees.
constexpr f32 HEAD_TURN_MAX = 0.7853982f;
constexpr f32 HEAD_CONE = 0.75f;
constexpr f32 HEAD_RATE = 15.0f;
constexpr f32 PELVIS_MIN_Y = 0.82f;
// With y fixed at 0.82, the squared horizontal part has to be this much for the normal to keep
// length 1.
constexpr f32 PELVIS_MIN_Y_REST = 0.3276f;  // 1 - 0.82^2
constexpr f32 PELVIS_FLAT_Y = 0.99f;

// Normalised only when long enough to tell a direction.
void HeadNormalize(Vec3f& v) {
    if (v.GetNorm2() > 1e-6f) v.Normalize();
}

Quat HeadUnit(Quat q) {
    q.Normalize();
    return q;
}

// A rotation limited to m radians, its axis kept.
Quat HeadLimited(Quat q, f32 m) {
    q.Maximize(m);
    return q;
}

Skel_Z* HeadSkelOf(Agent_Z* agent) {
    PlayAnim_Z* p = agent ? agent->GetAnimPlayer() : nullptr;
    return p ? p->GetSkel() : nullptr;
}

// The bone's skeleton-space rotation against its bind one (QUAT_NULL for a missing bone).
Quat HeadRelToBind(Skel_Z* skel, BoneNode_Z* bone) {
    // A missing bone yields no rotation, so callers can pass GetParent() unchecked.
    if (!skel || !bone) return QUAT_NULL;
    const s32 index = skel->GetNodeIndex(bone);
    BoneNode_Z* org = index >= 0 ? skel->GetOrgBoneNode(index) : nullptr;
    const Quat bind = org ? org->GetRotInWorld() : QUAT_NULL;
    return HeadUnit(bone->GetRotInWorld() * -bind);
}

// The candidate test of the look-at: in front (d . F > 0) and closer than 3 horizontally.
bool HeadInView(const Vec3f& other, const Vec3f& from, const Vec3f& front) {
    Vec3f d = other - from;
    // With the height dropped, only the horizontal part of front counts. A node straight above or
    // below gives a product of 0 and is refused.
    d.y = 0.0f;
    return d * front > 0.0f && d.GetNorm2() < HEAD_RANGE2;
}

// Step 5 of the head turns: current moves toward w at most 15 rad/s, then is blended.
void HeadFollow(f32 dt, const Vec3f& w, Vec3f& current) {
    // At dt = 1/60 the step is at most 0.25 rad; x is then about 0.25 and b about 0.22, so current
    // covers roughly a fifth of that step. The linear blend shortens the vector, which is why both
    // callers normalise current afterwards.
    Vec3f n = HeadLimited(Quat(current, w), HEAD_RATE * dt) * current;
    HeadNormalize(n);
    const f32 x = dt * 45.45454f / 3.0f;
    f32 b = x * 0.5f > 1.0f ? 1.0f : x * (1.0f - x * 0.5f);
    if (b > 1.0f) b = 1.0f;
    current += (n - current) * b;
}
}  // namespace

CreaturesBoneManip* CreaturesMove_G::GetBoneManip() {
    UpdateFastPtrs();
    // Null when there is no agent or its manipulator is of another type; callers test the result
    // before writing a bone.
    return FastAgent ? dynamic_cast<CreaturesBoneManip*>(FastAgent->BoneManip.GetPtr()) : nullptr;
}

// Runs one of two modes per frame. A look-at, or its fade, goes through TurnHeadTowards and
// returns early; otherwise the head leans into the stick's turn. HeadFlag links them: the turn
// mode sets it, so the next look-at starts from the animated head direction.
void CreaturesMove_G::OrientHead(f32 dt) {
    const bool player = IsPlayerKnown ? IsPlayer : GetIsPlayerFlag();
    if (!player) return;
    UpdateFastPtrs();
    Node_Z* node = FastNode;
    if (!FastAgent || !node) return;
    // This state refuses new targets and eases the turn angle to 0, but a look-at already running
    // still fades out.
    const bool headFree = StateHasFlag(CurrentState, STATE_FLAG_HEAD_FREE);
    // 1. The look-at target.
    Node_Z* target = nullptr;
    if (!headFree) {
        const Vec3f front = node->GetRotInWorld() * VEC3F_FRONT;
        const f32 mine = FastAgent->GetPersoHeight();
        for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) {
            Creatures_G* c = Creatures_G::GetIndAgent(i);
            if (!c || c == FastAgent) continue;
            Node_Z* n = static_cast<Node_Z*>(c->GetNode());
            if (!n || !(c->GetPersoHeight() > mine + HEAD_TALLER_BY)) continue;
            // No distances are compared: the last match in the list wins, and a matching guard
            // below replaces a creature.
            if (HeadInView(n->GetWorldTranslation(), FramePos, front)) target = n;
        }
        // Both hooks must be set; otherwise the guard loop runs zero times.
        const s32 guards = gCreatureExtrasHooks.GetGuardCount && gCreatureExtrasHooks.GetGuardNode
                               ? gCreatureExtrasHooks.GetGuardCount()
                               : 0;
        for (s32 i = 0; i < guards; ++i) {
            Node_Z* n = gCreatureExtrasHooks.GetGuardNode(i);
            if (n && HeadInView(n->GetWorldTranslation(), FramePos, front)) target = n;
        }
    }
    // 2. The look-at, or its fading out.
    if (target || HeadValue > 0.0f) {
        f32 weight;
        bool returning = false;
        if (target) {
            HeadValue = 1.0f;
            // On the first frame the weight is 0 while TurnHeadTowards seeds HeadTarget; it then
            // clears HeadFlag, so the next frame has full weight. The weight must be read before
            // that call.
            weight = HeadFlag ? 0.0f : 1.0f;
            HeadVec = target->GetWorldTranslation() - FramePos;
            HeadVec.y = 0.0f;
            HeadNormalize(HeadVec);
        } else {
            // From 1 at 5 per second, the fade lasts about 0.2 s.
            HeadValue -= HEAD_FADE_RATE * dt;
            weight = HeadValue;
            returning = true;
        }
        TurnHeadTowards(dt, HeadFlag, HeadVec, HeadTarget, node, returning, weight);
        // HeadWork is not eased during a look-at, so the turn mode resumes from the angle it last
        // had.
        return;
    }
    // 3. The look into the turn.
    HeadFlag = true;
    Vec3f f = node->GetRotInWorld() * VEC3F_FRONT;
    f.y = 0.0f;
    HeadNormalize(f);
    const f32 vx = InputDirection.x, vz = InputDirection.z;
    const f32 len = Sqrt(vx * vx + vz * vz);
    f32 a = 0.0f;
    if (len > 0.5f && !headFree) {
        // f has unit length but the stick vector may not, hence the division by len.
        f32 dot = (f.x * vx + f.z * vz) / len;
        if (dot < 0.99f) {
            // Rounding can push the product just below -1, outside the arc cosine's domain. The
            // upper end is already excluded by the 0.99 test, which also ignores turns under about
            // 8 degrees.
            if (dot < -1.0f) dot = -1.0f;
            // The head turns half as far again as the stick asks: 20 degrees gives 30, and from 30
            // degrees on the limit of 45 holds.
            f32 turn = 1.5f * O_ACos(dot);
            if (turn > HEAD_TURN_MAX) turn = HEAD_TURN_MAX;
            // The sign tells the side. With f = (0, 0, 1) and input (1, 0, 0) the cross term is
            // -1, so a is -0.785; the minus in the Quat below turns it back.
            a = (f.x * vz - f.z * vx >= 0.0f ? 1.0f : -1.0f) * turn;
        }
    }
    // Snaps when close; otherwise the easing depends on elapsed time, not frame count. A step of
    // 0.033 s closes about 41% of the gap, and one of 0.066 s about 65%, the same as two short
    // ones.
    if (std::fabs(a - HeadWork) < 1e-6f) HeadWork = a;
    else HeadWork += (a - HeadWork) * static_cast<f32>(1.0 - 1.0 / std::pow(1.7, static_cast<double>(dt) / 0.033));
    if (CreaturesBoneManip* manip = GetBoneManip()) manip->ChangeBoneRotation(HEAD_BONE, Quat(-HeadWork, VEC3F_UP), 1.0f);
}

void CreaturesMove_G::TurnHeadTowards(f32 dt, bool& seed, const Vec3f& wanted, Vec3f& current, Node_Z* node,
                                      bool returning, f32 weight) {
    // 1.
    Agent_Z* agent = node ? static_cast<Agent_Z*>(node->GetAgent().GetPtr()) : nullptr;
    Skel_Z* skel = HeadSkelOf(agent);
    BoneNode_Z* head = skel ? skel->GetBoneNode(HEAD_BONE) : nullptr;
    // Returning here leaves seed set, so the start is still pending once a head bone exists.
    if (!head) return;
    // 2.
    const Quat n = HeadUnit(node->GetRotInWorld());
    const Quat dp = HeadRelToBind(skel, head->GetParent());
    const Quat dh = HeadRelToBind(skel, head);
    const Quat l0 = GetBoneOrgRotLocal(HEAD_BONE);
    // 3.
    const Quat a = n * dp;
    const Quat h = n * dh;
    const Vec3f headFront = h * VEC3F_FRONT;
    // 4. The wanted direction, within 0.75 rad of the parent's front.
    Vec3f w = returning ? headFront : wanted;
    Vec3f l = -a * w;
    // A target 90 degrees to the side is looked at only 0.75 rad, about 43 degrees, off the
    // parent's front.
    l = HeadLimited(Quat(VEC3F_FRONT, l), HEAD_CONE) * VEC3F_FRONT;
    w = a * l;
    HeadNormalize(w);
    // 5.
    if (seed) current = headFront;
    else HeadFollow(dt, w, current);
    // 6.
    HeadNormalize(current);
    // A second limit, around the animated head direction this time, since the animation may itself
    // hold the head away from the parent's front.
    current = HeadLimited(Quat(headFront, current), HEAD_CONE) * headFront;
    // 7.
    const Quat r(-a * headFront, -a * current);
    const Quat q = r * l0;
    if (CreaturesBoneManip* manip = GetBoneManip()) manip->ChangeBoneRotation(HEAD_BONE, q, weight);
    // 8.
    seed = false;
}

// Follows the same steps as TurnHeadTowards, but writes the head bone directly instead of going
// through the manipulator, and has no weight.
void CreaturesMove_G::TurnHeadTowardsPlayer(f32 dt, bool& seed, Vec3f& current, Node_Z* node, bool returning) {
    // Counted before the early returns, so calls that turn nothing are included.
    ++HeadTurnCalls;
    LastHeadTurnReturning = returning;
    // 1.
    Agent_Z* agent = node ? static_cast<Agent_Z*>(node->GetAgent().GetPtr()) : nullptr;
    if (!agent) return;
    Game_Z* game = static_cast<Game_Z*>(agent->GetGame());
    LodMove_Z* first = game && game->PlayerMoves.GetSize() > 0 ? static_cast<LodMove_Z*>(game->PlayerMoves[0]) : nullptr;
    Skel_Z* skel = HeadSkelOf(agent);
    BoneNode_Z* head = skel ? skel->GetBoneNode(HUMAN_HEAD_BONE) : nullptr;
    if (!first || !head) return;
    Node_Z* playerNode = first->GetNode(0);
    // 2.
    const Quat n = HeadUnit(node->GetRotInWorld());
    // Here the parent's full rotation is used, without removing the bind pose.
    const Quat a = HeadUnit(n * (head->GetParent() ? head->GetParent()->GetRotInWorld() : QUAT_NULL));
    const Quat h = HeadUnit(n * head->GetRotInWorld());
    const Quat r = HeadUnit(*head->GetRotation());
    const Vec3f headFront = h * VEC3F_FRONT;
    // The bone's position is in skeleton space; the node's matrix brings it to the world.
    const Vec3f headPos = node->GetWorldMatrix() * head->GetWorldTranslation();
    // 3.
    Vec3f w = headFront;
    if (!returning) {
        // The height difference is kept, so the head also tilts up or down toward the player.
        w = (playerNode ? playerNode->GetWorldTranslation() : first->GetPos(0)) - headPos;
        HeadNormalize(w);
    }
    // 4.
    Vec3f l = -a * w;
    l = HeadLimited(Quat(VEC3F_FRONT, l), HEAD_CONE) * VEC3F_FRONT;
    w = a * l;
    HeadNormalize(w);
    // 5.
    if (seed) current = headFront;
    else HeadFollow(dt, w, current);
    HeadNormalize(current);
    // 6.
    current = HeadLimited(Quat(headFront, current), HEAD_CONE) * headFront;
    const Vec3f u = HeadLimited(Quat(VEC3F_FRONT, -a * current), HEAD_CONE) * VEC3F_FRONT;
    current = a * u;
    // 7. Damping.
    Quat k = HeadLimited(-r, 0.2f);
    k *= dt;
    // s brings the bone's present front onto u, both in the parent's frame.
    const Quat s(r * VEC3F_FRONT, u);
    head->SetRotation(HeadUnit(s * k * r));
    skel->Update(head, false);
    // 8.
    seed = false;
}

void CreaturesMove_G::OrientPelvisFromGround(f32 dt) {
    const bool player = IsPlayerKnown ? IsPlayer : GetIsPlayerFlag();
    if (!player) return;
    UpdateFastPtrs();
    // 1. A steep normal is used at y 0.82; one with no horizontal part (the ground above the
    // creature) has no slope to follow: world up.
    Vec3f n = GroundNormalBelow;
    if (n.y < PELVIS_MIN_Y) {
        const f32 h2 = n.x * n.x + n.z * n.z;
        if (h2 > 1e-12f) {
            // Keeps the slope's heading and restores unit length: (0.8, 0.6, 0) gives f of about
            // 0.716 and becomes (0.572, 0.82, 0). The tilt thus stays within about 35 degrees.
            const f32 f = Sqrt(PELVIS_MIN_Y_REST / h2);
            n = Vec3f(n.x * f, PELVIS_MIN_Y, n.z * f);
        } else {
            n = VEC3F_UP;
        }
    }
    PlayAnim_Z* anim = FastAgent ? FastAgent->GetAnimPlayer() : nullptr;
    // Passed on even on flat ground or in the air, before the tests that may end the method.
    if (anim) anim->SetVColGroundNormal(n);
    // 2.
    if (n.y < PELVIS_FLAT_Y && StateHasFlag(CurrentState, STATE_FLAG_GROUND)) {
        // The tilt takes 0.25 s to come in fully and 0.5 s to go; a jump state drops it at once.
        PelvisWork += 4.0f * dt;
        if (PelvisWork > 1.0f) PelvisWork = 1.0f;
    } else {
        if (StateHasFlag(CurrentState, STATE_FLAG_JUMP)) PelvisWork = 0.0f;
        PelvisWork -= 2.0f * dt;
        if (PelvisWork < 0.0f) PelvisWork = 0.0f;
    }
    // 3.
    CreaturesBoneManip* manip = GetBoneManip();
    // The exact comparison with 0 works because the clamp above stores exactly 0.
    if (PelvisWork == 0.0f || !manip || !manip->GetBoneInfo(PELVIS_BONE) || !FastNode) return;
    // 4.
    const Vec3f ns = -FastNode->GetRotInWorld() * n;
    manip->ChangeBoneRotation(PELVIS_BONE, Quat(VEC3F_UP, ns), PelvisWork);
    // 5. The foot correction.
    Skel_Z* skel = anim ? anim->GetSkel() : nullptr;
    BoneNode_Z* raise = skel ? skel->GetBoneNode(FOOT_RAISE_BONE) : nullptr;
    if (!raise || !skel->GetBoneNode(FOOT_BONES[0]) || !skel->GetBoneNode(FOOT_BONES[1])) return;
    for (const s32 id : FOOT_BONES) {
        BoneNode_Z* foot = skel->GetBoneNode(id);
        BoneNode_Z* org = skel->GetOrgBoneNode(id);
        const f32 bindHeight = org ? org->GetTranslation()->y : 0.0f;
        const Vec3f d = foot->GetWorldTranslation() - VEC3F_UP * bindHeight;
        // Signed distance from the ground plane through the skeleton's origin, after taking off
        // the foot's bind height; negative means below it.
        const f32 sink = d * ns;
        if (sink < 0.0f) {
            // sink is negative, so subtracting lifts the bone along the normal: -0.1 at weight 0.5
            // raises it by 0.05.
            raise->SetFromWorldTrans(raise->GetWorldTranslation() - ns * (PelvisWork * sink));
            // Done inside the loop so that the second foot is measured on the updated skeleton.
            skel->Update(raise, true);
        }
    }
}
