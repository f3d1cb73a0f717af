// DynamicAnim2_Z: one update of the spring bones: node motion, wind, sub-steps, the forces on
// each tip, integration, the ground plane and the bone turned toward its tip.
#include <cmath>

#include "Engine/Includes/Scalar_Z.h"

#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
// Simulates the tips of the spring bones as unit point masses and turns the bones to face them.
// Update first refreshes what the sub-steps share (node velocity, wind, matrices, animated
// targets), then runs UpdateNode over the bones once per sub-step. UpdateNode sums the forces,
// integrates, applies the ground plane and sets the bone's rotation. A completed update empties
// the force lists, so callers must add their forces again before the next one.
constexpr f32 kTwoPi = 6.28318530717958647692f;

// 2 pi times the fractional part of x: an angle of x turns, wrapped to one turn.
f32 Turns(f32 x) { return kTwoPi * (x - std::floor(x)); }
// The angle a wrapped to one turn.
f32 Wrapped(f32 a) { return Turns(a / kTwoPi); }

Vec4f Point(const Vec3f& v) { return Vec4f(v.x, v.y, v.z, 1.0f); }
Vec4f Scaled(const Vec4f& v, f32 s) { return Vec4f(v.x * s, v.y * s, v.z * s, 1.0f); }
}  // namespace

Vec4f DynamicAnim2_Z::CalcExternalForce(const Vec4f& p) const {
    Vec4f force(0.0f, 0.0f, 0.0f, 1.0f);
    for (s32 i = 0; i < NbConic; ++i) {
        const ConicForce_Z& f = Conic[i];
        const Vec4f v = f.Origin - p;
        const f32 d = Vec4_GetNorm(v);
        if (!(d > 0.000001f && d < f.NearDist + f.FarDist)) continue;
        const Vec4f n = Scaled(v, 1.0f / d);
        const f32 c = Vec4_Dot(n, f.Direction);
        if (!(c > f.OuterCos)) continue;
        f32 k = 1.0f;
        if (d > f.NearDist && f.FarDist - f.NearDist > 0.000001f) k = (d - f.NearDist) / (f.FarDist - f.NearDist);
        // Fades linearly from the inner to the outer cone: with InnerCos 0.9 and OuterCos 0.7, a
        // cosine of 0.8 halves the force. The difference test avoids a division by zero when both
        // cones coincide.
        if (c < f.InnerCos && f.InnerCos - f.OuterCos > 0.000001f) k *= (c - f.OuterCos) / (f.InnerCos - f.OuterCos);
        force += Scaled(n, f.Strength * k);
    }
    for (s32 i = 0; i < NbSpheric; ++i) {
        const SphericForce_Z& f = Spheric[i];
        const Vec4f v = p - Vec4f(f.Centre[0], f.Centre[1], f.Centre[2], 1.0f);
        const f32 d = Vec4_GetNorm(v);
        if (!(d > 0.000001f && d < f.Radius)) continue;
        // Pushes away from the centre, near twice Strength there and down to 0 at the surface:
        // Strength 10, Radius 4 and d 1 give 15. The last division by d normalises v.
        force += Scaled(v, (2.0f * f.Strength * (f.Radius - d) / f.Radius) / d);
    }
    force.w = 1.0f;
    return force;
}

void DynamicAnim2_Z::Update(f32 dt) {
    if (dt < 0.0001f) return;
    Skel_Z* skel = SkelHdl;
    Node_Z* node = NodeHdl;
    if (!skel || !node) return;
    BoneNode_Z* root = skel->GetRootNode();
    if (root && (root->GetBoneFlag() & 0x200)) {
        // A frozen skeleton: start afresh once it moves again.
        ResetRequested = true;
        return;
    }
    if (ResetRequested) {
        Reset();
        ResetRequested = false;
    }

    const Vec4f worldPos = Point(node->GetWorldTranslation());
    if (!Started) {
        NodePosition = worldPos;
        NodeVelocity = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
        Started = true;
    } else {
        NodeVelocity = Scaled(worldPos - NodePosition, 1.0f / dt);
        NodePosition = worldPos;
        if (Vec4_GetNorm(NodeVelocity) > ResetSpeed) {
            // A teleport: the tips restart at the animated pose, and the jump is no motion.
            Reset();
            Started = true;
            NodeVelocity = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }

    Time += dt;
    Vec2f sc;
    O_SinCos(sc, Turns(0.25f * Time / kTwoPi));
    Wind = Vec4f(50.0f * sc.x, 0.0f, 50.0f * sc.y, 1.0f);

    s32 n = 1;
    TimeLeft = dt;
    // Counts the steps, then dt is split evenly rather than leaving a short last step: dt 0.12
    // with SubStep 0.05 gives n = 3 and h = 0.04. SubStep must be above 0 or the loop never ends.
    while (TimeLeft > SubStep) {
        TimeLeft -= SubStep;
        ++n;
    }
    LastSubSteps = n;
    const f32 h = dt / static_cast<f32>(n);

    NodeMatrix = node->GetWorldMatrix();
    NodeInvRot = node->GetInverseMatRotInWorld();

    for (s32 i = 0; i < Bones.GetSize(); ++i) {
        NodeDesc_Z& d = Bones[i];
        const Mat4x4* boneWorld = d.Bone->GetWorldMatrixPtr();
        if (!d.StaticRotation && boneWorld) {
            d.Frame = NodeMatrix;
            const f32 k = 0.25f * d.MoveRatio;
            const Vec3f t = NodeMatrix.GetMatrixTrans();
            d.Frame.SetMatrixTrans(Vec3f(t.x * k, t.y * k, t.z * k));
            // Taken before the sub-steps turn the bones, so that the target is the animated tip
            // and not a simulated one.
            d.Target = d.Frame * (*boneWorld * d.RestVector);
            d.Target.w = 1.0f;
        }
        if (d.Bone->GetBoneFlag() & 0x40) {
            if (!d.Initialised) {
                d.Position = d.Target;
                d.Velocity = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
                d.Initialised = true;
            }
        } else {
            d.Initialised = false;
        }
    }

    // Sub-steps form the outer loop so that chained bones advance together: a child's length
    // spring reads a parent Position at most one sub-step apart from its own.
    for (s32 step = 0; step < n; ++step)
        for (s32 i = 0; i < Bones.GetSize(); ++i)
            if (Bones[i].Bone->GetBoneFlag() & 0x40) UpdateNode(i, h, true);

    NbSpheric = 0;
    NbConic = 0;
}

void DynamicAnim2_Z::UpdateNode(s32 index, f32 h, bool) {
    NodeDesc_Z& d = Bones[index];
    BoneNode_Z* bone = d.Bone;
    BoneNode_Z* parent = d.ParentBone;
    Skel_Z* skel = SkelHdl;
    const Mat4x4* boneWorld = bone->GetWorldMatrixPtr();
    if (!skel || !parent || !boneWorld) return;
    if (d.StaticRotation) {
        bone->SetRotation(-parent->GetRotInWorld());
        skel->Update(bone, true);
        return;
    }
    const f32 k = 0.25f * d.MoveRatio;

    Vec4f offset;
    Vec4_Rotate(offset, parent->GetRotInWorld(), d.RestOffset);
    d.Anchor = d.Frame * (Point(bone->GetWorldTranslation()) + offset);
    // External forces sit at true world positions, so their sampling point uses the full node
    // matrix, not Frame with its reduced translation.
    const Vec4f tip = NodeMatrix * (*boneWorld * d.RestVector);

    Vec4f F(0.0f, -9.81f, 0.0f, 1.0f);
    if (d.WindPower > 0.0f) {
        // The gust factor stays between -0.5 and 1.5. The tip's x and z shift the phase, so bones
        // in different places do not sway in unison.
        const f32 w = 0.5f + 0.5f * O_Sin(Turns(0.105042264f * Time)) +
                      0.5f * O_Sin(Wrapped(4.0f * Time + d.Position.x + d.Position.z));
        F += Scaled(Wind, d.WindPower * w);
    }
    F += Scaled(d.Anchor - d.Position, 2000.0f * d.Tension);
    F += Scaled(CalcExternalForce(tip), d.ExtPower);
    // Speed beyond which drag stops growing: Length 0.2 gives 20, so a tip at relative speed 30
    // with Viscosity 0.5 is braked by 500, not 750.
    const f32 cap = 100.0f * d.Length;
    {
        const Vec4f v = d.Velocity - Scaled(NodeVelocity, k);
        const f32 len = Vec4_GetNorm(v);
        if (len > 0.001f) F -= Scaled(v, 50.0f * d.Viscosity * (len < cap ? len : cap) / len);
    }
    {
        // A second drag, from the frame's motion alone: it makes a tip trail even when it moves
        // exactly with the frame.
        const Vec4f v = Scaled(NodeVelocity, k);
        const f32 len = Vec4_GetNorm(v);
        if (len > 0.001f) F -= Scaled(v, 100.0f * d.Viscosity * (len < cap ? len : cap) / len);
    }
    F += Scaled(d.Target - d.Position, 200.0f * d.MoveTension);
    // A spring on the distance only: with Length 0.5, ParentTension 0.1 and a tip 0.6 away, the
    // pull toward p is 20.
    if (d.ParentTension > 0.001f) {
        const Vec4f p = d.ParentDesc >= 0 ? Bones[d.ParentDesc].Position : d.Frame * Point(bone->GetWorldTranslation());
        const Vec4f toTip = d.Position - p;
        const f32 dist = Vec4_GetNorm(toTip);
        // Coincident points give no direction to hold the length along.
        if (dist >= 0.000001f)
            F += Scaled(p + Scaled(toTip, d.Length / dist) - d.Position, 2000.0f * d.ParentTension);
    }
    F.w = 1.0f;

    // Velocity comes first because the position step below uses the new value; stepping with the
    // old one would feed energy into the springs.
    d.Velocity += Scaled(F, h);
    d.Velocity.w = 1.0f;
    d.PrevPosition = d.Position;
    d.PrevVelocity = d.Velocity;
    d.Position += Scaled(d.Velocity, h);
    d.Position.w = 1.0f;

    if (d.GroundPlane) {
        const Vec4f N = Point(GroundNormal);
        // Position holds only the share k of the node's translation, so the missing 1 - k is added
        // back to compare world heights. With an upward normal, k 0.25, node height 4 and a
        // simulated height of 2, the tip stands at 2 + 3 = 5.
        const f32 tipHeight = Vec4_Dot(N, d.Position) + (1.0f - k) * Vec4_Dot(N, NodePosition);
        const f32 plane = Vec4_Dot(N, NodePosition) + d.GroundOffset;
        if (plane > tipHeight) {
            d.Position += Scaled(N, plane - tipHeight);
            d.Position.w = 1.0f;
        }
    }

    const Vec4f o = d.Frame * Point(bone->GetWorldTranslation());
    Vec4f u = NodeInvRot * (d.Position - o);
    Vec4_Rotate(u, -parent->GetRotInWorld(), u);
    Quat rotation = d.Rotation;
    const f32 ul = Vec4_GetNorm(u);
    if (ul >= 0.0001f) {
        // Crossing ParentDirection with the normalised half vector gives the swing axis times the
        // sine of half the angle, a quaternion's vector part without trigonometry: a 60 degree
        // swing gives length 0.5, s = 0.25 and w = 0.866. Opposite directions leave no half
        // vector, and the last rotation is kept.
        const Vec4f half = d.ParentDirection + Scaled(u, 1.0f / ul);
        const f32 hl = Vec4_GetNorm(half);
        if (hl >= 0.0001f) {
            const Vec4f h2 = Scaled(half, 1.0f / hl);
            Vec4f axis = d.ParentDirection ^ h2;
            axis.x *= d.XFilter;
            axis.y *= d.YFilter;
            axis.z *= d.ZFilter;
            // Measured after the filters, so that w completes a unit quaternion for the reduced
            // axis.
            const f32 s = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
            if (1.0f - s > 0.0f && 1.0f - s < 1.0f) {
                Quat q(Sqrt(1.0f - s), axis.x, axis.y, axis.z);
                const f32 q2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
                if (q2 > 1.01f || q2 < 0.99f) q = d.RestRotation;
                const Quat& org = d.OrgBone ? d.OrgBone->Rotation : d.RestRotation;
                rotation = q * org;
                rotation.Normalize();
            }
        }
    }
    d.Rotation = rotation;
    bone->SetRotation(rotation);
    skel->Update(bone, false);
}
