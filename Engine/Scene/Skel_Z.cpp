// Skel_Z: the per-frame bone update, bone lookups, hiding linked objects by name, the bounding
// sphere, inserting bones, the reset to the loaded pose, marking and the end.
#include "Engine/Scene/Skel_Z.h"

#include <cstdio>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Core/Globals_Z.h"

// Keeps one instance's bones posed and answers lookups on them, its linked objects and its
// bounding sphere. The bones live in one array, BonesArray; the Bones table, ordered by standard
// index, and the collision spheres and boxes all point into it, so whatever replaces the array
// must rebuild the table and bind the volumes again, as InsertNode does. Update computes matrices
// from the parents down, and UpdateBSphere reads those matrices, so it belongs after Update. Reset
// puts back local pose values only; the matrices follow at the next Update.
MorphTarget_Z Skel_Z::DfltMorphTarget;

namespace {
// Names of the second list's spheres that never enter the bounding sphere.
constexpr Name_Z kNoBSphere[] = {Name_Z("LOD"), Name_Z("SHADOW"), Name_Z("KICK"), Name_Z("NFADE"), Name_Z("FADE")};
constexpr s32 kFastStack = 32;
}  // namespace

Skel_Z::~Skel_Z() {
    FreeBones();
    // A negative SkelId means the skeleton was never bound to the manager, so there is nothing to
    // release. The manager itself may be absent too.
    if (gGlobals.AnimationMgr && SkelId >= 0) gGlobals.AnimationMgr->RemoveSkelNodes(SkelId);
    SkelId = -1;
}

void Skel_Z::FreeBones() {
    delete[] BonesArray;
    BonesArray = nullptr;
    NbBones = 0;
    // The table's entries point into the array just deleted, so it has to be emptied with it.
    Bones.Flush();
}

// ---- the update ----

void Skel_Z::UpdateBone(BoneNode_Z* bone, BoneNode_Z* parent) {
    // The bone takes its matrix entry before UpdateTM computes it from the parent, which must
    // therefore be up to date already. The inverse is only marked stale here; a collision query
    // refreshes it when it tests a volume of that bone.
    bone->TakeWorldMatrix();
    bone->UpdateTM(parent);
    bone->BoneFlags |= BONE_INVERSE_STALE | BONE_ROT_UPDATED;
}

void Skel_Z::UpdateWalk(BoneNode_Z* first, BoneNode_Z* parent) {
    // Depth first on an explicit stack of (parent, first son) pairs: a bone with sons pushes its
    // son list, brothers are done in list order, then the last pushed list is taken up.
    UpdatePair_Z fast[kFastStack];
    s32 depth = 0;
    BoneNode_Z* bone = first;
    for (;;) {
        for (; bone; bone = bone->Next) {
            if (bone->HeadSon) {
                const UpdatePair_Z pair{bone, bone->HeadSon};
                // The pair may be pushed before the bone itself is updated, because a son list is
                // taken up only after the whole current list of brothers is done. By then the
                // parent's matrix is ready.
                if (depth < kFastStack) {
                    fast[depth] = pair;
                } else {
                    const s32 deep = depth - kFastStack;
                    // DeepStack keeps its size between walks, so Add runs only when this depth is
                    // reached for the first time: at depth 33, deep is 1 and an entry is added
                    // only if the array holds one so far. Otherwise the line below overwrites a
                    // leftover entry.
                    if (deep >= DeepStack.GetSize() && DeepStack.Add(pair) < 0) {
                        ExceptionFonc_Z("DeepStack", "Skel_Z", __LINE__, "Skeleton update stack: out of memory");
                        // Giving up here leaves this bone, its following brothers and every
                        // pending son list with the matrices they had before.
                        return;
                    }
                    DeepStack[deep] = pair;
                }
                ++depth;
            }
            UpdateBone(bone, parent);
        }
        if (depth == 0) return;
        --depth;
        // The last pushed list comes off first. Its parent replaces the current one, since all
        // bones of a son list share the same parent.
        const UpdatePair_Z& top = depth < kFastStack ? fast[depth] : DeepStack[depth - kFastStack];
        parent = top.Parent;
        bone = top.First;
    }
}

void Skel_Z::Update() {
    if (BonesArray && BonesArray->HeadSon) UpdateWalk(BonesArray->HeadSon, BonesArray);
}

void Skel_Z::Update(BoneNode_Z* bone, bool brothers) {
    // The root has no parent, so it is refused here and keeps its matrix.
    if (!bone || !bone->Parent) return;
    if (brothers) {
        UpdateWalk(bone, bone->Parent);
        return;
    }
    // The bone comes first because the walk over its sons builds on its new matrix.
    UpdateBone(bone, bone->Parent);
    if (bone->HeadSon) UpdateWalk(bone->HeadSon, bone);
}

// ---- lookups ----

BoneNode_Z* Skel_Z::GetOrgBoneNode(s32 index) {
    if (index < 0 || !gGlobals.AnimationMgr || SkelId < 0) return nullptr;
    DynPtrArray_Z<BoneNode_Z*, 4, 4>& org = gGlobals.AnimationMgr->GetOriginalNode(SkelId);
    const u32 i = static_cast<u32>(index);
    // The index must lie within both tables: the manager's original bones and this skeleton's own
    // may differ in size.
    return i < org.GetSize() && i < Bones.GetSize() ? org[i] : nullptr;
}

int Skel_Z::GetNodeIndex(const BoneNode_Z* bone) const { return BoneNode_Z::GetNodeId(Bones, bone); }

BoneNode_Z* Skel_Z::FindNodeByName(const Name_Z& name) const { return BoneNode_Z::GetNode(Bones, name); }

bool Skel_Z::GetLocalMatrix(s32 index, Mat4x4& out) const {
    const BoneNode_Z* b = GetBoneNode(index);
    if (!b) return false;
    // The matrix is in the skeleton's space, not the scene's, in spite of the field's name.
    out = *b->WorldMatrix;
    return true;
}

bool Skel_Z::GetLocalRot(s32 index, Quat& out) const {
    const BoneNode_Z* b = GetBoneNode(index);
    if (!b) return false;
    out = b->RotInWorld;
    return true;
}

MorphTarget_Z* Skel_Z::GetMorphTargetObject(s16 meshIndex) {
    // Callers get an object in every case, never null. The default is one static object common to
    // all skeletons, so a weight written to it would show up in each of them.
    if (meshIndex < 0 || meshIndex >= MorphMap.GetSize()) return &DfltMorphTarget;
    const s16 t = MorphMap[meshIndex];
    if (t < 0 || t >= MorphTargets.GetSize()) return &DfltMorphTarget;
    return &MorphTargets[t];
}

s16 Skel_Z::GetOtherDatasLinkNode(s16 boneIndex) const {
    // The two arrays run in parallel, object i owning bone list i; the shorter one bounds the
    // search so that neither is read past its end.
    const int n = LinkedObjects.GetSize() < LinkBones.GetSize() ? LinkedObjects.GetSize() : LinkBones.GetSize();
    for (int i = 0; i < n; ++i)
        if (LinkBones[i].Contains(boneIndex) >= 0) return static_cast<s16>(i);
    return -1;
}

// ---- linked objects by name ----

PointsData_Z* Skel_Z::FindLinkedObject(const Name_Z& name, s32& index) const {
    for (int i = 0; i < LinkedObjects.GetSize(); ++i) {
        PointsData_Z* o = LinkedObjects[i];
        if (o && o->GetName() == name) {
            index = i;
            return o;
        }
    }
    index = -1;
    return nullptr;
}

void Skel_Z::ClearLinkBoneFlags(s32 object) {
    if (object < 0 || object >= LinkBones.GetSize()) return;
    const DynArray_Z<s16, 32, 0, 0, 4>& bones = LinkBones[object];
    // Bone lists hold standard indices, and GetBoneNode answers null for one this skeleton has no
    // bone for; such entries are passed over.
    for (int j = 0; j < bones.GetSize(); ++j)
        if (BoneNode_Z* b = GetBoneNode(bones[j])) b->BoneFlags &= ~BONE_LINK_STATE;
}

bool Skel_Z::HideObjectNamed(const Name_Z& name, bool force) {
    s32 index;
    PointsData_Z* o = FindLinkedObject(name, index);
    if (!o) return false;
    const u32 f = o->GetFlags();
    // An unforced hide changes nothing once either bit is set, so an object forced to stay shown
    // (0x4 alone) is not hidden by it. A forced hide stops only when both bits are already there.
    // True means the object exists, not that it changed, and ByNumberedNames relies on that for
    // its count.
    if (force ? (f & SKEL_OBJ_HIDDEN) && (f & SKEL_OBJ_FORCED) : (f & (SKEL_OBJ_HIDDEN | SKEL_OBJ_FORCED)) != 0) return true;
    o->EnableFlag(force ? SKEL_OBJ_HIDDEN | SKEL_OBJ_FORCED : SKEL_OBJ_HIDDEN);
    ClearLinkBoneFlags(index);
    return true;
}

bool Skel_Z::UnhideObjectNamed(const Name_Z& name, bool force) {
    s32 index;
    PointsData_Z* o = FindLinkedObject(name, index);
    if (!o) return false;
    const u32 f = o->GetFlags();
    // An unforced call leaves any forced object as it is: with flags 0x6 the object stays hidden,
    // while a forced call clears 0x2 and leaves 0x4.
    if (force ? (f & SKEL_OBJ_FORCED) && !(f & SKEL_OBJ_HIDDEN) : (f & SKEL_OBJ_FORCED) || !(f & SKEL_OBJ_HIDDEN)) return true;
    o->DisableFlag(SKEL_OBJ_HIDDEN);
    ClearLinkBoneFlags(index);
    return true;
}

namespace {
template <class Op> int ByNumberedNames(const char* prefix, Op op) {
    if (!prefix) return 0;
    // The bare name may be missing without ending the search, but the first missing number does.
    // With Hat01, Hat02 and Hat04 present and no Hat, the answer is 2 and Hat04 is not touched.
    // Numbers stop at 99, so at most 100 objects are handled.
    int found = op(Name_Z(prefix)) ? 1 : 0;
    char text[256];
    for (int i = 1; i < 100; ++i) {
        std::snprintf(text, sizeof text, "%s%02d", prefix, i);
        if (!op(Name_Z(text))) break;
        ++found;
    }
    return found;
}
}  // namespace

int Skel_Z::HideObjects(const char* prefix, bool force) {
    return ByNumberedNames(prefix, [this, force](const Name_Z& n) { return HideObjectNamed(n, force); });
}

int Skel_Z::UnhideObjects(const char* prefix, bool force) {
    return ByNumberedNames(prefix, [this, force](const Name_Z& n) { return UnhideObjectNamed(n, force); });
}

SphereColBone_Z* Skel_Z::ItSphere(s32& cursor, const Name_Z& name) const {
    const s32 n = Spheres2.GetSize();
    if (cursor < 0 || cursor >= n) return nullptr;
    for (s32 i = cursor; i < n; ++i) {
        if (Spheres2[i].Name == name) {
            // Leaving the cursor one past the match lets the caller loop with the same variable
            // until null comes back.
            cursor = i + 1;
            return const_cast<SphereColBone_Z*>(&Spheres2[i]);
        }
    }
    cursor = n;
    return nullptr;
}

// ---- reset ----

void Skel_Z::ResetBoneNodes() {
    if (!gGlobals.AnimationMgr || SkelId < 0) return;
    DynPtrArray_Z<BoneNode_Z*, 4, 4>& org = gGlobals.AnimationMgr->GetOriginalNode(SkelId);
    // Both tables are ordered by standard index, so equal positions mean the same bone; only the
    // range they share can be copied.
    const u32 n = org.GetSize() < Bones.GetSize() ? org.GetSize() : Bones.GetSize();
    for (u32 i = 0; i < n; ++i) {
        BoneNode_Z* b = Bones[i];
        const BoneNode_Z* o = org[i];
        if (!b || !o) continue;
        // Only the local values are restored. The bone's matrix keeps the old pose until the next
        // Update.
        b->Rotation = o->Rotation;
        b->Scale = o->Scale;
        b->Translation = o->Translation;
        b->BoneFlags &= ~BONE_INSERTED;
    }
}

void Skel_Z::Reset() {
    ResetBoneNodes();
    for (int i = 0; i < MorphTargets.GetSize(); ++i) MorphTargets[i].Weight = 0.0f;
    for (int i = 0; i < LinkedObjects.GetSize(); ++i) {
        ClearLinkBoneFlags(i);
        // The reset bits include the forced bit 0x4 but not the hidden bit 0x2, so an object with
        // flags 0x6 ends with 0x2 and is still hidden.
        if (PointsData_Z* o = LinkedObjects[i]) o->DisableFlag(SKEL_OBJ_RESET_BITS);
    }
}

// ---- bounding sphere ----

bool Skel_Z::UpdateBSphere() {
    if (Spheres.GetSize() == 0 && Spheres2.GetSize() == 0) return false;
    auto add = [this](const SphereColBone_Z& e) {
        if (!e.Bone) return;
        const Sphere_Z t = *e.Bone->WorldMatrix * e.Sphere;
        // The first sphere with a bone after a restart replaces the old result, and the flag is
        // cleared so that the next ones enlarge it. Without a restart the sphere goes on growing
        // from its previous value.
        if (Flags & SKEL_RESTART_BSPHERE) {
            Flags &= ~SKEL_RESTART_BSPHERE;
            BSphere = t;
            return;
        }
        const Vec3f d = BSphere.Center - t.Center;
        const f32 l2 = d * d;
        // Centres this close would make the division by l below meaningless, so the other branch
        // only keeps the larger radius.
        if (l2 > 1e-12f) {
            const f32 l = Sqrt(l2);
            if (t.Radius > l + BSphere.Radius) {
                BSphere = t;
            } else if (!(BSphere.Radius > t.Radius + l)) {
                // Neither sphere holds the other, so the new one spans both along the line of
                // centres. With radius 1 at x = 0 and t of radius 1 at x = 4, l is 4, r is 3 and
                // the centre lands at 4 - 4 * (2 / 4) = 2, covering -1 to 5.
                const f32 r = 0.5f * (t.Radius + l + BSphere.Radius);
                BSphere.Center = t.Center + d * ((r - t.Radius) / l);
                BSphere.Radius = r;
            }
        } else {
            BSphere.Center = t.Center;
            if (t.Radius > BSphere.Radius) BSphere.Radius = t.Radius;
        }
    };
    for (int i = 0; i < Spheres.GetSize(); ++i) add(Spheres[i]);
    for (int i = 0; i < Spheres2.GetSize(); ++i) {
        bool skip = false;
        for (const Name_Z& n : kNoBSphere) skip = skip || Spheres2[i].Name == n;
        if (!skip) add(Spheres2[i]);
    }
    return true;
}

// ---- inserting a bone ----

void Skel_Z::CollectPrimitiveBones(DynArray_Z<Name_Z, 8, 0, 0, 4>& names) const {
    names.SetSize(0, true);
    auto name = [](const BoneNode_Z* b) { return b ? b->Name : Name_Z(); };
    // The order of the three lists here has to match RebindPrimitives, which pairs names and
    // volumes by position alone. A volume without a bone still adds an empty name to hold its
    // place.
    for (int i = 0; i < Spheres2.GetSize(); ++i) names.Add(name(Spheres2[i].Bone));
    for (int i = 0; i < Spheres.GetSize(); ++i) names.Add(name(Spheres[i].Bone));
    for (int i = 0; i < Boxes.GetSize(); ++i) names.Add(name(Boxes[i].Bone));
}

void Skel_Z::RebindPrimitives(const DynArray_Z<Name_Z, 8, 0, 0, 4>& names) {
    int k = 0;
    auto bone = [this, &names, &k]() -> BoneNode_Z* {
        const Name_Z n = k < names.GetSize() ? names[k] : Name_Z();
        // The position advances for every volume, bound or not, to stay in step with the collected
        // names.
        ++k;
        return n.ID ? FindNodeByName(n) : nullptr;
    };
    for (int i = 0; i < Spheres2.GetSize(); ++i) Spheres2[i].Bone = bone();
    for (int i = 0; i < Spheres.GetSize(); ++i) Spheres[i].Bone = bone();
    for (int i = 0; i < Boxes.GetSize(); ++i) Boxes[i].Bone = bone();
}

bool Skel_Z::BuildTable(const BoneList_Z& list, u32 minSize) {
    AnimationManager_Z* anims = gGlobals.AnimationMgr;
    u32 size = minSize;
    DynArray_Z<s32, 32, 0, 0, 4> index;
    if (!index.SetSize(static_cast<int>(list.GetSize()), false)) return false;
    for (u32 i = 0; i < list.GetSize(); ++i) {
        // Without a manager there are no standard indices, and a bone's position in the list
        // serves instead.
        index[static_cast<int>(i)] = anims ? anims->GetNodeByName(list[i]->Name) : static_cast<s32>(i);
        // The table must reach the highest index used: indices 3, 0 and 7 with minSize 5 give size
        // 8, and the five slots without a bone stay null.
        if (static_cast<u32>(index[static_cast<int>(i)]) + 1 > size) size = static_cast<u32>(index[static_cast<int>(i)]) + 1;
    }
    BoneList_Z table;
    if (!table.SetSize(size, false)) return false;
    table.Null();
    for (u32 i = 0; i < list.GetSize(); ++i) table[static_cast<u32>(index[static_cast<int>(i)])] = list[i];
    Bones = table;
    return true;
}

bool Skel_Z::InsertNode(const Name_Z& name, const Name_Z& parentName) {
    if (!BonesArray || NbBones <= 0) return false;
    DynArray_Z<Name_Z, 8, 0, 0, 4> names;
    // Names are collected before the insertion because the volumes' bone pointers refer to the
    // storage that is about to be replaced.
    CollectPrimitiveBones(names);
    // Every bone of the storage, in storage order: the array is rebuilt whole, bones outside the
    // tree included.
    BoneList_Z list;
    if (!list.SetSize(static_cast<u32>(NbBones), false)) return false;
    for (s32 i = 0; i < NbBones; ++i) list[static_cast<u32>(i)] = &BonesArray[i];
    if (!BoneNode_Z::InsertNode(list, name, parentName)) return false;
    // The list now points into the rebuilt storage, whose first bone is the root.
    BonesArray = list[0];
    ++NbBones;
    const u32 known = gGlobals.AnimationMgr ? static_cast<u32>(gGlobals.AnimationMgr->GetNbNodes()) : 0;
    BuildTable(list, known);
    // This has to follow BuildTable, since the names are looked up through the new table.
    RebindPrimitives(names);
    return true;
}

// ---- marking ----

bool Skel_Z::MarkHandles() {
    if (!PointsData_Z::MarkHandles()) return false;
    if (BonesArray) BonesArray->MarkHandles();
    if (ClassManager_Z* registry = gGlobals.ClassMgr) {
        for (int i = 0; i < Materials.GetSize(); ++i)
            if (Materials[i].IsValid()) registry->MarkHandles(Materials[i]);
        for (int i = 0; i < LinkedObjects.GetSize(); ++i)
            if (LinkedObjects[i].IsValid()) registry->MarkHandles(LinkedObjects[i]);
    }
    return true;
}
