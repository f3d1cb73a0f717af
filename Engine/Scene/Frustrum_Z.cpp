// FrustrumPlane_Z: building a plane set from a camera's orientation, tangents and distances.
#include "Engine/Scene/Frustrum_Z.h"

namespace {
Vec4f UnitPlane(const Vec3f& n) {
    Vec3f u = n;
    u.CNormalize();
    return Vec4f(u.x, u.y, u.z, 1.0f);
}
}  // namespace

void FrustrumPlane_Z::BuildFrustrum(const Mat4x4& world, const Vec3f& position, f32 tx, f32 ty, f32 nearDist,
                                    f32 farDist) {
    // Corner directions at z = 1, in the order of Frustrum_Z::Corners. The order of each product
    // below decides the normal's sign: with both tangents 1, c0 ^ c1 is (2, 0, 2), pointing into
    // the volume from the left; swapped, it would point out.
    const Vec3f c0(-tx, ty, 1.0f), c1(-tx, -ty, 1.0f), c2(tx, -ty, 1.0f), c3(tx, ty, 1.0f);
    CamPlanes[0] = UnitPlane(c0 ^ c1);
    CamPlanes[1] = UnitPlane(c2 ^ c3);
    CamPlanes[2] = UnitPlane(c1 ^ c2);
    CamPlanes[3] = UnitPlane(c3 ^ c0);
    CamPlanes[4] = Vec4f(0.0f, 0.0f, 1.0f, 1.0f);
    CamPlanes[5] = Vec4f(0.0f, 0.0f, -1.0f, 1.0f);
    SidePlanes[0] = Vec4f(CamPlanes[0].x, CamPlanes[1].x, CamPlanes[2].x, CamPlanes[3].x);
    SidePlanes[1] = Vec4f(CamPlanes[0].y, CamPlanes[1].y, CamPlanes[2].y, CamPlanes[3].y);
    SidePlanes[2] = Vec4f(CamPlanes[0].z, CamPlanes[1].z, CamPlanes[2].z, CamPlanes[3].z);
    for (int i = 0; i < 6; ++i) {
        WorldPlanes[i] = Vec4f(0.0f, 0.0f, 0.0f, 1.0f);
        world.MulWithoutTrans(CamPlanes[i], WorldPlanes[i]);
    }
    BuildPlane(position, nearDist, farDist);
}

void FrustrumPlane_Z::BuildPlane(const Vec3f& position, f32 nearDist, f32 farDist) {
    // The side planes pass through the eye, so only near and far add a distance. For an eye at z =
    // 10 looking along +z, near 0.1 and far 60 give offsets 10.1 and -70, which keep z from 10.1
    // to 70.
    for (int i = 0; i < 6; ++i) Offsets[i] = Vec3f(WorldPlanes[i]) * position;
    Offsets[4] += nearDist;
    Offsets[5] -= farDist;
    Mat4x4* blocks[2] = {&Planes012, &Planes345};
    for (int b = 0; b < 2; ++b) {
        Mat4x4& t = *blocks[b];
        for (int j = 0; j < 3; ++j) {
            const Vec4f& n = WorldPlanes[3 * b + j];
            t.m[0][j] = n.x;
            t.m[1][j] = n.y;
            t.m[2][j] = n.z;
            // The offset is stored with its own sign, so a row vector (p, -1) yields n.p - d.
            t.m[3][j] = Offsets[3 * b + j];
        }
        for (int r = 0; r < 4; ++r) t.m[r][3] = 1.0f;
    }
}

Frustrum_Z::Frustrum_Z() {
    WorldMatrix.SetIdentity();
    // Needs the identity matrix set just above; tangents of 1 are half-angles of 45 degrees.
    Planes.BuildFrustrum(WorldMatrix, Position, 1.0f, 1.0f, Near, Far);
    Planes2 = Planes;
    for (Vec3f& c : Corners) c = Vec3f(0.0f, 0.0f, 0.0f);
}
