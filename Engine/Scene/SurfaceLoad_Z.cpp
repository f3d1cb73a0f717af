// Surface_Z: reading the points block and the surface's records, and checking every count and
// index before the surface is used.
#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/SeadIndex_Z.h"

namespace {
constexpr u32 MaxCount = 0x3FFFF;  // the most elements an engine array holds

// Reads a count of records of recordBytes each and checks it against what is left of the block.
bool ReadCount(ReadCursor_Z& c, size_t recordBytes, u32& n) {
    n = c.ReadU32();
    if (c.Failed() || n > MaxCount || size_t(n) * recordBytes > c.Remaining()) {
        c.Fail();
        return false;
    }
    return true;
}

template <class A> bool Size(A& array, u32 n) { return n == 0 ? (array.Flush(), true) : array.SetSize(int(n), false); }

Vec4f ReadVec4(ReadCursor_Z& c) {
    Vec4f v;
    v.x = c.ReadF32();
    v.y = c.ReadF32();
    v.z = c.ReadF32();
    v.w = c.ReadF32();
    return v;
}

void ReadEdgeCol(ReadCursor_Z& c, Surface_Z::EdgeCol& e) {
    e.ColSphere = ReadVec4(c);
    e.EdgeFlags = c.ReadU32();
    e.EdgeId = c.ReadU32();
    c.ReadBytes(e.Reserved, sizeof e.Reserved);
}

void ReadPatch(ReadCursor_Z& c, Surface_Z::Patch& p) {
    p.PatchFlags = c.ReadU16();
    p.ZoneList = c.ReadU16();
    for (u16& id : p.EdgeIds) id = c.ReadU16();
    c.ReadU32();  // the console's material pointer: set after loading
    p.Material = nullptr;
    p.BSphere.Center.x = c.ReadF32();
    p.BSphere.Center.y = c.ReadF32();
    p.BSphere.Center.z = c.ReadF32();
    p.BSphere.Radius = c.ReadF32();
    p.CullCone.Apex.x = c.ReadF32();
    p.CullCone.Apex.y = c.ReadF32();
    p.CullCone.Apex.z = c.ReadF32();
    p.CullCone.Near = c.ReadF32();
    p.CullCone.Axis.x = c.ReadF32();
    p.CullCone.Axis.y = c.ReadF32();
    p.CullCone.Axis.z = c.ReadF32();
    p.CullCone.CosLimit = c.ReadF32();
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) p.BBox.Axes.m[r][k] = c.ReadF32();
    p.BBox.Extents.x = c.ReadF32();
    p.BBox.Extents.y = c.ReadF32();
    p.BBox.Extents.z = c.ReadF32();
    p.BBox.Radius = c.ReadF32();
    c.ReadBytes(p.Reserved, sizeof p.Reserved);
    for (u16& id : p.ColorIds) id = c.ReadU16();
    for (u16& id : p.NormalIds) id = c.ReadU16();
    for (u16& id : p.UVIds) id = c.ReadU16();
    for (u16& id : p.UV2Ids) id = c.ReadU16();
    c.ReadU16();  // files hold "not cached"; the loader says so itself
    p.ColCacheSlot = PATCH_NOT_CACHED;
    p.Reserved2 = c.ReadU16();
    ClassManager_Z::LoadLink(p.MaterialAnim, c);
}

void ReadVec3Array(ReadCursor_Z& c, DynArray_Z<Vec3f, 32, 0, 0, 32>& a) {
    for (int i = 0; i < a.GetSize(); ++i) {
        a[i].x = c.ReadF32();
        a[i].y = c.ReadF32();
        a[i].z = c.ReadF32();
    }
}
}  // namespace

bool Surface_Z::LoadRecords(ReadCursor_Z& c, const char*& why) {
    why = "too large";
    u32 n;
    if (!ReadCount(c, 32, n)) return false;
    if (!Size(EdgeCols, n)) return false;
    for (int i = 0; i < EdgeCols.GetSize(); ++i) ReadEdgeCol(c, EdgeCols[i]);
    if (!ReadCount(c, 32, n)) return false;
    if (!Size(ClingEdges, n)) return false;
    for (int i = 0; i < ClingEdges.GetSize(); ++i) ReadEdgeCol(c, ClingEdges[i]);
    if (!ReadCount(c, PatchBytes + 4, n)) return false;
    if (n > 0xFFFF) {
        // Patch numbers are u16 in the cache and the index.
        why = "has too many patches";
        c.Skip(size_t(n) * (PatchBytes + 4));
        return false;
    }
    if (!Size(Patches, n)) return false;
    for (int i = 0; i < Patches.GetSize(); ++i) ReadPatch(c, Patches[i]);
    if (!ReadCount(c, 8, n) || !Size(Edges, n)) return false;
    for (int i = 0; i < Edges.GetSize(); ++i) {
        Edge& e = Edges[i];
        e.EndIds[0] = c.ReadU16();
        e.EndIds[1] = c.ReadU16();
        e.CtrlIds[0] = c.ReadU16();
        e.CtrlIds[1] = c.ReadU16();
    }
    if (!ReadCount(c, 12, n) || !Size(Normals, n)) return false;
    ReadVec3Array(c, Normals);
    if (!ReadCount(c, 12, n) || !Size(Colors, n)) return false;
    ReadVec3Array(c, Colors);
    if (!ReadCount(c, 8, n) || !Size(UVs, n)) return false;
    for (int i = 0; i < UVs.GetSize(); ++i) {
        UVs[i].x = c.ReadF32();
        UVs[i].y = c.ReadF32();
    }
    if (!ReadCount(c, 2, n) || !Size(ZoneLists, n)) return false;
    for (int i = 0; i < ZoneLists.GetSize(); ++i) ZoneLists[i] = c.ReadU16();
    if (!ReadCount(c, 32, n) || !Size(EdgeTree, n)) return false;
    for (int i = 0; i < EdgeTree.GetSize(); ++i) {
        SurfaceTreeEle& t = EdgeTree[i];
        t.NodeSphere = ReadVec4(c);
        t.TreeFlags = c.ReadU32();
        t.ChildA = c.ReadS16();
        t.ChildB = c.ReadS16();
        c.ReadBytes(t.Reserved, sizeof t.Reserved);
    }
    const u8 hasIndex = c.ReadU8();
    if (c.Failed()) return false;
    why = CheckIndices();
    if (why) return false;
    BuildNeighbours();
    if (hasIndex) {
        SeadIndex = NEW_Z("SeadIndex_Z") SeadIndex_Z;
        const char* bad = "is too large";
        if (!SeadIndex || !SeadIndex->Load(c, Patches.GetSize(), &bad)) {
            delete SeadIndex;
            SeadIndex = nullptr;
            // A cut block fails the whole surface; a block that reads but does not hold together
            // only loses the index.
            if (c.Failed()) return false;
            char text[192];
            std::snprintf(text, sizeof text, "surface \"%s\": voxel index %s; index dropped", GetDebugName(), bad);
            ExceptionFonc_Z("SeadIndex_Z", __FILE__, __LINE__, text);
        }
    }
    return true;
}

const char* Surface_Z::CheckIndices() const {
    const u32 vertices = u32(Positions.GetSize()), edges = u32(Edges.GetSize()), zones = u32(ZoneLists.GetSize());
    for (int i = 0; i < Edges.GetSize(); ++i)
        for (int k = 0; k < 2; ++k)
            if (Edges[i].EndIds[k] >= vertices || Edges[i].CtrlIds[k] >= vertices) return "has an edge past its vertices";
    for (int i = 0; i < Patches.GetSize(); ++i) {
        const Patch& p = Patches[i];
        for (int k = 0; k < 4; ++k) {
            if (p.EdgeIds[k] >= edges) return "has a patch edge past its edges";
            if (p.ColorIds[k] >= u32(Colors.GetSize())) return "has a patch colour past its colours";
            if (p.NormalIds[k] >= u32(Normals.GetSize())) return "has a patch normal past its normals";
            if (p.UVIds[k] >= u32(UVs.GetSize()) || p.UV2Ids[k] >= u32(UVs.GetSize()))
                return "has patch texture coordinates past its texture coordinates";
        }
        if (p.ZoneList != 0 && (p.ZoneList >= zones || u32(p.ZoneList) + 1 + ZoneLists[p.ZoneList] > zones))
            return "has a patch zone list past its zone lists";
    }
    for (int i = 0; i < EdgeCols.GetSize(); ++i)
        if (EdgeCols[i].EdgeId >= edges) return "has a collision edge past its edges";
    for (int i = 0; i < ClingEdges.GetSize(); ++i)
        if (ClingEdges[i].EdgeId >= edges) return "has a cling edge past its edges";
    const s32 nodes = EdgeTree.GetSize(), leaves = EdgeCols.GetSize();
    for (s32 i = 0; i < nodes; ++i) {
        const SurfaceTreeEle& t = EdgeTree[i];
        for (int side = 0; side < 2; ++side) {
            if (t.TreeFlags & (side ? TREE_NO_B : TREE_NO_A)) continue;
            const s32 child = side ? t.ChildB : t.ChildA;
            const s32 bound = (t.TreeFlags & (side ? TREE_B_LEAF : TREE_A_LEAF)) ? leaves : nodes;
            if (child < 0 || child >= bound) return "has a tree child past its array";
        }
    }
    // No cycle below the root: a depth-first walk that meets a node on its own path again.
    if (nodes > 0) {
        DynArray_Z<u8, 32, 0, 0, 4> state;  // 0 not met, 1 on the path, 2 done
        DynArray_Z<s32, 32, 0, 0, 4> path;  // node, then the next side to visit, per level
        if (!state.SetSize(nodes, false) || !path.SetReserve(2 * nodes)) return "is too large";
        for (s32 i = 0; i < nodes; ++i) state[i] = 0;
        path.Add(0);
        path.Add(0);
        state[0] = 1;
        while (path.GetSize() > 0) {
            const s32 top = path.GetSize() - 2;
            const s32 node = path[top], side = path[top + 1];
            if (side == 2) {
                state[node] = 2;
                path.SetSize(top, true);
                continue;
            }
            path[top + 1] = side + 1;
            const SurfaceTreeEle& t = EdgeTree[node];
            if (t.TreeFlags & (side ? (TREE_NO_B | TREE_B_LEAF) : (TREE_NO_A | TREE_A_LEAF))) continue;
            const s32 child = side ? t.ChildB : t.ChildA;
            if (state[child] == 1) return "has a cycle in its tree";
            if (state[child] == 2) continue;
            // The queries walk the tree with a stack of SurfaceTreeDepth entries.
            if (path.GetSize() / 2 >= SurfaceTreeDepth) return "has a tree deeper than the walk's stack";
            state[child] = 1;
            path.Add(child);
            path.Add(0);
        }
    }
    return nullptr;
}

void Surface_Z::Reject(const char* why) {
    char text[192];
    std::snprintf(text, sizeof text, "surface \"%s\" %s; surface left empty", GetDebugName(), why);
    ExceptionFonc_Z("Surface_Z", __FILE__, __LINE__, text);
    FreeArrays();
}

void Surface_Z::Load(ReadCursor_Z& cursor) {
    // A surface loaded again gives back the cache entries and the index of its former patches.
    FreeCacheSlots();
    FreeArrays();
    // The points block (positions, vertex records, morpher) is the points object's.
    Points_Z::Load(cursor);
    const char* why = nullptr;
    if (cursor.Failed() || !LoadRecords(cursor, why)) {
        // A block cut short is reported by whoever reads it (the failed cursor); a block that
        // does not hold together is reported here.
        if (cursor.Failed()) FreeArrays();
        else Reject(why ? why : "is too large");
    }
}
