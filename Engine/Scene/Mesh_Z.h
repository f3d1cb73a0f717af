// Mesh_Z: the static triangle-strip mesh resource: a points object with texture coordinates,
// normals, strips, the materials its faces use, packed vertex positions and its collision data
// (primitive spheres, boxes and cylinders and a bounding tree over collision faces). Its
// per-instance data is MeshData_Z. The console mesh (MeshGC_Z, registered for "Mesh_Z") extends it.
//
// Data block (big-endian), after the points block: u32 T, T uv pairs (2 f32); u32 N, N normals
// (3 f32); u32 S, per strip u32 K, K s16 vertex indices and two 32-bit words; with object flag 2,
// S material-name ids (one per strip, over its first word); u32 E, per extension u32 K, K 8-byte
// Vtx_Z records; u32 M, M material resource ids; 24 bytes (near, far, shadow size, three words
// stored as read); the collision spheres, boxes and cylinders (count + 24 / 72 / 44 bytes each);
// the face tree (AABBCol_Z); u32 V, V packed vertices (three s16).
//
// Every count is checked against the rest of the block before an array is sized from it, and a
// strip index that names no vertex (negative, or past both the positions and the packed vertices)
// fails the record: reported through the assertion channel, the cursor failed, the reader treats
// the resource as not loaded. A face tree that does not hold together is dropped with its own
// report (the mesh then has no triangle collision).
//
// Phases: Load reads material ids; they become handles at EndLoad (data read with the batch, or
// read from the second bank by a use before the batch's EndLoad) or at EndLoadLinks through the
// resource's own link table (data read from the second bank on a use after the batch's EndLoad);
// AfterEndLoad turns, with object flag 2, each strip's material-name id into the animation
// manager's material index, once per reading of the data. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/Points_Z.h"
#include "Engine/Scene/SphereCol_Z.h"
#include "Engine/World/AABBCol_Z.h"
#include "Engine/World/BoxFlag_Z.h"
#include "Engine/World/Cylindre_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"

DECLARE_HDL_Z(Mesh_Z, Points_ZHdl);

// A strip-extension record: 8 bytes, stored as read.
struct Vtx_Z {
    u8 Bytes[8];
};

struct Strip_Z {
    RAW_MOVABLE_Z;
    DynArray_Z<s16, 32, 0, 0, 4> Indices;
    // With object flag 2 the first word is, after AfterEndLoad, an index of the animation
    // manager's material-name table; otherwise both are stored as read.
    u32 Words[2] = {0, 0};
};

struct StripExt_Z {
    RAW_MOVABLE_Z;
    DynArray_Z<Vtx_Z, 32, 0, 0, 4> Vertices;
};

// Collision primitives: the geometry, a 32-bit collision-flag word tested against the queries'
// masks, and a name.
// SphereCol_Z and BoxCol_Z: Engine/Scene/SphereCol_Z.h.
struct CylindreCol_Z {
    static constexpr u32 GeometryBytes = 36;
    // The cylinder's nine floats as read (big-endian), decoded by GetCylindre.
    u8 Geometry[GeometryBytes] = {};
    u32 Flag = 0;
    Name_Z Name;
    Cylindre_Z GetCylindre() const;
    // Stores the cylinder as the nine big-endian floats a record holds.
    void SetCylindre(const Cylindre_Z& c);
};
struct SphereColNode_Z : Alloc_Z {
    Sphere_Z Sphere{Vec3f(0, 0, 0), 0.0f};
    u32 Flag = 0;
    Name_Z Name;
    s32 Index = -1;
};

class Mesh_Z : public Points_Z {
public:
    typedef DynArray_Z<SphereCol_Z, 8, 1, 1, 4> SphereColArray_Z;
    typedef DynArray_Z<BoxCol_Z, 8, 1, 1, 4> BoxColArray_Z;
    typedef DynArray_Z<CylindreCol_Z, 8, 1, 1, 4> CylindreColArray_Z;

    // Bytes of the fixed block after the materials: near, far, shadow size, three words.
    static constexpr u32 FixedBlockBytes = 24;

    Mesh_Z();
    ~Mesh_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    void EndLoadLinks() override;
    void EndLoad() override;
    void AfterEndLoad() override;
    void Clean() override;
    bool MarkHandles() override;
    // Writes the distance fade into the draw context; draws nothing.
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* data) override;
    s32 GetNbNormals() const override { return Normals.GetSize(); }

    // ---- collision queries (MeshCollision_Z.cpp) ----
    // In the mesh's local frame: cylinders (kind 0x20), boxes (0x40), spheres (0x80), then the
    // triangles of the face tree whenever one of those kinds is asked; the answer goes back to
    // world space once. The line query answers the result's Hit after the call (0 when the mesh
    // was skipped by its flags, kinds or bounding sphere); its Index is the primitive's position
    // in its list, or for a triangle the face's position in the tree's face list.
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& result,
                           u64 include, u64 exclude) override;
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                            StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) override;
    // True when this mesh improved the result (the result's Index is left as it was).
    bool GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* datas, const Capsule_Z& sweep, ColLineResult_Z& result,
                                  u64 include, u64 exclude) override;
    // The physics collections: world-space boxes and spheres touching the sphere whose flag word
    // shares a bit with the include low word (no other mask, kind or hiding test).
    s32 GetCollisionBoxes(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                          DynArray_Z<BoxFlag_Z, 32, 0, 0, 4>& boxes, u64 include, u64 exclude) override;
    s32 GetCollisionSpheres(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                            DynArray_Z<SphereFlag_Z, 32, 0, 0, 4>& spheres, u64 include, u64 exclude) override;
    // Collision primitives built in memory (tools and tests); the loader fills the same lists.
    SphereColArray_Z& EditColSpheres() { return Spheres; }
    BoxColArray_Z& EditColBoxes() { return Boxes; }
    CylindreColArray_Z& EditColCylindres() { return Cylindres; }
    AABBCol_Z& EditFaceTree() { return FaceTree; }
    DynArray_Z<Vec3f_S16_Z, 32, 0, 0, 4>& EditPackedVertices() { return PackedVertices; }

    // Collision-primitive loaders (also the skeleton's and the Lod's): each reads at the cursor and
    // advances it. A count beyond the block is reported and fails the cursor; nothing is sized.
    static void Load(ReadCursor_Z& cursor, SphereCol_Z& out);
    static void Load(ReadCursor_Z& cursor, BoxCol_Z& out);
    static void Load(ReadCursor_Z& cursor, CylindreCol_Z& out);
    static void Load(ReadCursor_Z& cursor, SphereColArray_Z& out);
    static void Load(ReadCursor_Z& cursor, BoxColArray_Z& out);
    static void Load(ReadCursor_Z& cursor, CylindreColArray_Z& out);
    // A presence word; when not 0, a new node (index, sphere, flags, name) stored through `out`,
    // which the caller owns (freed with delete). A presence word of 0 leaves `out` unchanged.
    static void Load(ReadCursor_Z& cursor, SphereColNode_Z** out);

    const DynArray_Z<Vec3f, 32, 0, 0, 32>& GetNormals() const { return Normals; }
    const DynArray_Z<Vec2f, 32, 0, 0, 32>& GetUVs() const { return UVs; }
    const DynArray_Z<Strip_Z, 64, 1, 1, 4>& GetStrips() const { return Strips; }
    const DynArray_Z<StripExt_Z, 64, 1, 1, 4>& GetStripExts() const { return StripExts; }
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4>& GetMaterials() { return Materials; }
    const SphereColArray_Z& GetColSpheres() const { return Spheres; }
    const BoxColArray_Z& GetColBoxes() const { return Boxes; }
    const CylindreColArray_Z& GetColCylindres() const { return Cylindres; }
    const AABBCol_Z& GetFaceTree() const { return FaceTree; }
    const DynArray_Z<Vec3f_S16_Z, 32, 0, 0, 4>& GetPackedVertices() const { return PackedVertices; }
    f32 GetNearDist() const { return NearDist; }
    f32 GetFarDist() const { return FarDist; }
    s32 GetShadowSize() const { return ShadowSize; }
    // The three words after the shadow size, as read (big-endian bytes).
    const u8* GetExtraWords() const { return Extra; }

protected:
    DynArray_Z<Vec3f, 32, 0, 0, 32> Normals;
    DynArray_Z<Vec2f, 32, 0, 0, 32> UVs;
    DynArray_Z<Strip_Z, 64, 1, 1, 4> Strips;
    DynArray_Z<StripExt_Z, 64, 1, 1, 4> StripExts;
    DynArray_Z<Material_ZHdl, 32, 1, 1, 4> Materials;
    SphereColArray_Z Spheres;
    BoxColArray_Z Boxes;
    CylindreColArray_Z Cylindres;
    AABBCol_Z FaceTree;
    DynArray_Z<Vec3f_S16_Z, 32, 0, 0, 4> PackedVertices;
    f32 NearDist = 0.0f;
    f32 FarDist = 0.0f;
    s32 ShadowSize = 0;
    u8 Extra[12] = {};

private:
    void LoadStrips(ReadCursor_Z& cursor);
    bool CheckStripIndices(ReadCursor_Z& cursor);
    // The materials hold resource ids between Load and their linking.
    bool MaterialIdsPending = false;
    // With object flag 2: the strips' first words hold name ids until AfterEndLoad.
    bool StripNamesPending = false;
    // The resource's link table holds handles (its EndLoad ran).
    bool LinksResolved = false;
};
