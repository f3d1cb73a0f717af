// Spline_Z: construction, the data block, emptying, and building a track through positions with
// its chord tables.
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/RecordArray_Z.h"
#include "Engine/Scene/Spline_Z.h"

// Fills a track of cubic segments, either read from a data block by Load or fitted through a list
// of positions by BuildSpline. Both then call BuildSearchTables, which needs points, segments and
// lengths in place and derives each segment's start along the track and its bounding sphere. The
// queries go through the segments themselves when a table is missing, so a table may be dropped
// but must not be left stale. A refused block or list leaves an empty track, not a partial one.
Spline_Z::Spline_Z() {
    Type = OBJ_SPLINE;
    ObjFlags |= OBJ_FLAG_NO_COLLISION_GRID;
    TotalLength = 0.0f;
}

namespace {

// Reports a spline block that does not hold together and fails the cursor.
void Refuse(ReadCursor_Z& cursor, const char* why) {
    ExceptionFonc_Z("spline block", "Spline_Z", __LINE__, why);
    cursor.Fail();
}

}  // namespace

// Lengths and chords are taken as stored, not measured again. The old track is dropped first, so
// an early refusal leaves the tables empty too.
void Spline_Z::Load(ReadCursor_Z& cursor) {
    Object_Z::Load(cursor);
    Points.Empty();
    Segments.Empty();
    NearBounds.Empty();
    SegmentStarts.Empty();
    TotalLength = 0.0f;
    if (!ReadRecordCount_Z(cursor, 12, Points)) return Refuse(cursor, "Spline_Z: points run past the block");
    const u32 n = u32(Points.GetSize());
    for (u32 i = 0; i < n; ++i) Points[s32(i)] = ReadRecordVec3_Z(cursor);
    if (!ReadRecordCount_Z(cursor, SegmentBytes, Segments)) {
        Points.Empty();
        return Refuse(cursor, "Spline_Z: segments run past the block");
    }
    const u32 m = u32(Segments.GetSize());
    for (u32 i = 0; i < m; ++i) {
        Spline& s = Segments[s32(i)];
        s.P0 = cursor.ReadU16();
        s.P1 = cursor.ReadU16();
        s.H0 = cursor.ReadU16();
        s.H1 = cursor.ReadU16();
        s.Spare = cursor.ReadU32();
        s.Length = cursor.ReadF32();
        for (Chord& c : s.Chords) {
            c.From = ReadRecordVec3_Z(cursor);
            c.To = ReadRecordVec3_Z(cursor);
            c.Length = cursor.ReadF32();
        }
        // Evaluate indexes Points with these four values unchecked, so they are settled here: with
        // 4 points, 3 passes and 4 refuses the whole block.
        if (s.P0 >= n || s.P1 >= n || s.H0 >= n || s.H1 >= n) {
            Points.Empty();
            Segments.Empty();
            return Refuse(cursor, "Spline_Z: a segment names a point past the points");
        }
    }
    cursor.ReadBytes(Spare, sizeof Spare);
    TotalLength = cursor.ReadF32();
    // A short read that got past the checks above ends here, and the tables are then built for an
    // empty track.
    if (cursor.Failed()) {
        Points.Empty();
        Segments.Empty();
        TotalLength = 0.0f;
        ExceptionFonc_Z("spline block", "Spline_Z", __LINE__, "Spline_Z: the 20 trailing bytes are missing");
    }
    BuildSearchTables();
}

// SegmentStarts has one entry more than there are segments: lengths 2, 3 and 5 give 0, 2, 5, 10,
// so entry i + 1 is where segment i ends. GetValueOnTrack relies on that size to know the table is
// usable.
void Spline_Z::BuildSearchTables() {
    const s32 count = Segments.GetSize();
    SegmentStarts.Empty();
    if (SegmentStarts.SetSize(count + 1, false)) {
        f32 start = 0.0f;
        SegmentStarts[0] = start;
        for (s32 i = 0; i < count; ++i) {
            const f32 len = Segments[i].Length;
            // The negated range also refuses a NaN. The search by halves needs starts that do not
            // decrease, which a negative length would break.
            if (!(len >= 0.0f && len < 3.0e38f)) {
                SegmentStarts.Empty();
                break;
            }
            start += len;
            SegmentStarts[i + 1] = start;
        }
    }
    if (!NearBounds.SetSize(count, false)) {
        NearBounds.Empty();
        return;
    }
    for (s32 i = 0; i < count; ++i) {
        const Spline& s = Segments[i];
        NearBound& b = NearBounds[i];
        // The samples and step lengths exactly as the search computes them.
        Vec3f samples[NbChords + 1];
        samples[0] = Points[s.P0];
        Vec3f lo = samples[0], hi = samples[0];
        for (u32 k = 1; k <= NbChords; ++k) {
            samples[k] = Evaluate(s, f32(k) / f32(NbChords));
            // The search adds these in place of sampling a skipped segment; other values would
            // shift the ratios of the segments after it.
            b.Lens[k - 1] = (samples[k] - samples[k - 1]).GetNorm();
            lo = Vec3f(Min(lo.x, samples[k].x), Min(lo.y, samples[k].y), Min(lo.z, samples[k].z));
            hi = Vec3f(Max(hi.x, samples[k].x), Max(hi.y, samples[k].y), Max(hi.z, samples[k].z));
        }
        b.Centre = (lo + hi) * 0.5f;
        f32 r2 = 0.0f;
        // The sphere is convex, so it also holds the chords between samples, which the search
        // measures distance to. Samples running straight from x = 0 to x = 10 give centre 5 and
        // radius 5 before the margin.
        for (const Vec3f& q : samples) r2 = Max(r2, (q - b.Centre).GetNorm2());
        // A little over the farthest sample: the rounding of the sums never puts one outside.
        b.Radius = Sqrt(r2) * 1.0001f + 0.000001f;
    }
}

void Spline_Z::Clean() {
    Object_Z::Clean();
    Points.Empty();
    Segments.Empty();
    NearBounds.Empty();
    SegmentStarts.Empty();
    ObjFlags &= ~SPLINE_FLAG_CLEANED;
}

// Measures the segment as a sum of straight chords, kept for GetValueOnTrack. TotalLength is left
// to the caller, and an index out of range changes nothing.
void Spline_Z::CalcLength(s32 segment) {
    if (segment < 0 || segment >= Segments.GetSize()) return;
    // The search tables follow the lengths: built again with the track (BuildSpline), gone till then.
    NearBounds.Empty();
    SegmentStarts.Empty();
    Spline& s = Segments[segment];
    s.Length = 0.0f;
    Vec3f prev = Evaluate(s, 0.0f);
    for (u32 k = 0; k < NbChords; ++k) {
        const Vec3f next = Evaluate(s, f32(k + 1) / f32(NbChords));
        Chord& c = s.Chords[k];
        c.From = prev;
        c.To = next;
        c.Length = (next - prev).GetNorm();
        s.Length += c.Length;
        prev = next;
    }
}

// Sums chords of a t^3 + b t^2 + c t + d from t = 0 to u. The chord u falls in counts in
// proportion: with 4 chords and u = 0.375, the first counts whole and the second by (0.375 - 0.25)
// * 4 = 0.5.
f32 Spline_Z::CalcSplineLen(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d, f32 u) {
    auto at = [&](f32 t) { return a * (t * t * t) + b * (t * t) + c * t + d; };
    f32 sum = 0.0f;
    Vec3f prev = d;
    for (u32 k = 1; k <= NbChords; ++k) {
        const f32 t = f32(k) / f32(NbChords);
        const Vec3f next = at(t);
        const f32 len = (next - prev).GetNorm();
        if (u < 0.9999989867f && t > u) {
            sum += (u - f32(k - 1) / f32(NbChords)) * f32(NbChords) * len;
            break;
        }
        sum += len;
        prev = next;
    }
    return sum;
}

// Each of the n - 1 segments needs two handles besides the n positions, hence 3n - 2 points: 3
// positions make 7, and 21846 positions reach the limit of 65536.
void Spline_Z::BuildSpline(const PointArray& positions) {
    const s32 n = positions.GetSize();
    // Points are named by 16-bit indices: a longer list cannot be described.
    if (n < 2 || 3 * n - 2 > 0x10000) {
        Points.Empty();
        Segments.Empty();
        NearBounds.Empty();
        SegmentStarts.Empty();
        TotalLength = 0.0f;
        return;
    }
    if (!Points.SetSize(3 * n - 2, false) || !Segments.SetSize(n - 1, false)) {
        Points.Empty();
        Segments.Empty();
        NearBounds.Empty();
        SegmentStarts.Empty();
        TotalLength = 0.0f;
        return;
    }
    for (s32 i = 0; i < n; ++i) Points[i] = positions[i];
    s32 next = n;  // the handles follow the positions, in the order they are made
    auto handle = [&](const Vec3f& p) {
        Points[next] = p;
        return u16(next++);
    };
    for (s32 k = 0; k < n - 1; ++k) {
        Spline& s = Segments[k];
        s = Spline{};
        s.P0 = u16(k);
        s.P1 = u16(k + 1);
    }
    // The two outer handles sit a sixth of the way along the first and last steps: for positions 0
    // and 6, at 1 and 5.
    Segments[0].H0 = handle(positions[0] + (positions[1] - positions[0]) * (0.5f / 3.0f));
    for (s32 k = 1; k <= n - 2; ++k) {
        const Vec3f& q = positions[k];
        // The tangent follows the line between the neighbours, scaled to the shorter adjacent
        // step. For positions 0, 3 and 9 it is 4.5 scaled to 3, which puts the handles at 1 and 4.
        // Both lie on one line through q, so the track does not kink there.
        Vec3f t = (positions[k + 1] - positions[k - 1]) * 0.5f;
        const f32 len = Min((q - positions[k - 1]).GetNorm(), (positions[k + 1] - q).GetNorm());
        const f32 norm = t.GetNorm();
        // Neighbours at the same place give a zero tangent; it is kept, avoiding a division by
        // zero, and both handles fall on q.
        t = norm > 0.0f ? t * (len / norm) : t;
        Segments[k - 1].H1 = handle(q - t * (2.0f / 3.0f));
        Segments[k].H0 = handle(q + t * (1.0f / 3.0f));
    }
    Segments[n - 2].H1 = handle(positions[n - 1] - (positions[n - 1] - positions[n - 2]) * (0.5f / 3.0f));
    ObjFlags |= SPLINE_FLAG_BUILT;
    TotalLength = 0.0f;
    // CalcLength evaluates the curve, so the handles must be in place by now. It also empties the
    // search tables, so they are built after this loop.
    for (s32 k = 0; k < n - 1; ++k) {
        CalcLength(k);
        TotalLength += Segments[k].Length;
    }
    BuildSearchTables();
}
