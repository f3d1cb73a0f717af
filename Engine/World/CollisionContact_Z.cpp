// Static-sphere contact tests: each appends one contact to a contact array when the sphere
// touches the shape (see the contact block of Collision_Z.h).
#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/Collision_Z.h"

using namespace ColDetail;

namespace {

void Append(ColSphereResultArray_Z& contacts, const Vec3f& pos, float dist, const Vec3f& normal, u64 flags) {
    ColSphereResult_Z& c = contacts[contacts.Add()];
    c.Pos = pos;
    c.Dist = dist;
    c.Normal = normal;
    c.Flags = flags;
}

// A unit vector across the unit axis u (for a centre on a cylinder's axis, where the radial
// direction does not exist).
Vec3f AcrossAxis(const Vec3f& u) {
    const Vec3f other = std::fabs(u.x) < 0.9f ? Vec3f(1.0f, 0.0f, 0.0f) : Vec3f(0.0f, 1.0f, 0.0f);
    return UnitOr(u ^ other, Vec3f(0.0f, 0.0f, 1.0f));
}

// The contact with a disc of a cylinder: q is the centre projected into the disc's plane, disc the
// disc's centre; the contact lies on the rim when the projection falls outside it.
s32 DiscContact(const Sphere_Z& sphere, Vec3f q, const Vec3f& disc, float radius, ColSphereResultArray_Z& contacts,
                u64 flags) {
    const Vec3f v = q - disc;
    const float l = Sqrt(v.GetNorm2());
    if (l >= 0.000001f && l > radius) q = disc + v * (radius / l);
    const Vec3f w = sphere.Center - q;
    const float d = Sqrt(w.GetNorm2());
    if (!(d < sphere.Radius)) return 0;
    Append(contacts, q, d, w * (1.0f / d), flags);
    return 1;
}

}  // namespace

s32 SphereVsSphere(const Sphere_Z& query, const Sphere_Z& obstacle, ColSphereResultArray_Z& contacts, u64 flags) {
    const Vec3f d = query.Center - obstacle.Center;
    const float reach = query.Radius + obstacle.Radius;
    const float d2 = d.GetNorm2();
    // Touching is no contact; written positively so that a NaN answers 0.
    if (!(d2 < reach * reach)) return 0;
    const float len = Sqrt(d2);
    const Vec3f n = len > 0.000001f ? d * (1.0f / len) : Vec3f(0.0f, 0.0f, 1.0f);
    Append(contacts, obstacle.Center + n * obstacle.Radius, len - obstacle.Radius, n, flags);
    return 1;
}

s32 SphereVsCylindre(const Sphere_Z& sphere, const Cylindre_Z& cyl, ColSphereResultArray_Z& contacts, u64 flags) {
    if (!Finite(sphere) || !Finite(cyl)) return 0;
    const Vec3f& c = sphere.Center;
    const Vec3f& u = cyl.Axis;
    const float h = (c - cyl.Base) * u;
    if (h < 0.0f) return DiscContact(sphere, c - u * h, cyl.Base, cyl.Radius, contacts, flags);
    if (h > cyl.Height) return DiscContact(sphere, c - u * (h - cyl.Height), cyl.GetTop(), cyl.Radius, contacts, flags);
    const Vec3f A = cyl.Base + u * h;
    const Vec3f v = c - A;
    const float l = Sqrt(v.GetNorm2());
    if (!(l < sphere.Radius + cyl.Radius)) return 0;
    // A centre on the axis has no radial direction: any direction across the axis serves.
    const Vec3f n = l > 0.0f ? v * (1.0f / l) : AcrossAxis(u);
    Append(contacts, A + n * cyl.Radius, l - cyl.Radius, n, flags);
    return 1;
}

s32 SphereVsBox(const Sphere_Z& sphere, const Box_Z& box, ColSphereResultArray_Z& contacts, u64 flags) {
    const Vec3f axis[3] = {box.Axes.GetRow(0), box.Axes.GetRow(1), box.Axes.GetRow(2)};
    const float e[3] = {box.Extents.x, box.Extents.y, box.Extents.z};
    const Vec3f& c = sphere.Center;
    const Vec3f rel = c - box.GetCenter();
    const float r2 = sphere.Radius * sphere.Radius;
    float l[3], x[3];
    float q = 0.0f;
    for (int k = 0; k < 3; ++k) {
        l[k] = axis[k] * rel;
        x[k] = l[k] < -e[k] ? l[k] + e[k] : (l[k] > e[k] ? l[k] - e[k] : 0.0f);
        q += x[k] * x[k];
        if (!(q <= r2)) return 0;
    }
    if (q > 0.00001f) {
        const float dist = Sqrt(q);
        const Vec3f n = (axis[0] * x[0] + axis[1] * x[1] + axis[2] * x[2]) * (1.0f / dist);
        Append(contacts, c - n * dist, dist, n, flags);
        return 1;
    }
    int best = 0;
    float pen = 1000000.0f;
    for (int k = 0; k < 3; ++k) {
        const float p = e[k] - std::fabs(l[k]);
        if (p < pen) pen = p, best = k;
    }
    // A centre exactly on the middle plane of that axis (a box of zero extents at its centre) has
    // no side: it leaves through the + face rather than along a zero normal.
    const float side = l[best] < 0.0f ? -1.0f : 1.0f;
    const Vec3f n = axis[best] * side;
    Append(contacts, c - n * ((sphere.Radius + pen) / 2.0f), -pen, n, flags);
    return 1;
}

s32 SphereVsTri(const Sphere_Z& sphere, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2,
                ColSphereResultArray_Z& contacts, u64 flags) {
    const Vec3f a = V3(v0), b = V3(v1), c = V3(v2);
    const Vec3f& centre = sphere.Center;
    const Vec3f N = (b - a) ^ (c - a);
    const float s = (centre - a) * N;
    // Written positively so that a NaN anywhere answers 0.
    if (!(s > 0.0f)) return 0;
    const float len = Sqrt(N * N);
    if (!(s <= sphere.Radius * len)) return 0;
    if (!(len > 0.000001f)) return 0;
    const Vec3f n = N * (1.0f / len);
    const float dist = s / len;
    const Vec3f P = centre - n * dist;
    const Vec3f* corners[3] = {&a, &b, &c};
    for (int e = 0; e < 3; ++e) {
        const Vec3f& A = *corners[e];
        const Vec3f& B = *corners[(e + 1) % 3];
        if (((A - P) ^ (B - P)) * n >= 0.0f) continue;
        // The first edge the projection lies outside of: the nearest point of that edge.
        const Vec3f AB = B - A;
        const float ab2 = AB * AB;
        float t = ab2 > 0.0f ? ((centre - A) * AB) / ab2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const Vec3f Q = A + AB * t;
        const float d2 = (centre - Q) * (centre - Q);
        if (!(d2 <= sphere.Radius * sphere.Radius)) return 0;
        Append(contacts, Q, Sqrt(d2), n, flags);
        return 1;
    }
    Append(contacts, P, dist, n, flags);
    return 1;
}

s32 SphereVsTri(const Sphere_Z& sphere, const Vec3f_S16_Z& v0, const Vec3f_S16_Z& v1, const Vec3f_S16_Z& v2,
                ColSphereResultArray_Z& contacts, u64 flags) {
    Vec4f a, b, c;
    Vec3f_S16_Z::Get(v0, v1, v2, a, b, c);
    return SphereVsTri(sphere, a, b, c, contacts, flags);
}
