// CreaturesGroupMove_G: the group steering. Four velocity steps (one per kind) produce Velocity;
// the two placement operations turn the node smoothly toward the travel or the destination.
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Game/Characters/CreaturesGroupMove_G.h"
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"

namespace {
// The order of the arguments sets the direction of the turn: from +Z to +X the result is (0, 1,
// 0), a positive turn about the up axis.
Vec3f GroupCross(const Vec3f& a, const Vec3f& b) {
    return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
f32 GroupDot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The rotation by angle about the up axis (or the x axis) built from the half angle.
Quat GroupAxisQuat(f32 angle, bool up) {
    // The scalar part is the cosine and comes first. A quarter turn about up uses half of it, 45
    // degrees, giving (0.707, 0, 0.707, 0).
    Vec2f sc;
    O_SinCos(sc, angle * 0.5f);
    return up ? Quat(sc.y, 0.0f, sc.x, 0.0f) : Quat(sc.y, sc.x, 0.0f, 0.0f);
}
}  // namespace

Vec3f CreaturesGroupMove_G::NodeFront() const {
    Node_Z* node = static_cast<Node_Z*>(Node.GetPtr());
    if (!node) return Vec3f(0, 0, 1);
    return const_cast<CreaturesGroupMove_G*>(this)->GetRot(0) * Vec3f(0.0f, 0.0f, 1.0f);
}

// The cross product gives the turn's axis, and its length sets how far to turn. Parallel vectors
// give a scalar part of 1 and no turn; a length of 1 or more gives 0. The parts in between do not
// form a unit quaternion, hence the Normalize before the node is written.
void CreaturesGroupMove_G::ApplyTurn(const Vec3f& front, const Vec3f& newFront, const Vec3f& pos) {
    Node_Z* node = static_cast<Node_Z*>(Node.GetPtr());
    if (!node) return;
    const Vec3f c = GroupCross(front, newFront);
    const f32 rest = 1.0f - Sqrt(c.GetNorm2());
    const Quat t(rest > 0.0f ? Sqrt(rest) : 0.0f, c.x, c.y, c.z);
    Quat rot = t * GetRot(0);
    rot.Normalize();
    node->SetFromWorldTransRotScale(pos, rot, Scale);
}

void CreaturesGroupMove_G::MovingUpdate(const Vec3f& oldPos, const Vec3f& newPos, const Vec3f&, f32 dt) {
    const Vec3f d0(newPos.x - oldPos.x, 0.0f, newPos.z - oldPos.z);
    const f32 l = Sqrt(d0.GetNorm2());
    // A creature with no cruise speed (a clam snapping in place) keeps its rate.
    if (AnimFollowsSpeed && CruiseSpeed * dt > 0.0f) SetAnimRate(l / (CruiseSpeed * dt));
    // No horizontal travel means no heading to turn to, so only position and scale are written and
    // the division by l is avoided.
    if (l < 1e-6f) {
        SetPosAndScale(newPos, Scale, 0);
        return;
    }
    const Vec3f d = d0 * (1.0f / l);
    const Vec3f f = NodeFront();
    const f32 t = FastSmoothFactor(TurnSharpness, dt);
    Vec3f n;
    // With the travel ahead, the front moves a fraction t of the way straight toward it.
    if (GroupDot(f, d) >= 0.0f) {
        n = f + (d - f) * t;
    } else {
        // For travel behind, the straight step would mostly shorten the front, so only its
        // sideways part is kept and stretched to the full step length. With f (0, 0, 1), d (0.6,
        // 0, -0.8) and t 0.5, e is (0.3, 0, -0.9) and w grows from 0.3 to 0.949 along x.
        const Vec3f e = (d - f) * t;
        const f32 fe = GroupDot(f, e);
        Vec3f w(e.x - f.x * fe, 0.0f, e.z - f.z * fe);
        const f32 w2 = w.GetNorm2();
        const f32 e2 = e.GetNorm2();
        if (w2 < e2 && w2 > 1e-6f) w = w * (Sqrt(e2) / Sqrt(w2));
        else w = GroupCross(f, Vec3f(0, 1, 0)) * Sqrt(e2);
        n = f + w;
    }
    ApplyTurn(f, n, newPos);
}

// Turns toward Destination rather than the travel, so a creature can face its goal while it is
// pushed sideways or stands still.
void CreaturesGroupMove_G::MovingUpdateLookDest(const Vec3f&, const Vec3f& newPos, const Vec3f&, f32 dt) {
    const Vec3f d0(Destination.x - newPos.x, 0.0f, Destination.z - newPos.z);
    const f32 l = Sqrt(d0.GetNorm2());
    if (l < 1e-6f) {
        SetPosAndScale(newPos, Scale, 0);
        return;
    }
    const Vec3f d = d0 * (1.0f / l);
    const Vec3f f = NodeFront();
    const f32 t = FastSmoothFactor(TurnSharpness, dt);
    ApplyTurn(f, f + (d - f) * t, newPos);
}

// The heading comes from where the node faces and the climb from the destination, so the flight
// curves round as the node turns. A goal 3 higher at distance 5 gives a pitch with sine -0.6 and
// an upward speed of 0.6 * CruiseSpeed.
void CreaturesGroupMove_G::SpaceSpeedUdate(f32) {
    const Vec3f pos = GetPos(0);
    const Vec3f d = Destination - pos;
    const f32 dist = Sqrt(d.GetNorm2());
    const Vec3f f = NodeFront();
    const f32 yaw = O_Atan2(f.x, f.z);
    const f32 pitch = dist > 0.0f ? O_ASin(Clamp(-(Destination.y - pos.y) / dist, -1.0f, 1.0f)) : 0.0f;
    Velocity = GroupAxisQuat(yaw, true) * (GroupAxisQuat(pitch, false) * Vec3f(0.0f, 0.0f, CruiseSpeed));
}

// Uses only the heading to the destination and gives full CruiseSpeed at any distance; it does not
// slow down on arrival.
void CreaturesGroupMove_G::SpaceSpeedUdateSwarm(f32) {
    Vec3f d = Destination - GetPos(0);
    const f32 n2 = d.GetNorm2();
    if (n2 > 1e-6f) d = d * (1.0f / Sqrt(n2));
    const f32 yaw = O_Atan2(d.x, d.z);
    Velocity = GroupAxisQuat(yaw, true) * Vec3f(0.0f, 0.0f, CruiseSpeed);
}

void CreaturesGroupMove_G::SpaceSpeedUdateSwarmCollision(f32 dt) {
    SpaceSpeedUdateSwarm(dt);
    GroupTriggerZone_G* zone = GetZone();
    const s32 s = MemberIndex;
    if (zone && s >= 0 && s < static_cast<s32>(zone->Members)) {
        const f32 maxPush = 1.5f * CruiseSpeed;
        // The member's row, checked once: the table holds Members x Members records.
        const GroupPair_G* row = zone->GetPair(s, 0);
        const s32 n = row && zone->GetPair(s, static_cast<s32>(zone->Members) - 1) ? static_cast<s32>(zone->Members) : 0;
        for (s32 j = 0; j < n; ++j) {
            if (j == s) continue;
            const GroupPair_G* pair = row + j;
            // Squared distances: members closer than 0.2 push apart. Zero is left out because dist
            // divides below.
            if (!(pair->Dist2 < 0.04f) || !(pair->Dist2 > 0.0f)) continue;
            const f32 dist = Sqrt(pair->Dist2);
            // The two members of a pair take opposite signs, the lower index the positive one.
            const f32 sign = s < j ? 1.0f : -1.0f;
            // The push grows as the gap closes, up to the cap. At CruiseSpeed 0.05 the cap is
            // 0.075, so a distance of 0.1 gives 0.075 instead of 0.1.
            const f32 push = Min(0.2f - dist, maxPush);
            Velocity = Velocity + pair->Offset * (sign * push / dist);
        }
    }
    // Flattened after the pushes, since a pair's offset may have a height part.
    Velocity.y = 0.0f;
}

// Flies straight at the destination, height included. Within 0.001 of it the direction is not
// normalised, so the speed drops to almost nothing.
void CreaturesGroupMove_G::DirSpeedUdate(f32) {
    Vec3f d = Destination - GetPos(0);
    const f32 n2 = d.GetNorm2();
    if (n2 > 1e-6f) d = d * (1.0f / Sqrt(n2));
    Velocity = d * CruiseSpeed;
}
