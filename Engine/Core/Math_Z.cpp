// The maths start-up self-test.
#include "Engine/Core/Math_Z.h"

// Runs the vector and matrix helpers on fixed inputs, carries their results into one final vector
// and returns its deviation from stored reference values, in percent.
float ComputeMathPrecision() {
    const Vec4f a(1.13f, 0.78f, 0.35f, 0.87f);
    const Vec4f b(0.66f, 0.31f, 0.95f, 0.47f);
    const Vec4f c(0.55f, 0.84f, 0.17f, 0.61f);
    Vec4f s, d, e;

    Vec4_Add(s, a, b);
    Vec4_Add(s, s, c);
    Vec4_Add(s, s, s);
    Vec4_Add(s, s, a);
    Vec4_Sub(d, a, b);
    Vec4_Sub(d, d, c);
    Vec4_Sub(d, a, d);

    Vec4_GetLocalSpeed(e, a, b, c, s);
    Vec4_FabsSub(d, e, s);

    s.x = Vec4_HDist2(d, a);
    d.y = Vec4_Dist2(e, b);
    e.z = Vec4_Dist2Vector(s, d, c);
    s.x = Vec4_Dist(e, b);
    d.y = Vec4_MinDotRes(s, e, c);
    s.z = Vec4_FabsDot(e, d, s);
    Vec4_Cross(e, s, d);

    Mat4x4 m1, m2, m3;
    m1.SetRow(0, a);
    m1.SetRow(1, b);
    m1.SetRow(2, c);
    m1.SetRow(3, a);
    m2.SetRow(0, b);
    m2.SetRow(1, c);
    m2.SetRow(2, a);
    m2.SetRow(3, b);
    Mat4x4_Mul(m3, m1, m2);

    Vec4_Transform(d, m3, s);
    Vec4_Rotate(e, m3, s);
    Vec4_Add(s, d, e);

    const Vec4f r(79069208.0f, 66710628.0f, 72642080.0f, 33569748.0f);
    // Each component that matches its reference adds 1, so a perfect run gives 25 * 4 = 100 and
    // returns 0. One component 1% too large returns about 0.25.
    const float sum = std::fabs(s.x / r.x) + std::fabs(s.y / r.y) + std::fabs(s.z / r.z) + std::fabs(s.w / r.w);
    return std::fabs(100.0f - 25.0f * sum);
}
