// Moving-sphere tests: one sweep (a Capsule_Z read as a motion) against one obstacle.
#include "Engine/Core/Mat4x4.h"
#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/Collision_Z.h"

using namespace ColDetail;

namespace {

// Sweep against a point K grown by R. `endExcluded`: a contact at the very end is refused.
s32 SweepVsPoint(const Capsule_Z& k, const Vec3f& K, float R, bool endExcluded, CollisionReport_Z& report) {
    if (!Finite(k) || !Finite(K) || !Finite(R)) return 0;
    const Vec3f& O = k.Origin;
    const Vec3f& d = k.Direction;
    const float t = (K - O) * d;
    if (!(t >= 0.0f)) return 0;
    const Vec3f M = O + d * t;
    const float R2 = R * R;
    const float m2 = (M - K).GetNorm2();
    if (!(m2 <= R2)) return 0;
    if ((O - K).GetNorm2() < R2) {
        Record(report, O, UnitOr(O - K, VEC3F_UP), 0.0f);
        return 1;
    }
    if (!Moves(k)) return 0;
    const float s = t - Sqrt(R2 - m2);
    if (endExcluded && !(s < k.Length)) return 0;
    if (!Within(s, k.Length, report.Dist)) return 0;
    const Vec3f P = O + d * s;
    Record(report, P, UnitOr(P - K, -d), s);
    return 1;
}

// Sweep against the line through A along the unit e, accepted along it for p in [lo, hi].
s32 SweepVsLine(const Capsule_Z& k, const Vec3f& A, const Vec3f& e, float lo, float hi, CollisionReport_Z& report) {
    const Vec3f& O = k.Origin;
    const Vec3f& d = k.Direction;
    const float len = k.Length;
    const float r2 = k.Radius * k.Radius;
    // Perpendicular to the edge, the edge is a point and the sphere a circle.
    const Vec3f E = O + d * len;
    const Vec3f Q0 = O - e * ((O - A) * e);
    const Vec3f Q1 = E - e * ((E - A) * e);
    const Vec3f V = Q1 - Q0;
    const float lambda = Sqrt(V.GetNorm2());
    const Vec3f w = lambda > 1e-6f ? V / lambda : V;
    const float m = (A - Q0) * w;
    if (!(m >= 0.0f)) return 0;
    const Vec3f M = Q0 + w * m;
    const float m2 = (M - A).GetNorm2();
    if (!(m2 <= r2)) return 0;
    if ((Q0 - A).GetNorm2() < r2) {
        const float p = (O - A) * e;
        if (!(p >= lo && p <= hi)) return 0;
        Record(report, O, UnitOr(Q0 - A, VEC3F_UP), 0.0f);
        return 1;
    }
    // A sweep along the edge (or none at all) never reaches its line.
    if (!(lambda > 1e-6f) || !Moves(k)) return 0;
    const float mu = m - Sqrt(r2 - m2);
    const float t = mu * len / lambda;
    if (!Within(t, len, report.Dist)) return 0;
    const Vec3f P = O + d * t;
    const float p = (P - A) * e;
    if (!(p >= lo && p <= hi)) return 0;
    Record(report, P, UnitOr(Q0 + w * mu - A, -w), t);
    return 1;
}

constexpr float Unbounded = 3.4028235e38f;

// The flat face tests, on the unnormalised normal N = |N| n (every decision on n scaled by |N|).
// Corners c[0..n-1] with their outline; the strip's outline is the edge c[0]-c[1] and the
// verticals along up through its ends.
enum class Face { Tri, Quad, Strip };

// X on the inner side of the edge p-q, within the tolerance.
inline bool InsideEdge(const Vec3f& p, const Vec3f& q, const Vec3f& N, float tol, const Vec3f& X) {
    const Vec3f a = p - X, b = q - X;
    return ((a ^ b) * N) >= tol;
}

// (The kind is a template argument so that each face test is its own straight-line code.)
template <Face kind>
bool Outline(const Vec3f* c, const Vec3f& up, const Vec3f& N, float tol, const Vec3f& X) {
    if constexpr (kind == Face::Strip) {
        return (((c[1] - c[0]) ^ (X - c[0])) * N) >= 0.0f && (((X - c[0]) ^ up) * N) >= 0.0f &&
               ((up ^ (X - c[1])) * N) >= 0.0f;
    } else if constexpr (kind == Face::Tri) {
        return InsideEdge(c[0], c[1], N, tol, X) && InsideEdge(c[1], c[2], N, tol, X) && InsideEdge(c[2], c[0], N, tol, X);
    } else {
        return InsideEdge(c[0], c[1], N, tol, X) && InsideEdge(c[1], c[2], N, tol, X) &&
               InsideEdge(c[2], c[3], N, tol, X) && InsideEdge(c[3], c[0], N, tol, X);
    }
}

template <Face kind>
s32 SweepVsFace(const Capsule_Z& k, Vec3f* c, const Vec3f& up, CollisionReport_Z& report) {
    Vec3f N = kind == Face::Strip ? (c[1] - c[0]) ^ up : (c[1] - c[0]) ^ (c[2] - c[0]);
    const Vec3f& O = k.Origin;
    float nd = N * k.Direction;
    float a = N * O - N * c[0];
    const float r = k.Radius;
    if constexpr (kind == Face::Strip) {
        if (a < 0.0f) {
            N = -N;
            a = -a;
            nd = -nd;
            const Vec3f s = c[0];
            c[0] = c[1];
            c[1] = s;
        }
        if (!(nd <= 0.0f)) return 0;
    } else {
        if (!(nd < 0.0f)) return 0;  // parallel or leaving
        if (!(a > 0.0f)) return 0;   // starts behind or on the plane
    }
    if (!(k.Length >= 0.0f) || !(r >= 0.0f)) return 0;
    const float L = Sqrt(N.GetNorm2());
    if (!(L > 1e-6f)) return 0;
    const float tol = kind == Face::Strip ? 0.0f : -1e-4f * L;
    const float rL = r * L;
    if (a <= rL) {
        // Touching the plane at the start.
        if (!Outline<kind>(c, up, N, tol, O)) return 0;
        Record(report, O, N * (1.0f / L), 0.0f);
        return 1;
    }
    const float t = (rL - a) / nd;
    if (!Within(t, k.Length, report.Dist)) return 0;
    const Vec3f P = O + k.Direction * t;
    if (!Outline<kind>(c, up, N, tol, P)) return 0;
    Record(report, P, N * (1.0f / L), t);
    return 1;
}

}  // namespace

s32 MovingSphereVsSphere(const Capsule_Z& sweep, const Sphere_Z& sphere, CollisionReport_Z& report) {
    if (!Finite(sphere)) return 0;
    return SweepVsPoint(sweep, sphere.Center, sweep.Radius + sphere.Radius, true, report);
}

s32 MovingSphereVsVertex(const Capsule_Z& sweep, const Vec4f& point, CollisionReport_Z& report) {
    return SweepVsPoint(sweep, V3(point), sweep.Radius, false, report);
}

s32 MovingSphereVsEdge(const Capsule_Z& sweep, const Vec4f& a, const Vec4f& b, CollisionReport_Z& report) {
    if (!Finite(sweep) || !Finite(a) || !Finite(b)) return 0;
    const Vec3f A = V3(a);
    Vec3f e = V3(b) - A;
    const float L = Sqrt(e.GetNorm2());
    if (L > 1e-6f) e = e / L;
    return SweepVsLine(sweep, A, e, 0.0f, L, report);
}

s32 MovingSphereVsDirEdge(const Capsule_Z& sweep, const Vec4f& a, const Vec4f& dir, CollisionReport_Z& report) {
    if (!Finite(sweep) || !Finite(a) || !Finite(dir) || !Finite(dir.w)) return 0;
    const Vec3f A = V3(a);
    const float reach = dir.w + sweep.Length + sweep.Radius;
    if (!((sweep.Origin - A).GetNorm2() <= reach * reach)) return 0;
    return SweepVsLine(sweep, A, V3(dir), 0.0f, dir.w, report);
}

s32 MovingSphereVsEdgeInfinyUp(const Capsule_Z& sweep, const Segment_Z& edge, CollisionReport_Z& report) {
    if (!Finite(sweep) || !Finite(edge)) return 0;
    const Vec3f D = sweep.Origin - edge.Origin;
    const float reach = edge.Length + sweep.Length + sweep.Radius;
    if (!(D.x * D.x + D.z * D.z <= reach * reach)) return 0;
    return SweepVsLine(sweep, edge.Origin, edge.Direction, 0.0f, Unbounded, report);
}

s32 MovingSphereVsTri(const Capsule_Z& sweep, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2,
                      CollisionReport_Z& report) {
    Vec3f c[3] = {V3(v0), V3(v1), V3(v2)};
    return SweepVsFace<Face::Tri>(sweep, c, VEC3F_UP, report);
}

s32 MovingSphereVsTri(const Capsule_Z& sweep, const Vec3f_S16_Z& v0, const Vec3f_S16_Z& v1, const Vec3f_S16_Z& v2,
                      CollisionReport_Z& report) {
    Vec4f a, b, c;
    Vec3f_S16_Z::Get(v0, v1, v2, a, b, c);
    Vec3f corners[3] = {V3(a), V3(b), V3(c)};
    return SweepVsFace<Face::Tri>(sweep, corners, VEC3F_UP, report);
}

s32 MovingSphereVsQuad(const Capsule_Z& sweep, const Vec4f& v0, const Vec4f& v1, const Vec4f& v2, const Vec4f& v3,
                       CollisionReport_Z& report) {
    Vec3f c[4] = {V3(v0), V3(v1), V3(v2), V3(v3)};
    if (!Finite(c[3])) return 0;
    return SweepVsFace<Face::Quad>(sweep, c, VEC3F_UP, report);
}

s32 MovingSphereVsFaceInfinyUp(const Capsule_Z& sweep, const Vec4f& a, const Vec4f& b, const Vec4f& up,
                               CollisionReport_Z& report) {
    if (!Finite(sweep) || !Finite(a) || !Finite(b) || !Finite(up)) return 0;
    Vec3f c[2] = {V3(a), V3(b)};
    return SweepVsFace<Face::Strip>(sweep, c, V3(up), report);
}

namespace {
// One rounded rim: the torus of major radius R and minor radius r about the axis at `centre`
// (frame rotation F, its inverse G). Records when the first root is strictly inside the sweep
// and strictly nearer than the report.
s32 SweepVsRim(const Capsule_Z& k, const Mat4x4& F, const Mat4x4& G, float R, CollisionReport_Z& report) {
    Capsule_Z local = G * k;
    // The torus equation is solved in single precision: from far away its coefficients lose the
    // contact. The ray is first brought to where it can come within R + r of the centre (nothing
    // lies before that), and the distance is added back.
    const float skip = Max(0.0f, -(local.Origin * local.Direction) - (R + k.Radius));
    local.Origin += local.Direction * skip;
    int count = 0;
    double hits[4];
    if (!inttor(local.Origin, local.Direction, R, k.Radius, k.Radius, &count, hits)) return 0;
    // The first contact is the first root ahead, when the start lies outside the tube (an even
    // number of roots behind it). The solver's order is not sorted across its two pairs, so its
    // first entry can be the far side of the torus; and with an odd count the pair exchange moves
    // a lone root into the second entry. The valid roots are the entries the exchange filled.
    float roots[4];
    int valid = 0;
    static const int kFilled[4][4] = {{1}, {0, 1}, {0, 1, 3}, {0, 1, 2, 3}};
    for (int i = 0; i < count && i < 4; ++i) roots[valid++] = static_cast<float>(hits[kFilled[count - 1][i]]) + skip;
    int behind = 0;
    float rho = 0.0f;
    bool ahead = false;
    for (int i = 0; i < valid; ++i) {
        if (!(roots[i] > 0.0f)) ++behind;
        else if (!ahead || roots[i] < rho) rho = roots[i], ahead = true;
    }
    if (!ahead || (behind & 1)) return 0;
    if (!(rho < k.Length && rho < report.Dist)) return 0;
    const Vec3f K = local.Origin + local.Direction * (rho - skip);
    const float h = Sqrt(K.x * K.x + K.z * K.z);
    const Vec3f W = h > 0.0f ? Vec3f(K.x, 0.0f, K.z) * (R / h) : Vec3f(R, 0.0f, 0.0f);
    Vec3f n;
    F.MulWithoutTrans(UnitOr(K - W, VEC3F_UP), n);
    Record(report, k.Origin + k.Direction * rho, UnitOr(n, VEC3F_UP), rho);
    return 1;
}
}  // namespace

s32 MovingSphereVsCylindre(const Capsule_Z& sweep, const Cylindre_Z& cyl, CollisionReport_Z& report) {
    if (!Finite(sweep) || !Finite(cyl) || !Moves(sweep)) return 0;
    const Vec3f& O = sweep.Origin;
    const Vec3f& d = sweep.Direction;
    const float len = sweep.Length;
    const float r = sweep.Radius;
    const Vec3f& C0 = cyl.Base;
    const Vec3f& u = cyl.Axis;
    const Vec3f C1 = cyl.GetTop();
    const float R = cyl.Radius;
    const float R2 = R * R;

    const Vec3f E = O + d * len;
    const Segment_Z flat(O - u * ((O - C0) * u), E - u * ((E - C0) * u));
    const Vec3f& Q0 = flat.Origin;
    const Vec3f& w = flat.Direction;
    const float m = (C0 - Q0) * w;
    const Vec3f M = Q0 + w * m;
    const float m2 = (M - C0).GetNorm2();
    if (!(m2 <= (R + r) * (R + r))) return 0;

    // The disc facing the start, pushed out by the sphere's radius.
    const float k = d * u;
    if (k > 0.0f) {
        const float h = O * u - C0 * u;
        if (h + r < 0.0f) {
            const float t = -(h + r) / k;
            if (t < report.Dist && t >= 0.0f && t <= len) {
                const Vec3f P = O + d * t;
                if ((P - (C0 - u * r)).GetNorm2() < R2) {
                    Record(report, P, -u, t);
                    return 1;
                }
            }
        }
    } else {
        const float h = O * u - C1 * u;
        if (h - r > 0.0f) {
            const float t = -(h - r) / k;
            if (t < report.Dist && t >= 0.0f && t <= len) {
                const Vec3f P = O + d * t;
                if ((P - (C1 + u * r)).GetNorm2() < R2) {
                    Record(report, P, u, t);
                    return 1;
                }
            }
        }
    }

    // The side, grown by the radius; a sweep along the axis meets none.
    if (flat.Length > 1e-6f) {
        const float mu = m - Sqrt((R + r) * (R + r) - m2);
        const float t = mu * len / flat.Length;
        if (t < report.Dist && t >= 0.0f && t <= len) {
            const Vec3f P = O + d * t;
            const float y = (P - C0) * u;
            if (0.0f < y && y < cyl.Height) {
                Record(report, P, UnitOr(Q0 + w * mu - C0, -w), t);
                return 1;
            }
        }
    }

    // The rims: tori about the axis at each disc.
    Vec3f X = u ^ VEC3F_FRONT;
    if (Sqrt(X.GetNorm2()) < 1e-6f) X = u ^ VEC3F_RIGHT;
    X = UnitOr(X, VEC3F_RIGHT);
    const Vec3f Z = X ^ u;
    Mat4x4 F, G;
    F.SetRow(0, Vec4f(X.x, X.y, X.z, 0.0f));
    F.SetRow(1, Vec4f(u.x, u.y, u.z, 0.0f));
    F.SetRow(2, Vec4f(Z.x, Z.y, Z.z, 0.0f));
    F.SetRow(3, Vec4f(C0.x, C0.y, C0.z, 1.0f));
    Inverse2(F, G);
    s32 hit = SweepVsRim(sweep, F, G, R, report);
    F.SetRow(3, Vec4f(C1.x, C1.y, C1.z, 1.0f));
    Inverse2(F, G);
    hit |= SweepVsRim(sweep, F, G, R, report);
    return hit;
}

s32 MovingSphereVsBox(const Capsule_Z& sweep, const Box_Z& box, CollisionReport_Z& report) {
    Vec3f corners[8];
    box.GetVtx(corners);
    Vec4f v[8];
    for (int i = 0; i < 8; ++i) v[i] = Vec4f(corners[i]);
    s32 hit = 0;
    for (int i = 0; i < 8; ++i) hit |= MovingSphereVsVertex(sweep, v[i], report);
    for (int i = 0; i < 12; ++i) hit |= MovingSphereVsEdge(sweep, v[CubeEdge[i][0]], v[CubeEdge[i][1]], report);
    for (int i = 0; i < 6; ++i) {
        const s32* f = CubeIndex[i];
        hit |= MovingSphereVsQuad(sweep, v[f[0]], v[f[1]], v[f[2]], v[f[3]], report);
    }
    return hit;
}
