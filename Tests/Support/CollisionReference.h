// Double-precision references for the primitive collision tests, written independently of the
// engine's code: analytic ray-sphere, ray-cylinder with caps, one-sided ray-triangle, closest
// points on points, segments, triangles, boxes and cylinders, and a swept sphere advanced by
// bisection on the signed distance. Each reference answers whether it hits, where, and its
// decision margin: how far (in length units) the case lies from flipping one of its decisions, so
// that property tests can leave out the cases that rounding may decide either way.
//
// Also here: the record checks the tests share (bytewise "untouched", tolerances of a hit) and a
// seeded property-test harness that counts the boundary-band cases.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Core/Sphere_Z.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/World/Cylindre_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"
#include "Tests/Support/MathReference.h"

namespace ColRef {

using MathRef::D;
using MathRef::DVec;

inline DVec D4(const Vec4f& v) { return {v.x, v.y, v.z}; }
inline double Len(const DVec& v) { return v.Norm(); }
inline DVec Unit(const DVec& v) { return v * (1.0 / v.Norm()); }
constexpr double kInf = std::numeric_limits<double>::infinity();

// What a reference found.
struct Hit {
    bool hit = false;
    double dist = 0;
    DVec pos{0, 0, 0};
    DVec normal{0, 0, 0};
    double margin = kInf;  // distance to the nearest decision boundary
    bool startOverlap = false;
};

// The decision margin of a conjunction of conditions, each given as a signed distance (>= 0
// holds): for a pass the smallest of them, for a failure the largest failing one (every failing
// condition would have to flip).
class Margin {
public:
    void Cond(double s) {
        if (s >= 0) {
            m_Pass = std::min(m_Pass, s);
        } else {
            m_Fail = true;
            m_Worst = std::max(m_Worst, -s);
        }
    }
    bool Holds() const { return !m_Fail; }
    double Get() const { return m_Fail ? m_Worst : m_Pass; }

private:
    double m_Pass = kInf, m_Worst = 0;
    bool m_Fail = false;
};

// ---- closest points ---------------------------------------------------------------------------

inline DVec ClosestOnSegment(const DVec& p, const DVec& a, const DVec& b) {
    const DVec e = b - a;
    const double l2 = e.Dot(e);
    double t = l2 > 0 ? (p - a).Dot(e) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return a + e * t;
}

// Closest point of the (filled) triangle abc to p (Ericson's region walk).
inline DVec ClosestOnTriangle(const DVec& p, const DVec& a, const DVec& b, const DVec& c) {
    const DVec ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const DVec bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const DVec cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double den = 1.0 / (va + vb + vc);
    return a + ab * (vb * den) + ac * (vc * den);
}

// An oriented box in double: centre, unit axes, half extents.
struct DBox {
    DVec c;
    DVec axis[3];
    double half[3];
};
inline DBox D(const Box_Z& b) {
    DBox r;
    r.c = MathRef::D(b.GetCenter());
    for (int i = 0; i < 3; ++i) r.axis[i] = MathRef::D(b.Axes.GetRow(i));
    r.half[0] = b.Extents.x;
    r.half[1] = b.Extents.y;
    r.half[2] = b.Extents.z;
    return r;
}
inline DVec ClosestOnBox(const DVec& p, const DBox& b) {
    DVec q = b.c;
    const DVec d = p - b.c;
    for (int i = 0; i < 3; ++i) q = q + b.axis[i] * std::clamp(d.Dot(b.axis[i]), -b.half[i], b.half[i]);
    return q;
}

// A finite solid cylinder in double.
struct DCyl {
    DVec base, axis;
    double height, radius;
};
inline DCyl D(const Cylindre_Z& c) { return {MathRef::D(c.Base), MathRef::D(c.Axis), c.Height, c.Radius}; }
inline DVec ClosestOnCylinder(const DVec& p, const DCyl& c) {
    const DVec d = p - c.base;
    const double h = std::clamp(d.Dot(c.axis), 0.0, c.height);
    DVec radial = d - c.axis * d.Dot(c.axis);
    const double rl = radial.Norm();
    if (rl > c.radius) radial = radial * (c.radius / rl);
    return c.base + c.axis * h + radial;
}

// ---- analytic segment references --------------------------------------------------------------

// The segment (origin o, unit direction d, length len) entering the sphere from outside.
inline Hit RaySphere(const DVec& o, const DVec& d, double len, const DVec& c, double r) {
    Hit h;
    const DVec oc = o - c;
    const double b = oc.Dot(d);
    const double perp = Len(oc - d * b);
    Margin m;
    m.Cond(Len(oc) - r);
    m.Cond(r - perp);
    if (m.Holds()) {
        const double s = -b - std::sqrt(std::max(r * r - perp * perp, 0.0));
        m.Cond(s);
        m.Cond(len - s);
        if (m.Holds()) {
            h.hit = true;
            h.dist = s;
            h.pos = o + d * s;
            h.normal = Unit(h.pos - c);
        }
    }
    h.margin = m.Get();
    return h;
}

// The segment entering the finite cylinder (side or caps) from outside.
inline Hit RayCylinder(const DVec& o, const DVec& d, double len, const DCyl& cy) {
    Hit h;
    const DVec& u = cy.axis;
    const DVec rel = o - cy.base;
    const double y0 = rel.Dot(u), dy = d.Dot(u);
    const DVec pr = rel - u * y0, pd = d - u * dy;
    // Inside the slab for t in [s0, s1], inside the infinite cylinder for t in [c0, c1].
    double s0 = -kInf, s1 = kInf;
    Margin m;
    if (std::fabs(dy) > 0) {
        const double a = (0 - y0) / dy, b = (cy.height - y0) / dy;
        s0 = std::min(a, b);
        s1 = std::max(a, b);
    } else {
        m.Cond(std::min(y0, cy.height - y0));
    }
    const double A = pd.Dot(pd), B = pr.Dot(pd), C = pr.Dot(pr) - cy.radius * cy.radius;
    const double lineDist = A > 0 ? Len(pr - pd * (B / A)) : Len(pr);
    m.Cond(cy.radius - lineDist);
    if (!m.Holds()) {
        h.margin = m.Get();
        return h;
    }
    double c0 = -kInf, c1 = kInf;
    if (A > 0) {
        const double q = std::sqrt(std::max(B * B - A * C, 0.0));
        c0 = (-B - q) / A;
        c1 = (-B + q) / A;
    }
    const double te = std::max(s0, c0), tx = std::min(s1, c1);
    m.Cond(tx - te);
    m.Cond(te);
    m.Cond(len - te);
    if (m.Holds()) {
        h.hit = true;
        h.dist = te;
        h.pos = o + d * te;
        const DVec q = h.pos - cy.base;
        const double y = q.Dot(u);
        // Near the rim the normal turns from the axis to the radial direction.
        if (s0 >= c0) {
            h.normal = dy > 0 ? u * -1.0 : u;
            m.Cond(std::fabs(Len(q - u * y) - cy.radius));
        } else {
            h.normal = Unit(q - u * y);
            m.Cond(std::min(std::fabs(y), std::fabs(y - cy.height)));
        }
    }
    h.margin = m.Get();
    return h;
}

// One-sided segment against the triangle's front (normal (b - a) x (c - a)).
inline Hit RayTriangle(const DVec& o, const DVec& d, double len, const DVec& a, const DVec& b, const DVec& c) {
    Hit h;
    const DVec n = Unit((b - a).Cross(c - a));
    const double ao = (o - a).Dot(n), dn = d.Dot(n);
    Margin m;
    m.Cond(ao);
    m.Cond(-dn * len);
    if (m.Holds()) {
        const double t = -ao / dn;
        const DVec p = o + d * t;
        m.Cond(t);
        m.Cond(len - t);
        // In-plane distance to each edge line, inside positive.
        const DVec vs[3] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            const DVec e = vs[(i + 1) % 3] - vs[i];
            m.Cond(e.Cross(p - vs[i]).Dot(n) / Len(e));
        }
        if (m.Holds()) {
            h.hit = true;
            h.dist = t;
            h.pos = p;
            h.normal = n;
        }
    }
    h.margin = m.Get();
    return h;
}

// ---- swept sphere by bisection ----------------------------------------------------------------

// First t in [0, len] where the signed distance f(t) (convex in t) reaches 0: start overlap when
// f(0) <= 0; otherwise the minimum by golden-section search, then bisection to 1e-9.
inline Hit Sweep(const DVec& o, const DVec& d, double len, const std::function<double(const DVec&)>& f) {
    Hit h;
    const double f0 = f(o);
    h.margin = std::fabs(f0);
    if (f0 <= 0) {
        h.hit = true;
        h.startOverlap = true;
        h.pos = o;
        return h;
    }
    double lo = 0, hi = len;
    const double g = 0.5 * (std::sqrt(5.0) - 1);
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = f(o + d * x1), f2 = f(o + d * x2);
    for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(o + d * x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(o + d * x2);
        }
    }
    double tm = 0.5 * (lo + hi);
    double fm = f(o + d * tm);
    const double fe = f(o + d * len);
    if (fe < fm) {
        tm = len;
        fm = fe;
    }
    h.margin = std::min(h.margin, std::fabs(fm));
    if (fm > 0) return h;
    double a = 0, b = tm;
    while (b - a > 1e-9) {
        const double m = 0.5 * (a + b);
        (f(o + d * m) > 0 ? a : b) = m;
    }
    h.hit = true;
    h.dist = b;
    h.pos = o + d * b;
    h.margin = std::min(h.margin, std::fabs(len - b));
    return h;
}

// ---- record checks ----------------------------------------------------------------------------

// A report filled with a byte pattern, so that "untouched" can be checked bytewise.
inline CollisionReport_Z Poisoned(float dist = 1e10f) {
    CollisionReport_Z r;
    std::memset(static_cast<void*>(&r), 0x5A, sizeof r);
    r.Dist = dist;
    return r;
}
inline bool SameBytes(const CollisionReport_Z& a, const CollisionReport_Z& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A report a rule table expects: exact Dist and Pos (w = 1), the normal within 1e-6.
inline void ExpectReport(const char* rule, const CollisionReport_Z& r, float dist, const Vec3f& pos,
                         const Vec3f& normal) {
    EXPECT_EQ(r.Dist, dist) << rule;
    EXPECT_EQ(r.Pos.x, pos.x) << rule;
    EXPECT_EQ(r.Pos.y, pos.y) << rule;
    EXPECT_EQ(r.Pos.z, pos.z) << rule;
    EXPECT_EQ(r.Pos.w, 1.0f) << rule;
    EXPECT_NEAR(r.Normal.x, normal.x, 1e-6) << rule;
    EXPECT_NEAR(r.Normal.y, normal.y, 1e-6) << rule;
    EXPECT_NEAR(r.Normal.z, normal.z, 1e-6) << rule;
}
inline bool HasNaN(const CollisionReport_Z& r) {
    const float v[] = {r.Pos.x, r.Pos.y, r.Pos.z, r.Pos.w, r.Normal.x, r.Normal.y, r.Normal.z, r.Dist};
    for (float x : v)
        if (x != x) return true;
    return false;
}

// Tolerances of a hit against the reference; `scale` is the largest coordinate or length.
// `tol` is 1e-4 for the closed-form tests; results derived from the table cosine (torus rims)
// take 1e-3.
inline ::testing::AssertionResult CloseTo(const CollisionReport_Z& r, const Hit& ref, double scale,
                                          bool checkNormal = true, double tol = 1e-4) {
    if (std::fabs(r.Dist - ref.dist) > tol * (1 + scale))
        return ::testing::AssertionFailure() << "Dist " << r.Dist << " vs " << ref.dist;
    const DVec p = D4(r.Pos);
    if (Len(p - ref.pos) > tol * std::max(scale, 1.0))
        return ::testing::AssertionFailure() << "Pos (" << p.x << "," << p.y << "," << p.z << ") vs (" << ref.pos.x
                                             << "," << ref.pos.y << "," << ref.pos.z << ")";
    if (r.Pos.w != 1.0f) return ::testing::AssertionFailure() << "Pos.w " << r.Pos.w;
    const DVec n = D4(r.Normal);
    if (std::fabs(Len(n) - 1) > 1e-3) return ::testing::AssertionFailure() << "|Normal| " << Len(n);
    const double nt = tol > 1e-4 ? 1e-2 : 1e-3;
    if (checkNormal && (std::fabs(n.x - ref.normal.x) > nt || std::fabs(n.y - ref.normal.y) > nt ||
                        std::fabs(n.z - ref.normal.z) > nt))
        return ::testing::AssertionFailure() << "Normal (" << n.x << "," << n.y << "," << n.z << ") vs ("
                                             << ref.normal.x << "," << ref.normal.y << "," << ref.normal.z << ")";
    return ::testing::AssertionSuccess();
}

// ---- seeded random cases ----------------------------------------------------------------------

// Random shapes for the property tests, with a share of near-degenerate ones. One generator per
// case, seeded by the case's number (cheap to seed: a 64-bit mixing generator).
class Cases {
public:
    explicit Cases(unsigned seed) : m_State(0x9E3779B97F4A7C15ull * (seed + 1ull)) {}
    // In [lo, hi).
    float Uniform(float lo, float hi) {
        const float u = static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
        const float v = lo + (hi - lo) * u;
        return v < hi ? v : lo;
    }
    Vec3f Vec(float r) { return Vec3f(Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)); }
    Vec3f UnitVec() {
        for (;;) {
            const Vec3f v = Vec(1.0f);
            const float n2 = v.GetNorm2();
            if (n2 > 0.01f && n2 <= 1.0f) return v * (1.0f / std::sqrt(n2));
        }
    }
    Quat UnitQuat() {
        for (;;) {
            const float x = Uniform(-1, 1), y = Uniform(-1, 1), z = Uniform(-1, 1), w = Uniform(-1, 1);
            const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
            if (n > 0.1 && n <= 1.0) return Quat(float(w / n), float(x / n), float(y / n), float(z / n));
        }
    }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    // A unit direction, sometimes almost along an axis or along `near`.
    Vec3f Direction(const Vec3f& near = VEC3F_UP) {
        const float k = Uniform(0, 1);
        Vec3f v = UnitVec();
        if (k < 0.03f) v = near + Vec(1e-2f);
        else if (k < 0.05f) v = Vec3f(1, 0, 0) + Vec(1e-4f);
        else if (k < 0.07f) v = near;
        return v * (1.0f / std::sqrt(v.GetNorm2()));
    }
    // A unit direction almost perpendicular to n (near-parallel to its plane).
    Vec3f Grazing(const Vec3f& n) {
        Vec3f v = UnitVec();
        v = v - n * (v * n) + n * Uniform(-2e-2f, 2e-2f);
        return v * (1.0f / std::sqrt(v.GetNorm2()));
    }

private:
    u64 Next() {
        u64 z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    u64 m_State;
};

// Runs `cases` seeded cases. `one(cases, seed)` returns false when the case fell inside the
// boundary band (not compared); it reports its own failures with the seed. Fails when more than
// 1 % of the cases fell inside the band.
inline void Property(const char* name, int cases, unsigned seed0,
                     const std::function<bool(Cases&, unsigned)>& one) {
    int band = 0;
    for (int i = 0; i < cases; ++i) {
        const unsigned seed = seed0 + static_cast<unsigned>(i);
        Cases c(seed);
        if (!one(c, seed)) ++band;
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << name << ": first failing seed " << seed;
            return;
        }
    }
    EXPECT_LE(band, cases / 100) << name << ": " << band << " of " << cases << " cases in the boundary band";
}

}  // namespace ColRef

namespace ColRef {

// ---- separating axes --------------------------------------------------------------------------

// Half the extent of the box projected on the unit axis l.
inline double Radius(const DBox& b, const DVec& l) {
    return b.half[0] * std::fabs(l.Dot(b.axis[0])) + b.half[1] * std::fabs(l.Dot(b.axis[1])) +
           b.half[2] * std::fabs(l.Dot(b.axis[2]));
}

// The largest separation of two boxes over the 15 axes (positive: apart), each axis normalised;
// cross products shorter than 1e-9 are left out. `thin` is set when a cross product shorter
// than 1e-2 exists (its direction is then poorly defined in single precision).
inline double BoxBoxSeparation(const DBox& a, const DBox& b, bool* thin = nullptr) {
    const DVec d = b.c - a.c;
    double best = -kInf;
    auto axis = [&](const DVec& l) { best = std::max(best, std::fabs(d.Dot(l)) - Radius(a, l) - Radius(b, l)); };
    for (int i = 0; i < 3; ++i) axis(a.axis[i]), axis(b.axis[i]);
    if (thin) *thin = false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const DVec l = a.axis[i].Cross(b.axis[j]);
            const double n = l.Norm();
            if (thin && n < 1e-2) *thin = true;
            if (n > 1e-9) axis(l * (1.0 / n));
        }
    return best;
}

// The largest separation of a box and a one-sided triangle over the 13 axes: the triangle's
// normal (only a box wholly in front of the plane is apart), the 3 box axes, the 9 box axis x
// edge products (normalised, shorter than 1e-9 left out).
inline double BoxTriangleSeparation(const DBox& b, const DVec v[3], bool* thin = nullptr) {
    const DVec n = Unit((v[1] - v[0]).Cross(v[2] - v[0]));
    double best = n.Dot(b.c - v[0]) - Radius(b, n);
    auto axis = [&](const DVec& l) {
        double lo = kInf, hi = -kInf;
        for (int i = 0; i < 3; ++i) lo = std::min(lo, l.Dot(v[i] - b.c)), hi = std::max(hi, l.Dot(v[i] - b.c));
        const double r = Radius(b, l);
        best = std::max(best, std::max(lo - r, -r - hi));
    };
    for (int i = 0; i < 3; ++i) axis(b.axis[i]);
    if (thin) *thin = false;
    const DVec e[3] = {v[1] - v[0], v[2] - v[0], v[2] - v[1]};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            const DVec l = b.axis[i].Cross(e[k]);
            const double len = l.Norm();
            if (thin && len < 1e-2 * e[k].Norm()) *thin = true;
            if (len > 1e-9) axis(l * (1.0 / len));
        }
    return best;
}

inline DBox D(const FastBox_Z& b) {
    DBox r;
    r.c = {b.Center.x, b.Center.y, b.Center.z};
    for (int i = 0; i < 3; ++i) r.axis[i] = {b.Axes.m[i][0], b.Axes.m[i][1], b.Axes.m[i][2]};
    r.half[0] = b.Extents.x;
    r.half[1] = b.Extents.y;
    r.half[2] = b.Extents.z;
    return r;
}

}  // namespace ColRef

namespace ColRef {

// A random packed triangle over the whole packed range (sometimes degenerate), its unpacked
// corners, and a ray from o along d aimed near its centre, mostly from the front of the face so
// that about half of the tests along it hit.
struct PackedFaceRay {
    Vec3f_S16_Z p[3];
    Vec4f q[3];
    Vec3f o, d;
};
inline PackedFaceRay RandomPackedFaceRay(Cases& c) {
    PackedFaceRay r;
    const float range = c.Chance(0.5f) ? 32767 : 4096;
    for (Vec3f_S16_Z& v : r.p)
        v.X = s16(c.Uniform(-range, range)), v.Y = s16(c.Uniform(-range, range)), v.Z = s16(c.Uniform(-range, range));
    if (c.Chance(0.05f)) r.p[2] = r.p[0];  // degenerate
    Vec3f_S16_Z::Get(r.p[0], r.p[1], r.p[2], r.q[0], r.q[1], r.q[2]);
    const Vec3f target = (Vec3f(r.q[0]) + Vec3f(r.q[1]) + Vec3f(r.q[2])) * (1.0f / 3.0f) + c.Vec(range / 8192);
    Vec3f n = (Vec3f(r.q[1]) - Vec3f(r.q[0])) ^ (Vec3f(r.q[2]) - Vec3f(r.q[0]));
    n = n.GetNorm2() > 0 && c.Chance(0.8f) ? n * (1.0f / n.GetNorm()) : c.UnitVec();
    r.o = target + n * c.Uniform(0.5f, 40) + c.Vec(1);
    r.d = (target - r.o) * (1.0f / (target - r.o).GetNorm());
    return r;
}

}  // namespace ColRef
