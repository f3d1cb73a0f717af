// Cheap rejections before the real tests: a sphere or a segment against an oriented box, a
// segment against a sphere. They answer only whether the shapes meet.
#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/Collision_Z.h"

// Answers yes or no by measuring in the box's own axes, or at the point of the segment nearest a
// sphere's centre, without filling a report. The box tests stop at the first axis that rules out a
// meeting. Touching counts in all but the sphere pair, which needs real overlap.
bool SphereVsBox(const Sphere_Z& sphere, const Box_Z& box) {
    const Vec3f rel = sphere.Center - box.GetCenter();
    const float e[3] = {box.Extents.x, box.Extents.y, box.Extents.z};
    const float r2 = sphere.Radius * sphere.Radius;
    float q = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float l = box.Axes.GetRow(k) * rel;
        const float x = l < -e[k] ? l + e[k] : (l > e[k] ? l - e[k] : 0.0f);
        q += x * x;
        if (!(q <= r2)) return false;
    }
    return true;
}

bool SegmentVsBox(const Segment_Z& seg, const Box_Z& box) {
    const Vec3f rel = seg.Origin - box.GetCenter();
    const float e[3] = {box.Extents.x, box.Extents.y, box.Extents.z};
    float tmin = -2.0f, tmax = 2.0f;
    for (int k = 0; k < 3; ++k) {
        const Vec3f a = box.Axes.GetRow(k);
        const float p = a * rel;
        // q is the travel along this axis over the whole segment, so t runs from 0 to 1. With
        // half-size 1, p = -3 and q = 4, the slab spans t = 0.5 to 1 and passes; with q = 1 it
        // spans 2 to 4 and fails.
        const float q = seg.Length * (a * seg.Direction);
        // A segment parallel to the slab would divide by zero; it only has to start within it.
        if (q == 0.0f) {
            if (!(p >= -e[k] && p <= e[k])) return false;
            continue;
        }
        const float t1 = (e[k] - p) / q, t2 = (-e[k] - p) / q;
        tmin = Max(tmin, Min(t1, t2));
        tmax = Min(tmax, Max(t1, t2));
        if (!(tmin <= tmax) || tmax < 0.0f || tmin > 1.0f) return false;
    }
    return true;
}

bool SegmentVsSphere(const Segment_Z& seg, const Sphere_Z& sphere) {
    float t = (sphere.Center - seg.Origin) * seg.Direction;
    // Clamping keeps the nearest point between the two ends; Direction must be unit length for t
    // to compare with Length.
    t = t < 0.0f ? 0.0f : (t > seg.Length ? seg.Length : t);
    const Vec3f d = seg.Origin + seg.Direction * t - sphere.Center;
    return d.GetNorm2() <= sphere.Radius * sphere.Radius;
}

bool SphereVsSphere(const Sphere_Z& a, const Sphere_Z& b) {
    const float r = a.Radius + b.Radius;
    return (a.Center - b.Center).GetNorm2() < r * r;
}
