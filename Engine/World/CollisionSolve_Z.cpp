// Closed-form polynomial roots (quadratic; cubic by Cardano with the trigonometric form; quartic
// by Ferrari through the resolvent cubic) and the ray against an elliptical torus, on which the
// rounded rims of a swept cylinder rest.
#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

bool IsZero(double v) { return v > -1e-9 && v < 1e-9; }

// Cube root taken in single precision: |x| and the exponent 1/3 as floats, the result a float.
double CubeRoot(double x) {
    if (x == 0.0) return 0.0;
    const float a = static_cast<float>(std::fabs(x));
    const float r = static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(1.0f / 3.0f)));
    return x < 0.0 ? -static_cast<double>(r) : static_cast<double>(r);
}

constexpr double ThirdOfPi = 1.0471975803375244;  // pi/3 in single precision

}  // namespace

s32 SolveQuadric(double* c, double* s) {
    if (c[2] == 0.0) return 0;
    const double p = c[1] / (2.0 * c[2]);
    const double q = c[0] / c[2];
    const double D = p * p - q;
    if (IsZero(D)) {
        s[0] = -p;
        return 1;
    }
    if (!(D > 0.0)) return 0;
    const double r = std::sqrt(D);
    s[0] = r - p;
    s[1] = -r - p;
    return 2;
}

s32 SolveCubic(double* c, double* s) {
    if (c[3] == 0.0) return 0;
    const double k2 = c[2] / c[3], k1 = c[1] / c[3], k0 = c[0] / c[3];
    const double p = (1.0 / 3.0) * (k1 - k2 * k2 / 3.0);
    const double q = 0.5 * ((2.0 / 27.0) * k2 * k2 * k2 - (1.0 / 3.0) * k2 * k1 + k0);
    const double cp = p * p * p;
    const double D = q * q + cp;
    s32 n;
    if (IsZero(D)) {
        if (IsZero(q)) {
            s[0] = 0.0;
            n = 1;
        } else {
            const double u = CubeRoot(-q);
            s[0] = 2.0 * u;
            s[1] = -u;
            n = 2;
        }
    } else if (D < 0.0) {
        // Three real roots. Rounding can put the cosine's argument a hair outside [-1, 1].
        double x = -q / std::sqrt(-cp);
        x = x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x);
        const double phi = (1.0 / 3.0) * std::acos(x);
        const double T = 2.0 * std::sqrt(-p);
        s[0] = T * O_Cos(static_cast<float>(phi));
        s[1] = -T * O_Cos(static_cast<float>(phi + ThirdOfPi));
        s[2] = -T * O_Cos(static_cast<float>(phi - ThirdOfPi));
        n = 3;
    } else if (D > 0.0) {
        const double r = std::sqrt(D);
        s[0] = CubeRoot(r - q) - CubeRoot(r + q);
        n = 1;
    } else {
        return 0;  // not a number
    }
    const double sub = k2 / 3.0;
    for (s32 i = 0; i < n; ++i) s[i] -= sub;
    return n;
}

s32 SolveQuartic(double* c, double* s) {
    if (c[4] == 0.0) return 0;
    const double k3 = c[3] / c[4], k2 = c[2] / c[4], k1 = c[1] / c[4], k0 = c[0] / c[4];
    const double k3s = k3 * k3;
    const double p = -(3.0 / 8.0) * k3s + k2;
    const double q = (1.0 / 8.0) * k3s * k3 - 0.5 * k3 * k2 + k1;
    const double r = -(3.0 / 256.0) * k3s * k3s + (1.0 / 16.0) * k3s * k2 - 0.25 * k3 * k1 + k0;
    s32 n;
    double co[4];
    if (IsZero(r)) {
        co[0] = q;
        co[1] = p;
        co[2] = 0.0;
        co[3] = 1.0;
        n = SolveCubic(co, s);
        s[n++] = 0.0;
    } else {
        co[0] = 0.5 * r * p - 0.125 * q * q;
        co[1] = -r;
        co[2] = -0.5 * p;
        co[3] = 1.0;
        if (SolveCubic(co, s) < 1) return 0;
        // The table cosine leaves the resolvent's root a few 1e-4 low, which is enough to turn
        // U = z^2 - r negative when it should be 0 (every ray through the torus's axis) and to lose
        // all four roots. A few Newton steps on the resolvent give it back in full precision.
        double z = s[0];
        for (int i = 0; i < 3; ++i) {
            const double f = ((z + co[2]) * z + co[1]) * z + co[0];
            const double df = (3.0 * z + 2.0 * co[2]) * z + co[1];
            if (!(df != 0.0)) break;
            const double next = z - f / df;
            if (!std::isfinite(next)) break;
            z = next;
        }
        double U = z * z - r;
        double V = 2.0 * z - p;
        if (IsZero(U)) U = 0.0;
        else if (U > 0.0) U = std::sqrt(U);
        else return 0;
        if (IsZero(V)) V = 0.0;
        else if (V > 0.0) V = std::sqrt(V);
        else return 0;
        co[0] = z - U;
        co[1] = q < 0.0 ? -V : V;
        co[2] = 1.0;
        n = SolveQuadric(co, s);
        co[0] = z + U;
        co[1] = q < 0.0 ? V : -V;
        co[2] = 1.0;
        n += SolveQuadric(co, s + n);
    }
    const double sub = 0.25 * k3;
    for (s32 i = 0; i < n; ++i) s[i] -= sub;
    return n;
}

s32 inttor(Vec3f base, Vec3f dir, float radius, float planeRadius, float axisRadius, int* hitCount, double* hits) {
    *hitCount = 0;
    // Entries past the count are defined (0) rather than left as they were.
    for (int i = 0; i < 4; ++i) hits[i] = 0.0;
    if (!(axisRadius != 0.0f)) return 0;
    const Vec3f& P = base;
    const Vec3f& D = dir;
    const float R = radius, a = planeRadius, b = axisRadius;
    const float rho = (a * a) / (b * b);
    const float a0 = 4.0f * R * R;
    const float b0 = R * R - a * a;
    const float f = 1.0f - D.y * D.y;
    const float l = 2.0f * (P.x * D.x + P.z * D.z);
    const float t = P.x * P.x + P.z * P.z;
    const float g = f + rho * D.y * D.y;
    if (!(g != 0.0f)) return 0;
    const float q = a0 / (g * g);
    const float m = (l + 2.0f * rho * D.y * P.y) / g;
    const float u = (t + rho * P.y * P.y + b0) / g;
    double c[5];
    c[4] = 1.0;
    c[3] = 2.0f * m;
    c[2] = m * m + 2.0f * u - q * f;
    c[1] = 2.0f * m * u - q * l;
    c[0] = u * u - q * t;
    *hitCount = SolveQuartic(c, hits);
    for (int i = 0; i < 4; ++i) hits[i] = static_cast<float>(hits[i]);
    double x = hits[0];
    hits[0] = hits[1];
    hits[1] = x;
    x = hits[2];
    hits[2] = hits[3];
    hits[3] = x;
    return *hitCount != 0;
}
