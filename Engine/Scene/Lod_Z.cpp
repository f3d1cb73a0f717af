// Lod_Z: construction, clean-up, marking, the primitive iterators and the bounding and shadow
// spheres.
#include "Engine/Scene/Lod_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Skin_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
template <class A, class T, class Test> const T* Iterate(const A& array, s32& i, Test&& test) {
    if (i < 0 || i >= array.GetSize()) return nullptr;
    while (i < array.GetSize()) {
        const T& e = array[i];
        // Stepped before the test, so that a hit leaves i on the next candidate. With three
        // elements and a match only at 1, a start at 0 returns element 1 with i = 2; the next call
        // tests element 2, leaves i = 3 and returns null.
        ++i;
        if (test(e)) return &e;
    }
    return nullptr;
}
// With any = 0 nothing matches, whatever none is. Flags 0x6 match any 0x2 with none 0x8, but not
// with none 0x4.
bool FlagsMatch(u32 flags, u32 any, u32 none) { return (flags & any) != 0 && (flags & none) == 0; }
}  // namespace

Lod_Z::Lod_Z() {
    Type = OBJ_LOD;
    Clean();
}

Lod_Z::~Lod_Z() {
    // In a destructor the virtual call reaches Lod_Z's own Clean, not an override in a derived
    // class.
    Clean();
    const Name_Z handle = HandleName();
    if (gGlobals.AnimationMgr) gGlobals.AnimationMgr->RemoveClassId(GetName(), handle);
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->RemoveClassId(GetName(), handle);
}

Name_Z Lod_Z::HandleName() const { return gGlobals.ClassMgr ? gGlobals.ClassMgr->GetHandleName(GetHandle()) : Name_Z(); }

void Lod_Z::Clean() {
    Object_Z::Clean();
    Spheres.Empty();
    Boxes.Empty();
    Cylindres.Empty();
    SetShadowSphere(nullptr);
    NearFadeDist = 0.0f;
    FarCutDist = 0.0f;
    // 1 and not 0: Draw multiplies the level distance by this factor and divides by the product.
    LodDistFactor = 1.0f;
    UserDefine = nullptr;
    Levels.Empty();
    ShadowObject = Object_ZHdl();
}

void Lod_Z::SetShadowSphere(SphereColNode_Z* s) {
    // Without this test, setting the sphere already held would delete it and keep a dangling
    // pointer.
    if (ShadowSphere == s) return;
    delete ShadowSphere;
    ShadowSphere = s;
}

bool Lod_Z::MarkHandles() {
    if (!Object_Z::MarkHandles()) return false;
    if (ClassManager_Z* registry = gGlobals.ClassMgr) {
        for (int i = 0; i < Levels.GetSize(); ++i)
            if (Levels[i].IsValid()) registry->MarkHandles(Levels[i]);
        if (ShadowObject.IsValid()) registry->MarkHandles(ShadowObject);
    }
    const Name_Z handle = HandleName();
    if (gGlobals.AnimationMgr) gGlobals.AnimationMgr->MarkHandlesFromClass(GetName(), handle);
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->MarkHandlesFromClass(GetName(), handle);
    // Held as a plain pointer rather than a handle, so it is marked directly and not through the
    // registry.
    if (UserDefine) UserDefine->MarkHandles();
    return true;
}

const SphereCol_Z* Lod_Z::ItSphere(s32& i, const Name_Z& name) const {
    return Iterate<SphereColArray_Z, SphereCol_Z>(Spheres, i, [&](const SphereCol_Z& s) { return s.Name == name; });
}
const SphereCol_Z* Lod_Z::ItSphere(s32& i, u32 any, u32 none) const {
    return Iterate<SphereColArray_Z, SphereCol_Z>(Spheres, i, [&](const SphereCol_Z& s) { return FlagsMatch(s.Flag, any, none); });
}
const BoxCol_Z* Lod_Z::ItBox(s32& i, const Name_Z& name) const {
    return Iterate<BoxColArray_Z, BoxCol_Z>(Boxes, i, [&](const BoxCol_Z& b) { return b.Name == name; });
}
const BoxCol_Z* Lod_Z::ItBox(s32& i, u32 any, u32 none) const {
    return Iterate<BoxColArray_Z, BoxCol_Z>(Boxes, i, [&](const BoxCol_Z& b) { return FlagsMatch(b.Flag, any, none); });
}

void Lod_Z::MergeSphere(Sphere_Z& s, const Sphere_Z& other) {
    const Vec3f d = other.Center - s.Center;
    const f32 d2 = d.GetNorm2();
    // Centres within a millionth of a unit count as one: the larger radius wins, and the division
    // by dist below never meets a value near zero.
    if (d2 <= 1e-12f) {
        if (other.Radius > s.Radius) s.Radius = other.Radius;
        return;
    }
    const f32 dist = Sqrt(d2);
    if (s.Radius > dist + other.Radius) return;
    if (other.Radius > s.Radius + dist) {
        s = other;
        return;
    }
    // The new diameter runs from the far side of one sphere to the far side of the other. Radius 1
    // at x = 0 and radius 2 at x = 5 give r = (1 + 5 + 2) / 2 = 4; the centre moves by 3 to x = 3,
    // and the result covers -1 to 7.
    const f32 r = (s.Radius + dist + other.Radius) * 0.5f;
    s.Center = s.Center + d * ((r - s.Radius) / dist);
    s.Radius = r;
}

void Lod_Z::ConcatPrimitiveToBSphere() {
    for (int i = 0; i < Spheres.GetSize(); ++i) MergeSphere(BSphere, Spheres[i].Sphere);
    for (int i = 0; i < Boxes.GetSize(); ++i) {
        const Box_Z& b = Boxes[i].Box;
        const Vec3f centre(b.Axes.m[0][3], b.Axes.m[1][3], b.Axes.m[2][3]);
        // Extents serve as half-lengths, so their norm is the distance to a corner: (1, 2, 2)
        // gives radius 3.
        MergeSphere(BSphere, Sphere_Z(centre, Sqrt(b.Extents.GetNorm2())));
    }
    for (int i = 0; i < Cylindres.GetSize(); ++i) {
        const Cylindre_Z c = Cylindres[i].GetCylindre();
        // Half-way up the axis; the rim of either disc is sqrt(r^2 + (h/2)^2) away, whatever the
        // axis' direction.
        const f32 half = c.Height * 0.5f;
        MergeSphere(BSphere, Sphere_Z(c.Base + c.Axis * half, Sqrt(c.Radius * c.Radius + half * half)));
    }
}

void Lod_Z::UpdateBSphere(const ObjectDatas_ZHdl& data) {
    const LodData_Z* inst = dynamic_cast<const LodData_Z*>(data.GetPtr());
    for (int i = 0; i < Levels.GetSize(); ++i) {
        Object_Z* level = Levels[i];
        if (!level || level->GetType() != OBJ_SKIN) continue;
        // An instance without data for this level has no sphere for it.
        if (!inst || i >= inst->GetLevelDatas().GetSize()) continue;
        // The skin must recompute its sphere for this instance first: the lines below read it back
        // from the level.
        if (Skin_Z* skin = dynamic_cast<Skin_Z*>(level)) skin->UpdateBSphere(inst->GetLevelDatas()[i]);
        // The first skin level replaces the sphere and clears the flag, later ones merge. With the
        // flag clear, a further call only grows the sphere unless the flag has been set again.
        if (ObjFlags & OBJ_FLAG_SPHERE_UNSET) BSphere = level->GetBSphere();
        else MergeSphere(BSphere, level->GetBSphere());
        ObjFlags &= ~OBJ_FLAG_SPHERE_UNSET;
    }
    // Done after the levels, so that replacing the sphere cannot lose the primitives.
    ConcatPrimitiveToBSphere();
}

bool Lod_Z::GetWorldShadowSphere(Node_Z* node, Sphere_Z& out) const {
    if (!ShadowSphere || !node || !node->GetWorldMatrixPtr()) return false;
    const Sphere_Z& s = ShadowSphere->Sphere;
    if (ShadowSphere->Index < 0) {
        out = node->GetWorldMatrix() * s;
        return true;
    }
    const LodData_Z* inst = dynamic_cast<const LodData_Z*>(node->GetObjectDatas());
    const Skel_Z* skel = inst ? dynamic_cast<const Skel_Z*>(inst->GetLevelData(0)) : nullptr;
    const BoneNode_Z* bone = skel ? skel->GetBoneNode(ShadowSphere->Index) : nullptr;
    if (!bone || !bone->GetWorldMatrixPtr()) {
        if (!ShadowBoneReported) {
            ShadowBoneReported = true;
            ExceptionFonc_Z("Bone!=NULL", "Lod_Z", __LINE__, "Lod shadow sphere on a bone the instance does not have: node matrix used");
        }
        out = node->GetWorldMatrix() * s;
        return true;
    }
    // The bone's matrix applies first, then the node's, so the bone matrix is taken as relative to
    // the node.
    out = (node->GetWorldMatrix() * *bone->GetWorldMatrixPtr()) * s;
    return true;
}
