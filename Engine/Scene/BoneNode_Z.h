// BoneNode_Z: one bone of a skeleton (Skel_Z): its local transform (the BoneTRS_Z an animation
// player writes), its matrices in the skeleton's space (taken from the matrix pool), its rotation
// in that space, its links in the bone tree, its editor text and its name.
//
// A plain record without virtual operations, kept in contiguous arrays made with array new (one
// per skeleton, one per skeleton id for the original bones). Construction takes two matrix ids
// from the pool (world and inverse world); destruction gives them back. The links are plain
// pointers into the same array: whoever moves bones between arrays relinks them (InsertNode,
// Clone, BuildSameLink). "World" here means the skeleton's space: the node carrying the skeleton
// applies its own world matrix in the drawing and collision code. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/UserDefine_Z.h"

// A bone's pose: what animation players read and write. Its copy copies all of it.
struct BoneTRS_Z {
    Quat Rotation;
    Vec3f Scale;
    Vec3f Translation;
};

// Bone flags.
constexpr u32 BONE_INVERSE_STALE = 0x1;   // the inverse world matrix must be recomputed
constexpr u32 BONE_ROT_UPDATED = 0x2;     // the world rotation was recomputed
constexpr u32 BONE_LINK_STATE = 0x20;     // drawing and animation state of a linked object's bones
constexpr u32 BONE_DYNAMIC = 0x44;        // driven by the spring-bone animation
constexpr u32 BONE_INSERTED = 0x80;       // added at run time (InsertNode)

class BoneNode_Z;
using BoneList_Z = DynPtrArray_Z<BoneNode_Z*, 4, 4>;

class BoneNode_Z : public BoneTRS_Z, public Alloc_Z {
public:
    // Takes the two matrix ids from the pool; the transform and the links are the loader's.
    BoneNode_Z();
    // Gives the matrix ids back (when the pool still exists).
    ~BoneNode_Z();
    BoneNode_Z(const BoneNode_Z&) = delete;
    // Every field but the links (left null) and the matrix ids (kept); the two matrices are
    // copied into this frame's entries of the kept ids.
    BoneNode_Z& operator=(const BoneNode_Z& o);

    // ---- accessors ----
    Name_Z* GetName() { return &Name; }
    const Name_Z& GetNameRef() const { return Name; }
    void SetName(const Name_Z& n) { Name = n; }
    UserDefine_ZHdl* GetUserDefine() { return &UserDefine; }
    BoneNode_Z* GetParent() const { return Parent; }
    void SetParent(BoneNode_Z* b) { Parent = b; }
    BoneNode_Z* GetHeadSon() const { return HeadSon; }
    void SetHeadSon(BoneNode_Z* b) { HeadSon = b; }
    BoneNode_Z* GetNext() const { return Next; }
    void SetNext(BoneNode_Z* b) { Next = b; }
    BoneNode_Z* GetPrev() const { return Prev; }
    void SetPrev(BoneNode_Z* b) { Prev = b; }
    Vec3f* GetTranslation() { return &Translation; }
    void SetTranslation(const Vec3f& t) { Translation = t; }
    void SetRotation(const Quat& q) { Rotation = q; }
    void SetScale(const Vec3f& s) { Scale = s; }
    Quat* GetRotation() { return &Rotation; }
    BoneTRS_Z* GetTRS() { return this; }
    u32 GetBoneFlag() const { return BoneFlags; }
    void SetBoneFlag(u32 f) { BoneFlags = f; }
    void EnableBoneFlag(u32 bits) { BoneFlags |= bits; }
    u16 GetWorldMatrixId() const { return WorldMatrixId; }
    void SetWorldMatrixId(u16 id) { WorldMatrixId = id; }
    u16 GetInvWorldMatrixId() const { return InvWorldMatrixId; }
    void SetInvWorldMatrixId(u16 id) { InvWorldMatrixId = id; }
    Mat4x4* GetWorldMatrixPtr() const { return WorldMatrix; }
    void SetWorldMatrixPtr(Mat4x4* m) { WorldMatrix = m; }
    Mat4x4* GetInvWorldMatrixPtr() const { return InvWorldMatrix; }
    void SetInvWorldMatrixPtr(Mat4x4* m) { InvWorldMatrix = m; }
    Vec3f GetWorldTranslation() const { return WorldMatrix->GetMatrixTrans(); }
    const Quat& GetRotInWorld() const { return RotInWorld; }
    const Mat3x3& GetMatRotInWorld() const { return MatRotInWorld; }
    // The inverse world matrix, recomputed first when flag 0x1 says it is stale.
    const Mat4x4& GetInvWorldMatrix();

    // The inverse world matrix for the collision queries: the bone takes an inverse id from the
    // pool when it has none, recomputes the inverse when flag 0x1 says it is stale and clears the
    // flag. Null when the pool cannot give the bone a valid matrix (nothing is written then).
    Mat4x4* RefreshCollisionInverse();
    // How many times a bone's inverse world matrix was computed (for tests and statistics).
    static u32 InverseCount;

    // Points the world matrix at this frame's entry of its id (taken on first use).
    void TakeWorldMatrix();

    // ---- transforms ----
    // This bone's matrix, skeleton-space rotation and its matrix from the local transform and
    // the parent's (which must exist); sets 0x2.
    void UpdateTM(BoneNode_Z* parent);
    // This bone (a root from its own transform), then its son list and its following brothers.
    void InitNode();
    // UpdateTM with the parent, then every descendant, depth first; the brothers are not touched.
    void Update(BoneNode_Z* parent);
    void SetRotInWorld(const Quat& q);
    // Links son as the new head son; keepWorld recomputes its local transform so that its matrix
    // stays as it is. A son linked elsewhere (or here already) is unlinked from there first; no
    // bone, this bone or one of its ancestors is refused. True when the son was linked.
    bool AddSon(BoneNode_Z* son, bool keepWorld);
    // Unlinks the bone from its parent and brothers; a bone without parent is left alone.
    void Remove(bool unused = false);
    // Copies this bone into the bone the cursor points at and advances the cursor; withSons
    // clones the sons too (the copy's son list is in reverse order).
    BoneNode_Z* Clone(BoneNode_Z** cursor, bool withSons);
    // Marks the user defines of this bone and every descendant (not the brothers).
    void MarkHandles();

    // ---- set from skeleton-space values (the bone must have a parent) ----
    void SetFromWorldTrans(const Vec3f& p);
    void SetFromWorldRot(const Quat& q);
    void SetFromWorldTransRot(const Vec3f& p, const Quat& q);
    void SetFromWorldScale(f32 s);
    void SetFromWorldTransScale(const Vec3f& p, f32 s);
    void SetFromWorldTransRotScale(const Vec3f& p, const Quat& q, const f32& s);

    // ---- walks ----
    BoneNode_Z* GetRoot();
    // count + 1 + the number of descendants.
    s32 GetNodeCount(s32 count) const;
    // Pre-order: this bone, its son list with subtrees, then (withBrothers) the following
    // brothers with theirs.
    void GetAllSons(BoneList_Z& out, bool withBrothers) const;
    void GetAllNodes(BoneList_Z& out) const { GetAllSons(out, true); }
    static s32 GetNodeId(const BoneList_Z& list, const BoneNode_Z* bone);
    static BoneNode_Z* GetNode(const BoneList_Z& list, const Name_Z& name);
    // count plus, for this bone and every descendant, 1 or 2 per matrix id (2 when both frame
    // halves of the id hold an entry).
    s32 GetMatrixEntryNb(s32 count) const;
    void EnableBoneFlag(u32 bits, bool recursive);
    void DisableBoneFlag(u32 bits, bool recursive);

    // ---- relinking between arrays ----
    // Gives target the links of this bone, each replaced by the bone of the same name in list.
    void BuildSameLink(const BoneList_Z& list, BoneNode_Z* target) const;
    // Rebuilds the array that list covers (entry 0 its root, the array's first bone) with one new
    // bone of the given name between the bone named parentName and its sons. On success the list
    // holds the new array's bones from its root and the old array is deleted; false (nothing
    // changed) when the parent is unknown or has no son.
    static bool InsertNode(BoneList_Z& list, const Name_Z& name, const Name_Z& parentName);

    static const char DefaultStringBoneNode[];

private:
    friend class Skel_Z;
    void RefreshInverse();
    Mat4x4* InvEntry();

    u32 BoneFlags = 0;
    BoneNode_Z* HeadSon = nullptr;
    Mat3x3 MatRotInWorld;
    u16 WorldMatrixId = 0;
    u16 InvWorldMatrixId = 0;
    Mat4x4* WorldMatrix = nullptr;
    Mat4x4* InvWorldMatrix = nullptr;
    Quat RotInWorld{1.0f, 0.0f, 0.0f, 0.0f};
    BoneNode_Z* Parent = nullptr;
    BoneNode_Z* Prev = nullptr;
    BoneNode_Z* Next = nullptr;
    UserDefine_ZHdl UserDefine;
    Name_Z Name;
};
