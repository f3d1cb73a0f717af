// The sphere-versus-frustum tests: world planes, camera-space side planes, and the two forms that
// transform the sphere first.
#include "Engine/Render/FrustrumTest_Z.h"

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
typedef float Lane4 __attribute__((vector_size(16)));

inline Lane4 Splat(f32 v) { return Lane4{v, v, v, v}; }
inline Lane4 Load(const Vec4f& v) { return Lane4{v.x, v.y, v.z, v.w}; }

// The four side distances of a camera-space point, and what they say against radius r: 0 outside
// one of them, else 1 with *crossing set when one is below r.
inline bool SideTest(const FrustrumPlane_Z& p, f32 x, f32 y, f32 z, f32 r, bool* crossing) {
    const Lane4 e = Load(p.SidePlanes[0]) * Splat(x) + Load(p.SidePlanes[1]) * Splat(y) + Load(p.SidePlanes[2]) * Splat(z);
    const auto out = e < Splat(-r);
    if (out[0] | out[1] | out[2] | out[3]) return false;
    const auto near = e < Splat(r);
    *crossing = (near[0] | near[1] | near[2] | near[3]) != 0;
    return true;
}

inline u32 DepthFlags(f32 a, f32 b, f32 r) {
    u32 flags = 0;
    if (a > -r) flags |= CLIP_NEAR;
    if (b < r) flags |= CLIP_FAR;
    return flags;
}
}  // namespace

bool WSphereVsFrustrum(const Frustrum_Z& frustum, const Sphere_Z& s, u32& flags) {
    // The six distances from the two transposed blocks (three planes per product; lane 3 is filler),
    // then the planes in order: the first one the sphere lies outside ends the test, and only the
    // planes before it give flags.
    const FrustrumPlane_Z& p = frustum.Planes;
    const f32 r = s.Radius;
    const Lane4 x = Splat(s.Center.x), y = Splat(s.Center.y), z = Splat(s.Center.z);
    const Mat4x4& a = p.Planes012;
    const Mat4x4& b = p.Planes345;
    const Lane4 e012 = x * Lane4{a.m[0][0], a.m[0][1], a.m[0][2], 0.0f} + y * Lane4{a.m[1][0], a.m[1][1], a.m[1][2], 0.0f} +
                       z * Lane4{a.m[2][0], a.m[2][1], a.m[2][2], 0.0f} - Lane4{a.m[3][0], a.m[3][1], a.m[3][2], 0.0f};
    const Lane4 e345 = x * Lane4{b.m[0][0], b.m[0][1], b.m[0][2], 0.0f} + y * Lane4{b.m[1][0], b.m[1][1], b.m[1][2], 0.0f} +
                       z * Lane4{b.m[2][0], b.m[2][1], b.m[2][2], 0.0f} - Lane4{b.m[3][0], b.m[3][1], b.m[3][2], 0.0f};
    const auto out012 = e012 < Splat(-r), out345 = e345 < Splat(-r);
    const auto in012 = e012 < Splat(r), in345 = e345 < Splat(r);
    const u32 out = (out012[0] & 1) | (out012[1] & 2) | (out012[2] & 4) | (out345[0] & 8) | (out345[1] & 16) |
                    (out345[2] & 32);
    u32 cross = (in012[0] & 1) | (in012[1] & 2) | (in012[2] & 4) | (in345[0] & 8) | (in345[1] & 16) | (in345[2] & 32);
    // Only the planes before the first rejecting one were looked at.
    if (out) cross &= (out & (0u - out)) - 1u;
    flags = ((cross & 0x10) ? CLIP_NEAR : 0u) | ((cross & 0x2F) ? CLIP_SIDE : 0u);
    return out == 0;
}

bool SphereVsFrustrum(const Frustrum_Z& frustum, const Sphere_Z& s, u32& flags) {
    flags = 0;
    const f32 r = s.Radius;
    const f32 a = frustum.Near - s.Center.z;
    const f32 b = frustum.OccludedFar - s.Center.z;
    if (a > r || b < -r) return false;
    bool crossing = false;
    if (!SideTest(frustum.Planes, s.Center.x, s.Center.y, s.Center.z, r, &crossing)) return false;
    flags = (crossing ? CLIP_SIDE : 0) | DepthFlags(a, b, r);
    return true;
}

bool SphereVsFrustrum(const Frustrum_Z& frustum, const Mat4x4& m, const Sphere_Z& s, ClipSphere_Z& out,
                      f32 radiusScale) {
    const f32 r = s.Radius * radiusScale;
    out.Radius = r;
    const Vec3f& c = s.Center;
    const f32 z = c.x * m.m[0][2] + c.y * m.m[1][2] + c.z * m.m[2][2] + m.m[3][2];
    out.Center.z = z;
    const f32 a = frustum.Near - z;
    const f32 b = frustum.OccludedFar - z;
    if (a > r || b < -r) return false;
    const f32 x = c.x * m.m[0][0] + c.y * m.m[1][0] + c.z * m.m[2][0] + m.m[3][0];
    const f32 y = c.x * m.m[0][1] + c.y * m.m[1][1] + c.z * m.m[2][1] + m.m[3][1];
    out.Center.x = x;
    out.Center.y = y;
    bool crossing = false;
    if (!SideTest(frustum.Planes, x, y, z, r, &crossing)) return false;
    out.Flags = (crossing ? CLIP_SIDE : 0) | DepthFlags(a, b, r);
    return true;
}

bool SphereVsFrustrum(const Frustrum_Z& frustum, DrawInfo_Z& di, Node_Z* node) {
    const Sphere_Z& s = node->GetWorldBSphere();
    if (!WSphereVsFrustrum(frustum, s, di.ClipSphere.Flags)) return false;
    di.ModelView = di.ViewMatrix * node->GetWorldMatrix();
    di.ClipSphere.Center = di.ViewMatrix * s.Center;
    di.ClipSphere.Radius = s.Radius;
    return true;
}
