// Skin_Z: the shared geometry of a skinned character or prop: the meshes a skeleton deforms and,
// for every bone that moves vertices, the weighted vertices and normals it moves in each mesh.
// The node that carries a skin carries a Skel_Z as its instance data; the console class draws it
// by blending the vertices with the bone matrices every frame. A skin can also carry the
// animation and sound dictionaries of its character class, which the animation and sound
// managers hold while the skin lives (the console builds its own subclass).
//
// Data block (big-endian, counts u32, no alignment between fields): H mesh links; E extra 8-byte
// records (kept as read); B bindings, each a bone name, a part count S and S parts (mesh index
// u16, V weighted vertices and N weighted normals of 8 bytes: index u32, weight f32); a
// class-resource flag byte, then, when it is not 0, the animation manager's and the sound
// manager's dictionary blocks.
//
// Ownership: the skin owns its arrays and every binding's and part's inner arrays; the meshes
// are shared resources held by handle. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Points_Z.h"

DECLARE_HDL_Z(Skin_Z, Object_ZHdl);

// Object flag of the generic skin: it carries class resources of its own.
constexpr u32 SKIN_CLASS_FLAG = 0x100000;

struct BlendVtx_Z {
    u32 Index;  // vertex (or normal) index in the mesh
    f32 Weight;
};

struct ObjectBlend {
    RAW_MOVABLE_Z;  // the arrays hold heap storage only
    u16 MeshIndex = 0;  // position in the skin's meshes
    DynArray_Z<BlendVtx_Z, 32, 0, 1, 4> Vertices;
    DynArray_Z<BlendVtx_Z, 32, 0, 1, 4> Normals;
};

struct Bone_Z {
    RAW_MOVABLE_Z;
    u32 BoneIndex = 0;  // the standard bone index (from EndLoad on)
    Name_Z BoneName;    // the bone's name as read
    DynArray_Z<ObjectBlend, 32, 1, 1, 4> Parts;
};

// An extra record of the skin, kept as read.
struct RotShapeObject {
    u8 Raw[8];
};

class Skin_Z : public Object_Z {
public:
    Skin_Z();
    // Drops the class resources the managers hold for this skin.
    ~Skin_Z() override;
    static BaseObject_Z* NewObject() { return new Skin_Z; }

    // The data block; a count beyond the block fails the cursor with a report. A part naming a
    // mesh the skin does not have is dropped (one report per skin).
    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    void AfterEndLoad() override {}
    void Clean() override;
    bool MarkHandles() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // ---- collision (SkinCollision_Z.cpp) ----
    // Handed to the node's skeleton (the instance data) when the include high word names bone
    // boxes (0x800) or bone spheres (0x1000); a segment missing the node's world bounding sphere
    // is refused first. 0 when the instance data is not a skeleton.
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& result,
                           u64 include, u64 exclude) override;
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                            StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) override;
    bool GetCollisionMovingSphere(Node_Z*, ObjectDatas_Z*, const Capsule_Z&, ColLineResult_Z&, u64, u64) override {
        return false;
    }

    // The console class computes the sphere.
    virtual void UpdateBSphere(const ObjectDatas_ZHdl&) {}

    // Drops the weighted vertices and normals of mesh `mesh` whose index is not below the mesh's
    // position or normal count (one report per skin); answers how many were dropped. The drawing
    // calls it when it first meets the mesh, before it writes through the indices.
    s32 DropBadBlendIndices(s32 mesh, u32 nbPositions, u32 nbNormals);

    DynArray_Z<Bone_Z, 32, 1, 1, 4>& GetBones() { return Bones; }
    DynArray_Z<Points_ZHdl, 8, 1, 1, 4>& GetMeshes() { return Meshes; }
    DynArray_Z<RotShapeObject, 4, 1, 1, 4>& GetExtras() { return Extras; }

protected:
    Name_Z HandleName() const;
    void ReportBadBlend();

    DynArray_Z<Bone_Z, 32, 1, 1, 4> Bones;
    DynArray_Z<Points_ZHdl, 8, 1, 1, 4> Meshes;
    DynArray_Z<RotShapeObject, 4, 1, 1, 4> Extras;
    bool BlendReported = false;
};
