// Omni_Z: defaults, the colour and range setters, the material animation and the spot projector.
#include "Engine/Scene/Omni_Z.h"

#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// With planes 1 and 100 the depth terms in UpdateObject are 100/99 and -100/99, so view depth 1
// projects to 0 and depth 100 to 1.
constexpr f32 kProjectorFar = 100.0f;
constexpr f32 kProjectorNear = 1.0f;
constexpr f32 kHalfTurn = 3.14159265f;

// Null for an empty handle as well as for one that holds another class, so callers need only one
// test.
MaterialAnim_Z* AnimOf(const MaterialAnim_ZHdl& h) { return dynamic_cast<MaterialAnim_Z*>(h.GetPtr()); }

// The current material of an animation when it yields one.
Material_ZHdl MaterialOf(MaterialAnim_Z* anim) {
    if (!anim) return Material_ZHdl();
    const Material_ZHdl m = *anim->GetMaterial();
    return dynamic_cast<Material_Z*>(m.GetPtr()) ? m : Material_ZHdl();
}
}  // namespace

Omni_Z::Omni_Z() {
    Type = OBJ_OMNI;
    // Zeroed here because the member has no initialiser; it stays zero until UpdateObject finds a
    // usable cone.
    std::memset(static_cast<void*>(&Projector), 0, sizeof Projector);
    // Radius 1 matches the initial End; SetEnd keeps the two equal afterwards.
    BSphere = Sphere_Z(Vec3f(0.0f, 0.0f, 0.0f), 1.0f);
    ObjFlags = (ObjFlags | 0x100008) & ~(0x10u | OBJ_FLAG_GROUPS);
    SetMaterialAnim(MaterialAnim_ZHdl());
}

void Omni_Z::Changed() {
    // The clamp comes before the intensity, so a lit component can exceed 1: colour 2 at intensity
    // 3 gives 3, not 6. Negative components pass through unclamped.
    LitColor = Vec3f(OmniColor.x < 1.0f ? OmniColor.x : 1.0f, OmniColor.y < 1.0f ? OmniColor.y : 1.0f,
                     OmniColor.z < 1.0f ? OmniColor.z : 1.0f) *
               Intensity;
}

void Omni_Z::SetEnd(f32 end) {
    End = end;
    BSphere.Radius = end;
}

void Omni_Z::SetMaterialAnim(const MaterialAnim_ZHdl& anim) {
    // The fallback is itself null while there is no system data, and the omni then ends up without
    // a material.
    const MaterialAnim_ZHdl fallback = gGlobals.SystemDatas ? gGlobals.SystemDatas->DefaultMaterialAnim : MaterialAnim_ZHdl();
    MatAnim = AnimOf(anim) ? anim : fallback;
    Material = MaterialOf(AnimOf(MatAnim));
    if (Material.IsValid()) return;
    MatAnim = fallback;
    Material = MaterialOf(AnimOf(fallback));
}

bool Omni_Z::MarkHandles() {
    if (!Object_Z::MarkHandles()) return false;
    if (MaterialAnim_Z* a = AnimOf(MatAnim)) a->MarkHandles();
    return true;
}

bool Omni_Z::ConeUsable() {
    // A NaN angle fails both comparisons and so counts as unusable.
    const bool usable = ConeAngle > 0.0f && ConeAngle < kHalfTurn;
    if (!usable && (ObjFlags & OMNI_SPOT) && !ConeReported) {
        ConeReported = true;
        ExceptionFonc_Z("ConeAngle>0.f", __FILE__, __LINE__, "Omni_Z: spot cone of no angle: it projects nothing");
    }
    return usable;
}

void Omni_Z::UpdateObject(Node_Z* node, ObjectDatas_Z* datas) {
    Object_Z::UpdateObject(node, datas);
    if (!node) return;
    if (!ConeUsable()) {
        // Clearing it keeps a projector from an earlier, usable cone from staying in force.
        std::memset(static_cast<void*>(&Projector), 0, sizeof Projector);
        return;
    }
    const Mat3x3& rot = node->GetMatRotInWorld();
    const Vec3f eye = node->GetWorldMatrix().GetMatrixTrans();
    Mat4x4 view;
    // Subtracting row 2 from the eye places the target one step along the node's -Z axis.
    BuildLookAtLH(eye, eye - rot.GetRow(2), rot.GetRow(1), view);

    Mat4x4 p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    // A half-angle of a quarter turn's half (pi/4) gives scale 1; narrower cones give larger
    // scales, which spread the image over fewer degrees.
    p.m[0][0] = p.m[1][1] = 1.0f / O_Tan(ConeAngle);
    p.m[2][2] = kProjectorFar / (kProjectorFar - kProjectorNear);
    p.m[3][2] = -kProjectorFar / (kProjectorFar - kProjectorNear);
    // Copies view depth into w, which the perspective divide needs.
    p.m[2][3] = 1.0f;

    Mat4x4 b;
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    // Maps projected x from -1..1 to 0..1 and flips y, so y = 1 lands on 0 and y = -1 on 1.
    b.m[0][0] = 0.5f;
    b.m[1][1] = -0.5f;
    b.m[3][0] = 0.5f;
    b.m[3][1] = 0.5f;
    b.m[3][2] = 1.0f;
    b.m[3][3] = 1.0f;

    (b * (p * view)).Transp(Projector);
}
