// Occluder_Z: a zone occluder. A level's ground plan (x, z) is cut into zones joined by portals and
// bounded by walls (the zone geometry of SplineZone_Z). Each frame the player camera asks the
// world's first occluder what it sees: a portal walk from the camera's zone collects the walls
// that face the camera inside its 2D view fan, an angular sweep of the fan against them gives the
// visible outline (the camera's OccludedFrustum_Z), the zones the outline touches are marked
// visible in the camera's occluded zone set and the view is closed at a shortened far distance.
// Game code asks the outline whether a point, a rectangle or a sphere is hidden; the sound manager
// asks for the length of a sound's path through the portals (OccludeTrack).
//
// Resource: the SplineZone_Z block, then u32 n and n u32 words of the node zone-list table, then
// u32 m and m bytes that are skipped. A node names its list by an index into the table (0: none);
// a list is a count and that many zone numbers (z + 2 for zone z; 0 and 1 are the two fixed bits
// of the zone set). Portal links are 12 bytes: f32 x, f32 z of the portal point, u16 neighbour
// zone, u16 unused. Zone words: the u16 after the first edge-list entry is the zone's first link,
// the one after the direction bits holds two kind bits per edge (bit 0 portal, bit 1 wall), the
// last the zone flags (OCCLUDER_ZONE_*).
//
// Load checks every count against the block (a cut or overlong tail is reported and fails the
// cursor) and, once, every index the walks use: each zone's links lie in the link array and each
// portal's neighbour is a zone. A bad zone is reported and leaves the occluder inactive: every
// zone visible, no occlusion, no sound path. A node zone list that runs past the table or names
// a zone past the set is reported at load and counts as "not occluded" when asked.
//
// All working storage of a pass (segment store, pointer list, zone stack, path nodes, frontier)
// is part of the object: nothing allocates per pass. One pass at a time (the per-pass sets are
// shared by every operation); main thread only.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/SplineZone_Z.h"

struct Track_Z;

// Zone flags (the zone's last word).
constexpr u16 OCCLUDER_ZONE_KEEP_CORNERS = 0x1;  // its edges are walked again by every zone
constexpr u16 OCCLUDER_ZONE_OPAQUE = 0x2;        // portals into it count as walls
constexpr u16 OCCLUDER_ZONE_NO_SOUND = 0x4;      // sound paths never cross it
// Edge kind bits.
constexpr u16 OCCLUDER_EDGE_PORTAL = 0x1;
constexpr u16 OCCLUDER_EDGE_WALL = 0x2;

// An occluding segment: its two ends and the range of angular parameters it covers.
struct OccludeSeg_Z {
    Vec2f P0;
    Vec2f P1;
    f32 Lowest;
    f32 Highest;
};

// Sorts segment pointers by ascending lowest parameter, without recursion (bounded pending
// ranges, the larger part kept pending; short ranges by insertion). Ties in no particular order.
void Fast_QSort(int n, OccludeSeg_Z** list);

class Occluder_Z : public SplineZone_Z {
public:
    // Working storage limits.
    static constexpr s32 MaxSegments = 512;
    static constexpr s32 MaxStack = 1024;
    static constexpr s32 MaxPathNodes = 190;
    static constexpr s32 MaxFrontier = 118;

    // A portal link as the walks use it.
    struct Portal {
        Vec2f Point;
        s32 Neighbour;
    };

    static BaseObject_Z* NewObject() { return new Occluder_Z; }
    Occluder_Z();
    ~Occluder_Z() override;

    // The zone block, then the tail (table and skipped block), then the checks of the walks'
    // indices. A cut or overlong block fails the cursor; a bad zone leaves the occluder inactive.
    void Load(ReadCursor_Z& cursor) override;
    void Clean() override;
    // Draws the zones and the last sound path: nothing on this console.
    void Draw(DrawInfo_Z& info, ObjectDatas_Z* datas) override;
    void DrawZone(DrawInfo_Z& info);
    void DrawPath(DrawInfo_Z& info);

    // The number of zones (the camera sizes its zone set to it + 2).
    virtual s32 GetNbZones() const { return Zones.GetSize(); }
    // False after a load refused a zone or the tail: the occluder then occludes nothing.
    bool IsActive() const { return Active; }

    // The camera's pass: -1 when the eye is in no zone (or the occluder is inactive), 0 when the
    // view fan is degenerate (every zone visible), else the occluded far distance (> 0). zones
    // gets zone count + 2 bits: bit z + 2 set when zone z is hidden.
    virtual f32 Occlusion(const Camera_ZHdl& camera, OccludedFrustum_Z& out, BitArray_Z& zones);
    // The pass from zone `zone` with fan `in`; dir is the camera's unit view direction.
    f32 Occlusion(OccludedFrustum_Z& out, BitArray_Z& zones, const OccludedFrustum_Z& in, s32 zone, const Vec3f& dir);
    // Appends the walls the fan sees, walking the portals from zone, where *cursor points; the
    // cursor advances. At most MaxSegments are appended (the store must have room for them).
    void GetFrustrumOccludeSegment(const OccludedFrustum_Z& in, s32 zone, OccludeSeg_Z** cursor);
    // The sweep of fan `in` against n segments (the store needs room for n + in.Count - 2):
    // fills out and answers 1 + the farthest extent of out along the view direction.
    f32 GetOccludedFrustrum(OccludedFrustum_Z& out, const OccludedFrustum_Z& in, OccludeSeg_Z* segs, s32 n);
    // Whether the outline touches zone `zone` (its corners, its edges, or the apex inside it).
    bool IsZoneInFrustrum(const OccludedFrustum_Z& frs, s32 zone);

    // Makes a fan from its points (points[0] the apex, count at most 5): the convexity fix (at
    // most one point removed), the chord, the angular parameters, the edge and apex vectors and
    // the closing copy; eye and target are kept.
    static void MakeFan(OccludedFrustum_Z& fan, const Vec3f& eye, const Vec3f& target, const Vec2f* points, s32 count);

    // Whether p lies inside the outline; sector gets the outline edge whose wedge holds p, or -1
    // outside the fan's angular range.
    static bool IsPtInFrs(const OccludedFrustum_Z& frs, const Vec2f& p, int& sector);
    // Appends an outline point (at most 96, merging near and aligned points); farthest keeps the
    // largest extent along the view direction.
    static void AddPtInFrs(OccludedFrustum_Z& frs, const Vec2f& p, f32& farthest);
    // Where the ray from origin along dir meets segment a -> b (the fourth argument is not read).
    static bool HalfSegInterSeg(const Vec2f& a, const Vec2f& b, const Vec2f& origin, const Vec2f& unused,
                                const Vec2f& dir, Vec2f& hit);
    // Whether a -> b crosses a spoke from the apex to an outline point.
    static bool IsSegInFrsPtsOut(const OccludedFrustum_Z& frs, const Vec2f& a, const Vec2f& b);
    // Whether the rectangle [min, max] (x, z) lies wholly outside the outline.
    static bool IsOccludedRect(const OccludedFrustum_Z& frs, const Vec2f& min, const Vec2f& max);
    // Whether the sphere's circle in (x, z) lies wholly outside the outline.
    static bool IsOccludedSphere(const OccludedFrustum_Z& frs, const Sphere_Z& sphere);

    // The sound path from source to the listener through the portals: true when one was found and
    // track's distance factor (>= 1) and zones set. listenerZone is only read; the last argument
    // is not read.
    bool OccludeTrack(const Vec3f& listener, const Vec3f& source, const s32& listenerZone, Track_Z& track, s32 unused);

    // Whether the node zone list at `index` is hidden by the zone set: every zone number of the
    // list has its bit set (an empty list counts as hidden). Index 0, a list past the table or a
    // zone number past the set answer false.
    bool IsZoneListOccluded(u32 index, const BitArray_Z& zones) const;

    const DynArray_Z<u32, 32, 0, 0, 4>& GetZoneListTable() const { return ZoneListTable; }
    const BitArray_Z& GetReachedZones() const { return ReachedZones; }
    const Portal& GetPortal(s32 link) const { return Portals[link]; }
    s32 GetNbPortals() const { return Portals.GetSize(); }
    f32 GetFarClip() const { return FarClip; }
    // The walls collected by the last pass's walk (MaxSegments when the store filled).
    s32 GetNbCollected() const { return NbCollected; }

private:
    // The start point of a zone's edge 0.
    u16 FirstPointOf(const SplineZone& z) const;
    // The point a zone's edge j ends at (its index).
    u16 EndPointOf(const SplineZone& z, s32 j) const;
    // Whether point i is inside in, cached for the pass.
    bool PointInside(const OccludedFrustum_Z& in, u16 i);
    // Reads the tail and sizes the sets; false (reported, cursor failed) when it does not hold.
    bool LoadTail(ReadCursor_Z& cursor);
    // The walks' indices; false (reported) on a bad zone.
    bool CheckZones();
    void CheckZoneLists() const;
    void ResetTrack(Track_Z& track) const;

    DynArray_Z<u32, 32, 0, 0, 4> ZoneListTable;
    BitArray_Z ReachedZones;
    BitArray_Z FinishedCorners;
    BitArray_Z TestedPoints;
    BitArray_Z InsidePoints;
    f32 FarClip = 0.0f;
    DynArray_Z<Portal, 32, 0, 0, 4> Portals;
    bool Active = false;

    // Working storage of the passes.
    OccludeSeg_Z Segments[MaxSegments + OccludedFrustum_Z::MaxEdges];
    OccludeSeg_Z* Sorted[MaxSegments + OccludedFrustum_Z::MaxEdges];
    s32 Stack[MaxStack];
    s32 NbCollected = 0;
    struct PathNode {
        s32 Parent;
        f32 Length;
        s32 Zone;
        Vec2f Point;
    };
    PathNode Nodes[MaxPathNodes];
    s32 Frontier[MaxFrontier];
};
