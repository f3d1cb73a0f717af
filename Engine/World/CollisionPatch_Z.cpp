// Tests against one tessellated patch block (see PatchBlockSize in Collision_Z.h for its layout)
// and against the wall rising above a cubic curve.
#include "Engine/World/CollisionMath_Z.h"
#include "Engine/World/Collision_Z.h"

using namespace ColDetail;

namespace {

// Where the parts of a block with n cells a side lie.
struct PatchLayout {
    Vec4f* block;
    s32 n;
    const Vec4f& Point(s32 i, s32 j) const { return block[i * (n + 1) + j]; }
    Vec4f& Point(s32 i, s32 j) { return block[i * (n + 1) + j]; }
    const Vec4f* Cell(s32 i, s32 j) const { return block + (n + 1) * (n + 1) + 3 * (i * n + j); }
    const Vec4f* Edges() const { return block + (n + 1) * (n + 1) + 3 * n * n; }
};

// A block too small for n cells a side, or no block: nothing to test.
bool Usable(const Vec4f* block, long n, u32 count) {
    return block && n > 0 && n <= 1024 && PatchBlockSize(static_cast<s32>(n)) <= count;
}

// The triangle of a stored cell plane: plane 0 (V(i, j), V(i+1, j), V(i+1, j+1)), plane 1
// (V(i, j), V(i+1, j+1), V(i, j+1)).
void PlaneTriangle(const PatchLayout& p, s32 i, s32 j, s32 k, Vec3f* tri) {
    tri[0] = V3(p.Point(i, j));
    tri[1] = V3(k == 0 ? p.Point(i + 1, j) : p.Point(i + 1, j + 1));
    tri[2] = V3(k == 0 ? p.Point(i + 1, j + 1) : p.Point(i, j + 1));
}

// The first edge (corner order) that P lies outside of, with tolerance tol; -1 when P is inside.
s32 FirstEdgeOutside(const Vec3f* tri, const Vec3f& P, const Vec3f& m, float tol) {
    for (s32 e = 0; e < 3; ++e) {
        const Vec3f& A = tri[e];
        const Vec3f& B = tri[(e + 1) % 3];
        if (!(((A - P) ^ (B - P)) * m >= tol)) return e;
    }
    return -1;
}

void AppendContact(ColSphereResultArray_Z& contacts, const Vec3f& pos, float dist, const Vec3f& normal, u64 flags) {
    ColSphereResult_Z& c = contacts[contacts.Add()];
    c.Pos = pos;
    c.Dist = dist;
    c.Normal = normal;
    c.Flags = flags;
}

void RecordPlane(CollisionReport_Z& report, const Vec3f& pos, const Vec4f& plane, float dist) {
    report.Pos = Vec4f(pos.x, pos.y, pos.z, 1.0f);
    report.Normal = plane;
    report.Dist = dist;
}

}  // namespace

s32 LineVsPatch(const Segment_Z& seg, Vec4f* block, CollisionReport_Z& report, long n, u32 count) {
    if (!Usable(block, n, count)) return 0;
    const PatchLayout p{block, static_cast<s32>(n)};
    s32 hit = 0;
    for (s32 i = 0; i < p.n; ++i) {
        for (s32 j = 0; j < p.n; ++j) {
            const Vec4f* cell = p.Cell(i, j);
            for (s32 k = 0; k < 2; ++k) {
                const Vec4f& plane = cell[1 + k];
                if (plane.w == 0.0f) continue;
                const Vec3f m = V3(plane);
                const float s = (seg.Origin - V3(p.Point(i, j))) * m;
                if (!(s > 0.0f)) continue;
                // Parallel: the parameter is not finite and fails the range test.
                const float t = -s / (seg.Direction * m);
                if (!(t >= 0.0f && t <= seg.Length && t < report.Dist)) continue;
                const Vec3f P = seg.Origin + seg.Direction * t;
                Vec3f tri[3];
                PlaneTriangle(p, i, j, k, tri);
                if (FirstEdgeOutside(tri, P, m, 0.0f) >= 0) continue;
                RecordPlane(report, P, plane, t);
                hit = 1;
            }
        }
    }
    return hit;
}

void SphereVsPatch(const Sphere_Z& sphere, Vec4f* block, ColSphereResultArray_Z& contacts, long n, u64 flags,
                   u32 count) {
    if (!Usable(block, n, count)) return;
    const PatchLayout p{block, static_cast<s32>(n)};
    const Vec3f& c = sphere.Center;
    const float r = sphere.Radius;
    for (s32 i = 0; i < p.n; ++i) {
        for (s32 j = 0; j < p.n; ++j) {
            const Vec4f* cell = p.Cell(i, j);
            const float reach = cell[0].w + r;
            if (!((c - V3(cell[0])).GetNorm2() < reach * reach)) continue;
            for (s32 k = 0; k < 2; ++k) {
                const Vec4f& plane = cell[1 + k];
                if (plane.w == 0.0f) continue;
                const Vec3f m = V3(plane);
                // Both sides of the plane count.
                const float s = (c - V3(p.Point(i, j))) * m;
                if (!(s <= r && s >= -r)) continue;
                const Vec3f P = c - m * s;
                Vec3f tri[3];
                PlaneTriangle(p, i, j, k, tri);
                const s32 e = FirstEdgeOutside(tri, P, m, 0.0f);
                if (e < 0) {
                    AppendContact(contacts, P, s, m, flags);
                    continue;
                }
                // Edges count only in front of the plane.
                if (s < 0.0f) continue;
                const Vec3f& A = tri[e];
                const Vec3f AB = tri[(e + 1) % 3] - A;
                const float ab2 = AB.GetNorm2();
                float t = ab2 > 0.0f ? ((c - A) * AB) / ab2 : 0.0f;
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                const Vec3f Q = A + AB * t;
                const float d2 = (c - Q).GetNorm2();
                if (!(d2 <= r * r)) continue;
                AppendContact(contacts, Q, s == 0.0f ? 0.0f : Sqrt(d2), m, flags);
            }
        }
    }
}

s32 MovingSphereVsPatch(const Capsule_Z& sweep, Vec4f* block, CollisionReport_Z& report, long n, u32 count) {
    if (!Usable(block, n, count)) return 0;
    PatchLayout p{block, static_cast<s32>(n)};
    // 1. Marks: the corners of every cell whose sphere the sweep reaches; a later cell overwrites.
    for (s32 i = 0; i < p.n; ++i) {
        for (s32 j = 0; j < p.n; ++j) {
            const Vec4f& bound = p.Cell(i, j)[0];
            const float mark = SphereVsCapsule(Sphere_Z(V3(bound), bound.w), sweep) ? 1.0f : 0.0f;
            p.Point(i, j).w = mark;
            p.Point(i, j + 1).w = mark;
            p.Point(i + 1, j).w = mark;
            p.Point(i + 1, j + 1).w = mark;
        }
    }
    s32 hit = 0;
    // 2. Points.
    const s32 points = (p.n + 1) * (p.n + 1);
    for (s32 v = 0; v < points; ++v)
        if (block[v].w == 1.0f) hit |= MovingSphereVsVertex(sweep, block[v], report);
    // 3. Edges, in their stored order.
    const Vec4f* edge = p.Edges();
    for (s32 j = 0; j < p.n; ++j, ++edge)
        if (p.Point(0, j).w == 1.0f) hit |= MovingSphereVsDirEdge(sweep, p.Point(0, j), *edge, report);
    for (s32 i = 0; i < p.n; ++i) {
        if (p.Point(i, 0).w == 1.0f) hit |= MovingSphereVsDirEdge(sweep, p.Point(i, 0), *edge, report);
        ++edge;
        for (s32 j = 0; j < p.n; ++j, edge += 3) {
            if (p.Point(i, j).w != 1.0f) continue;
            hit |= MovingSphereVsDirEdge(sweep, p.Point(i, j + 1), edge[0], report);
            hit |= MovingSphereVsDirEdge(sweep, p.Point(i + 1, j), edge[1], report);
            hit |= MovingSphereVsDirEdge(sweep, p.Point(i, j + 1), edge[2], report);
        }
    }
    // 4. Faces, split along the diagonal from V(i, j+1) to V(i+1, j).
    const Vec3f& O = sweep.Origin;
    const Vec3f& d = sweep.Direction;
    for (s32 i = 0; i < p.n; ++i) {
        for (s32 j = 0; j < p.n; ++j) {
            if (p.Point(i, j).w != 1.0f) continue;
            const Vec4f* cell = p.Cell(i, j);
            for (s32 k = 0; k < 2; ++k) {
                const Vec4f& plane = cell[1 + k];
                if (plane.w == 0.0f) continue;
                const Vec3f m = V3(plane);
                const float dm = d * m;
                if (!(dm < 0.0f)) continue;
                const Vec3f A = V3(k == 0 ? p.Point(i, j) : p.Point(i, j + 1));
                const float s = (O - A) * m;
                if (!(s > 0.0f)) continue;
                float t = 0.0f;
                Vec3f X = O;
                if (!(s <= sweep.Radius)) {
                    t = (sweep.Radius - s) / dm;
                    if (!(t <= report.Dist && t >= 0.0f && t <= sweep.Length)) continue;
                    X = O + d * t;
                }
                const Vec3f tri[3] = {
                    k == 0 ? V3(p.Point(i, j)) : V3(p.Point(i, j + 1)),
                    V3(p.Point(i + 1, j)),
                    k == 0 ? V3(p.Point(i, j + 1)) : V3(p.Point(i + 1, j + 1)),
                };
                if (FirstEdgeOutside(tri, X, m, -0.0001f) >= 0) continue;
                if (!(t < report.Dist)) continue;
                RecordPlane(report, X, plane, t);
                hit = 1;
            }
        }
    }
    return hit;
}

s32 LineVsSplineCollide(const Segment_Z& seg, const Vec3f& p0, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3,
                        CollisionReport_Z& report, float step) {
    // A step that does not advance would never end the walk.
    if (!(step > 0.0f)) return 0;
    const Vec3f a = p3 - p0 + (p1 - p2) * 3.0f;
    const Vec3f b = p0 * 3.0f - p1 * 6.0f + p2 * 3.0f;
    const Vec3f c = (p1 - p0) * 3.0f;
    Vec4f prev(p0.x, p0.y, p0.z, 1.0f);
    s32 hit = 0;
    for (float t = step; t <= 1.0f;) {
        const Vec3f q = ((a * t + b) * t + c) * t + p0;
        const Vec4f cur(q.x, q.y, q.z, 1.0f);
        hit |= SegmentVsInfinySeg(seg, prev, cur, report);
        prev = cur;
        const float next = t + step;
        if (!(next > t)) break;  // a step lost in t's precision
        t = next;
    }
    return hit;
}
