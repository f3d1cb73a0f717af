// Every float of every input of the report-filling primitive tests, replaced in turn by NaN, +inf
// and -inf, from starts that hit, start overlapping and miss: NaN answers 0 with the report
// untouched byte for byte, and no answer ever leaves a NaN in the report.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/MathTables.h"

using namespace ColRef;

namespace {
// Hits of the unpoisoned inputs by test name, summed over the starts. The last loop of the test
// reads it to prove that no primitive was checked from misses alone, where an untouched report
// would say little.
std::map<std::string, int> gBaseHits;

// The fourth float of a corner given as Vec4f is not read (the inputs' w are listed in `unread`).
void Check(const char* what, std::vector<float> base, const std::function<s32(const float*, CollisionReport_Z&)>& call,
           std::initializer_list<size_t> unread = {}) {
    const float bads[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    {
        CollisionReport_Z rep = Poisoned(1e10f);
        if (call(base.data(), rep)) ++gBaseHits[what];
        else gBaseHits[what] += 0;
    }
    for (size_t i = 0; i < base.size(); ++i)
        for (float bad : bads) {
            // A NaN in a float that is not read would not turn the answer into 0, so those
            // positions are left out.
            if (std::find(unread.begin(), unread.end(), i) != unread.end()) continue;
            // A fresh copy each time keeps exactly one input poisoned.
            std::vector<float> in = base;
            in[i] = bad;
            // With 1e10 no earlier hit limits the test, while 0.5 stands for a near one, so a
            // comparison with Dist is met from both sides.
            for (float before : {1e10f, 0.5f}) {
                CollisionReport_Z rep = Poisoned(before);
                const CollisionReport_Z old = rep;
                const s32 got = call(in.data(), rep);
                // Only NaN differs from itself. NaN has to be refused outright; an infinity may
                // still give a hit, as long as the report holds no NaN.
                if (bad != bad) {
                    EXPECT_EQ(got, 0) << what << " input " << i << " NaN";
                    EXPECT_TRUE(SameBytes(old, rep)) << what << " input " << i << " NaN";
                } else if (got) {
                    EXPECT_FALSE(HasNaN(rep)) << what << " input " << i << " = " << bad;
                } else {
                    EXPECT_TRUE(SameBytes(old, rep)) << what << " input " << i << " = " << bad;
                }
            }
        }
}

// Seven floats: origin, direction, length. The offsets in the calls below (f + 7 after a segment,
// f + 8 after a capsule, f + 4 after a sphere) depend on how many floats each builder takes.
Segment_Z Seg(const float* f) { return Segment_Z(Vec3f(f[0], f[1], f[2]), Vec3f(f[3], f[4], f[5]), f[6]); }
Capsule_Z Cap(const float* f) { return Capsule_Z(Vec3f(f[0], f[1], f[2]), Vec3f(f[3], f[4], f[5]), f[6], f[7]); }
Sphere_Z Sph(const float* f) { return Sphere_Z(Vec3f(f[0], f[1], f[2]), f[3]); }
Vec4f V4(const float* f) { return Vec4f(f[0], f[1], f[2], f[3]); }
// Base, axis, height, radius. The values 1, -2, 1, 0, 1, 0, 3, 1 used below stand the cylinder on
// y = -2 with its top disc at y = 1.
Cylindre_Z Cyl(const float* f) {
    return Cylindre_Z(Vec3f(f[0], f[1], f[2]), Vec3f(f[3], f[4], f[5]), f[6], f[7]);
}
// Joins the parts in order, which is what lets an input's index be worked out as the start of its
// part plus its place in it.
std::vector<float> Cat(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
}  // namespace

TEST(CollisionPrimitives, EveryInputPoisonedInTurn) {
    ASSERT_TRUE(kTables);
    // Three corners of four floats each. After the 7 floats of a segment they start at 7, 11 and
    // 15, so their w sit at 10, 14 and 18, the indices listed as unread; after the 8 of a capsule
    // all of them move up by one.
    const std::vector<float> tri = {0, 0, 0, 1, 0, 0, 4, 1, 4, 4, 0, 1};  // front face up
    const std::vector<float> quad = Cat({{0, 0, 0, 1, 0, 0, 4, 1, 4, 0, 4, 1, 4, 0, 0, 1}});
    // Segments: hitting from above, starting on or near, missing.
    for (const std::vector<float>& s : {std::vector<float>{1, 2, 1, 0, -1, 0, 5}, {1, 0.5f, 1, 0, -1, 0, 5},
                                        {-3, 2, 1, 1, 0, 0, 10}}) {
        Check("SegmentVsSphere", Cat({s, {1, 0, 1, 1}}),
              [](const float* f, CollisionReport_Z& r) { return SegmentVsSphere(Seg(f), Sph(f + 7), r); });
        Check("SegmentVsCylindre", Cat({s, {1, -2, 1, 0, 1, 0, 3, 1}}),
              [](const float* f, CollisionReport_Z& r) { return SegmentVsCylindre(Seg(f), Cyl(f + 7), r); });
        Check("SegmentVsTri", Cat({s, tri}), [](const float* f, CollisionReport_Z& r) {
            return SegmentVsTri(Seg(f), V4(f + 7), V4(f + 11), V4(f + 15), r);
        }, {10, 14, 18});
        // This wall is the vertical plane x = z. The two downward segments run parallel to it, so
        // the base hit depends on the third start: from (-3, 2, 1) along +x it meets x = 1 at Dist
        // 4.
        Check("SegmentVsInfinySeg", Cat({s, {0, 0, 0, 1, 2, 0, 2, 1}}), [](const float* f, CollisionReport_Z& r) {
            return SegmentVsInfinySeg(Seg(f), V4(f + 7), V4(f + 11), r);
        }, {10, 14});
    }
    // Static spheres: overlapping, touching, apart.
    for (const std::vector<float>& q : {std::vector<float>{1, 0.5f, 1, 1}, {1, 2, 1, 1}, {9, 9, 9, 1}}) {
        Check("SphereVsSphere", Cat({q, {1, 0, 1, 1}}),
              [](const float* f, CollisionReport_Z& r) { return SphereVsSphere(Sph(f), Sph(f + 4), r); });
        Check("SphereVsCylindre", Cat({q, {1, -2, 1, 0, 1, 0, 3, 1}}),
              [](const float* f, CollisionReport_Z& r) { return SphereVsCylindre(Sph(f), Cyl(f + 4), r); });
        Check("SphereVsEdge", Cat({q, {0, 0, 0.5f, 1, 2, 0, 0.5f, 1}}),
              [](const float* f, CollisionReport_Z& r) { return SphereVsEdge(Sph(f), V4(f + 4), V4(f + 8), r); }, {7, 11});
    }
    // Sweeps: hitting, starting overlapping, missing.
    for (const std::vector<float>& k : {std::vector<float>{1, 3, 1, 0, -1, 0, 5, 0.5f}, {1, 0.25f, 1, 0, -1, 0, 5, 0.5f},
                                        {-3, 3, 1, 1, 0, 0, 10, 0.5f}}) {
        Check("MovingSphereVsSphere", Cat({k, {1, 0, 1, 1}}),
              [](const float* f, CollisionReport_Z& r) { return MovingSphereVsSphere(Cap(f), Sph(f + 8), r); });
        Check("MovingSphereVsVertex", Cat({k, {1, 0, 1, 1}}),
              [](const float* f, CollisionReport_Z& r) { return MovingSphereVsVertex(Cap(f), V4(f + 8), r); }, {11});
        Check("MovingSphereVsEdge", Cat({k, {0, 0, 1, 1, 4, 0, 1, 1}}), [](const float* f, CollisionReport_Z& r) {
            return MovingSphereVsEdge(Cap(f), V4(f + 8), V4(f + 12), r);
        }, {11, 15});
        // Only index 11 is exempt. The w of the second vector, 4 at index 15, counts as an input
        // and is poisoned too.
        Check("MovingSphereVsDirEdge", Cat({k, {0, 0, 1, 1, 1, 0, 0, 4}}), [](const float* f, CollisionReport_Z& r) {
            return MovingSphereVsDirEdge(Cap(f), V4(f + 8), V4(f + 12), r);
        }, {11});
        // The edge is given as a segment, from (1, 0, -2) along +z for 4, so all 15 floats are
        // inputs and none is exempt.
        Check("MovingSphereVsEdgeInfinyUp", Cat({k, {1, 0, -2, 0, 0, 1, 4}}), [](const float* f, CollisionReport_Z& r) {
            return MovingSphereVsEdgeInfinyUp(Cap(f), Seg(f + 8), r);
        });
        Check("MovingSphereVsTri", Cat({k, tri}), [](const float* f, CollisionReport_Z& r) {
            return MovingSphereVsTri(Cap(f), V4(f + 8), V4(f + 12), V4(f + 16), r);
        }, {11, 15, 19});
        Check("MovingSphereVsQuad", Cat({k, quad}), [](const float* f, CollisionReport_Z& r) {
            return MovingSphereVsQuad(Cap(f), V4(f + 8), V4(f + 12), V4(f + 16), V4(f + 20), r);
        }, {11, 15, 19, 23});
        Check("MovingSphereVsFaceInfinyUp", Cat({k, {0, 0, 1, 1, 4, 0, 1, 1, 0, 1, 0, 0}}),
              [](const float* f, CollisionReport_Z& r) {
                  Vec4f a = V4(f + 8), b = V4(f + 12);
                  return MovingSphereVsFaceInfinyUp(Cap(f), a, b, V4(f + 16), r);
              }, {11, 15, 19});
        Check("MovingSphereVsCylindre", Cat({k, {1, -2, 1, 0, 1, 0, 3, 1}}),
              [](const float* f, CollisionReport_Z& r) { return MovingSphereVsCylindre(Cap(f), Cyl(f + 8), r); });
        Check("MovingSphereVsBox", Cat({k, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, -1, 1, 1, 1, 1}}),
              [](const float* f, CollisionReport_Z& r) {
                  Box_Z box;
                  box.Axes.SetRow(0, Vec3f(f[8], f[9], f[10]));
                  box.Axes.SetRow(1, Vec3f(f[11], f[12], f[13]));
                  box.Axes.SetRow(2, Vec3f(f[14], f[15], f[16]));
                  box.SetCenter(Vec3f(f[17], f[18], f[19]));
                  box.Extents = Vec3f(f[20], f[21], f[22]);
                  // Radius is not taken from the inputs, so it is never poisoned. In the base case
                  // 2 exceeds sqrt(3) = 1.73, the length of the extents vector.
                  box.Radius = 2;
                  return MovingSphereVsBox(Cap(f), box, r);
              });
    }
    // Each test is poisoned from at least one start that records a hit.
    for (const auto& [name, hits] : gBaseHits) EXPECT_GE(hits, 1) << name << " never hits from its starts";
}
