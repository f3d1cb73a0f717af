// Surface_Z: the scene object for smooth ground and walls, a set of bicubic Bezier patches stitched
// together along shared cubic edge curves. Every patch corner and control point is one of the
// surface's vertices. Beside the patches it carries the edge collision leaves with a sphere tree
// over them, the cling edges, the per-corner draw data (normals, colours, two layers of texture
// coordinates), per-patch zone lists and an optional voxel index (SeadIndex_Z) of its patches.
//
// Data block (big-endian), after the points block (u32 N, N positions of 3 f32; u32 M, M vertex
// records of 16 bytes; the morpher: u32 V, 16 V bytes, u32 T, per target a name, u32 K, 16 K
// bytes): u32 n + n 32-byte edge collision leaves; the same for the cling edges; u32 n + n patches
// of 172 bytes each followed by the u32 resource id of its material animation; u32 n + n edges of
// 8 bytes; u32 n + n normals, u32 n + n colours (3 f32 each); u32 n + n texture coordinates (2 f32);
// u32 n + n u16 zone list words; u32 n + n 32-byte tree nodes; a u8, nonzero when a voxel index
// (SeadIndex_Z) follows.
//
// Every count is checked against the block and every index against its array when the surface is
// loaded: a surface that does not hold together is reported with its name and left empty (it
// collides and draws nothing). A voxel index that does not hold together is dropped (the queries
// then walk every patch). The collision tessellation of a patch lives in the global
// ColSurfaceCache_Z, named by the patch's ColCacheSlot. Read-only once loaded, apart from
// ColCacheSlot. Main thread only.
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Includes/CullCone_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Scene/Points_Z.h"
#include "Engine/World/BoxFlag_Z.h"
#include "Engine/World/Penetration_Z.h"

class SeadIndex_Z;
class Material_Z;

// Surface_Z object flags.
constexpr u32 SURFACE_FLAG = 0x200000;
constexpr u32 SURFACE_FLAG_CLEANED = 0x800000;  // cleared by Clean

// PatchFlags bits.
constexpr u16 PATCH_TRIANGLE = 0x1;      // only edges 0 to 2 bound it (GetCorner)
constexpr u16 PATCH_EDGE0_REVERSED = 0x2;  // edge k stored reversed: bit 0x2 << k
constexpr u16 PATCH_GRID_COLUMNS_SHIFT = 7;  // triangle-grid columns - 1 (2 bits)
constexpr u16 PATCH_GRID_ROWS_SHIFT = 9;     // triangle-grid rows - 1 (2 bits)

constexpr u16 PATCH_NOT_CACHED = 0xFFFF;

// The 16 control points of a bicubic patch, row-major (4 i + j): row 0 along edge 0 (top), row 3
// along edge 2 (bottom), column 0 along edge 3 (left), column 3 along edge 1 (right); w = 1.
struct QuadCtrlPoint_Z {
    Vec4f Pt[16];
};

class Surface_Z : public Points_Z {
public:
    // The stored size of a patch's fields (its material animation's id follows).
    static constexpr u32 PatchBytes = 172;
    // Entries of the edge-tree walk's stack: deeper trees are refused at load.
    static constexpr s32 SurfaceTreeDepth = 16;

    struct Patch {
        u16 PatchFlags;
        u16 ZoneList;  // index of the patch's list in ZoneLists; 0 = no list, always drawn
        u16 EdgeIds[4];  // top, right, bottom, left
        Material_Z* Material;  // the material of MaterialAnim, set by AfterEndLoad; null when missing
        Sphere_Z BSphere;
        CullCone_Z CullCone;
        Box_Z BBox;
        u8 Reserved[8];
        u16 ColorIds[4];
        u16 NormalIds[4];
        u16 UVIds[4];
        u16 UV2Ids[4];
        u16 ColCacheSlot;  // slot in the collision surface cache; PATCH_NOT_CACHED when none
        u16 Reserved2;
        MaterialAnim_ZHdl MaterialAnim;
    };
    // A cubic edge curve: E(t) from the first end through the two inner control points to the second.
    struct Edge {
        u16 EndIds[2];
        u16 CtrlIds[2];
    };
    struct EdgeCol {
        Vec4f ColSphere;  // bounding sphere of the curve, radius in w
        u32 EdgeFlags;    // cling edges: 1 side choice, 2 open start, 4 open end
        u32 EdgeId;       // index in Edges
        u8 Reserved[8];
    };
    // TreeFlags bits of a sphere-tree node.
    static constexpr u32 TREE_A_LEAF = 0x1, TREE_B_LEAF = 0x2, TREE_NO_A = 0x4, TREE_NO_B = 0x8;
    struct SurfaceTreeEle {
        Vec4f NodeSphere;
        u32 TreeFlags;
        s16 ChildA;  // an EdgeCols index when a leaf, else an EdgeTree index
        s16 ChildB;
        u8 Reserved[8];
    };

    Surface_Z();
    ~Surface_Z() override;
    static BaseObject_Z* NewObject() { return new Surface_Z; }

    void Load(ReadCursor_Z& cursor) override;
    void EndLoad() override;
    void AfterEndLoad() override;
    void Clean() override;
    bool MarkHandles() override;
    s32 GetNbNormals() const override { return Normals.GetSize(); }

    // The 16 control points of a patch (reversal bits honoured, zero-twist inner points).
    void GetQuadPatchCtrlPoint(const Patch& patch, QuadCtrlPoint_Z& out) const;
    // The positions of the surface's corner vertices (those met by exactly two patch edge ends), in
    // vertex order; at most capacity are written. Answers the number written.
    s32 GetCorner(Vec3f* out, s32 capacity) const;
    // The flow vector of the patch's animated texture (local space, per second); false with out
    // untouched when the patch has no material animation, the animation no texture-offset keys, or
    // the patch's texture corners are collinear.
    bool GetMapAnimVector(u32 patch, const Vec2f& uv, Vec3f& out) const;

    // The patch's collision tessellation, filled into the cache when needed; null without a cache.
    Vec4f* GetCollisionPtr(u16 patch);
    // Writes the tessellation entry of one patch (grid, cells, edges; see ColSurfaceCache_Z).
    void FillColCache(Vec4f* out, const Patch& patch) const;
    // The patch on a grid of nv + 1 rows of nu + 1 points, row-major, x y z only. False (nothing
    // written) when nu or nv lies outside 1..4.
    bool GetQuickCollisionEdges(u16 patch, Vec4f* out, s32 nu, s32 nv) const;
    // The point at (u, v) of the patch's tessellation, in local space.
    Vec3f GetLocalCoordFromPatchIdAndUV(ObjectDatas_Z* data, u32 patch, Vec2f uv);
    // Called by the cache when the entry of that patch goes to another patch.
    void ReleaseColCacheSlot(u16 patch) { Patches[patch].ColCacheSlot = PATCH_NOT_CACHED; }

    // ---- collision queries (SurfaceCollision_Z.cpp) ----
    // In the surface's local space; patches through their cached tessellation and the edge
    // collision leaves as walls above their curves. Masks: exclude high 1 keeps the patches out,
    // exclude high 3 answers 0 at once, include high 2 tests the edges, include high 0x10000 stops
    // at the first hit (segment and sphere); the low words are matched against the patch
    // material's collision flags (a patch without material has flag word 0). Hits carry (0,
    // material flags) and the patch index, or (2, 0) and the leaf index.
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ColLineResult_Z& result,
                           u64 include, u64 exclude) override;
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                            StaticArray_Z<ColSphereResult_Z, 256, 0, 1>& contacts, u64 include, u64 exclude) override;
    bool GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* datas, const Capsule_Z& sweep, ColLineResult_Z& result,
                                  u64 include, u64 exclude) override;
    s32 GetCollisionCapsule(Node_Z*, ObjectDatas_Z*, const Capsule_Z&, StaticArray_Z<ColSphereResult_Z, 128, 0, 1>&, u64,
                            u64) override {
        return 0;
    }
    // The physics' ground triangles near the sphere, in world space, through the global triangle
    // cache (keyed by the node's handle and the patch, rebuilt when the node has moved since).
    s32 GetCollisionTriangles(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                              DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>& triangles, u64 include, u64 exclude) override;
    s32 GetCollisionTrianglesFromPatch(Node_Z* node, ObjectDatas_Z* datas, const Sphere_Z& sphere,
                                       DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>& triangles, u64 include, u64 exclude,
                                       const Patch* patch, s16 patchIndex);
    // The collision flag word of a patch's material (0 without one).
    static u32 PatchFlags(const Patch& p);

    // ---- cling edges (SurfaceCling_Z.cpp), in world space ----
    // The cling edge the segment passes within 0.02282 of, nearer to its origin than the held one.
    bool GetClingLines(Node_Z* node, ObjectDatas_Z* datas, const Segment_Z& seg, ClingLineResult_Z& result) override;
    // Arc length (over the chords) from the start of cling edge `edge` to t, the curve taken
    // through world; pos (when given) the curve point at t. An edge outside the list gives 0.
    f32 GetEdgeLengthAndPosFromT(const Mat4x4& world, s32 edge, f32 t, Vec3f* pos) const;
    // The parameter at that arc length, pos the curve point there.
    f32 GetEdgePosAndTFromLen(const Mat4x4& world, s32 edge, f32 length, Vec3f& pos) const;

    // ---- neighbours (SurfaceNeighbours_Z.cpp) ----
    // Rebuilds the neighbour table: for each patch, the patches that share one of its bounding
    // edges (edges 0 to 2 of a triangular patch, 0 to 3 otherwise), in the order of its edges and
    // then of the patches, each listed once. Called by Load; a surface built in code calls it
    // after setting its patches and edges.
    void BuildNeighbours();
    // The neighbours of patch i: their count, and *list set to the first (null when none). A patch
    // outside the surface, or an entry that does not lie within the table, answers 0.
    s32 GetNeighbours(s32 i, const u16** list) const;

    Vec2f* GetUV(s32 i) { return &UVs[i]; }
    Vec3f* GetColor(s32 i) { return &Colors[i]; }
    EdgeCol* GetClingEdge(s32 i) { return &ClingEdges[i]; }

    s32 GetNbVertices() const { return Positions.GetSize(); }
    const Vec3f& GetVertex(s32 i) const { return Positions[i]; }
    s32 GetNbPatches() const { return Patches.GetSize(); }
    const Patch& GetPatch(s32 i) const { return Patches[i]; }
    SeadIndex_Z* GetSeadIndex() const { return SeadIndex; }

    DynArray_Z<EdgeCol, 32, 0, 1, 4> EdgeCols;
    DynArray_Z<EdgeCol, 32, 0, 1, 4> ClingEdges;
    DynArray_Z<Patch, 32, 1, 1, 4> Patches;
    DynArray_Z<Edge, 32, 0, 1, 4> Edges;
    DynArray_Z<Vec3f, 32, 0, 0, 32> Normals;
    DynArray_Z<Vec3f, 32, 0, 0, 32> Colors;
    DynArray_Z<Vec2f, 32, 0, 0, 32> UVs;
    DynArray_Z<u16, 32, 0, 0, 4> ZoneLists;
    DynArray_Z<SurfaceTreeEle, 32, 0, 1, 4> EdgeTree;
    SeadIndex_Z* SeadIndex = nullptr;
    // Per patch, the offset of its entry in NeighbourTable: a count, then that many patch indices.
    DynArray_Z<u32, 32, 0, 0, 4> NeighbourOffsets;
    DynArray_Z<u16, 32, 0, 0, 4> NeighbourTable;

private:
    bool LoadRecords(ReadCursor_Z& cursor, const char*& why);
    const char* CheckIndices() const;
    void FreeArrays();
    void FreeCacheSlots();
    void Reject(const char* why);
    Vec3f Corner(const Patch& p, int k) const;
};

// The rejections of a sphere against a fast triangle (wholly in front, beyond the bounding
// sphere, degenerate), then CompSphereVsFastTriPen.
s32 SphereVsFastTriPen(const Sphere_Z& sphere, const CollisionFastTriangle_Z& tri, PENETRATION& pen, bool testOnly);
