// AABBCol_Z: a mesh's collision triangles (FaceCol_Z, over the mesh's packed collision vertices)
// under a binary tree of axis-aligned boxes, read once from the mesh resource. The segment,
// moving-sphere and sphere queries walk the tree in the mesh's local frame and run the triangle
// tests only on the faces of the leaves whose box the query shape may touch.
//
// Resource layout (big-endian): u32 F, F faces of 8 bytes (three u16 corners, u16 material), u32
// N, N node records of 32 bytes, the root first: min (3 f32), first and second child numbers (u16,
// 1-based, both 0 in a leaf), max (3 f32), first face and face count (u16, leaf only).
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"

class ReadCursor_Z;

struct FaceCol_Z {
    u16 Corner[3];  // collision vertex indices; the corner order gives the front side
    u16 Material;   // index into the mesh's materials
};

typedef DynArray_Z<Vec3f_S16_Z, 32, 0, 0, 4> ColVertexArray_Z;
typedef DynArray_Z<Material_ZHdl, 32, 1, 1, 4> ColMaterialArray_Z;

// One box of the tree. The links are node indices + 1 (0: none): a node is a leaf exactly when its
// first link is 0. The first link is the child the resource names second, the second link the
// child it names first; the traversal visits the second link first.
struct AABBNode_Z {
    Vec3f Min;
    u32 FirstLink = 0;
    Vec3f Max;
    u32 SecondLink = 0;
    u16 FirstFace = 0;  // leaf: its faces are FirstFace .. FirstFace + FaceNb - 1
    u16 FaceNb = 0;

    // Non-zero for an inner node (a zero answer means a leaf).
    u32 IsLeaf() const { return FirstLink; }
    u16* GetFirstFaceId() { return &FirstFace; }
    u16* GetFaceNb() { return &FaceNb; }

    // True when the shape may touch the box (bounds inclusive). Segment: the slab test along the
    // unit direction over [0, Length]; capsule: the same on the box grown by 1.41422 x radius;
    // sphere: squared distance to the box <= radius squared.
    bool Vs(const Segment_Z& seg) const;
    bool Vs(const Capsule_Z& sweep) const;
    bool Vs(const Sphere_Z& sphere) const;
};

class AABBCol_Z {
public:
    static constexpr int MaxDepth = 31;  // levels below the root the traversal stack allows
    static constexpr int StackSize = 32;

    // Reads the tree at the cursor and leaves the cursor after it (or failed when the data is
    // short). A tree that does not hold together (bad child pairs or numbers, a node reached twice
    // or not at all, deeper than MaxDepth, a leaf's faces past the face list) is reported through
    // the assertion channel naming `meshName` and dropped: the mesh then has no triangle collision.
    // Returns false when the cursor failed or the tree was dropped.
    bool Load(ReadCursor_Z& cursor, const char* meshName = "");
    // Once the mesh has its vertices and materials: drops the tree (with a report) when a face's
    // corner or material index lies past them.
    bool Validate(int vertexCount, int materialCount, const char* meshName = "");
    void Clear();

    // The nearest face hit by the segment (or sweep) over the whole tree, into the report (Flags =
    // the face's material flag word in the low word, Index = the face's position in the face
    // list). 1 when a face test recorded a hit.
    s32 Intersect(const Segment_Z& seg, const ColVertexArray_Z& vertices, CollisionReport_Z& report,
                  const ColMaterialArray_Z& materials, u64 include, u64 exclude) const;
    s32 Intersect(const Capsule_Z& sweep, const ColVertexArray_Z& vertices, CollisionReport_Z& report,
                  const ColMaterialArray_Z& materials, u64 include, u64 exclude) const;
    // Appends a contact for every face whose front the sphere touches.
    void Intersects(const Sphere_Z& sphere, const ColVertexArray_Z& vertices, ColSphereResultArray_Z& contacts,
                    const ColMaterialArray_Z& materials, u64 include, u64 exclude) const;

    const DynArray_Z<FaceCol_Z, 32, 0, 0, 4>& GetFaces() const { return m_Faces; }
    const DynArray_Z<AABBNode_Z, 32, 0, 0, 4>& GetNodes() const { return m_Nodes; }

private:
    template <class Shape, class Hit>
    s32 Walk(const Shape& shape, const ColVertexArray_Z& vertices, const ColMaterialArray_Z& materials, u64 include,
             u64 exclude, Hit&& hit) const;
    bool Drop(const char* meshName, const char* why);

    DynArray_Z<FaceCol_Z, 32, 0, 0, 4> m_Faces;
    DynArray_Z<AABBNode_Z, 32, 0, 0, 4> m_Nodes;
};
