// Skel_Z: the skeleton record, its end of load and the binding to the animation manager.
//
// Data block (big-endian, counts u32): the 20-byte instance block; the bounding sphere (4 f32);
// N, then N bone records of 248 bytes (record 0 the root); M material links; P linked-object
// links; G link-bone groups (a count K and K bone names each; group i is linked object i); T
// morph-target names; S1 spheres and S2 spheres of 28 bytes (SphereCol_Z and the bone name); B
// boxes of 76 bytes (BoxCol_Z and the bone name).
//
// Bone record: user-define link (0), rotation x y z w (4), scale (20), flags (32), translation
// (36), world rotation rows at 52, 68 and 84 (12 bytes each), world rotation quaternion (100),
// world matrix (164, 16 f32), signed record indices of head son, parent, next and previous
// brother (228..240, -1 none), name (244). The other words are the console's pointers and
// reserved words: the bone keeps its own matrix ids and pointers.
//
// Every count is checked against what is left of the block before anything is sized; a link
// index at or beyond N is none (reported), and links that do not form a tree (a bone its own
// ancestor, a son whose parent is another bone, brothers that do not point back at each other)
// fail the record: the walks over the bones would never end.
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/DynamicAnim2_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

void ReadVec3(ReadCursor_Z& c, Vec3f& v) {
    v.x = c.ReadF32();
    v.y = c.ReadF32();
    v.z = c.ReadF32();
}
void ReadQuat(ReadCursor_Z& c, Quat& q) {
    q.x = c.ReadF32();
    q.y = c.ReadF32();
    q.z = c.ReadF32();
    q.w = c.ReadF32();
}

// Reads a count and checks that count records of `bytes` each fit in what is left.
bool ReadCount(ReadCursor_Z& c, u32 bytes, u32& n, const char* what) {
    n = c.ReadU32();
    if (c.Failed()) return false;
    if (static_cast<u64>(n) * bytes > c.Remaining() || n > DynArrayDetail_Z::MAX_COUNT) {
        ExceptionFonc_Z("Count<=RscDataSize", "Skel_Z", __LINE__, what);
        c.Fail();
        return false;
    }
    return true;
}

bool Refuse(ReadCursor_Z& c, const char* what) {
    ExceptionFonc_Z("IsValidSkel", "Skel_Z", __LINE__, what);
    c.Fail();
    return false;
}

template <class A> bool ReadLinks(ReadCursor_Z& c, A& out, const char* what) {
    u32 n;
    if (!ReadCount(c, 4, n, what) || !out.SetSize(static_cast<int>(n), false)) return c.Fail(), false;
    for (u32 i = 0; i < n; ++i) ClassManager_Z::LoadLink(out[static_cast<int>(i)], c);
    return !c.Failed();
}

template <class A> bool ReadPrimitives(ReadCursor_Z& c, A& out, u32 recordSize, const BoneList_Z& bones, const char* what) {
    u32 n;
    if (!ReadCount(c, recordSize, n, what) || !out.SetSize(static_cast<int>(n), false)) return c.Fail(), false;
    for (u32 i = 0; i < n; ++i) {
        auto& e = out[static_cast<int>(i)];
        e.Read(c);
        e.Bone = BoneNode_Z::GetNode(bones, Name_Z(c.ReadName()));
    }
    return !c.Failed();
}

// A link naming a resource of another class is no link.
template <class T, class H> void KeepIfKind(H& h) {
    if (!dynamic_cast<T*>(h.GetPtr())) h = H();
}

}  // namespace

// Whether the links of n bones form trees: parents acyclic, every head son (with no previous
// brother) and every next brother (pointing back) under the right parent.
static bool BonesFormTrees(BoneNode_Z* bones, s32 n) {
    if (n > 0 && bones[0].GetParent()) return false;
    DynArray_Z<u8, 32, 0, 0, 4> state;
    if (!state.SetSize(n, false)) return false;
    for (s32 i = 0; i < n; ++i) state[i] = 0;
    for (s32 i = 0; i < n; ++i) {
        const BoneNode_Z& b = bones[i];
        if (BoneNode_Z* h = b.GetHeadSon(); h && (h->GetParent() != &b || h->GetPrev())) return false;
        if (BoneNode_Z* x = b.GetNext(); x && (x->GetParent() != b.GetParent() || x->GetPrev() != &b)) return false;
        if (BoneNode_Z* p = b.GetPrev(); p && p->GetNext() != &b) return false;
        // Climb the parents, marking the path (1) until a bone known to reach a root (2).
        s32 k = i;
        while (k >= 0 && state[k] == 0) {
            state[k] = 1;
            const BoneNode_Z* up = bones[k].GetParent();
            k = up ? static_cast<s32>(up - bones) : -1;
        }
        if (k >= 0 && state[k] == 1) return false;
        for (s32 j = i; j >= 0 && state[j] == 1; j = bones[j].GetParent() ? static_cast<s32>(bones[j].GetParent() - bones) : -1)
            state[j] = 2;
    }
    return true;
}

void Skel_Z::Load(ReadCursor_Z& c) {
    PointsData_Z::Load(c);
    BSphere.Center.x = c.ReadF32();
    BSphere.Center.y = c.ReadF32();
    BSphere.Center.z = c.ReadF32();
    BSphere.Radius = c.ReadF32();
    u32 n;
    if (c.Failed() || !ReadCount(c, BoneRecordSize, n, "Bone count beyond the data")) return;
    FreeBones();
    AnimationManager_Z* anims = gGlobals.AnimationMgr;
    if (anims) Bones.SetReserve(static_cast<u32>(anims->GetNbNodes()) > n ? static_cast<u32>(anims->GetNbNodes()) : n);
    if (!Bones.SetSize(n, true)) return c.Fail();
    if (n) {
        BonesArray = NEW_Z("BoneNode_Z") BoneNode_Z[n];
        if (!BonesArray) {
            Bones.Flush();
            ExceptionFonc_Z("BonesArray", "Skel_Z", __LINE__, "Not enough memory for the bones");
            return c.Fail();
        }
        NbBones = static_cast<s32>(n);
    }
    bool badIndex = false;
    for (u32 i = 0; i < n; ++i) {
        BoneNode_Z& b = BonesArray[i];
        Bones[i] = &b;
        ClassManager_Z::LoadLink(b.UserDefine, c);
        ReadQuat(c, b.Rotation);
        ReadVec3(c, b.Scale);
        b.BoneFlags = c.ReadU32();
        ReadVec3(c, b.Translation);
        for (int r = 0; r < 3; ++r) {
            c.Skip(4);  // the console's head son, matrix ids, world and inverse pointers
            for (int k = 0; k < 3; ++k) b.MatRotInWorld.m[r][k] = c.ReadF32();
        }
        c.Skip(4);
        ReadQuat(c, b.RotInWorld);
        c.Skip(12 + 4 + 12 + 4 + 12 + 4);  // reserved words and the console's tree pointers
        b.TakeWorldMatrix();
        b.InvEntry();
        for (auto& row : b.WorldMatrix->m)
            for (f32& f : row) f = c.ReadF32();
        BoneNode_Z** links[4] = {&b.HeadSon, &b.Parent, &b.Next, &b.Prev};
        for (BoneNode_Z** l : links) {
            const s32 at = c.ReadS32();
            *l = nullptr;
            if (at >= 0 && static_cast<u32>(at) < n) *l = &BonesArray[at];
            else if (at >= 0) badIndex = true;
        }
        b.Name = Name_Z(c.ReadName());
    }
    if (c.Failed()) return;
    if (badIndex) ExceptionFonc_Z("Index<NbBones", "Skel_Z", __LINE__, "A bone link beyond the bones: none");
    if (!BonesFormTrees(BonesArray, NbBones)) {
        Refuse(c, "Bone links that do not form a tree");
        return;
    }

    if (!ReadLinks(c, Materials, "Material count beyond the data")) return;
    if (!ReadLinks(c, LinkedObjects, "Linked-object count beyond the data")) return;

    u32 groups;
    if (!ReadCount(c, 4, groups, "Link-bone group count beyond the data")) return;
    if (groups != static_cast<u32>(LinkedObjects.GetSize())) {
        Refuse(c, "Link-bone groups and linked objects differ in number");
        return;
    }
    LinkBones.SetSize(0, true);
    if (!LinkBones.SetSize(static_cast<int>(groups), false)) return c.Fail();
    for (u32 g = 0; g < groups; ++g) {
        u32 k;
        if (!ReadCount(c, 4, k, "Link-bone name count beyond the data")) return;
        DynArray_Z<s16, 32, 0, 0, 4>& list = LinkBones[static_cast<int>(g)];
        if (!list.SetSize(static_cast<int>(k), false)) return c.Fail();
        for (u32 j = 0; j < k; ++j) {
            const Name_Z name(c.ReadName());
            list[static_cast<int>(j)] = static_cast<s16>(anims ? anims->GetNodeByName(name) : -1);
        }
    }

    u32 targets;
    if (!ReadCount(c, 4, targets, "Morph-target count beyond the data")) return;
    if (!MorphTargets.SetSize(static_cast<int>(targets), false)) return c.Fail();
    for (u32 t = 0; t < targets; ++t) {
        MorphTargets[static_cast<int>(t)].Name = Name_Z(c.ReadName());
        MorphTargets[static_cast<int>(t)].Weight = 0.0f;
    }

    if (!ReadPrimitives(c, Spheres, SphereRecordSize, Bones, "Sphere count beyond the data")) return;
    if (!ReadPrimitives(c, Spheres2, SphereRecordSize, Bones, "Sphere count beyond the data")) return;
    ReadPrimitives(c, Boxes, BoxRecordSize, Bones, "Box count beyond the data");
}

void Skel_Z::EndLoad() {
    PointsData_Z::EndLoad();
    if (ClassManager_Z* registry = gGlobals.ClassMgr) {
        for (int i = 0; i < LinkedObjects.GetSize(); ++i) {
            registry->UpdateLink(LinkedObjects[i]);
            KeepIfKind<PointsData_Z>(LinkedObjects[i]);
        }
        for (int i = 0; i < Materials.GetSize(); ++i) {
            registry->UpdateLink(Materials[i]);
            KeepIfKind<Material_Z>(Materials[i]);
        }
        for (s32 i = 0; i < NbBones; ++i) {
            registry->UpdateLink(BonesArray[i].UserDefine);
            KeepIfKind<UserDefine_Z>(BonesArray[i].UserDefine);
        }
    }
    RegisterAndRemap();
}

void Skel_Z::RegisterAndRemap() {
    if (!BonesArray) return;
    BonesArray->InitNode();
    AnimationManager_Z* anims = gGlobals.AnimationMgr;
    if (!anims) return;
    for (u32 i = 0; i < Bones.GetSize(); ++i)
        if (Bones[i]) anims->GetNodeByName(Bones[i]->Name);
    const Name_Z handleName = gGlobals.ClassMgr ? gGlobals.ClassMgr->GetHandleName(GetHandle()) : GetName();
    if (SkelId >= 0) anims->RemoveSkelNodes(SkelId);
    SkelId = anims->AddSkelId(handleName);

    // The table by standard index. It is as large as the id's original table, or as the names
    // known, and never smaller than the highest index of its bones (a second skeleton of the id
    // may bring a bone name the first one lacked).
    DynPtrArray_Z<BoneNode_Z*, 4, 4>& org = anims->GetOriginalNode(SkelId);
    const u32 wanted = org.GetSize() ? org.GetSize() : static_cast<u32>(anims->GetNbNodes());
    BoneList_Z record;
    record = Bones;
    for (u32 i = 0, k = 0; i < record.GetSize(); ++i)
        if (record[i]) record[k++] = record[i];
    u32 live = 0;
    for (u32 i = 0; i < record.GetSize(); ++i) live += record[i] ? 1 : 0;
    record.SetSize(live, true);
    BuildTable(record, wanted);

    if (org.GetSize() == 0 && SkelId >= 0) {
        // The first skeleton of the id: its bones, copied, become the id's original bones. The
        // storage holds one copy per filled slot of the table.
        u32 filled = 0;
        for (u32 i = 0; i < Bones.GetSize(); ++i) filled += Bones[i] ? 1 : 0;
        BoneNode_Z* copies = filled ? NEW_Z("BoneNode_Z") BoneNode_Z[filled] : nullptr;
        if (copies && org.SetSize(Bones.GetSize(), false)) {
            org.Null();
            BoneNode_Z* cursor = copies;
            for (u32 i = 0; i < Bones.GetSize(); ++i)
                if (Bones[i]) org[i] = Bones[i]->Clone(&cursor, false);
            BoneNode_Z* rootCopy = BoneNode_Z::GetNode(org, BonesArray->Name);
            if (rootCopy) BonesArray->BuildSameLink(org, rootCopy);
            anims->SetOriginalArray(SkelId, copies);
        } else {
            delete[] copies;
            org.Flush();
        }
    }
    Bones.Minimize();

    const u32 known = static_cast<u32>(anims->GetNbNodes());
    for (u32 i = 0; i < known && i < Bones.GetSize(); ++i)
        if (Bones[i] && DynamicAnim2_Z::IsNodeDynamic(Bones[i], static_cast<int>(i))) Bones[i]->BoneFlags |= BONE_DYNAMIC;

    // Materials by standard material index.
    for (int i = 0; i < Materials.GetSize(); ++i)
        if (Material_Z* m = Materials[i]) anims->GetMaterialByName(m->GetName());
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4> byIndex;
    if (byIndex.SetSize(anims->GetNbMaterials(), false)) {
        for (int i = 0; i < Materials.GetSize(); ++i)
            if (Material_Z* m = Materials[i]) byIndex[anims->GetMaterialByName(m->GetName())] = Materials[i];
        Materials = byIndex;
    }

    // Morph targets by standard mesh index.
    if (MorphTargets.GetSize() == 0) {
        MorphMap.Flush();
        return;
    }
    for (int t = 0; t < MorphTargets.GetSize(); ++t) anims->GetMeshByName(MorphTargets[t].Name);
    if (!MorphMap.SetSize(anims->GetNbMeshs(), false)) return;
    for (int i = 0; i < MorphMap.GetSize(); ++i) MorphMap[i] = -1;
    for (int t = 0; t < MorphTargets.GetSize(); ++t) MorphMap[anims->GetMeshByName(MorphTargets[t].Name)] = static_cast<s16>(t);
    int last = MorphMap.GetSize();
    while (last > 0 && MorphMap[last - 1] < 0) --last;
    MorphMap.SetSize(last, false);
    MorphMap.Minimize();
}
