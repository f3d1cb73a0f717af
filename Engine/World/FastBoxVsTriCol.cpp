// The box-triangle contact generator (after the box-triangle collider published with the Open
// Dynamics Engine): 13 separating axes, then one edge-edge contact, the nearest box face clipped
// by the triangle's prism, or the triangle clipped by the box's slab.
#include "Engine/World/FastBoxVsTriCol.h"

#include <cmath>

#include "Engine/Includes/Scalar_Z.h"

namespace {
Vec4f Axis(const FastBox_Z& b, int i) { return Vec4f(b.Axes.m[i][0], b.Axes.m[i][1], b.Axes.m[i][2], 0.0f); }
float Ext(const FastBox_Z& b, int i) { return i == 0 ? b.Extents.x : i == 1 ? b.Extents.y : b.Extents.z; }
Vec4f Dir(float x, float y, float z) { return Vec4f(x, y, z, 0.0f); }
Vec4f Scaled(const Vec4f& v, float s) { return Dir(v.x * s, v.y * s, v.z * s); }
Vec4f Plus(const Vec4f& a, const Vec4f& b) { return Dir(a.x + b.x, a.y + b.y, a.z + b.z); }
Vec4f Minus(const Vec4f& a, const Vec4f& b) { return Dir(a.x - b.x, a.y - b.y, a.z - b.z); }
float Dot4(const Vec4f& a, const Vec4f& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// x * 0 is 0 for every finite x and NaN for a NaN or an infinity: one sum checks them all.
float Zero(const Vec4f& v) { return v.x * 0.0f + v.y * 0.0f + v.z * 0.0f; }
bool FiniteInputs(const FastBox_Z& b, const CollisionFastTriangle_Z& t) {
    const float z = Zero(b.Axes.GetRow(0)) + Zero(b.Axes.GetRow(1)) + Zero(b.Axes.GetRow(2)) + Zero(b.Center) +
                    Zero(b.Extents) + Zero(t.V0) + Zero(t.V1) + Zero(t.V2) + Zero(t.N) + t.NLen * 0.0f;
    return z == 0.0f;
}

// Keeps the candidate (depth, normal = sign * axis / length) when factor * depth is strictly
// below the best.
void Offer(CldBestAxis& best, float depth, float factor, const Vec4f& axis, float scale, s32 code) {
    if (factor * depth < best.Depth) {
        best.Depth = depth;
        best.Normal = Scaled(axis, scale);
        best.Axis = code;
    }
}
}  // namespace

s32 _cldTestFace(float fp0, float fp1, float fp2, float fR, const Vec4f& axis, s32 code, CldBestAxis& best) {
    const float fmin = Min(Min(fp0, fp1), fp2), fmax = Max(Max(fp0, fp1), fp2);
    const float dmin = fR - fmin, dmax = fmax + fR;
    if (dmin * dmax < -1e-10f) return 0;
    if (dmin > dmax) Offer(best, dmax, 1.0f, axis, -1.0f, code);
    else Offer(best, dmin, 1.0f, axis, 1.0f, code);
    return 1;
}

s32 _cldTestEdge(float fp0, float fp1, float fR, const Vec4f& axis, s32 code, CldBestAxis& best) {
    const float fmin = Min(fp0, fp1), fmax = Max(fp0, fp1);
    const float dmin = fR - fmin, dmax = fmax + fR;
    if (dmin * dmax < -1e-10f) return 0;
    const float len = Sqrt(axis.GetNorm2());
    if (len > 0.00001f) {
        // Faces are preferred: an edge axis must be a third shallower to win.
        if (dmin > dmax) Offer(best, dmax / len, 1.5f, axis, -1.0f / len, code);
        else Offer(best, dmin / len, 1.5f, axis, 1.0f / len, code);
    }
    return 1;
}

namespace {
// The separation alone of a face axis and of an edge axis: the same sums and the same bound as
// _cldTestFace and _cldTestEdge, without choosing the best axis.
inline bool FaceSeparates(float fp0, float fp1, float fp2, float fR) {
    const float fmin = Min(Min(fp0, fp1), fp2), fmax = Max(Max(fp0, fp1), fp2);
    return (fR - fmin) * (fmax + fR) < -1e-10f;
}
inline bool EdgeSeparates(float fp0, float fp1, float fR) {
    const float fmin = Min(fp0, fp1), fmax = Max(fp0, fp1);
    return (fR - fmin) * (fmax + fR) < -1e-10f;
}

// The 13 axes in their order. Track: keep the best axis (the contacts need it); otherwise only
// whether an axis separates, which is all the test-only answer depends on (the normal axis of a
// triangle with a normal is always a candidate, so an overlap always has a best axis).
template <bool Track>
s32 TestAxes(const FastBox_Z& box, const CollisionFastTriangle_Z& tri, CldBestAxis& best) {
    const Vec4f A[3] = {Axis(box, 0), Axis(box, 1), Axis(box, 2)};
    const float e[3] = {box.Extents.x, box.Extents.y, box.Extents.z};
    const Vec4f D = Minus(tri.V0, box.Center);
    const Vec4f N = Dir(tri.N.x, tri.N.y, tri.N.z);

    // The triangle normal: one-sided, only a box wholly in front of the plane is apart.
    const float fp0 = N * D;
    const float fR = e[0] * std::fabs(N * A[0]) + e[1] * std::fabs(N * A[1]) + e[2] * std::fabs(N * A[2]);
    const float depth = fR + fp0;
    if (depth < 0) return 0;
    if constexpr (Track) {
        if (tri.NLen > 0) {
            best.Depth = depth / tri.NLen;
            best.Normal = Scaled(N, -1.0f / tri.NLen);
            best.Axis = 1;
        }
    }

    for (int i = 0; i < 3; ++i) {
        const float p0 = A[i] * D;
        if constexpr (Track) {
            if (!_cldTestFace(p0, p0 + A[i] * tri.E0, p0 + A[i] * tri.E1, e[i], A[i], 2 + i, best)) return 0;
        } else {
            if (FaceSeparates(p0, p0 + A[i] * tri.E0, p0 + A[i] * tri.E1, e[i])) return 0;
        }
    }

    const Vec4f E[3] = {Dir(tri.E0.x, tri.E0.y, tri.E0.z), Dir(tri.E1.x, tri.E1.y, tri.E1.z),
                        Dir(tri.E2.x, tri.E2.y, tri.E2.z)};
    for (int i = 0; i < 3; ++i) {
        const int a = i == 0 ? 1 : 0, b = i == 2 ? 1 : 2;
        const float an = A[i] * N;
        for (int k = 0; k < 3; ++k) {
            const Vec4f L = A[i] ^ E[k];
            const float p0 = L * D;
            const float p1 = k == 0 ? p0 + an : p0 - an;
            const float r = e[a] * std::fabs(A[b] * E[k]) + e[b] * std::fabs(A[a] * E[k]);
            if constexpr (Track) {
                if (!_cldTestEdge(p0, p1, r, Dir(L.x, L.y, L.z), 5 + 3 * i + k, best)) return 0;
            } else {
                if (EdgeSeparates(p0, p1, r)) return 0;
            }
        }
    }
    return 1;
}
}  // namespace

s32 _cldTestSeparatingAxes(const FastBoxVsTriCol* col, CldBestAxis& best) {
    return TestAxes<true>(*col->Box, *col->Triangle, best);
}

s32 _cldClosestPointOnTwoLines(const Vec4f& p1, const Vec4f& d1, const Vec4f& p2, const Vec4f& d2, float& t1,
                               float& t2) {
    const Vec4f r = Minus(p2, p1);
    const float k = d1 * d2, q1 = d1 * r, q2 = -(d2 * r);
    const float dd = 1 - k * k;
    if (dd > 0) {
        t1 = (q1 + k * q2) / dd;
        t2 = (k * q1 + q2) / dd;
        return 1;
    }
    t1 = t2 = 0;
    return 0;
}

void _cldClipPolyToPlane(Vec4f* pool, s32 n, const s32* in, s32* out, s32& outCount, s32& nextFree,
                         const Vec4f& plane) {
    outCount = 0;
    if (n < 1) return;
    s32 prev = in[n - 1];
    float dPrev = Dot4(plane, pool[prev]);
    for (s32 i = 0; i < n; ++i) {
        const s32 cur = in[i];
        const float dCur = Dot4(plane, pool[cur]);
        if (dPrev >= 0 && outCount < CLD_LIST_SIZE) out[outCount++] = prev;
        if (dPrev * dCur < 0 && outCount < CLD_LIST_SIZE && nextFree < CLD_POOL_SIZE) {
            const float f = dPrev / (dPrev - dCur);
            const Vec4f& a = pool[prev];
            const Vec4f& b = pool[cur];
            pool[nextFree] = Vec4f(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, 1.0f);
            out[outCount++] = nextFree++;
        }
        prev = cur;
        dPrev = dCur;
    }
}

namespace {
// Clips the polygon in `list` by the planes in order; false when it vanishes.
bool ClipAll(Vec4f* pool, s32* list, s32& count, s32& nextFree, const Vec4f* planes, int nPlanes) {
    s32 other[CLD_LIST_SIZE];
    for (int p = 0; p < nPlanes; ++p) {
        s32 n = 0;
        _cldClipPolyToPlane(pool, count, list, other, n, nextFree, planes[p]);
        if (n == 0) return false;
        for (s32 i = 0; i < n; ++i) list[i] = other[i];
        count = n;
    }
    return true;
}
}  // namespace

s32 _cldClipping(FastBoxVsTriCol* col, const CldBestAxis& best) {
    const FastBox_Z& box = *col->Box;
    const CollisionFastTriangle_Z& tri = *col->Triangle;
    const Vec4f c = Dir(box.Center.x, box.Center.y, box.Center.z);
    const Vec4f A[3] = {Axis(box, 0), Axis(box, 1), Axis(box, 2)};
    const Vec4f& n = best.Normal;

    if (best.Axis >= 5) {
        const int i = (best.Axis - 5) / 3, k = (best.Axis - 5) % 3;
        Vec4f pa = c;
        for (int j = 0; j < 3; ++j) pa = Plus(pa, Scaled(A[j], (n * A[j] > 0 ? 1.0f : -1.0f) * Ext(box, j)));
        const Vec4f& edge = k == 0 ? tri.E0 : k == 1 ? tri.E1 : tri.E2;
        const Vec4f& from = k == 2 ? tri.V1 : tri.V0;
        const Vec4f base = Dir(from.x, from.y, from.z);
        const float len2 = edge.GetNorm2();
        const float len = Sqrt(len2);
        const Vec4f dir = len2 > 0 ? Scaled(edge, 1.0f / Sqrt(len2)) : Dir(1, 0, 0);
        float t1, t2;
        _cldClosestPointOnTwoLines(pa, A[i], base, dir, t1, t2);
        const float ei = Ext(box, i);
        if (t1 < -ei || t1 > ei) return 0;  // beyond the box edge
        if (t2 < 0 || t2 > len) return 0;   // beyond the triangle edge
        col->Normal = n;
        col->Contacts[0] = Scaled(Plus(Plus(pa, Scaled(A[i], t1)), Plus(base, Scaled(dir, t2))), 0.5f);
        col->Depths[0] = best.Depth;
        return 1;
    }

    Vec4f pool[CLD_POOL_SIZE];
    s32 list[CLD_LIST_SIZE];
    s32 count, nextFree;
    if (best.Axis == 1) {
        // The nearest box face, clipped by the triangle's prism (points relative to V0).
        float nb[3];
        for (int j = 0; j < 3; ++j) nb[j] = -(A[j] * n);
        int b0, b1, b2;
        if (std::fabs(nb[1]) > std::fabs(nb[0])) {
            if (std::fabs(nb[1]) > std::fabs(nb[2])) b0 = 1, b1 = 0, b2 = 2;
            else b0 = 2, b1 = 0, b2 = 1;
        } else {
            if (std::fabs(nb[0]) > std::fabs(nb[2])) b0 = 0, b1 = 1, b2 = 2;
            else b0 = 2, b1 = 0, b2 = 1;
        }
        const Vec4f v0 = Dir(tri.V0.x, tri.V0.y, tri.V0.z);
        const Vec4f off = Scaled(A[b0], Ext(box, b0));
        const Vec4f f = nb[b0] > 0 ? Minus(Minus(c, v0), off) : Plus(Minus(c, v0), off);
        const Vec4f a1 = Scaled(A[b1], Ext(box, b1)), a2 = Scaled(A[b2], Ext(box, b2));
        const Vec4f corners[4] = {Minus(Plus(f, a1), a2), Minus(Minus(f, a1), a2), Plus(Minus(f, a1), a2),
                                  Plus(Plus(f, a1), a2)};
        for (int j = 0; j < 4; ++j) pool[j] = Vec4f(corners[j].x, corners[j].y, corners[j].z, 1.0f), list[j] = j;
        count = nextFree = 4;
        const Vec4f planes[4] = {tri.BackPlane, tri.EdgePlane0, tri.EdgePlane2, tri.EdgePlane1};
        if (!ClipAll(pool, list, count, nextFree, planes, 4)) return 0;
        col->Normal = n;
        for (s32 j = 0; j < count; ++j) {
            const Vec4f& p = pool[list[j]];
            col->Depths[j] = Max(n * p, 0.0f);
            col->Contacts[j] = Vec4f(p.x + v0.x, p.y + v0.y, p.z + v0.z, 0.0f);
        }
        return count;
    }

    // A box face: the triangle clipped by the box's slab (points relative to the centre).
    const int i0 = best.Axis - 2;
    const int i1 = i0 == 0 ? 1 : 0, i2 = i0 == 2 ? 1 : 2;
    const Vec4f* vs[3] = {&tri.V0, &tri.V1, &tri.V2};
    for (int j = 0; j < 3; ++j) pool[j] = Vec4f(vs[j]->x - c.x, vs[j]->y - c.y, vs[j]->z - c.z, 1.0f), list[j] = j;
    count = nextFree = 3;
    const auto plane = [](const Vec4f& v, float s, float off) { return Vec4f(v.x * s, v.y * s, v.z * s, off); };
    const Vec4f planes[5] = {plane(n, -1.0f, Ext(box, i0)), plane(A[i1], 1.0f, Ext(box, i1)),
                             plane(A[i1], -1.0f, Ext(box, i1)), plane(A[i2], 1.0f, Ext(box, i2)),
                             plane(A[i2], -1.0f, Ext(box, i2))};
    if (!ClipAll(pool, list, count, nextFree, planes, 5)) return 0;
    col->Normal = n;
    for (s32 j = 0; j < count; ++j) {
        const Vec4f& p = pool[list[j]];
        col->Depths[j] = Max(Ext(box, i0) - n * p, 0.0f);
        col->Contacts[j] = Vec4f(p.x + c.x, p.y + c.y, p.z + c.z, 0.0f);
    }
    return count;
}

s32 FastBoxVsTriangle(FastBoxVsTriCol* col) {
    const CollisionFastTriangle_Z& tri = *col->Triangle;
    if (!FiniteInputs(*col->Box, tri)) return 0;
    // A triangle without a normal has no plane to push the box out of.
    if (tri.Degenerate || !(tri.NLen > 0)) return 0;
    CldBestAxis best;
    if (col->TestOnly) return TestAxes<false>(*col->Box, tri, best);
    if (!_cldTestSeparatingAxes(col, best)) return 0;
    if (best.Axis == 0) return 0;
    return _cldClipping(col, best);
}
