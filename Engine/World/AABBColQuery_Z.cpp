// AABBCol_Z: the node tests and the three traversals of the mesh queries.
#include "Engine/Scene/Material_Z.h"
#include "Engine/World/AABBCol_Z.h"
#include "Engine/World/Collision_Z.h"

namespace {

// The slab test over [0, length] of the box [lo, hi] (inclusive bounds).
bool SlabTest(const Vec3f& o, const Vec3f& d, float length, const Vec3f& lo, const Vec3f& hi) {
    // The interval of distances at which the line is inside the box starts unbounded, and each
    // axis narrows it. With origin 0 and direction 1 on an axis, bounds 2 and 5 give the interval
    // 2 to 5; a length of 1 then misses because 2 is greater than 1.
    float tNear = -3.0e38f, tFar = 3.0e38f;
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z};
    const float la[3] = {lo.x, lo.y, lo.z}, ha[3] = {hi.x, hi.y, hi.z};
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to these planes has no crossing distance, and dividing would give
        // infinity or NaN. It can pass only if its origin already lies between them.
        if (da[k] == 0.0f) {
            if (oa[k] < la[k] || oa[k] > ha[k]) return false;
            continue;
        }
        const float t1 = (la[k] - oa[k]) / da[k];
        const float t2 = (ha[k] - oa[k]) / da[k];
        // A negative direction meets the high plane first, so the two distances are put in order.
        const float tMin = t1 < t2 ? t1 : t2, tMax = t1 < t2 ? t2 : t1;
        if (tMin > tNear) tNear = tMin;
        if (tMax < tFar) tFar = tMax;
        // The three rejections are an empty interval, a box wholly behind the origin and a box
        // beyond the end. A negative near distance alone is accepted, since the origin may be
        // inside the box.
        if (tNear > tFar || tFar < 0.0f || tNear > length) return false;
    }
    return true;
}

// Squared distance from a coordinate to a range, zero inside it: 7 against 1 to 5 gives 4. The
// sphere test sums the three axes and compares with the squared radius, which needs no square
// root.
float AxisGap(float c, float lo, float hi) {
    if (c < lo) return (c - lo) * (c - lo);
    if (c > hi) return (c - hi) * (c - hi);
    return 0.0f;
}

// The face loop's cache of the last material looked at, for one query.
struct MaterialCache {
    u32 index = 65535;
    u32 flags = 0;
    // Runs of faces sharing a material resolve its handle once. The cache lives for one walk, so a
    // later query sees changed flags.
    u32 Flags(const ColMaterialArray_Z& materials, u32 material) {
        if (material != index) {
            index = material;
            flags = 0;
            // A material past the list or whose handle no longer resolves has flag word 0.
            if (int(material) < materials.GetSize()) {
                const Material_Z* m = materials[static_cast<int>(material)];
                if (m) flags = m->CollisionFlags;
            }
        }
        return flags;
    }
};

}  // namespace

bool AABBNode_Z::Vs(const Segment_Z& seg) const { return SlabTest(seg.Origin, seg.Direction, seg.Length, Min, Max); }

bool AABBNode_Z::Vs(const Capsule_Z& sweep) const {
    // The centre of a sphere touching the box lies within one radius of it, so this margin misses
    // no contact. It also lets in some boxes the sphere never touches; the triangle tests settle
    // those.
    const float g = 1.41422f * sweep.Radius;
    const Vec3f grow(g, g, g);
    return SlabTest(sweep.Origin, sweep.Direction, sweep.Length, Min - grow, Max + grow);
}

bool AABBNode_Z::Vs(const Sphere_Z& sphere) const {
    const Vec3f& c = sphere.Center;
    const float d2 = AxisGap(c.x, Min.x, Max.x) + AxisGap(c.y, Min.y, Max.y) + AxisGap(c.z, Min.z, Max.z);
    return d2 <= sphere.Radius * sphere.Radius;
}

// Shared depth-first traversal; the callback supplies the triangle test and records the result. A
// hit neither stops the walk nor shortens the shape, so choosing between several hits is left to
// the callback.
template <class Shape, class Hit>
s32 AABBCol_Z::Walk(const Shape& shape, const ColVertexArray_Z& vertices, const ColMaterialArray_Z& materials,
                    u64 include, u64 exclude, Hit&& hit) const {
    const int nodeCount = m_Nodes.GetSize();
    const int vertexCount = vertices.GetSize();
    if (nodeCount == 0 || vertexCount == 0) return 0;
    const AABBNode_Z* nodes = m_Nodes.GetArrayPtr();
    const FaceCol_Z* faces = m_Faces.GetArrayPtr();
    const int faceCount = m_Faces.GetSize();
    const Vec3f_S16_Z* v = vertices.GetArrayPtr();
    // Material flag words are 32 bits wide, so the upper halves of both masks have no effect.
    const u32 inc = static_cast<u32>(include), exc = static_cast<u32>(exclude);
    MaterialCache cache;
    s32 any = 0;
    u32 stack[StackSize];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const AABBNode_Z& n = nodes[stack[--top]];
        if (!n.Vs(shape)) continue;
        if (n.IsLeaf() != 0) {  // an inner node: the second link is popped first
            // The loader checked the links; the bounds here keep a damaged tree from overrunning.
            if (top + 2 > StackSize || n.FirstLink > u32(nodeCount) || n.SecondLink - 1 >= u32(nodeCount)) continue;
            // Links are node index plus one, so link 1 is node 0. In the check above, a zero
            // second link wraps to the largest u32 and is rejected as out of range.
            stack[top++] = n.FirstLink - 1;
            stack[top++] = n.SecondLink - 1;
            continue;
        }
        const int end = int(n.FirstFace) + n.FaceNb;
        for (int i = n.FirstFace; i < end && i < faceCount; ++i) {
            const FaceCol_Z& f = faces[i];
            const u32 flags = cache.Flags(materials, f.Material);
            // One shared include bit is enough, and one shared exclude bit overrules it: flags 5
            // with include 4 and exclude 1 are skipped. A flag word of 0, or an include mask of 0,
            // lets nothing through.
            if ((flags & inc) == 0 || (flags & exc) != 0) continue;
            // The vertex array comes from the caller with each query, so the corners are checked
            // against its present size.
            if (f.Corner[0] >= vertexCount || f.Corner[1] >= vertexCount || f.Corner[2] >= vertexCount) continue;
            if (hit(v[f.Corner[0]], v[f.Corner[1]], v[f.Corner[2]], flags, i)) any = 1;
        }
    }
    return any;
}

s32 AABBCol_Z::Intersect(const Segment_Z& seg, const ColVertexArray_Z& vertices, CollisionReport_Z& report,
                         const ColMaterialArray_Z& materials, u64 include, u64 exclude) const {
    return Walk(seg, vertices, materials, include, exclude,
                [&](const Vec3f_S16_Z& a, const Vec3f_S16_Z& b, const Vec3f_S16_Z& c, u32 flags, int face) {
                    // Flags and index are written only after the test accepts the face, so a miss
                    // leaves those of the earlier hit in place.
                    if (!SegmentVsTri(seg, a, b, c, report)) return false;
                    report.Flags = flags;
                    report.Index = face;
                    return true;
                });
}

s32 AABBCol_Z::Intersect(const Capsule_Z& sweep, const ColVertexArray_Z& vertices, CollisionReport_Z& report,
                         const ColMaterialArray_Z& materials, u64 include, u64 exclude) const {
    return Walk(sweep, vertices, materials, include, exclude,
                [&](const Vec3f_S16_Z& a, const Vec3f_S16_Z& b, const Vec3f_S16_Z& c, u32 flags, int face) {
                    if (!MovingSphereVsTri(sweep, a, b, c, report)) return false;
                    report.Flags = flags;
                    report.Index = face;
                    return true;
                });
}

void AABBCol_Z::Intersects(const Sphere_Z& sphere, const ColVertexArray_Z& vertices, ColSphereResultArray_Z& contacts,
                           const ColMaterialArray_Z& materials, u64 include, u64 exclude) const {
    // The walk's result is dropped because the contacts array is the output. The flags go into the
    // triangle test, since there is no single report to fill in afterwards.
    Walk(sphere, vertices, materials, include, exclude,
         [&](const Vec3f_S16_Z& a, const Vec3f_S16_Z& b, const Vec3f_S16_Z& c, u32 flags, int) {
             return SphereVsTri(sphere, a, b, c, contacts, u64(flags)) != 0;
         });
}
