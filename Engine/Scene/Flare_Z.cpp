// Flare_Z: the record, the element links and the placement queries of the drawing.
#include "Engine/Scene/Flare_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// The object flags a flare adds: out of both grids of the world.
constexpr u32 FLARE_OBJECT_FLAGS = 0x4C;
}  // namespace

Flare_Z::Flare_Z() {
    Type = OBJ_FLARE;
    ObjFlags |= FLARE_OBJECT_FLAGS;
}

Flare_Z::~Flare_Z() { Elements.Flush(); }

void Flare_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    const u8 active = cursor.ReadU8();
    const u32 n = cursor.ReadU32();
    // The product is formed in 64 bits because in 32 bits a count of 71582789 times 60 would wrap
    // to 44 and pass the test. Checking before SetSize keeps a bad count from sizing the array.
    if (cursor.Failed() || static_cast<u64>(n) * FlareElement_Z::RecordSize > cursor.Remaining() ||
        n > DynArrayDetail_Z::MAX_COUNT) {
        ExceptionFonc_Z("NbEle*60<=RscDataSize", __FILE__, __LINE__, "Flare_Z: element count runs past the block", n);
        cursor.Fail();
        return;
    }
    if (!Elements.SetSize(static_cast<int>(n), false)) {
        cursor.Fail();
        return;
    }
    // Assigned only once the count is accepted and the array sized, so a rejected record leaves
    // the previous value.
    Active = active;
    for (u32 i = 0; i < n; ++i) {
        FlareElement_Z& e = Elements[static_cast<int>(i)];
        e.Col.r = cursor.ReadF32();
        e.Col.g = cursor.ReadF32();
        e.Col.b = cursor.ReadF32();
        e.Col.a = cursor.ReadF32();
        e.Size = cursor.ReadF32();
        e.Place = cursor.ReadF32();
        for (Vec2f& uv : e.UV) {
            uv.x = cursor.ReadF32();
            uv.y = cursor.ReadF32();
        }
        e.Material = Material_ZHdl();
        ClassManager_Z::LoadLink(e.Anim, cursor);
    }
}

void Flare_Z::EndLoad() {
    Object_Z::EndLoad();
    for (s32 i = 0; i < Elements.GetSize(); ++i) {
        if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(Elements[i].Anim);
        else Elements[i].Anim = MaterialAnim_ZHdl();
    }
}

// Has to run after EndLoad, which resolves the Anim links read here; an element without an
// animation gets an empty material handle.
void Flare_Z::AfterEndLoad() {
    for (s32 i = 0; i < Elements.GetSize(); ++i) {
        MaterialAnim_Z* anim = Elements[i].Anim;
        Elements[i].Material = anim ? *anim->GetMaterial() : Material_ZHdl();
    }
}

void Flare_Z::Clean() {
    Object_Z::Clean();
    Elements.Empty();
}

bool Flare_Z::MarkHandles() {
    if (!Object_Z::MarkHandles()) return false;
    ClassManager_Z* registry = gGlobals.ClassMgr;
    if (!registry) return true;
    for (s32 i = 0; i < Elements.GetSize(); ++i)
        if (Elements[i].Anim.IsValid()) registry->MarkHandles(Elements[i].Anim);
    return true;
}

void Flare_Z::GetFarPos(const Vec3f& v, f32 farDist, Vec3f& out) {
    const f32 len = v.GetNorm();
    // A zero direction, or one that does not point forward, has no far position.
    if (!(len > 0.0f) || !(v.z > 0.0f)) {
        // The negated comparisons also bring a NaN length or z here, ahead of the two divisions
        // below.
        out = v;
        return;
    }
    const Vec3f u = v / len;
    // t is a distance along the unit direction. For v = (0, 6, 8), u.z is 0.8: a far of 4 gives
    // min(5, 10) = 5 and the point (0, 3, 4), while a far of 20 gives min(25, 10) = 10, which is v
    // again.
    const f32 t = Min(farDist / u.z, len);
    out = u * t;
}

s32 Flare_Z::GetFlareParams(DrawInfo_Z& info, Vec4f& position, Vec4f& direction, f32* strength, f32* scale,
                            f32* inverseDepth) {
    const Camera_Z* cam = info.Cam;
    const Node_Z* node = info.CurNode;
    if (!cam || !node) return 0;
    position = cam->GetMatrixInv() * Vec4f(node->GetWorldTranslation());
    position.w = 1.0f;
    if (position.z <= 1.0f) return 0;
    Vec3f d(position);
    d.Normalize();
    direction = Vec4f(d.x, d.y, d.z, 1.0f);
    // Falls off both as the node turns away and as it leaves the view axis. With unit vectors, a
    // node facing straight against the view direction at (3, 0, 4) gives -(-1) x 0.8 = 0.8.
    const f32 facing = -(Vec3f(info.CamDir) * node->GetWorldForward()) * direction.z;
    if (facing <= 1e-6f) return 0;
    if (inverseDepth) *inverseDepth = 1.0f / position.z;
    if (strength) *strength = Clamp(facing, 0.0f, 1.0f);
    const f32 s = node->GetWorldScale();
    if (scale) *scale = s;
    // A negative scale answers 0 although the outputs are already written, so the return value
    // decides; a scale of zero still answers 1.
    return s < 0.0f ? 0 : 1;
}
