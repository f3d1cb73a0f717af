// Occluder_Z: the camera's occlusion pass: the view fan, the portal walk that collects the walls
// the fan sees, the angular sweep that builds the visible outline, and the zones it touches.
#include <algorithm>

#include "Engine/Includes/Scalar_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/OccluderMath_Z.h"

using namespace OccluderMath_Z;

namespace {

// The parameter of the chord line where the ray from the apex through apex + v crosses it; false
// when the ray does not meet the chord's line in front of the apex.
bool ChordParam(const OccludedFrustum_Z& f, const Vec2f& v, f32& t) {
    const f32 den = v.x * f.Right.y - v.y * f.Right.x;
    if (!(den < -0.000001f)) return false;
    const Vec2f& apex = f.Points[0];
    const f32 num = v.x * (apex.y - f.Left.y) - v.y * (apex.x - f.Left.x);
    t = num / den;
    return true;
}

// The chord from apex + A to apex + B, A and B the unit vectors towards first and last.
void SetChord(OccludedFrustum_Z& f, const Vec2f& apex, const Vec2f& first, const Vec2f& last) {
    const Vec2f a = Unit(first - apex), b = Unit(last - apex);
    f.Left = apex + a;
    f.Right = b - a;
}

// Closes the outline, fills the edge and apex vectors and the angular parameters from the chord.
void FillFan(OccludedFrustum_Z& f) {
    const s32 n = f.GetBoundedCount();
    f.Count = n;
    if (n == 0) return;
    f.Points[n] = f.Points[0];
    for (s32 i = 0; i < n; ++i) f.Edges[i] = f.Points[i + 1] - f.Points[i];
    for (s32 i = 0; i <= n; ++i) f.Spokes[i] = f.Points[i] - f.Points[0];
    f32 last = 0.0f;
    for (s32 i = 1; i < n; ++i) {
        f32 t;
        // A point the chord's line does not see keeps the previous value: the list stays rising.
        if (ChordParam(f, f.Spokes[i], t)) last = t;
        f.Params[i] = last;
    }
    f.Params[0] = 0.0f;
    if (n > 1) f.Params[1] = 0.0f;
    if (n > 1) f.Params[n - 1] = 1.0f;
    f.Params[n] = 0.0f;
}

// The whole fan, spokes and flag included.
void CopyWhole(OccludedFrustum_Z& out, const OccludedFrustum_Z& in) {
    out = in;
    const s32 n = out.GetBoundedCount();
    for (s32 i = 0; i <= n; ++i) out.Spokes[i] = in.Spokes[i];
    out.Clipped = in.Clipped;
}

// The distance along unit ray r from apex to the line of segment s; 1e10 when the ray runs
// along it or meets it behind the apex.
f32 DistanceAlong(const Vec2f& apex, const Vec2f& r, const OccludeSeg_Z& s) {
    const Vec2f d = s.P1 - s.P0;
    const f32 den = r.x * d.y - r.y * d.x;
    if (!(Abs(den) > 0.000001f)) return 1e10f;
    const f32 l = ((apex.y - s.P0.y) * d.x - (apex.x - s.P0.x) * d.y) / den;
    return l >= 0.0f ? l : 1e10f;
}

// An order of segments that does not depend on where the sort left them: used to break exact
// ties between equally near segments.
bool Before(const OccludeSeg_Z& a, const OccludeSeg_Z& b) {
    if (a.Highest != b.Highest) return a.Highest > b.Highest;
    if (a.P0.x != b.P0.x) return a.P0.x < b.P0.x;
    if (a.P0.y != b.P0.y) return a.P0.y < b.P0.y;
    if (a.P1.x != b.P1.x) return a.P1.x < b.P1.x;
    return a.P1.y < b.P1.y;
}

}  // namespace

void Fast_QSort(int n, OccludeSeg_Z** list) {
    if (n < 2 || !list) return;
    // The smaller part is finished first and the larger kept pending: at most log2(n) ranges.
    struct Range {
        int lo, hi;
    } pending[64];
    int top = 0;
    pending[top++] = {0, n - 1};
    while (top > 0) {
        Range r = pending[--top];
        while (r.hi - r.lo >= 7) {
            OccludeSeg_Z* pivot = list[r.hi];
            const f32 key = pivot->Lowest;
            int i = r.lo;
            for (int j = r.lo; j < r.hi; ++j)
                if (list[j]->Lowest < key) {
                    OccludeSeg_Z* t = list[i];
                    list[i] = list[j];
                    list[j] = t;
                    ++i;
                }
            list[r.hi] = list[i];
            list[i] = pivot;
            const Range left{r.lo, i - 1}, right{i + 1, r.hi};
            if (left.hi - left.lo > right.hi - right.lo) {
                if (top < 64) pending[top++] = left;
                r = right;
            } else {
                if (top < 64) pending[top++] = right;
                r = left;
            }
        }
        for (int i = r.lo + 1; i <= r.hi; ++i) {
            OccludeSeg_Z* v = list[i];
            int j = i - 1;
            while (j >= r.lo && list[j]->Lowest > v->Lowest) {
                list[j + 1] = list[j];
                --j;
            }
            list[j + 1] = v;
        }
    }
}

void Occluder_Z::MakeFan(OccludedFrustum_Z& fan, const Vec3f& eye, const Vec3f& target, const Vec2f* points, s32 count) {
    if (count < 0) count = 0;
    if (count > 5) count = 5;
    for (s32 i = 0; i < count; ++i) fan.Points[i] = points[i];
    fan.Count = count;
    fan.Dir = Vec2f(target.x - eye.x, target.z - eye.z);
    fan.Eye = eye;
    fan.Target = target;
    fan.Clipped = 0;
    // Convexity: one reflex corner at most is removed.
    for (s32 i = 0; i < fan.Count - 1; ++i) {
        const Vec2f& p = fan.Points[i];
        const Vec2f& q = fan.Points[i + 1];
        const Vec2f& r = fan.Points[(i + 2) % fan.Count];
        const Vec2f e1 = r - q, e0 = r - p;
        if (e1.x * e0.y - e1.y * e0.x < 0.0f) {
            for (s32 k = i + 1; k < fan.Count - 1; ++k) fan.Points[k] = fan.Points[k + 1];
            --fan.Count;
            break;
        }
    }
    if (fan.Count == 0) return;
    SetChord(fan, fan.Points[0], fan.Points[fan.Count > 1 ? 1 : 0], fan.Points[fan.Count - 1]);
    FillFan(fan);
}

f32 Occluder_Z::Occlusion(const Camera_ZHdl& camera, OccludedFrustum_Z& out, BitArray_Z& zones) {
    out.Clipped = 0;
    Camera_Z* cam = camera;
    if (!cam) return -1.0f;
    FarClip = cam->GetFarClip();
    const s32 nb = Zones.GetSize();
    if (zones.GetSize() < nb + 2 && !zones.SetSize(nb + 2)) return -1.0f;
    if (!Active) {
        // An occluder refused at load hides nothing.
        zones.ClearAllBits();
        return -1.0f;
    }
    const Vec3f eye = cam->GetPosition(), target = cam->GetTarget();
    const Vec3f* c = cam->Frustrum.Corners + 4;
    auto xz = [](const Vec3f& v) { return Vec2f(v.x, v.z); };
    Vec2f pts[5];
    s32 count;
    pts[0] = xz(eye);
    const f32 dy = target.y - eye.y;
    if (Abs(dy) < 0.000001f) {
        pts[1] = xz(c[2]);
        pts[2] = xz(c[1]);
        count = 3;
    } else if (dy > 0.0f) {
        pts[1] = xz(c[3]);
        pts[2] = xz(c[2]);
        pts[3] = xz(c[1]);
        pts[4] = xz(c[0]);
        count = 5;
    } else {
        pts[1] = xz(c[2]);
        pts[2] = xz(c[3]);
        pts[3] = xz(c[0]);
        pts[4] = xz(c[1]);
        count = 5;
    }
    // The fan must run from the plan's first side to its last (point 1 to the left of the view
    // seen from above, the side the walls' facing rule and the chord expect). A camera frame whose
    // right row is up x dir turns the corner order over: it is reversed, else every fan would be
    // refused as degenerate.
    if (Cross(pts[1] - pts[0], pts[count - 1] - pts[0]) > 0.0f) std::reverse(pts + 1, pts + count);
    OccludedFrustum_Z fan;
    MakeFan(fan, eye, target, pts, count);
    s32 zone;
    if (!GetZone(eye, zone)) return -1.0f;
    zones.SetAllBits();
    zones.ClearBit(0);
    return Occlusion(out, zones, fan, zone, cam->GetDir());
}

f32 Occluder_Z::Occlusion(OccludedFrustum_Z& out, BitArray_Z& zones, const OccludedFrustum_Z& in, s32 zone,
                          const Vec3f& dir) {
    const s32 nb = Zones.GetSize();
    if (!Active || zone < 0 || zone >= nb) return -1.0f;
    if (zones.GetSize() < nb + 2 && !zones.SetSize(nb + 2)) return -1.0f;
    const s32 n = in.GetBoundedCount();
    if (n < 3 || !(Cross(in.Points[1] - in.Points[0], in.Points[n - 1] - in.Points[0]) < 0.0f)) {
        zones.ClearAllBits();
        return 0.0f;
    }
    out.Clipped = 1;
    // Every pass starts afresh, also when it is asked without the camera pass.
    ReachedZones.ClearAllBits();
    FinishedCorners.ClearAllBits();
    OccludeSeg_Z* cursor = Segments;
    GetFrustrumOccludeSegment(in, zone, &cursor);
    const s32 collected = s32(cursor - Segments);
    NbCollected = collected;
    if (collected == 0 || collected >= MaxSegments) {
        CopyWhole(out, in);
        for (s32 z = ReachedZones.FindFirstBit(true, 0); z >= 0; z = ReachedZones.FindFirstBit(true, z + 1))
            zones.ClearBit(z + 2);
        return FarClip;
    }
    const f32 d = GetOccludedFrustrum(out, in, Segments, collected);
    const f32 flat = 1.0f - dir.y * dir.y;
    // A vertical view has no extent in the plan: the camera keeps its far clip.
    const f32 f = flat > 0.0f ? d / Sqrt(flat) : FarClip;
    TestedPoints.ClearAllBits();
    InsidePoints.ClearAllBits();
    for (s32 z = ReachedZones.FindFirstBit(true, 0); z >= 0; z = ReachedZones.FindFirstBit(true, z + 1))
        if (IsZoneInFrustrum(out, z)) zones.ClearBit(z + 2);
    return f;
}

u16 Occluder_Z::FirstPointOf(const SplineZone& z) const {
    const CornerSpline& e = Edges[EdgeLists[z.FirstEdge]];
    return z.Direction & 1 ? e.A : e.B;
}

u16 Occluder_Z::EndPointOf(const SplineZone& z, s32 j) const {
    const CornerSpline& e = Edges[EdgeLists[z.FirstEdge + j]];
    return (z.Direction >> j) & 1 ? e.B : e.A;
}

bool Occluder_Z::PointInside(const OccludedFrustum_Z& in, u16 i) {
    if (TestedPoints.GetBit(i)) return InsidePoints.GetBit(i) != 0;
    TestedPoints.SetBit(i);
    const Vec3f& p = Points[i];
    int sector;
    const bool inside = IsPtInFrs(in, Vec2f(p.x, p.z), sector);
    if (inside) InsidePoints.SetBit(i);
    return inside;
}

void Occluder_Z::GetFrustrumOccludeSegment(const OccludedFrustum_Z& in, s32 zone, OccludeSeg_Z** cursor) {
    TestedPoints.ClearAllBits();
    InsidePoints.ClearAllBits();
    if (!cursor || !*cursor || zone < 0 || zone >= Zones.GetSize() || in.GetBoundedCount() < 1) return;
    OccludeSeg_Z* const start = *cursor;
    OccludeSeg_Z* out = start;
    const Vec2f apex = in.Points[0];
    const f32 eyeY = in.Eye.y;
    ReachedZones.SetBit(zone);
    s32 sp = 0;
    Stack[sp++] = zone;
    while (sp > 0) {
        const SplineZone& z = Zones[Stack[--sp]];
        if (z.NbEdges <= 0) continue;
        u16 ia = FirstPointOf(z);
        bool inA = PointInside(in, ia);
        s32 link = z.Word8;
        for (s32 j = 0; j < z.NbEdges; ++j) {
            const s32 corner = EdgeLists[z.FirstEdge + j];
            const u16 ib = EndPointOf(z, j);
            const bool inB = PointInside(in, ib);
            const u16 kind = u16((z.Word12 >> (2 * j)) & 3);
            // Each portal edge owns the next link, also when it is skipped.
            const s32 myLink = kind & OCCLUDER_EDGE_PORTAL ? link++ : -1;
            const Vec3f& a3 = Points[ia];
            const Vec3f& b3 = Points[ib];
            const bool prevInA = inA;
            ia = ib;
            inA = inB;
            if (FinishedCorners.GetBit(corner)) continue;
            if (!(z.State & OCCLUDER_ZONE_KEEP_CORNERS)) FinishedCorners.SetBit(corner);
            const Vec2f a(a3.x, a3.z), b(b3.x, b3.z);
            if (!prevInA && !inB && !IsSegInFrsPtsOut(in, a, b)) continue;
            if (kind == 0) continue;
            if (myLink >= 0) {
                const s32 nz = Portals[myLink].Neighbour;
                if (!ReachedZones.GetBit(nz)) {
                    ReachedZones.SetBit(nz);
                    if (sp < MaxStack) Stack[sp++] = nz;
                }
                if (!(Zones[nz].State & OCCLUDER_ZONE_OPAQUE)) continue;
            }
            // A wall counts only from its front.
            if (!((apex.x - b.x) * (b.y - a.y) - (apex.y - b.y) * (b.x - a.x) > 0.0f)) continue;
            // A low wall near the camera is seen over.
            const f32 h = Min(a3.y, b3.y) - eyeY;
            f32 dist = Length((a + b) * 0.5f - apex);
            if (dist < 1.0f) dist = 1.0f;
            if (dist <= 50.0f && !(h / dist > 0.1f)) continue;
            if (out - start >= MaxSegments) continue;
            out->P0 = b;
            out->P1 = a;
            out->Lowest = out->Highest = 0.0f;
            ++out;
        }
    }
    *cursor = out;
}

f32 Occluder_Z::GetOccludedFrustrum(OccludedFrustum_Z& out, const OccludedFrustum_Z& in, OccludeSeg_Z* segs, s32 n) {
    const s32 cnt = in.GetBoundedCount();
    const Vec2f apex = in.Points[0];
    out.Dir = Unit(in.Dir);
    out.Eye = in.Eye;
    out.Target = in.Target;
    out.Points[0] = apex;
    out.Count = 1;
    if (cnt < 3 || n < 0 || !segs) {
        CopyWhole(out, in);
        return 1.0f;
    }
    SetChord(out, apex, in.Points[1], in.Points[cnt - 1]);
    f32 farthest = 0.0f;

    // Cut the walls at the far outline, keeping the part inside.
    for (s32 i = 1; i <= cnt - 2; ++i) {
        const Vec2f e0 = in.Points[i], e = in.Points[i + 1] - e0;
        for (s32 k = 0; k < n; ++k) {
            OccludeSeg_Z& s = segs[k];
            const Vec2f d = s.P1 - s.P0;
            const f32 den = Cross(d, e);
            if (den == 0.0f) continue;
            const Vec2f w = e0 - s.P0;
            const f32 u = Cross(w, e) / den, v = Cross(w, d) / den;
            if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f)) continue;
            const Vec2f x = s.P0 + d * u;
            int sector;
            if (IsPtInFrs(in, s.P0, sector)) s.P1 = x;
            else s.P0 = x;
        }
    }
    // The far outline itself closes the view.
    const s32 total = n + cnt - 2;
    for (s32 i = 1; i <= cnt - 2; ++i) {
        OccludeSeg_Z& s = segs[n + i - 1];
        s.P0 = in.Points[i];
        s.P1 = in.Points[i + 1];
    }
    // Angular ranges.
    s32 kept = 0;
    for (s32 k = 0; k < total; ++k) {
        OccludeSeg_Z& s = segs[k];
        f32 t[2];
        const Vec2f* ends[2] = {&s.P0, &s.P1};
        for (s32 e = 0; e < 2; ++e) {
            if (!ChordParam(out, *ends[e] - apex, t[e])) {
                Vec2f hit;
                t[e] = HalfSegInterSeg(s.P0, s.P1, apex, apex, in.Edges[0], hit) ? 0.0f : 1.0f;
            }
        }
        if (k == n) t[0] = 0.0f;
        if (k == total - 1) t[1] = 1.0f;
        s.Lowest = Min(t[0], t[1]);
        s.Highest = Max(t[0], t[1]);
        if (s.Lowest == s.Highest || !(s.Lowest == s.Lowest) || !(s.Highest == s.Highest)) continue;
        Sorted[kept++] = &s;
    }
    Fast_QSort(kept, Sorted);
    // Gaps in the covered range are closed by pulling the next start back; segments sharing a
    // start are treated alike, whatever order the sort left them in.
    {
        f32 m = 0.0f;
        for (s32 k = 0; k < kept;) {
            s32 e = k;
            const f32 lo = Sorted[k]->Lowest;
            f32 groupHigh = m;
            while (e < kept && Sorted[e]->Lowest == lo) {
                if (Sorted[e]->Lowest > m) Sorted[e]->Lowest = m;
                groupHigh = Max(groupHigh, Sorted[e]->Highest);
                ++e;
            }
            m = Max(m, groupHigh);
            k = e;
        }
    }

    // The sweep from the first side to the last.
    const Vec2f sideA = out.Left - apex, chord = out.Right;
    auto ray = [&](f32 t) { return Unit(sideA + chord * t); };
    f32 t = 0.0f, previous = -1.0f;
    const OccludeSeg_Z* current = nullptr;
    bool stalled = false;
    while (t < 1.0f) {
        if (previous == t) {
            stalled = true;
            break;
        }
        previous = t;
        const Vec2f r = ray(t);
        const OccludeSeg_Z* nearest = nullptr;
        f32 best = 0.0f;
        for (s32 k = 0; k < kept; ++k) {
            const OccludeSeg_Z* s = Sorted[k];
            if (s->Lowest > t) break;
            if (!(s->Highest > t) || s == current) continue;
            const f32 l = DistanceAlong(apex, r, *s);
            if (!nearest || l < best || (l == best && Before(*s, *nearest))) {
                nearest = s;
                best = l;
            }
        }
        if (!nearest) {
            stalled = true;
            break;
        }
        AddPtInFrs(out, apex + r * best, farthest);
        // Does a segment starting before the nearest one ends come closer at its start?
        const OccludeSeg_Z* winner = nullptr;
        f32 winnerDist = 0.0f;
        for (s32 k = 0; k < kept; ++k) {
            const OccludeSeg_Z* s = Sorted[k];
            if (s->Lowest > nearest->Highest) break;
            if (s->Lowest < t || s == nearest || s == current) continue;
            if (winner && s->Lowest > winner->Lowest) break;
            const Vec2f r2 = ray(s->Lowest);
            const f32 ds = DistanceAlong(apex, r2, *s);
            if (!(ds < DistanceAlong(apex, r2, *nearest))) continue;
            if (!winner || ds < winnerDist || (ds == winnerDist && Before(*s, *winner))) {
                winner = s;
                winnerDist = ds;
            }
        }
        current = nearest;
        if (winner) {
            const Vec2f r2 = ray(winner->Lowest);
            AddPtInFrs(out, apex + r2 * DistanceAlong(apex, r2, *nearest), farthest);
            t = winner->Lowest;
        } else {
            t = Min(nearest->Highest, 1.0f);
            const Vec2f r2 = ray(t);
            AddPtInFrs(out, apex + r2 * DistanceAlong(apex, r2, *nearest), farthest);
        }
    }
    if (stalled) {
        // The unclipped fan, closed at its own farthest point.
        const Vec2f chordStart = out.Left, chordDir = out.Right;
        CopyWhole(out, in);
        out.Left = chordStart;
        out.Right = chordDir;
        out.Dir = Unit(in.Dir);
        farthest = 0.0f;
        for (s32 i = 1; i < cnt; ++i) farthest = Max(farthest, Dot(out.Dir, in.Points[i] - apex));
    }
    FillFan(out);
    return 1.0f + farthest;
}
