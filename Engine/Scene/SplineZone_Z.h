// SplineZone_Z: polygonal zones of a level's ground plane (x, z), stacked in height, and the cell
// grid (SplineZoneSead_Z) that lists, per cell, the zones touching it, so that GetZone tests only
// a few polygons. Camera zones (CameraZone_Z) and zone occluders (Occluder_Z) derive from it.
//
// Data block (after the object's link block), big-endian:
//   16 spare bytes; u32 n, n points (three f32); u32 n, n edges (u16 a, u16 b); u32 n, n zones of
//   16 bytes (f32 top, s16 edge count, u16 first edge-list entry, u16, u16 direction bits, u16,
//   u16 state bits); u32 n, n edge-list entries (u16 edge indices); u32 n, n links of 12 bytes
//   (kept as read); the 36-byte grid header (f32 origin x, f32 origin z, 8 bytes, f32 1 / width,
//   f32 1 / depth, 4 bytes, s32 nx, s32 nz); nx x nz cells (s16 zone count, u16 first entry of the
//   zone index list); u32 n, n zone indices (u16).
// Every count is checked against the bytes left, and every index against its array (edge points,
// a zone's at most 16 edges inside the edge lists, edge-list entries, cell ranges inside the index
// list, zone indices); a block that does not hold together is reported and fails the cursor, and
// the resource is not loaded.
//
// Direction bit j of a zone set means its edge j runs from a to b; clear, from b to a.
// Main thread only.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec2f.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Object_Z.h"

class Bitmap_Z;

DECLARE_HDL_Z(SplineZone_Z, Object_ZHdl);

// A zone edge: two point indices.
struct CornerSpline {
    u16 A, B;
};

// Zone state bits.
constexpr u16 SPLINEZONE_STATE_0 = 0x1;
constexpr u16 SPLINEZONE_STATE_1 = 0x2;
// The most edges a zone can have (one direction bit each).
constexpr s16 SPLINEZONE_MAX_EDGES = 16;

struct SplineZone {
    f32 Top;        // height of the zone's top
    s16 NbEdges;    // at most 16
    u16 FirstEdge;  // first entry of the zone in the edge lists
    u16 Word8;
    u16 Direction;  // bit j: edge j runs from a to b
    u16 Word12;
    u16 State;
};

struct SplineZoneLink {
    u8 Bytes[12];
};

struct SplineZoneVoxel_Z {
    s16 Count;  // zones listed in the cell
    u16 First;  // their first entry in the zone index list
};

class SplineZoneSead_Z {
public:
    static constexpr u32 HeaderBytes = 36;

    // The number of zones listed in the cell holding point (x, z), with list set to the cell's
    // first entry; 0 (list unchanged) outside the grid or for an empty cell.
    s32 IsRef(const Vec2f& point, u16** list);
    // Frees the cells and the index list; nx = nz = 0.
    void Free();

    f32 OriginX = 0.0f;
    f32 OriginZ = 0.0f;
    u32 Spare8[2] = {0, 0};
    f32 InvWidth = 0.0f;
    f32 InvDepth = 0.0f;
    u32 Spare24 = 0;
    s32 NX = 0;
    s32 NZ = 0;
    DynArray_Z<SplineZoneVoxel_Z, 32, 0, 0, 4> Cells;
    DynArray_Z<u16, 32, 0, 0, 4> Index;
};

class SplineZone_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new SplineZone_Z; }
    SplineZone_Z();

    void Load(ReadCursor_Z& cursor) override;
    // Empties every array (the grid's cells and index list are freed, nx = nz = 0).
    void Clean() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}

    // For every zone whose state bit 0 is set, sets state bit 1.
    virtual void Reset();
    // Draws every edge in black into the bitmap: point p lands at ((p.x - area.x + radius) scale.x,
    // (p.z - area.z + radius) scale.y). The bitmap's clipping keeps the lines inside it.
    virtual void DrawBitmap(Bitmap_Z* bitmap, const Sphere_Z& area, const Vec2f& scale);

    // True, with its index, when position lies in a zone; zone = -1 when none. Among zones stacked
    // at one place, the one whose top is the lowest above the position wins.
    bool GetZone(const Vec3f& position, s32& zone);
    // Whether (x, z) lies inside zone z's polygon (crossing count), without the grid.
    bool IsInZone(s32 zone, f32 x, f32 z) const;
    // The point a zone's edge j ends at (b when its direction bit is set, else a).
    const Vec3f& GetEdgeEnd(const SplineZone& zone, s32 j) const;

    s32 GetNbZones() const { return Zones.GetSize(); }
    const SplineZone& GetSplineZone(s32 i) const { return Zones[i]; }
    SplineZone& GetSplineZone(s32 i) { return Zones[i]; }
    const DynArray_Z<Vec3f, 32, 0, 0, 32>& GetPoints() const { return Points; }
    const DynArray_Z<CornerSpline, 32, 0, 0, 4>& GetEdges() const { return Edges; }
    const DynArray_Z<u16, 32, 0, 0, 4>& GetEdgeLists() const { return EdgeLists; }
    const DynArray_Z<SplineZoneLink, 32, 0, 0, 4>& GetLinks() const { return Links; }
    SplineZoneSead_Z& GetGrid() { return Grid; }

protected:
    // Reads the zone block; false (reported, cursor failed, arrays emptied) when it does not hold
    // together.
    bool LoadZones(ReadCursor_Z& cursor);
    void EmptyZones();

    u8 Spare[16] = {};
    DynArray_Z<Vec3f, 32, 0, 0, 32> Points;
    DynArray_Z<CornerSpline, 32, 0, 0, 4> Edges;
    DynArray_Z<SplineZone, 32, 0, 1, 4> Zones;
    SplineZoneSead_Z Grid;
    DynArray_Z<u16, 32, 0, 0, 4> EdgeLists;
    DynArray_Z<SplineZoneLink, 32, 0, 0, 4> Links;
};
