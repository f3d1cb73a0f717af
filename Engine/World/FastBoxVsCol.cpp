// The box-box contact generator (after the box-box method published with the Open Dynamics
// Engine): separating axes, then one edge-edge contact or the incident face clipped against the
// reference face.
#include "Engine/World/FastBoxVsCol.h"

#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Scalar_Z.h"

// Finds where two oriented boxes touch by looking for the axis along which they overlap least. An
// axis with a gap ends the search with 0 contacts; otherwise the winning axis decides the path. A
// crossing of two edges gives one contact, while a face axis projects the other box's most opposed
// face into the plane of that face, clips it there as a 2D polygon and lifts the surviving points
// back to 3D. The caller's record carries both input and output, and its outputs are written only
// once a contact is certain.
s32 intersectRectQuad(const float h[2], const float p[8], float ret[16]) {
    float buffer[16];
    int nq = 4, nr = 0;
    const float* q = p;
    float* r = ret;
    // Four passes, one for each side of the rectangle. Each clips the previous pass's polygon, so
    // input and output swap between ret and buffer.
    for (int dir = 0; dir <= 1; ++dir) {
        for (float sign = -1.0f; sign <= 1.0f; sign += 2.0f) {
            const float* pq = q;
            float* pr = r;
            nr = 0;
            for (int i = nq; i > 0; --i) {
                // The test is strict, so a vertex exactly on the side is dropped and the crossing
                // below puts it back. With h = 1, a square with corners at ±1 loses its two
                // corners at x = -1 and regains both.
                if (sign * pq[dir] < h[dir]) {
                    pr[0] = pq[0];
                    pr[1] = pq[1];
                    pr += 2;
                    // Eight points fill the 16 floats of either array, so clipping stops here
                    // before a ninth could be written.
                    if (++nr & 8) {
                        q = r;
                        goto done;
                    }
                }
                const float* nextq = i > 1 ? pq + 2 : q;
                if ((sign * pq[dir] < h[dir]) != (sign * nextq[dir] < h[dir])) {
                    // One end is inside and the other is not, so the divisor cannot be zero. For h
                    // = 1, the edge (0,0) to (2,4) crosses at y = 0 + 4 / 2 * 1 = 2.
                    pr[1 - dir] = pq[1 - dir] + (nextq[1 - dir] - pq[1 - dir]) / (nextq[dir] - pq[dir]) *
                                                    (sign * h[dir] - pq[dir]);
                    pr[dir] = sign * h[dir];
                    pr += 2;
                    if (++nr & 8) {
                        q = r;
                        goto done;
                    }
                }
                pq += 2;
            }
            q = r;
            r = (q == ret) ? buffer : ret;
            nq = nr;
        }
    }
done:
    // The result may have ended up in the local buffer; after four full passes it has.
    if (q != ret)
        for (int i = 0; i < nr * 2; ++i) ret[i] = q[i];
    return nr;
}

// Aims at m evenly spaced directions around the centroid, the first through i0, and takes the
// nearest unused point for each. The points must be in order around the polygon, because the
// centroid sum walks its edges. A refused call leaves out untouched.
void cullPoints(s32 n, const float p[], s32 m, s32 i0, s32 out[]) {
    // Box faces clip to at most 8 points; anything else is refused.
    if (m < 1 || m > n || n > 8 || i0 < 0 || i0 >= n) return;
    float cx, cy;
    if (n == 1) {
        cx = p[0];
        cy = p[1];
    } else if (n == 2) {
        cx = 0.5f * (p[0] + p[2]);
        cy = 0.5f * (p[1] + p[3]);
    } else {
        // Area-weighted centroid; a holds twice the signed area, so the sign cancels and either
        // winding works. The square (0,0), (2,0), (2,2), (0,2) gives area = 8, sx = 24 and cx = 24
        // / 24 = 1.
        float a = 0, sx = 0, sy = 0;
        for (s32 i = 0; i < n - 1; ++i) {
            const float q = p[i * 2] * p[i * 2 + 3] - p[i * 2 + 2] * p[i * 2 + 1];
            a += q;
            sx += q * (p[i * 2] + p[i * 2 + 2]);
            sy += q * (p[i * 2 + 1] + p[i * 2 + 3]);
        }
        // The closing edge, from the last point back to the first, which the loop leaves out.
        const float q = p[n * 2 - 2] * p[1] - p[0] * p[n * 2 - 1];
        const float area = a + q;
        if (std::fabs(area) > 1e-12f) {
            const float f = 1.0f / (3.0f * area);
            cx = f * (sx + q * (p[n * 2 - 2] + p[0]));
            cy = f * (sy + q * (p[n * 2 - 1] + p[1]));
        } else {
            // Collinear points have no area: their mean stands for the centroid.
            cx = cy = 0;
            for (s32 i = 0; i < n; ++i) cx += p[i * 2], cy += p[i * 2 + 1];
            cx /= static_cast<float>(n);
            cy /= static_cast<float>(n);
        }
    }
    float angle[8];
    bool avail[8];
    const s32 count = n;
    for (s32 i = 0; i < count; ++i) {
        angle[i] = O_Atan2(p[i * 2 + 1] - cy, p[i * 2] - cx);
        avail[i] = true;
    }
    avail[i0] = false;
    out[0] = i0;
    const float pi = 3.14159265f;
    for (s32 j = 1; j < m; ++j) {
        float a = static_cast<float>(j) * (2.0f * pi / static_cast<float>(m)) + angle[i0];
        // One subtraction is enough, since j < m keeps the step below a full turn. From 3.0 with m
        // = 4, the first target 4.57 becomes -1.71.
        if (a > pi) a -= 2.0f * pi;
        float best = 1e9f;
        s32 pick = i0;
        for (s32 i = 0; i < count; ++i) {
            if (!avail[i]) continue;
            float diff = std::fabs(angle[i] - a);
            // Takes the shorter way round: 3.0 and -3.0 differ by 0.28, not 6.0.
            if (diff > pi) diff = 2.0f * pi - diff;
            if (diff < best) best = diff, pick = i;
        }
        // Keeps the chosen indices distinct; m <= n leaves a free point for every target.
        avail[pick] = false;
        out[j] = pick;
    }
}

namespace {
struct V3d {
    float x, y, z;
};
inline float Dot(const V3d& a, const V3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3d Add(const V3d& a, const V3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3d Sub(const V3d& a, const V3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3d Mul(const V3d& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3d Row(const Mat4x4& m, int i) { return {m.m[i][0], m.m[i][1], m.m[i][2]}; }
// NaN has to be caught before the axis tests: it makes every comparison false, so no axis would
// ever report a gap.
bool FiniteBox(const FastBox_Z& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!std::isfinite(b.Axes.m[i][j])) return false;
    return std::isfinite(b.Center.x) && std::isfinite(b.Center.y) && std::isfinite(b.Center.z) &&
           std::isfinite(b.Extents.x) && std::isfinite(b.Extents.y) && std::isfinite(b.Extents.z);
}
}  // namespace

s32 FastBoxVsFastBox3(FastBoxVsCol* col) {
    const FastBox_Z& b1 = *col->Box1;
    const FastBox_Z& b2 = *col->Box2;
    if (!FiniteBox(b1) || !FiniteBox(b2)) return 0;
    const V3d p1{b1.Center.x, b1.Center.y, b1.Center.z}, p2{b2.Center.x, b2.Center.y, b2.Center.z};
    // The rows are used as unit, mutually perpendicular axes. Face separations are never divided
    // by a length, and the edge radii below depend on it too.
    const V3d u[3] = {Row(b1.Axes, 0), Row(b1.Axes, 1), Row(b1.Axes, 2)};
    const V3d v[3] = {Row(b2.Axes, 0), Row(b2.Axes, 1), Row(b2.Axes, 2)};
    const float A[3] = {b1.Extents.x, b1.Extents.y, b1.Extents.z};
    const float B[3] = {b2.Extents.x, b2.Extents.y, b2.Extents.z};
    const V3d d = Sub(p2, p1);
    float pp[3], R[3][3], Q[3][3];
    // The centre offset and box 2's axes in box-1 coordinates. Q holds the absolute cosines that
    // turn half sizes into projected radii.
    for (int i = 0; i < 3; ++i) {
        pp[i] = Dot(u[i], d);
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Dot(u[i], v[j]);
            Q[i][j] = std::fabs(R[i][j]);
        }
    }
    // The best axis of this call: its separation, its normal (box-1 coordinates for the edge
    // axes, world for the face axes), whether it points from box 2 to box 1, its code.
    float s = -1e14f;
    // 1 to 3 are the faces of box 1, 4 to 6 those of box 2, 7 to 15 the edge pairs; 0 means no
    // axis was chosen.
    int code = 0;
    bool invert = false;
    V3d normal{0, 0, 0};
    bool normalLocal = false;
    for (int i = 0; i < 3; ++i) {
        const float e1 = pp[i], e2 = A[i] + B[0] * Q[i][0] + B[1] * Q[i][1] + B[2] * Q[i][2];
        // Centre distance minus both radii: negative is overlap, 0 is touching. Aligned cubes of
        // half size 1 with centres 1.5 apart give 1.5 - 2 = -0.5. The largest value is the
        // shallowest overlap, and a tie keeps the earlier axis.
        const float s2 = std::fabs(e1) - e2;
        if (s2 > 0) return 0;
        if (s2 > s) s = s2, normal = u[i], normalLocal = false, invert = e1 < 0, code = 1 + i;
    }
    for (int j = 0; j < 3; ++j) {
        const float e1 = Dot(v[j], d), e2 = A[0] * Q[0][j] + A[1] * Q[1][j] + A[2] * Q[2][j] + B[j];
        const float s2 = std::fabs(e1) - e2;
        if (s2 > 0) return 0;
        if (s2 > s) s = s2, normal = v[j], normalLocal = false, invert = e1 < 0, code = 4 + j;
    }
    for (int i = 0; i < 3; ++i) {
        const int a = i == 0 ? 1 : 0, b = i == 2 ? 1 : 2;
        for (int j = 0; j < 3; ++j) {
            const int k = j == 0 ? 1 : 0, m = j == 2 ? 1 : 2;
            // The axis e_i x (R_0j, R_1j, R_2j) in box-1 coordinates.
            const V3d ei{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f};
            const V3d cc{R[0][j], R[1][j], R[2][j]};
            const V3d nn{ei.y * cc.z - ei.z * cc.y, ei.z * cc.x - ei.x * cc.z, ei.x * cc.y - ei.y * cc.x};
            const float e1 = pp[0] * nn.x + pp[1] * nn.y + pp[2] * nn.z;
            // Each box's own edge direction is perpendicular to the cross product and adds
            // nothing, so two half sizes per box remain. Their projections reduce to entries of Q
            // because the axes are perpendicular.
            const float e2 = A[a] * Q[b][j] + A[b] * Q[a][j] + B[k] * Q[i][m] + B[m] * Q[i][k];
            float s2 = std::fabs(e1) - e2;
            if (s2 > 0) return 0;
            const float l = Sqrt(Dot(nn, nn));
            // Parallel edges give a zero cross product and no direction to normalise. The gap test
            // above needs no unit axis, as scaling does not change the sign.
            if (l > 0) {
                s2 /= l;
                // Faces are strongly preferred: an edge axis must be over ten times shallower than
                // the best so far. Against s = -0.5, a separation of -0.04 wins (-0.4 > -0.5) and
                // -0.06 does not.
                if (10.0f * s2 > s) {
                    s = s2;
                    normal = Mul(nn, 1.0f / l);
                    normalLocal = true;
                    invert = e1 < 0;
                    code = 7 + 3 * i + j;
                }
            }
        }
    }
    if (code == 0) return 0;
    if (col->TestOnly) return 1;
    V3d N = normalLocal ? Add(Add(Mul(u[0], normal.x), Mul(u[1], normal.y)), Mul(u[2], normal.z)) : normal;
    // From here N points from box 1 toward box 2, whichever axis won.
    if (invert) N = Mul(N, -1.0f);
    const float depth = -s;

    if (code >= 7) {
        // Moves pa to the corner of box 1 farthest along N and pb to the corner of box 2 farthest
        // against it. Each lies on its box's touching edge, so the lines below can start there.
        V3d pa = p1, pb = p2;
        for (int k = 0; k < 3; ++k) {
            pa = Add(pa, Mul(u[k], (Dot(N, u[k]) > 0 ? 1.0f : -1.0f) * A[k]));
            pb = Add(pb, Mul(v[k], (Dot(N, v[k]) > 0 ? -1.0f : 1.0f) * B[k]));
        }
        // Undoes code = 7 + 3 * i + j: 12 gives i = 5 / 3 = 1 and j = 5 % 3 = 2.
        const V3d ua = u[(code - 7) / 3], ub = v[(code - 7) % 3];
        const V3d r = Sub(pb, pa);
        const float c = Dot(ua, ub), q1 = Dot(ua, r), q2 = -Dot(ub, r);
        // Squared sine of the angle between the edges. When it is nearly zero the closest points
        // are ill-defined, and the two corners are used as they are.
        const float dd = 1 - c * c;
        float alpha = 0, beta = 0;
        if (!(dd <= 0.0001f)) {
            alpha = (q1 + c * q2) / dd;
            beta = (c * q1 + q2) / dd;
        }
        const V3d mid = Mul(Add(Add(pa, Mul(ua, alpha)), Add(pb, Mul(ub, beta))), 0.5f);
        const V3d at = Add(mid, Mul(N, depth * 0.5f));
        col->Normal = Vec4f(N.x, N.y, N.z, 0.0f);
        col->Contacts[0] = Vec4f(at.x, at.y, at.z, 0.0f);
        col->Depths[0] = depth;
        return 1;
    }

    // Face against something: reference box a, incident box b.
    const bool first = code <= 3;
    const V3d pa = first ? p1 : p2, pb = first ? p2 : p1;
    const V3d* ra = first ? u : v;
    const V3d* rb = first ? v : u;
    const float* Sa = first ? A : B;
    const float* Sb = first ? B : A;
    // Points out of the reference box toward the incident one, so it flips when box 2 is the
    // reference.
    const V3d nf = first ? N : Mul(N, -1.0f);
    float nr[3], anr[3];
    // The normal in the incident box's axes; the largest component picks the axis of the face most
    // opposed to it.
    for (int k = 0; k < 3; ++k) nr[k] = Dot(rb[k], nf), anr[k] = std::fabs(nr[k]);
    int lanr, j1, j2;
    if (anr[1] > anr[0]) {
        if (anr[1] > anr[2]) lanr = 1, j1 = 0, j2 = 2;
        else lanr = 2, j1 = 0, j2 = 1;
    } else {
        if (anr[0] > anr[2]) lanr = 0, j1 = 1, j2 = 2;
        else lanr = 2, j1 = 0, j2 = 1;
    }
    V3d center = Sub(pb, pa);
    // The centre of the incident face, relative to the reference box's centre. The side is the one
    // whose outward direction runs against nf.
    center = nr[lanr] < 0 ? Add(center, Mul(rb[lanr], Sb[lanr])) : Sub(center, Mul(rb[lanr], Sb[lanr]));
    const int codeN = first ? code - 1 : code - 4;
    const int code1 = codeN == 0 ? 1 : 0, code2 = codeN == 2 ? 1 : 2;
    const float c1 = Dot(center, ra[code1]), c2 = Dot(center, ra[code2]);
    float m11 = Dot(ra[code1], rb[j1]), m12 = Dot(ra[code1], rb[j2]);
    float m21 = Dot(ra[code2], rb[j1]), m22 = Dot(ra[code2], rb[j2]);
    {
        const float k1 = m11 * Sb[j1], k2 = m21 * Sb[j1], k3 = m12 * Sb[j2], k4 = m22 * Sb[j2];
        // The projected corners go round the outline, not across it, as the clipper treats
        // neighbours as edges.
        const float quad[8] = {c1 - k1 - k3, c2 - k2 - k4, c1 - k1 + k3, c2 - k2 + k4,
                               c1 + k1 + k3, c2 + k2 + k4, c1 + k1 - k3, c2 + k2 - k4};
        const float rect[2] = {Sa[code1], Sa[code2]};
        float ret[16];
        const s32 n = intersectRectQuad(rect, quad, ret);
        if (n < 1) return 0;
        const float det = m11 * m22 - m12 * m21;
        // A degenerate incident face (edge-on to the reference face) maps back to no point.
        if (!(std::fabs(det) > 0.0f)) return 0;
        const float g = 1.0f / det;
        m11 *= g, m12 *= g, m21 *= g, m22 *= g;
        V3d point[8];
        float dep[8], kept2d[16];
        s32 cnum = 0;
        for (s32 j = 0; j < n; ++j) {
            const float x = ret[j * 2] - c1, y = ret[j * 2 + 1] - c2;
            // Applies the inverse of the 2x2 projection to recover the clipped point's coordinates
            // along the incident face's two axes, and from them its 3D position.
            const float kk1 = m22 * x - m12 * y, kk2 = -m21 * x + m11 * y;
            const V3d pt = Add(center, Add(Mul(rb[j1], kk1), Mul(rb[j2], kk2)));
            // Depth below the reference face, separate for each point. With a half size of 1, a
            // point at height 0.75 is 0.25 deep, while one at 1.25 gives -0.25 and is dropped.
            const float dp = Sa[codeN] - Dot(nf, pt);
            if (dp >= 0) {
                point[cnum] = pt;
                dep[cnum] = dp;
                kept2d[cnum * 2] = ret[j * 2];
                kept2d[cnum * 2 + 1] = ret[j * 2 + 1];
                ++cnum;
            }
        }
        if (cnum < 1) return 0;
        const s32 maxc = cnum < 20 ? cnum : 20;
        col->Normal = Vec4f(N.x, N.y, N.z, 0.0f);
        s32 idx[8];
        for (s32 j = 0; j < cnum; ++j) idx[j] = j;
        if (cnum > maxc) {
            s32 deepest = 0;
            for (s32 j = 1; j < cnum; ++j)
                if (dep[j] > dep[deepest]) deepest = j;
            cullPoints(cnum, kept2d, maxc, deepest, idx);
        }
        for (s32 j = 0; j < maxc; ++j) {
            const s32 i = idx[j];
            // The points are relative to the reference box's centre, so pa brings them back to
            // world space.
            const V3d at = Add(Add(point[i], pa), Mul(N, dep[i] * 0.5f));
            col->Contacts[j] = Vec4f(at.x, at.y, at.z, 0.0f);
            col->Depths[j] = dep[i];
        }
        return maxc;
    }
}

s32 FastBoxVsFastBox(FastBoxVsCol* col) { return FastBoxVsFastBox3(col); }
