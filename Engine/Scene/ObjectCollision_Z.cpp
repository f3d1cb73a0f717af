// The commit of local hits and contacts to world space shared by the objects' collision queries.
#include "Engine/Scene/ObjectCollision_Z.h"

#include <cmath>

#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Node_Z.h"

// Works on the squared length, so a normal that is already close to unit length costs no square
// root. For (0, 0, 2), l2 is 4 and |1 - 4| exceeds the threshold, so the vector is multiplied by
// 1/2 and becomes (0, 0, 1).
Vec3f ColRenormalise(const Vec3f& n) {
    const f32 l2 = n.x * n.x + n.y * n.y + n.z * n.z;
    // The comparison is negated so that a NaN length also returns here, with n unchanged.
    if (!(std::fabs(1.0f - l2) > COL_NORMAL_RENORM)) return n;
    // A zero (or non-finite) normal after a degenerate transform is kept: no divide by zero.
    if (!(l2 > 0.0f) || !std::isfinite(l2)) return n;
    return n * (1.0f / Sqrt(l2));
}

void CommitLocalReport(const CollisionReport_Z& report, f32 worldDist, Node_Z* node, Object_Z* object,
                       ObjectDatas_Z* datas, ColLineResult_Z& result, bool withIndex) {
    // The distance must already be in world units: it is stored unscaled, unlike in
    // UpdateLocalCollisionSphere.
    result.Dist = worldDist;
    result.Pos = node->GetWorldMatrix() * Vec4f(report.Pos.x, report.Pos.y, report.Pos.z, 1.0f);
    const Vec3f n = ColRenormalise(node->GetMatRotInWorld() * Vec3f(report.Normal.x, report.Normal.y, report.Normal.z));
    result.Normal = Vec4f(n.x, n.y, n.z, 1.0f);
    result.Flags = report.Flags;
    if (withIndex) result.Index = report.Index;
    result.Node = node;
    result.Object = object;
    result.ObjectDatas = datas;
    result.Hit = true;
}

void UpdateLocalCollisionSphere(ColSphereResult_Z* first, s32 n, Node_Z* node) {
    const Mat4x4& world = node->GetWorldMatrix();
    const Mat3x3& rot = node->GetMatRotInWorld();
    const f32 scale = node->GetWorldScale();
    for (s32 i = 0; i < n; ++i) {
        ColSphereResult_Z& c = first[i];
        // The contact is converted in place, so passing the same one twice would transform it
        // twice. The callers' ranges must therefore cover new contacts alone.
        c.Pos = world * c.Pos;
        c.Normal = ColRenormalise(rot * c.Normal);
        c.Dist = c.Dist * scale;
        c.Node = node;
    }
}

s32 UpdateLocalCollisionSphereSA(ColSphereResultArray_Z& contacts, s32 before, Node_Z* node) {
    constexpr s32 capacity = ColSphereResultArray_Z::GetCapacity();
    // An array that was already full cannot show a new contact by its size. A null Node in the
    // last slot marks a contact still in local space, and the move sets Node, so a later call
    // leaves it alone.
    if (before == capacity && contacts[capacity - 1].Node == nullptr) {
        UpdateLocalCollisionSphere(&contacts[capacity - 1], 1, node);
        return 1;
    }
    const s32 count = contacts.GetSize();
    if (count <= before) return 0;
    // With before 5 and a size of 8, contacts 5, 6 and 7 are moved.
    UpdateLocalCollisionSphere(&contacts[before], count - before, node);
    return 1;
}
