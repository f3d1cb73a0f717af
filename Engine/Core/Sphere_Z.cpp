// Bounding spheres: building from points, growing, carrying through a matrix.
#include "Engine/Core/Sphere_Z.h"

void Sphere_Z::Set(const Vec3f* points, s32 n) {
    if (n < 1 || points == nullptr) return;
    Vec3f lo = points[0], hi = points[0];
    for (s32 i = 1; i < n; ++i) {
        const Vec3f& p = points[i];
        lo = Vec3f(Min(lo.x, p.x), Min(lo.y, p.y), Min(lo.z, p.z));
        hi = Vec3f(Max(hi.x, p.x), Max(hi.y, p.y), Max(hi.z, p.z));
    }
    Center = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    for (s32 i = 0; i < n; ++i) r2 = Max((points[i] - Center).GetNorm2(), r2);
    Radius = Sqrt(r2);
}

void Sphere_Z::Add(const Vec3f& p) {
    const Vec3f g = p - Center;
    const float L2 = g.GetNorm2();
    if (L2 > 1e-12f) {
        const float L = Sqrt(L2);
        if (Radius > L) return;
        // A radius below -L marks an empty sphere, which becomes the point p itself.
        if (0.0f > Radius + L) {
            Center = p;
            Radius = 0.0f;
            return;
        }
        // With Radius 1 and p at distance 3, R is 2 and the centre moves 1 toward p: the far side
        // stays at -1 and p lies on the surface.
        const float R = (Radius + L) / 2.0f;
        Center = Center + g * ((R - Radius) / L);
        Radius = R;
        return;
    }
    Radius = Max(Radius, 0.0f);
}

