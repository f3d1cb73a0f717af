// Point, sphere and segment tests against oriented boxes.
#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/Collision_Z.h"

using namespace ColDetail;

namespace {
// Projects the query onto the box's three axes, so that each test becomes three interval checks
// against the half-sizes, and turns the result back into world space through the same axes. The
// sphere and segment tests refuse non-finite input, and they treat report.Dist as the limit a new
// hit has to meet. The report is written only on a hit, so one report can be passed through
// several boxes to keep the best.
struct Local {
    Vec3f axis[3];
    float e[3];
    Vec3f centre;
};
Local Frame(const Box_Z& b) {
    return {{b.Axes.GetRow(0), b.Axes.GetRow(1), b.Axes.GetRow(2)}, {b.Extents.x, b.Extents.y, b.Extents.z}, b.GetCenter()};
}
bool FiniteBoxFrame(const Local& f) {
    return ColDetail::Finite(f.axis[0]) && ColDetail::Finite(f.axis[1]) && ColDetail::Finite(f.axis[2]) &&
           ColDetail::Finite(f.centre) && ColDetail::Finite(f.e[0]) && ColDetail::Finite(f.e[1]) &&
           ColDetail::Finite(f.e[2]);
}
}  // namespace

s32 PointVsBox(const Vec3f& point, const Box_Z& box) {
    const Local f = Frame(box);
    const Vec3f d = point - f.centre;
    for (int i = 0; i < 3; ++i) {
        const float l = f.axis[i] * d;
        if (!(l >= -f.e[i] && l <= f.e[i])) return 0;
    }
    return 1;
}

s32 SphereVsBox(const Sphere_Z& sphere, const Box_Z& box, CollisionReport_Z& report) {
    const Local f = Frame(box);
    // The clamp below would turn a NaN coordinate into 0, as if it lay within the slab, so
    // non-finite input is turned away first.
    if (!ColDetail::Finite(sphere) || !FiniteBoxFrame(f)) return 0;
    const Vec3f& c = sphere.Center;
    const float r = sphere.Radius;
    const Vec3f rel = c - f.centre;
    float l[3], d[3];
    float q = 0.0f;
    for (int i = 0; i < 3; ++i) {
        l[i] = f.axis[i] * rel;
        d[i] = l[i] < -f.e[i] ? l[i] + f.e[i] : (l[i] > f.e[i] ? l[i] - f.e[i] : 0.0f);
        q += d[i] * d[i];
        if (q > r * r) return 0;
    }
    // Nearer than this the offset is too short to give a direction, so the centre is handled as
    // inside the box.
    if (q > 0.00001f) {
        const float dist = Sqrt(q);
        if (!(dist <= report.Dist)) return 0;
        const Vec3f n = (f.axis[0] * d[0] + f.axis[1] * d[1] + f.axis[2] * d[2]) * (1.0f / dist);
        Record(report, c - n * dist, n, dist);
        return 1;
    }
    int best = 0;
    float pen = 1000000.0f;
    // Finds the face nearest to the centre; on a tie the lower axis wins. With half-sizes 1, a
    // local centre (0.8, 0, 0) and radius 0.5, axis 0 gives pen = 0.2 and the reported distance is
    // 0.7.
    for (int i = 0; i < 3; ++i) {
        const float p = l[i] > 0.0f ? f.e[i] - l[i] : f.e[i] + l[i];
        if (p < pen) pen = p, best = i;
    }
    if (!(pen + r <= report.Dist)) return 0;
    // A centre on the box's middle plane of that axis has no side: it leaves through the + face.
    const float s = l[best] < 0.0f ? -1.0f : 1.0f;
    const Vec3f n = f.axis[best] * s;
    Record(report, c - n * (r + pen / 2.0f), n, pen + r);
    return 1;
}

s32 SegmentVsBoxNew(const Segment_Z& seg, const Box_Z& box, CollisionReport_Z& report) {
    const Local f = Frame(box);
    if (!ColDetail::Finite(seg) || !FiniteBoxFrame(f)) return 0;
    const Vec3f rel = seg.Origin - f.centre;
    float a[3], v[3], s[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = f.axis[i] * rel;
        v[i] = f.axis[i] * seg.Direction;
        // Mirrors the axis so that the segment always travels towards +, which makes -e the entry
        // face. s keeps the side: a segment moving along - enters by the + face, hence +1.
        if (v[i] < 0.0f) {
            a[i] = -a[i];
            v[i] = -v[i];
            s[i] = 1.0f;
        } else {
            s[i] = -1.0f;
        }
        if (a[i] > f.e[i]) return 0;
        // Past this check an axis with no travel has the origin within its slab, so the loop below
        // can skip it without dividing by zero.
        if (a[i] < -f.e[i] && v[i] <= 0.0f) return 0;
    }
    float tin = -1e10f, tout = 1e10f;
    int kin = 0, kout = 0;
    for (int i = 0; i < 3; ++i) {
        if (v[i] == 0.0f) continue;
        const float t1 = (-f.e[i] - a[i]) / v[i];
        if (t1 > tin) tin = t1, kin = i;
        const float t2 = (f.e[i] - a[i]) / v[i];
        if (t2 < tout) tout = t2, kout = i;
    }
    if (tin > tout) return 0;
    // A negative entry means the origin is inside, and the hit is then the exit face. Its normal
    // still opposes the travel, since s depends on the direction alone.
    const bool entry = tin >= 0.0f;
    const float t = entry ? tin : tout;
    const int k = entry ? kin : kout;
    // From local x = -3 along +x with half-size 1, entry is at 2 and exit at 4: a length of 1.5
    // misses, and so does a report already at 2.
    if (!(t >= 0.0f && t <= seg.Length && t < report.Dist)) return 0;
    const Vec3f n = f.axis[k] * s[k];
    report.Dist = t;
    const Vec3f P = seg.Origin + seg.Direction * t;
    report.Pos = Vec4f(P.x, P.y, P.z, 1.0f);
    report.Normal.x = n.x;
    report.Normal.y = n.y;
    report.Normal.z = n.z;
    return 1;
}

s32 SegmentVsBox(const Segment_Z& seg, const Box_Z& box, CollisionReport_Z& report) {
    return SegmentVsBoxNew(seg, box, report);
}
