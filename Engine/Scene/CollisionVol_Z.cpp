// CollisionVol_Z: the record, its links, the animations it starts and the world boxes it is
// tested with.
#include "Engine/Scene/CollisionVol_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/RecordCount_Z.h"
#include "Engine/Scene/SceneRead_Z.h"
#include "Engine/Scene/TypedLink_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// The unit cube (half-size 0.5) carried by m with its non-uniform scale.
Box_Z WorldBox(const Mat4x4& m) {
    Box_Z unit;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) unit.Axes.m[r][c] = r == c ? 1.0f : 0.0f;
    unit.Extents = Vec3f(0.5f, 0.5f, 0.5f);
    // Half the cube's diagonal, sqrt(3 * 0.5 * 0.5), so the sphere of this radius reaches the
    // corners.
    unit.Radius = 0.8660254f;
    return unit.MatMulNonUniformScale(m);
}
}  // namespace

void CollisionVol_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    // An array that fails to read ends the load here, since every later field would be read from
    // the wrong place in the block.
    if (!ReadSizedArray(cursor, Volumes, CollisionVol::RecordSize, "volume boxes")) return;
    for (int i = 0; i < Volumes.GetSize(); ++i) {
        // The matrix takes 64 bytes and Reserved the other 64, which together must equal the
        // RecordSize that the count was checked against.
        Volumes[i].Matrix = ReadMat4x4(cursor);
        cursor.ReadBytes(Volumes[i].Reserved, sizeof Volumes[i].Reserved);
    }
    InMessage = cursor.ReadS32();
    OutMessage = cursor.ReadS32();
    for (Node_ZHdl& h : NodeParams) ClassManager_Z::LoadLink(h, cursor);
    for (f32& f : FloatParams) f = cursor.ReadF32();
    if (!ReadSizedArray(cursor, NodeAnims, 4, "volume node animations")) return;
    for (int i = 0; i < NodeAnims.GetSize(); ++i) ClassManager_Z::LoadLink(NodeAnims[i], cursor);
    if (!ReadSizedArray(cursor, MatAnims, 4, "volume material animations")) return;
    for (int i = 0; i < MatAnims.GetSize(); ++i) ClassManager_Z::LoadLink(MatAnims[i], cursor);
    AgentClass = Name_Z(cursor.ReadName());
    AnimParam = cursor.ReadF32();
}

// Load stores the links and this call resolves them, so the handles are to be used only after it.
// Each list is resolved with the type its handles stand for.
void CollisionVol_Z::EndLoad() {
    Object_Z::EndLoad();
    for (Node_ZHdl& h : NodeParams) UpdateTypedLink<Node_Z>(h);
    for (int i = 0; i < NodeAnims.GetSize(); ++i) UpdateTypedLink<AnimFrame_Z>(NodeAnims[i]);
    for (int i = 0; i < MatAnims.GetSize(); ++i) UpdateTypedLink<MaterialAnim_Z>(MatAnims[i]);
}

// When the base answers false, the animations are not visited and the same answer is passed on.
// Handles that yield no object are skipped.
bool CollisionVol_Z::MarkHandles() {
    if (!Object_Z::MarkHandles()) return false;
    for (int i = 0; i < NodeAnims.GetSize(); ++i)
        if (AnimFrame_Z* a = NodeAnims[i]) a->MarkHandles();
    for (int i = 0; i < MatAnims.GetSize(); ++i)
        if (MaterialAnim_Z* a = MatAnims[i]) a->MarkHandles();
    return true;
}

void CollisionVol_Z::StartNodeAnims() {
    // AnimParam from the record goes to the node animations only; StartMatAnims starts its
    // animations without it.
    for (int i = 0; i < NodeAnims.GetSize(); ++i)
        if (AnimFrame_Z* a = NodeAnims[i]) a->DoStart(AnimParam, 0.0f, -1.0f);
}

void CollisionVol_Z::ResetNodeAnims() {
    for (int i = 0; i < NodeAnims.GetSize(); ++i)
        if (AnimFrame_Z* a = NodeAnims[i]) a->ResetAnim();
}

void CollisionVol_Z::StartMatAnims() {
    for (int i = 0; i < MatAnims.GetSize(); ++i)
        if (MaterialAnim_Z* a = MatAnims[i]) a->DoStart();
}

f32 CollisionVol_Z::GetVolumeBox(Node_Z* node, s32 i, Box_Z& out) const {
    if (!node || !node->GetWorldMatrixPtr() || i < 0 || i >= Volumes.GetSize()) return 0.0f;
    // The volume's matrix is applied first and the node's second, taking the cube from its own
    // frame to the node's space and then to the world.
    out = WorldBox(node->GetWorldMatrix() * Volumes[i].Matrix);
    // These are half-sizes, so the product is an eighth of the box's volume: an unscaled cube
    // gives 0.5 * 0.5 * 0.5 = 0.125, and one stretched to twice its length along x gives 0.25.
    return out.Extents.x * out.Extents.y * out.Extents.z;
}

Vec3f CollisionVol_Z::GetWorldFromLocal(Node_Z* node, const Vec3f& p, s32 i) const {
    // A missing node or node matrix also returns p unchanged, so the caller cannot tell that case
    // from a real conversion by the result.
    if (!node || !node->GetWorldMatrixPtr() || i < 0 || i >= Volumes.GetSize()) return p;
    const Mat4x4 w = node->GetWorldMatrix() * Volumes[i].Matrix;
    // The local frame is that of the unit cube, so (0.5, 0.5, 0.5) lands on a corner of the world
    // box. The w of 1 lets the translation apply.
    const Vec4f r = w * Vec4f(p.x, p.y, p.z, 1.0f);
    return Vec3f(r.x, r.y, r.z);
}

s32 CollisionVol_Z::GetCollisions(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, const Vec3f&, f32, ColLineResult_Z* res,
                                  s32 max, u64 include, u64) {
    // These tests come before any write, so a call refused here leaves res untouched, including an
    // old Hit value.
    if (!((include >> 32) & COL_KIND_VOLUME) || !res || max < 1 || !node || !node->GetWorldMatrixPtr()) return 0;
    // Cleared before the loop, so that a query that touches no box leaves Hit false.
    res[0].Hit = false;
    for (int i = 0; i < Volumes.GetSize(); ++i) {
        const Box_Z box = WorldBox(node->GetWorldMatrix() * Volumes[i].Matrix);
        CollisionReport_Z report;
        // Boxes are tried in stored order and the first one touched ends the search. Where boxes
        // overlap, the lowest index is reported, not the nearest or deepest box.
        if (SphereVsBox(s, box, report) <= 0) continue;
        res[0].Hit = true;
        // The kind is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
        // undefined in C++.
        res[0].Flags = static_cast<u64>(COL_KIND_VOLUME) << 32;
        res[0].Index = i;
        res[0].Node = node;
        res[0].Object = this;
        return 1;
    }
    return 0;
}
