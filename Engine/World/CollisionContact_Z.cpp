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

}  // namespace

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
