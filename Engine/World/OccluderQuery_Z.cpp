// Occluder_Z: the questions asked of an outline: a point inside, outline points added, segments
// crossing its spokes, and whether a zone, a rectangle or a sphere is seen.
#include "Engine/Includes/Scalar_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/OccluderMath_Z.h"

using namespace OccluderMath_Z;

namespace {

// Whether segment a -> b crosses the spoke from the apex to outline point k.
bool CrossesSpoke(const OccludedFrustum_Z& f, s32 k, const Vec2f& a, const Vec2f& b) {
    const Vec2f& apex = f.Points[0];
    const Vec2f s = f.Points[k] - apex, d = b - a;
    const f32 den = s.x * d.y - s.y * d.x;
    // Written negated so that a NaN is refused along with nearly parallel lines.
    if (!(Abs(den) > 0.000001f)) return false;
    const Vec2f w = a - apex;
    // a + u d = apex + v s
    const f32 u = Cross(w, s) / den;
    // With the apex at (0,0), the spoke to (0,2) and a segment from (-1,1) to (1,1), den is -4 and
    // both cross products are -2, so u = v = 0.5: they cross midway.
    const f32 v = Cross(w, d) / den;
    return u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.00000095f;
}

bool CrossesSpokes(const OccludedFrustum_Z& f, s32 first, s32 last, const Vec2f& a, const Vec2f& b) {
    for (s32 k = first; k <= last; ++k)
        if (CrossesSpoke(f, k, a, b)) return true;
    return false;
}

// The chord parameter of direction v, and which side it lies on: -1 before the first side, 1
// beyond the last, 0 inside the range, 2 when the chord's line does not see it.
s32 SideOf(const OccludedFrustum_Z& f, const Vec2f& v) {
    const f32 den = v.x * f.Right.y - v.y * f.Right.x;
    if (!(den < -0.000001f)) return 2;
    const Vec2f& apex = f.Points[0];
    const f32 t = (v.x * (apex.y - f.Left.y) - v.y * (apex.x - f.Left.x)) / den;
    return t < 0.0f ? -1 : t > 1.0f ? 1 : 0;
}

}  // namespace

// Projects p from the apex onto the chord to get t, finds the sector whose Params enclose t, then
// tests p against that sector's outline edge. The sector stays set when p lies beyond the edge,
// and IsZoneInFrustrum relies on this; it is -1 when p is outside the angular range.
bool Occluder_Z::IsPtInFrs(const OccludedFrustum_Z& frs, const Vec2f& p, int& sector) {
    sector = -1;
    const s32 n = frs.GetBoundedCount();
    if (n < 3) return false;
    const Vec2f& apex = frs.Points[0];
    const Vec2f v = p - apex;
    const f32 den = v.x * frs.Right.y - v.y * frs.Right.x;
    if (!(den < -0.000001f)) return false;
    const f32 num = v.x * (apex.y - frs.Left.y) - v.y * (apex.x - frs.Left.x);
    // den is negative here, so num between den and 0 means t between 0 and 1.
    if (!(num >= den && num <= 0.0f)) return false;
    const f32 t = num / den;
    const f32* param = frs.Params;
    auto holds = [&](s32 i) { return param[i] <= t && t <= param[i + 1]; };
    // Binary search from the guess, bounded: stale or unordered parameters fall back to a scan.
    s32 idx = s32(t * f32(n - 2)) + 1;
    if (idx >= n - 1) idx = n - 2;
    if (idx < 1) idx = 1;
    s32 lo = 1, hi = n - 1, steps = 2;
    for (s32 m = n; m > 1; m >>= 1) ++steps;
    bool found = false;
    for (s32 step = 0; step < steps; ++step) {
        if (holds(idx)) {
            found = true;
            break;
        }
        if (param[idx] > t) {
            hi = idx + 1;
            idx = (lo + idx) / 2;
        } else {
            lo = idx;
            idx = (hi + idx) / 2;
        }
        if (idx < 1) idx = 1;
        if (idx > n - 2) idx = n - 2;
    }
    if (!found)
        for (idx = 1; idx <= n - 2 && !found; ++idx)
            if (holds(idx)) {
                found = true;
                // Leaving by break skips the increment, so idx still names the sector found.
                break;
            }
    if (!found) return false;
    sector = idx;
    const Vec2f& e = frs.Edges[idx];
    const Vec2f& q = frs.Points[idx];
    const f32 s = v.x * e.y - v.y * e.x;
    const f32 w = e.x * (apex.y - q.y) - e.y * (apex.x - q.x);
    // w / s tells how many lengths of v the ray needs to reach the edge's line, and p is inside
    // when that is at least 1. With s = 2, w = 6 puts p a third of the way out; w = 1 puts it
    // beyond the edge. The two cases cover either sign of s.
    return (s >= 0.0f && w >= s) || (s < 0.0f && w <= s);
}

// Appends an outline point, with the apex already in Points[0] and Dir already set. farthest is
// raised before the refusals, so a point dropped as a duplicate or for lack of room still counts
// towards it.
void Occluder_Z::AddPtInFrs(OccludedFrustum_Z& frs, const Vec2f& p, f32& farthest) {
    const Vec2f& apex = frs.Points[0];
    farthest = Max(farthest, Dot(frs.Dir, p - apex));
    const s32 n = frs.Count;
    if (n < 1 || n > 95) return;
    if (n > 1 && Length2(p - frs.Points[n - 1]) < 0.000000000001f) return;
    frs.Points[n] = p;
    frs.Count = n + 1;
    if (frs.Count > 2) {
        const Vec2f u1 = Unit(frs.Points[n] - frs.Points[n - 1]);
        const Vec2f u0 = Unit(frs.Points[n - 1] - frs.Points[n - 2]);
        // When the direction turns by less than about 8 degrees, the new point replaces the middle
        // one instead of adding a corner.
        if (Dot(u1, u0) > 0.99f) {
            frs.Points[n - 1] = frs.Points[n];
            frs.Count = n;
        }
    }
}

bool Occluder_Z::HalfSegInterSeg(const Vec2f& a, const Vec2f& b, const Vec2f& origin, const Vec2f&, const Vec2f& dir,
                                 Vec2f& hit) {
    const Vec2f e = b - a;
    const f32 p = dir.y * e.x, q = dir.x * e.y;
    if (p == 0.0f && q == 0.0f) return false;
    const f32 den = p - q;
    if (den == 0.0f) return false;
    const f32 inv = 1.0f / den;
    const f32 t = inv * (dir.x * (a.y - origin.y) - dir.y * (a.x - origin.x));
    // t runs along the segment and excludes its ends; u, below, runs along dir in units of its
    // length. hit is written only on success.
    if (!(t >= 0.000001f && t <= 0.999999f)) return false;
    const f32 u = inv * ((a.y - origin.y) * e.x - (a.x - origin.x) * e.y);
    if (!(u >= 0.000001f)) return false;
    hit = a + e * t;
    return true;
}

bool Occluder_Z::IsSegInFrsPtsOut(const OccludedFrustum_Z& frs, const Vec2f& a, const Vec2f& b) {
    const s32 n = frs.GetBoundedCount();
    if (n < 2) return false;
    // Spokes are enough: a segment with both ends outside that passes through a sector's triangle
    // crosses two of its sides, and at least one of them is a spoke.
    return CrossesSpokes(frs, 1, n - 1, a, b);
}

bool Occluder_Z::IsZoneInFrustrum(const OccludedFrustum_Z& frs, s32 zone) {
    if (zone < 0 || zone >= Zones.GetSize()) return false;
    const s32 n = frs.GetBoundedCount();
    // Without an outline the zone counts as seen, the cautious answer.
    if (n < 3) return true;
    const SplineZone& z = Zones[zone];
    if (z.NbEdges <= 0) return false;
    Vec2f corners[SPLINEZONE_MAX_EDGES + 1];
    int sectors[SPLINEZONE_MAX_EDGES + 1];
    const s32 m = z.NbEdges;
    for (s32 j = 0; j <= m; ++j) {
        const u16 i = j == 0 ? FirstPointOf(z) : EndPointOf(z, j - 1);
        const Vec3f& p = Points[i];
        corners[j] = Vec2f(p.x, p.z);
        // Only a known inside point is taken from the cache. One known to be outside is tested
        // again, because its sector is needed for the edge tests.
        if (TestedPoints.GetBit(i) && InsidePoints.GetBit(i)) return true;
        const bool inside = IsPtInFrs(frs, corners[j], sectors[j]);
        TestedPoints.SetBit(i);
        if (inside) {
            InsidePoints.SetBit(i);
            return true;
        }
    }
    for (s32 j = 0; j < m; ++j) {
        const int s1 = sectors[j], s2 = sectors[j + 1];
        if (s1 >= 0 && s2 >= 0) {
            // Both corners lie beyond the same outline edge, and so does the segment between them.
            if (s1 == s2) continue;
            if (CrossesSpokes(frs, Min(s1, s2), Max(s1, s2), corners[j], corners[j + 1])) return true;
        } else if (CrossesSpokes(frs, 1, n - 1, corners[j], corners[j + 1])) {
            return true;
        }
    }
    const Vec2f& apex = frs.Points[0];
    // With no corner inside and no spoke crossed, the zone either surrounds the apex or misses the
    // outline.
    return IsInZone(zone, apex.x, apex.y);
}

bool Occluder_Z::IsOccludedRect(const OccludedFrustum_Z& frs, const Vec2f& min, const Vec2f& max) {
    const s32 n = frs.GetBoundedCount();
    // No outline: nothing is known to be hidden.
    if (n < 3) return false;
    const Vec2f c[4] = {Vec2f(min.x, min.y), Vec2f(min.x, max.y), Vec2f(max.x, max.y), Vec2f(max.x, min.y)};
    int sector;
    for (const Vec2f& p : c)
        if (IsPtInFrs(frs, p, sector)) return false;
    for (s32 i = 0; i < 4; ++i)
        if (CrossesSpokes(frs, 1, n - 1, c[i], c[(i + 1) & 3])) return false;
    const Vec2f& apex = frs.Points[0];
    if (apex.x >= min.x && apex.x <= max.x && apex.y >= min.y && apex.y <= max.y) return false;
    // NaN bounds are never hidden.
    return min.x == min.x && min.y == min.y && max.x == max.x && max.y == max.y;
}

bool Occluder_Z::IsOccludedSphere(const OccludedFrustum_Z& frs, const Sphere_Z& sphere) {
    const s32 n = frs.GetBoundedCount();
    if (n < 3) return false;
    const Vec2f c(sphere.Center.x, sphere.Center.z);
    const f32 r = sphere.Radius;
    if (!(r == r) || !(c.x == c.x) || !(c.y == c.y)) return false;
    int sector;
    if (IsPtInFrs(frs, c, sector)) return false;
    const Vec2f& apex = frs.Points[0];
    const Vec2f toC = c - apex;
    const f32 d2 = Length2(toC);
    // With the apex inside the circle there are no tangents; returning here also keeps the root
    // and the divisions below valid.
    if (d2 <= r * r) return false;
    const f32 d = Sqrt(d2);
    const f32 l2 = d2 - r * r, l = Sqrt(l2);
    const Vec2f u = toC * (1.0f / d), side(-u.y, u.x);
    // The tangent points lie l2 / d along the centre line and l * r / d to each side. With d = 5
    // and r = 3, l is 4, the foot is 3.2 out and the offset 2.4.
    const Vec2f base = apex + u * (l2 / d);
    const f32 off = l * r / d;
    const Vec2f t1 = base + side * off, t2 = base - side * off;
    int s1, s2;
    if (IsPtInFrs(frs, t1, s1) || IsPtInFrs(frs, t2, s2)) return false;
    // Both tangents outside the range on the same side: the whole circle lies beyond that side.
    // (Tangents on both sides may embrace the fan; the edge test below decides those.)
    if (s1 < 0 && s2 < 0) {
        const s32 a = SideOf(frs, t1 - apex), b = SideOf(frs, t2 - apex);
        if (a == b && (a == -1 || a == 1)) return true;
    }
    // The last edge ends at Points[n], the copy of the apex that FillFan adds to close the
    // outline. An edge of zero length is measured as a point.
    for (s32 i = 0; i < n; ++i) {
        const Vec2f p = frs.Points[i], e = frs.Points[i + 1] - p;
        const f32 e2 = Length2(e);
        f32 k = e2 > 0.0f ? Dot(c - p, e) / e2 : 0.0f;
        k = Clamp(k, 0.0f, 1.0f);
        if (Length2(c - (p + e * k)) <= r * r) return false;
    }
    return true;
}
