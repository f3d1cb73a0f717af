// Spline_Z: the track object: a chain of cubic Bezier segments through control points, with a
// table of eight chords per segment so that a point can be asked for by a ratio of the track's
// length (0 at the start, 1 at the end). Loaded with levels and placed by nodes, or built at run
// time through positions (BuildSpline). Cameras, creatures, paths, items and cutscenes read it.
//
// Data block (after the object's link block), big-endian: u32 N, N points (three f32); u32 M, M
// segments of 240 bytes (u16 P0, P1, H0, H1 point indices, 4 spare bytes, f32 length, eight chords
// of from point, to point and length); 16 spare bytes, f32 total length. A block whose counts run
// past it, or a segment naming a point past the points, is reported and fails the cursor (the
// resource is then not loaded). Segments are decoded field by field, never copied as an image.
//
// A segment's curve for u in [0, 1]: (1-u)^3 P0 + 3u(1-u)^2 H0 + 3u^2(1-u) H1 + u^3 P1.
// Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Object_Z.h"

DECLARE_HDL_Z(Spline_Z, Object_ZHdl);

// Object flag of a spline built at run time.
constexpr u32 SPLINE_FLAG_BUILT = 0x100000;
// Object flag cleared by Clean.
constexpr u32 SPLINE_FLAG_CLEANED = 0x200000;

class Spline_Z : public Object_Z {
public:
    static constexpr u32 NbChords = 8;
    static constexpr u32 SegmentBytes = 240;

    struct Chord {
        Vec3f From;
        Vec3f To;
        f32 Length;
    };
    // One cubic segment.
    struct Spline {
        u16 P0, P1, H0, H1;
        u32 Spare;
        f32 Length;
        Chord Chords[NbChords];
    };
    using PointArray = DynArray_Z<Vec3f, 32, 0, 0, 32>;

    static BaseObject_Z* NewObject() { return new Spline_Z; }
    Spline_Z();

    void Load(ReadCursor_Z& cursor) override;
    // Empties points and segments (storage kept) and clears object flag 0x200000.
    void Clean() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}

    // Rebuilds the spline through the positions (at least two; with fewer it is left empty).
    void BuildSpline(const PointArray& positions);
    // Fills the chords and the length of one segment from its four points.
    void CalcLength(s32 segment);
    // Length of the power-form cubic a u^3 + b u^2 + c u + d from 0 to u, over eight chords.
    static f32 CalcSplineLen(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d, f32 u);

    // out = the point at ratio of the total length, in the node's space; answers the distance
    // from the start of the segment found. A ratio below 0 is the start, above 1 the end. Without
    // segments: 0, out unchanged.
    f32 GetValueOnTrack(f32 ratio, Vec3f& out) const;
    // The same, then carried into the world by the node (rotation and translation); the answer is
    // scaled by the node's world scale. A handle without node keeps the local values.
    f32 GetValueOnTrack(const Node_ZHdl& node, f32 ratio, Vec3f& out) const;
    // Beyond the ends: from the end point along the end tangent, at most the handle's length.
    f32 GetValueOutTrack(f32 ratio, Vec3f& out) const;
    // The index of the segment that holds ratio x total length; -1 without segments.
    s32 GetSplineId(f32 ratio) const;
    // Sum of every chord length x the node's world scale.
    f32 GetBestLength(const Node_ZHdl& node) const;
    // The world start and end points; nothing written while the total length is 0.
    void GetSplineExtremity(const Node_ZHdl& node, Vec3f& first, Vec3f& last) const;
    // The ratio of the track point nearest to position, sampling each segment from firstSegment to
    // lastSegment in steps chords, among ratios from minRatio (see the source for maxRatio).
    // distance, segment and direction (the sampled chord) are written when a point is accepted.
    // A zero-length spline answers 0.
    f32 GetTrackRatioFromNearestPoint(const Vec3f& position, f32& distance, u32& segment, Vec3f& direction,
                                      s32 firstSegment, s32 lastSegment, u32 steps, f32 minRatio, f32 maxRatio) const;

    // The point at u of a segment.
    Vec3f Evaluate(const Spline& s, f32 u) const;
    // The near-point search's bounds of each segment's NbChords samples (built with the track;
    // empty when they could not be kept): see GetTrackRatioFromNearestPoint.
    s32 GetNbNearBounds() const { return NearBounds.GetSize(); }

    const PointArray& GetPoints() const { return Points; }
    s32 GetNbSegments() const { return Segments.GetSize(); }
    const Spline& GetSegment(s32 i) const { return Segments[i]; }
    f32 GetTotalLength() const { return TotalLength; }

protected:
    // A segment's samples at NbChords steps as the near-point search takes them: the sphere holding
    // them all, and the length of each step in the search's own sums. A segment whose sphere lies
    // farther than the best distance found so far holds no nearer point: the search adds its
    // lengths and goes on.
    struct NearBound {
        Vec3f Centre;
        f32 Radius = 0.0f;
        f32 Lens[NbChords] = {};
    };
    // Both search tables (the bounds above and the summed starts below), from the track as it is.
    void BuildSearchTables();
    // Where each segment starts along the track, summed in the track's order (count + 1 sums, the
    // last the whole length); empty when a length is not a finite length: the walk then counts them.
    DynArray_Z<f32, 32, 0, 0, 4> SegmentStarts;

    PointArray Points;
    DynArray_Z<Spline, 32, 0, 1, 4> Segments;
    DynArray_Z<NearBound, 32, 0, 0, 4> NearBounds;
    u8 Spare[16] = {};
    f32 TotalLength = 0.0f;
};
