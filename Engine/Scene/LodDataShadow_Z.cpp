// LodData_Z and ActorData_Z: the ground shadow of an actor and the reflection plane under it.
// The movement code casts a line down from the object and hands the result here; the actor keeps
// the ground point and normal, a radius that shrinks with the height above the ground, the point
// and size in the node's own frame (so the shadow follows the node between queries) and the one
// receiver the shadow falls on, with the patches or the primitive that take it.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectCollision_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ColLineResult_Z.h"

namespace {

// Materials whose render flags have one of these bits take no received shadow.
constexpr u32 MAT_NO_RECEIVED_SHADOW = 0x908;
// Ground kinds whose hit primitive is the receiving index, and the flag word that asks for none.
constexpr u32 GROUND_PRIMITIVE_KINDS = COL_KIND_LOD_BOXES | COL_KIND_MESH_BOXES;
constexpr u32 GROUND_NO_INDEX = 0x100;

Vec3f Point(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }

Vec3f Transform(const Mat4x4& m, const Vec3f& p) {
    const Vec4f r = m * Vec4f(p.x, p.y, p.z, 1.0f);
    return Vec3f(r.x, r.y, r.z);
}

// The patch indices of a surface that the shadow of size `size` at ground point g falls on: the
// hit patch and its neighbours, skipping patches whose material takes no shadow, keeping those
// whose world bounding circle (in x and z) reaches within the shadow's size.
void SurfaceReceivers(const Surface_Z& surface, const Node_Z* groundNode, s32 hit, const Vec3f& g, f32 size,
                      DynArray_Z<s32, 32, 0, 0, 4>& out) {
    if (hit < 0 || hit >= surface.GetNbPatches()) {
        static bool reported = false;
        if (!reported) {
            reported = true;
            ExceptionFonc_Z("Patch<NbPatches", "ActorData_Z", __LINE__,
                            "shadow on a patch the surface does not have: no receiving patches");
        }
        return;
    }
    const u16* neighbours = nullptr;
    const s32 n = surface.GetNeighbours(hit, &neighbours);
    const Mat4x4* world = groundNode ? groundNode->GetWorldMatrixPtr() : nullptr;
    for (s32 k = -1; k < n; ++k) {
        const s32 patch = k < 0 ? hit : s32(neighbours[k]);
        if (patch >= surface.GetNbPatches()) continue;
        const Surface_Z::Patch& p = surface.GetPatch(patch);
        if (p.Material && (p.Material->RdrFlags & MAT_NO_RECEIVED_SHADOW)) continue;
        const Vec3f c = world ? Transform(*world, p.BSphere.Center) : p.BSphere.Center;
        const f32 dx = c.x - g.x, dz = c.z - g.z, r = p.BSphere.Radius;
        if (dx * dx + dz * dz < r * r + size * size) out.Add(patch);
    }
}

}  // namespace

// ---- ActorData_Z ----

void ActorData_Z::SetShadowRadius(const Vec3f& pos, f32 size) {
    f32 h = pos.y - GroundPoint.y;
    h = h < 0.0f ? 0.0f : (h > ShadowHeightRange ? ShadowHeightRange : h);
    const f32 r = size * (1.0f - h / ShadowHeightRange);
    ShadowRadius = r <= 0.5f * size ? 0.5f * size : (r >= size ? size : r);
}

void ActorData_Z::LocalRefresh(Node_Z* node, f32 size) {
    const Mat4x4& inv = node->GetInverseWorldMatrix();
    ShadowPoint = Transform(inv, GroundPoint);
    const Vec3f column(inv.m[0][0], inv.m[1][0], inv.m[2][0]);
    ShadowSize = size * column.GetNorm();
    ShadowCenter = ShadowPoint;
}

void ActorData_Z::SetShadowData(Node_Z* node, ObjectDatas_Z*, const Vec3f& pos, const ColLineResult_Z& ground,
                                f32 size) {
    if (!node) return;
    GroundPoint = Point(ground.Pos);
    SetShadowRadius(pos, size);
    LocalRefresh(node, size);
    GroundNormal = Point(ground.Normal);
    node->EnableFlag(NODE_SHADOW_DATA);
    if (LodFlags & LOD_NO_SHADOW_RECEIVERS) {
        FlushReceivers();
        return;
    }
    if (Receivers.GetSize() != 1) {
        FlushReceivers();
        if (Receivers.Add() < 0) return;
    }
    ShadowReceiver_Z& rec = Receivers[0];
    rec.Node = ground.Node ? Node_ZHdl(ground.Node->GetHandle()) : Node_ZHdl();
    rec.Object = ground.Object ? Object_ZHdl(ground.Object->GetHandle()) : Object_ZHdl();
    rec.ObjectDatas = ground.ObjectDatas ? ObjectDatas_ZHdl(ground.ObjectDatas->GetHandle()) : ObjectDatas_ZHdl();
    rec.Indices.Flush();
    const u32 kind = ColKinds(ground.Flags);
    if (kind & GROUND_PRIMITIVE_KINDS) {
        if (!(static_cast<u32>(ground.Flags) & GROUND_NO_INDEX)) rec.Indices.Add(ground.Index);
    } else if (ground.Object && ground.Object->GetType() == OBJ_SURFACE) {
        SurfaceReceivers(*static_cast<const Surface_Z*>(ground.Object), ground.Node, ground.Index, GroundPoint, size,
                         rec.Indices);
    }
}

// ---- LodData_Z ----

void LodData_Z::SetShadowData(Node_Z* node, const Vec3f& pos, const ColLineResult_Z& ground, f32 size) {
    if (Actor) Actor->SetShadowData(node, this, pos, ground, size);
}

void LodData_Z::UpdateShadowData(Node_Z* node, const Vec3f& pos, f32 size) {
    if (!node || !Actor || !(node->GetFlag() & NODE_SHADOW_DATA) || Actor->Receivers.GetSize() < 1) return;
    Actor->SetShadowRadius(pos, size);
    Actor->LocalRefresh(node, size);
}

void LodData_Z::FlushShadowData() {
    if (Actor) Actor->FlushReceivers();
}

void LodData_Z::UpdateReflectData(Node_Z* node, const Vec3f&) {
    if (!node || !Actor || !(GetFlags() & LODDATA_REFLECT_FOLLOWS)) return;
    Actor->ShadowPoint = Transform(node->GetInverseWorldMatrix(), Actor->GroundPoint);
}

void LodData_Z::HeritReflectData(Node_Z* from, Node_Z* to) {
    if (!from || !to) return;
    LodData_Z* other = dynamic_cast<LodData_Z*>(to->GetObjectDatas());
    if (!other) return;
    constexpr u32 reflect = LODDATA_REFLECT_FOLLOWS | LODDATA_REFLECT_SECOND;
    other->DisableFlag(reflect);
    other->EnableFlag(GetFlags() & reflect);
    if (!(GetFlags() & reflect) || !Actor || !other->Actor) return;
    other->Actor->GroundNormal = Actor->GroundNormal;
    Vec3f p = Transform(from->GetWorldMatrix(), Actor->ShadowPoint);
    const Vec3f at = to->GetWorldTranslation();
    p.x = at.x;
    p.z = at.z;
    other->Actor->ShadowPoint = Transform(to->GetInverseWorldMatrix(), p);
}
