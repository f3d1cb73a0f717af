// Frustrum_Z: building the plane sets and the oriented-box test.
#include "Engine/Scene/Frustrum_Z.h"

#include "Engine/Includes/Scalar_Z.h"

namespace {

Vec4f UnitPlane(const Vec3f& a, const Vec3f& b) {
    Vec3f n = a ^ b;
    n *= InvSqrt(1.0f, n.GetNorm2());
    return Vec4f(n.x, n.y, n.z, 1.0f);
}

// Rows (N0.x, N1.x, N2.x, 1), (N0.y, ..), (N0.z, ..), (d0, d1, d2, 1) of three world planes.
void Transposed(const Vec4f* n, const f32* d, Mat4x4& out) {
    out.SetRow(0, Vec4f(n[0].x, n[1].x, n[2].x, 1.0f));
    out.SetRow(1, Vec4f(n[0].y, n[1].y, n[2].y, 1.0f));
    out.SetRow(2, Vec4f(n[0].z, n[1].z, n[2].z, 1.0f));
    out.SetRow(3, Vec4f(d[0], d[1], d[2], 1.0f));
}

}  // namespace

void FrustrumPlane_Z::BuildFrustrum(const Mat4x4& world, const Vec3f& position, f32 tx, f32 ty, f32 nearDist,
                                    f32 farDist) {
    const Vec3f c0(-tx, ty, 1.0f), c1(-tx, -ty, 1.0f), c2(tx, -ty, 1.0f), c3(tx, ty, 1.0f);
    CamPlanes[FRUSTRUM_LEFT] = UnitPlane(c0, c1);
    CamPlanes[FRUSTRUM_RIGHT] = UnitPlane(c2, c3);
    CamPlanes[FRUSTRUM_BOTTOM] = UnitPlane(c1, c2);
    CamPlanes[FRUSTRUM_TOP] = UnitPlane(c3, c0);
    CamPlanes[FRUSTRUM_NEAR] = Vec4f(0.0f, 0.0f, 1.0f, 1.0f);
    CamPlanes[FRUSTRUM_FAR] = Vec4f(0.0f, 0.0f, -1.0f, 1.0f);
    const Vec4f* s = CamPlanes;
    SidePlanes[0] = Vec4f(s[0].x, s[1].x, s[2].x, s[3].x);
    SidePlanes[1] = Vec4f(s[0].y, s[1].y, s[2].y, s[3].y);
    SidePlanes[2] = Vec4f(s[0].z, s[1].z, s[2].z, s[3].z);
    for (s32 i = 0; i < 6; ++i) {
        Vec4_Rotate(WorldPlanes[i], world, CamPlanes[i]);
        WorldPlanes[i].w = 1.0f;
    }
    BuildPlane(position, nearDist, farDist);
}

void FrustrumPlane_Z::BuildPlane(const Vec3f& position, f32 nearDist, f32 farDist) {
    for (s32 i = 0; i < 4; ++i) Offsets[i] = Vec3f(WorldPlanes[i]) * position;
    Offsets[FRUSTRUM_NEAR] = Vec3f(WorldPlanes[FRUSTRUM_NEAR]) * position + nearDist;
    Offsets[FRUSTRUM_FAR] = Vec3f(WorldPlanes[FRUSTRUM_FAR]) * position - farDist;
    Transposed(WorldPlanes, Offsets, Planes012);
    Transposed(WorldPlanes + 3, Offsets + 3, Planes345);
}

Frustrum_Z::Frustrum_Z() {
    WorldMatrix.SetIdentity();
    Planes.BuildFrustrum(WorldMatrix, Position, 1.0f, 1.0f, Near, Far);
    Planes2 = Planes;
    for (Vec3f& c : Corners) c = Vec3f(0, 0, 0);
}

namespace {
using MatDetail::Row4;
inline Row4 Abs4(Row4 v) { return v < 0.0f ? -v : v; }
inline Row4 Load4(const Vec4f& v) { return Row4{v.x, v.y, v.z, v.w}; }
}  // namespace

s32 BoxVsFrustrumAndFlags(const Frustrum_Z& f, const Mat4x4& toCamera, const Box_Z& box, unsigned long& flags, f32 scale) {
    flags = 0;
    // The box in camera space: axes rotated and divided by the scale, half extents multiplied by
    // it, the centre carried with the translation.
    const f32 inv = 1.0f / scale;
    Vec3f a[3];
    for (s32 j = 0; j < 3; ++j) {
        toCamera.MulWithoutTrans(box.Axes.GetRow(j), a[j]);
        a[j] *= inv;
    }
    const Vec3f c = toCamera * box.GetCenter();
    const Vec3f e = box.Extents * scale;
    // The four side planes through the eye at once, from their transposed block: distances of the
    // centre and projected radii of the box.
    const Row4 sx = Load4(f.Planes.SidePlanes[0]), sy = Load4(f.Planes.SidePlanes[1]), sz = Load4(f.Planes.SidePlanes[2]);
    const Row4 r = Abs4(sx * a[0].x + sy * a[0].y + sz * a[0].z) * e.x + Abs4(sx * a[1].x + sy * a[1].y + sz * a[1].z) * e.y +
                   Abs4(sx * a[2].x + sy * a[2].y + sz * a[2].z) * e.z;
    const Row4 d = sx * c.x + sy * c.y + sz * c.z;
    for (s32 i = 0; i < 4; ++i) {
        if (d[i] < -r[i]) return 0;
        if (d[i] < r[i]) flags |= FRUSTRUM_CROSS_SIDE;
    }
    // The eye plane z = 0 and the far clip.
    const f32 rz = Abs(a[0].z) * e.x + Abs(a[1].z) * e.y + Abs(a[2].z) * e.z;
    if (c.z < -rz) return 0;
    if (c.z < rz) flags |= FRUSTRUM_CROSS_EYE;
    if (c.z > f.Far + rz) return 0;
    // Separating axes among the box's own axes, against the pyramid from the eye to the far
    // rectangle.
    const Vec3f v = Vec3f(0.0f, 0.0f, f.BoxFar) - c;
    const f32 ext[3] = {e.x, e.y, e.z};
    for (s32 j = 0; j < 3; ++j) {
        const f32 dj = a[j] * v;
        const f32 sgn = dj > 0.0f ? 1.0f : (dj < 0.0f ? -1.0f : 0.0f);
        const f32 rf = Max(f.FarHalfWidth * Abs(a[j].x) + f.FarHalfHeight * Abs(a[j].y), f.BoxFar * Max(0.0f, sgn * a[j].z));
        if (Abs(dj) > rf + ext[j]) return 0;
    }
    return 1;
}
