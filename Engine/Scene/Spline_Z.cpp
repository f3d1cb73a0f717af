// Spline_Z: the track queries: points by ratio of the length, beyond the ends, segment indices,
// lengths, the end points and the nearest point.
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Spline_Z.h"

Vec3f Spline_Z::Evaluate(const Spline& s, f32 u) const {
    const f32 v = 1.0f - u;
    const Vec3f& p0 = Points[s.P0];
    const Vec3f& p1 = Points[s.P1];
    const Vec3f& h0 = Points[s.H0];
    const Vec3f& h1 = Points[s.H1];
    return p0 * (v * v * v) + h0 * (3.0f * u * v * v) + h1 * (3.0f * u * u * v) + p1 * (u * u * u);
}

f32 Spline_Z::GetValueOnTrack(f32 ratio, Vec3f& out) const {
    const s32 count = Segments.GetSize();
    if (count == 0) return 0.0f;
    if (!(ratio > 0.0f)) ratio = 0.0f;
    f32 d = TotalLength * ratio;
    if (count == 1) {
        out = Evaluate(Segments[0], Min(ratio, 1.0f));
        return d;
    }
    s32 i = 0;
    f32 start = 0.0f;
    if (SegmentStarts.GetSize() == count + 1) {
        // The first segment (not the last) whose end lies past d, by halves over the same sums the
        // walk below makes.
        s32 lo = 0, hi = count - 1;
        while (lo < hi) {
            const s32 mid = lo + (hi - lo) / 2;
            if (SegmentStarts[mid + 1] > d) hi = mid;
            else lo = mid + 1;
        }
        i = lo;
        start = SegmentStarts[i];
    } else {
        while (i < count - 1 && !(start + Segments[i].Length > d)) start += Segments[i++].Length;
    }
    const Spline& s = Segments[i];
    d -= start;
    f32 u = 1.0f;
    f32 acc = 0.0f;
    for (u32 k = 0; k < NbChords; ++k) {
        const f32 len = s.Chords[k].Length;
        if (acc + len > d) {
            u = (f32(k) + (d - acc) / len) / f32(NbChords);
            break;
        }
        acc += len;
    }
    out = Evaluate(s, u);
    return d;
}

f32 Spline_Z::GetValueOnTrack(const Node_ZHdl& node, f32 ratio, Vec3f& out) const {
    Vec3f local = out;
    const f32 d = GetValueOnTrack(ratio, local);
    const Node_Z* n = node;
    if (!n) {
        out = local;
        return d;
    }
    if (Segments.GetSize() == 0) return 0.0f;
    out = n->GetWorldMatrix() * local;
    return d * n->GetWorldScale();
}

f32 Spline_Z::GetValueOutTrack(f32 ratio, Vec3f& out) const {
    const s32 count = Segments.GetSize();
    if (count == 0) return 0.0f;
    Vec3f base, v;
    f32 excess;
    if (ratio < 0.0f) {
        const Spline& s = Segments[0];
        base = Points[s.P0];
        v = base - Points[s.H0];
        excess = -ratio;
    } else {
        const Spline& s = Segments[count - 1];
        base = Points[s.P1];
        v = base - Points[s.H1];
        excess = ratio - 1.0f;
    }
    out = base;
    const f32 dist = Abs(TotalLength * excess);
    const f32 len = v.GetNorm();
    if (len < 0.000001f) return 0.0f;
    out = base + v * (Min(dist, len) / len);
    return dist;
}

s32 Spline_Z::GetSplineId(f32 ratio) const {
    const s32 count = Segments.GetSize();
    if (count == 0) return -1;
    // A ratio before the start names the first segment rather than an index before it.
    const f32 d = TotalLength * Max(ratio, 0.0f);
    s32 n = 0;
    f32 start = 0.0f;
    while (n < count && !(start > d)) start += Segments[n++].Length;
    return n - 1;
}

f32 Spline_Z::GetBestLength(const Node_ZHdl& node) const {
    f32 sum = 0.0f;
    for (s32 i = 0; i < Segments.GetSize(); ++i)
        for (const Chord& c : Segments[i].Chords) sum += c.Length;
    const Node_Z* n = node;
    return n ? sum * n->GetWorldScale() : sum;
}

void Spline_Z::GetSplineExtremity(const Node_ZHdl& node, Vec3f& first, Vec3f& last) const {
    const s32 count = Segments.GetSize();
    if (TotalLength == 0.0f || count == 0) return;
    const Vec3f a = Points[Segments[0].P0], b = Points[Segments[count - 1].P1];
    const Node_Z* n = node;
    first = n ? n->GetWorldMatrix() * a : a;
    last = n ? n->GetWorldMatrix() * b : b;
}

f32 Spline_Z::GetTrackRatioFromNearestPoint(const Vec3f& position, f32& distance, u32& segment, Vec3f& direction,
                                            s32 firstSegment, s32 lastSegment, u32 steps, f32 minRatio,
                                            f32 maxRatio) const {
    segment = 0;
    const s32 count = Segments.GetSize();
    // A track without length has no ratio to give: its start.
    if (count == 0 || !(TotalLength != 0.0f)) return 0.0f;
    if (firstSegment < 0) firstSegment = 0;
    if (lastSegment < 0 || lastSegment >= count) lastSegment = count - 1;
    f32 acc = 0.0f;
    for (s32 i = 0; i < firstSegment && i < count; ++i) acc += Segments[i].Length;
    bool found = false;
    f32 answer = 0.0f;
    // At the track's own step count, a segment whose samples all lie farther than the best distance
    // found holds no nearer point (its sphere's margin covers the sums' rounding): only its lengths
    // are added, the same ones the samples would give.
    const bool bounded = steps == NbChords && NearBounds.GetSize() == count;
    for (s32 i = firstSegment; i <= lastSegment; ++i) {
        if (bounded && found) {
            const NearBound& b = NearBounds[i];
            const f32 reach = distance + b.Radius;
            const f32 limit = reach * 1.0001f + 0.000001f;
            if ((position - b.Centre).GetNorm2() > limit * limit) {
                for (u32 k = 0; k < NbChords; ++k) acc += b.Lens[k];
                continue;
            }
        }
        const Spline& s = Segments[i];
        Vec3f prev = Points[s.P0];
        // Once a segment passes maxRatio its remaining samples are not tested, but their lengths
        // still count, so the next segment's ratios start where this one ends.
        bool skip = false;
        for (u32 k = 1; k <= steps; ++k) {
            const Vec3f p = Evaluate(s, f32(k) / f32(steps));
            const Vec3f c = p - prev;
            const f32 len = c.GetNorm();
            if (!skip) {
                const Vec3f unit = c.GetNorm2() > 0.000001f ? c * (1.0f / len) : c;
                const f32 t = Clamp((position - prev) * unit, 0.0f, len);
                const f32 e = (position - (prev + unit * t)).GetNorm();
                const f32 r = (acc + t) / TotalLength;
                if (r >= minRatio) {
                    if (r > maxRatio && found) {
                        skip = true;
                    } else if (!found || e <= distance) {
                        found = true;
                        segment = u32(i);
                        distance = e;
                        direction = c;
                        answer = r;
                    }
                }
            }
            acc += len;
            prev = p;
        }
    }
    return answer;
}
