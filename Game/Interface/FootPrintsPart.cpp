// FootPrintsPart: a footprint's axes on the ground and its fade.
#include "Game/Interface/FootPrintsPart.h"

void FootPrintsPart::Calc3DParams(const Vec3f& n, const Vec3f& d) {
    Vec3f h = d;
    if (d.x * d.x + d.z * d.z > 0.000001f) {
        h = Vec3f(d.x, 0.0f, d.z);
        h.CNormalize();
    }
    // With normal (0,1,0) and heading (0,0,1), Side comes out as (-1,0,0) and Forward as (0,0,1).
    // On a slope both axes tilt with the ground.
    Side = h ^ n;
    Side.CNormalize();
    Forward = n ^ Side;
    Forward.CNormalize();
    Side = Side * HalfSize;
    Forward = Forward * HalfSize;
}

bool FootPrintsPart::Update(f32 dt) {
    Age += dt;
    if (Age > LifeTime) return false;
    CurAlpha = (1.0f - Age / LifeTime) * AlphaMax;
    return true;
}
