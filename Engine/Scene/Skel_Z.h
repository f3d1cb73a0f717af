// Skel_Z: the per-instance data of a skinned object (the node carrying a Skin_Z carries one): a
// tree of bones and what belongs to one instance: its materials, the per-instance data of each
// mesh of the skin (hidden and shown by name), the meshes' morph targets and the collision
// spheres and boxes that move with bones (the console builds its own subclass).
//
// Bones are kept in a table indexed by the animation manager's standard bone index, so one
// animation drives every skeleton with the same bone names; each skeleton is bound to a skeleton
// id of the manager, which keeps the original (bind-pose) bones of that id. Bone matrices are in
// the skeleton's space (the root's matrix is its own local transform).
//
// Ownership: the bone storage (one array, its first bone the root), every array and inner array.
// Materials and linked objects are shared resources held by handle. The record is read by Load
// and bound by EndLoad (SkelLoad_Z.cpp); Clone makes the copy a node instance gets
// (SkelClone_Z.cpp). Main thread only.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/StaticArray_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/PointsData_Z.h"
#include "Engine/Scene/SphereCol_Z.h"

class Frustrum_Z;
struct ColSphereResult_Z;
struct ColLineResult_Z;
DECLARE_HDL_Z(Skel_Z, PointsData_ZHdl);

// Per-instance flags of the linked objects (the meshes' instance data).
constexpr u32 SKEL_OBJ_HIDDEN = 0x2;
constexpr u32 SKEL_OBJ_FORCED = 0x4;
constexpr u32 SKEL_OBJ_RESET_BITS = 0xF004;
// The skeleton's own instance flag: the next UpdateBSphere starts the sphere afresh.
constexpr u32 SKEL_RESTART_BSPHERE = 0x800;

struct SphereColBone_Z : SphereCol_Z {
    BoneNode_Z* Bone = nullptr;  // null when no bone has the record's bone name
};
struct BoxColBone_Z : BoxCol_Z {
    BoneNode_Z* Bone = nullptr;
};
struct MorphTarget_Z {
    Name_Z Name;  // the standard mesh name of the mesh the target deforms
    f32 Weight = 0.0f;
};

class Skel_Z : public PointsData_Z {
public:
    // Sizes of the record's parts.
    static constexpr u32 BoneRecordSize = 248;
    static constexpr u32 SphereRecordSize = 28;
    static constexpr u32 BoxRecordSize = 76;

    Skel_Z() = default;
    // Deletes the bones and releases the skeleton id.
    ~Skel_Z() override;

    // ---- resource protocol (SkelLoad_Z.cpp) ----
    // The record; a count beyond the block, a bone link outside the bones or links that do not
    // form a tree fail the cursor with a report (the resource is then not loaded).
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    bool MarkHandles() override;
    // A copy for a node instance: its own bones, linked objects and materials (SkelClone_Z.cpp).
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;

    virtual bool IsBSphere(Node_Z*, Frustrum_Z&, DrawInfo_Z&) { return false; }
    // ---- collision against the bone volumes (SkelCollision_Z.cpp) ----
    // node carries the skin; datas is not used (the skin passes null). Bone boxes (kind 0x800),
    // bone spheres (0x1000), message spheres (0x2000), each volume tested in its bone's space
    // unless its bone is flagged 0x20 or its flag word fails the masks; a bone's inverse is
    // refreshed only for a volume that is tested. A bone whose inverse has no pool matrix is
    // skipped (reported once per skeleton).
    // The nearest volume over the three lists (distances compared in each bone's own units);
    // true when it improved the result (Bone, ObjectDatas = this skeleton, Index = the volume's
    // position in its list).
    virtual bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& result,
                                   u64 include, u64 exclude);
    // A contact per touched volume, Index its position in its list; true when contacts were added.
    virtual bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                                    StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude);
    // The same without the unused instance argument.
    bool GetCollisionLines(Node_Z* node, const Segment_Z& seg, ColLineResult_Z& result, u64 include, u64 exclude) {
        return GetCollisionLines(node, nullptr, seg, result, include, exclude);
    }
    bool GetCollisionSphere(Node_Z* node, const Sphere_Z& sphere, StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts,
                            u64 include, u64 exclude) {
        return GetCollisionSphere(node, nullptr, sphere, contacts, include, exclude);
    }

    // ---- the bones ----
    // Recomputes every bone below the root (the root keeps its matrix).
    void Update();
    // brothers false: the bone, then its subtree; true: the bone, its following brothers and all
    // their subtrees. The bone needs a parent.
    void Update(BoneNode_Z* bone, bool brothers);
    int GetNbNodes() const { return static_cast<int>(Bones.GetSize()); }
    BoneNode_Z* GetBoneNode(int index) const {
        return index >= 0 && static_cast<u32>(index) < Bones.GetSize() ? Bones[static_cast<u32>(index)] : nullptr;
    }
    BoneNode_Z* GetOrgBoneNode(s32 index);
    // The bones by standard bone index (null where the skeleton has none).
    const BoneList_Z& GetBones() const { return Bones; }
    int GetNodeIndex(const BoneNode_Z* bone) const;
    BoneNode_Z* FindNodeByName(const Name_Z& name) const;
    bool GetLocalMatrix(s32 index, Mat4x4& out) const;
    bool GetLocalRot(s32 index, Quat& out) const;
    BoneNode_Z* GetRootNode() const { return BonesArray; }
    s32 GetNbBonesStored() const { return NbBones; }
    s32 GetSkelId() const { return SkelId; }
    // Adds a bone of the name between the bone named parentName and its sons.
    bool InsertNode(const Name_Z& name, const Name_Z& parentName);

    // ---- instance state ----
    s32 GetNbMorphTarget() const { return MorphTargets.GetSize(); }
    MorphTarget_Z* GetMorphTarget(s32 i) { return &MorphTargets[i]; }
    MorphTarget_Z* GetMorphTargetObject(s16 meshIndex);
    const DynArray_Z<s16, 32, 0, 0, 4>& GetMorphMap() const { return MorphMap; }
    // The first linked object whose bones hold that standard index; -1 when none.
    s16 GetOtherDatasLinkNode(s16 boneIndex) const;
    bool HideObjectNamed(const Name_Z& name, bool force);
    bool UnhideObjectNamed(const Name_Z& name, bool force);
    // The object named by the text, then "<text>01", "<text>02"... up to the first missing one;
    // answers the number found.
    int HideObjects(const char* prefix, bool force);
    int UnhideObjects(const char* prefix, bool force);
    // The next sphere of the second list with that name from the cursor's index (the cursor is
    // left one past it); null when the cursor is outside the list (left alone) or when no further
    // sphere matches (the cursor at the list's end).
    SphereColBone_Z* ItSphere(s32& cursor, const Name_Z& name) const;
    // The loaded pose and state: pose, morph weights 0, linked objects' forced bits cleared.
    void Reset();
    void ResetBoneNodes();
    // The sphere about the bone spheres; false when both lists are empty.
    bool UpdateBSphere();
    const Sphere_Z& GetBSphere() const { return BSphere; }
    void SetBSphere(const Sphere_Z& s) { BSphere = s; }

    DynArray_Z<Material_ZHdl, 32, 1, 1, 4>& GetMaterials() { return Materials; }
    DynArray_Z<PointsData_ZHdl, 8, 1, 1, 4>& GetLinkedObjects() { return LinkedObjects; }
    DynArray_Z<DynArray_Z<s16, 32, 0, 0, 4>, 32, 1, 1, 4>& GetLinkBones() { return LinkBones; }
    DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& GetSpheres() { return Spheres; }
    DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& GetSecondSpheres() { return Spheres2; }
    DynArray_Z<BoxColBone_Z, 8, 1, 1, 4>& GetBoxes() { return Boxes; }

    static MorphTarget_Z DfltMorphTarget;

protected:
    // The bone computed by the update: this frame's matrix entry, UpdateTM, flags 0x3.
    static void UpdateBone(BoneNode_Z* bone, BoneNode_Z* parent);
    // The iterative walk over a son list and every subtree below it.
    void UpdateWalk(BoneNode_Z* first, BoneNode_Z* parent);
    // Binds the bones to the standard indices and the manager's skeleton id (EndLoad).
    void RegisterAndRemap();
    // The table by standard index of every bone in list (null elsewhere), sized to at least
    // minSize.
    bool BuildTable(const BoneList_Z& list, u32 minSize);
    // Each sphere and box bound again to the bone of its bone's name.
    void RebindPrimitives(const DynArray_Z<Name_Z, 8, 0, 0, 4>& names);
    void CollectPrimitiveBones(DynArray_Z<Name_Z, 8, 0, 0, 4>& names) const;
    void ClearLinkBoneFlags(s32 object);
    PointsData_Z* FindLinkedObject(const Name_Z& name, s32& index) const;
    void FreeBones();
    // The bone's inverse for a collision test, refreshed when stale; null (reported once) when
    // the bone has no valid pool matrix for it.
    const Mat4x4* CollisionInverse(BoneNode_Z* bone);

    Sphere_Z BSphere{Vec3f(0.0f, 0.0f, 0.0f), 1.0f};
    BoneList_Z Bones;
    BoneNode_Z* BonesArray = nullptr;
    s32 NbBones = 0;
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4> Materials;
    s32 SkelId = -1;
    DynArray_Z<SphereColBone_Z, 8, 1, 1, 4> Spheres;
    DynArray_Z<SphereColBone_Z, 8, 1, 1, 4> Spheres2;
    DynArray_Z<BoxColBone_Z, 8, 1, 1, 4> Boxes;
    DynArray_Z<PointsData_ZHdl, 8, 1, 1, 4> LinkedObjects;
    DynArray_Z<DynArray_Z<s16, 32, 0, 0, 4>, 32, 1, 1, 4> LinkBones;
    DynArray_Z<MorphTarget_Z, 64, 1, 1, 4> MorphTargets;
    DynArray_Z<s16, 32, 0, 0, 4> MorphMap;
    // A bone without a pool matrix for its inverse was reported by a collision query.
    bool BoneInverseReported = false;

    // Pending son lists of the update beyond the 32 the walk keeps on the processor stack; grown
    // once, kept (nothing is allocated per frame once a skeleton has been updated).
    struct UpdatePair_Z {
        BoneNode_Z* Parent;
        BoneNode_Z* First;
    };
    DynArray_Z<UpdatePair_Z, 32, 0, 0, 4> DeepStack;
};
