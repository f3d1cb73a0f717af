/*
 * Checks the small records that collision tests fill and the packed formats around them. A report
 * counts as empty while its Dist is 1e10; the line results carry an explicit Hit flag instead,
 * which construction or a reset clears together with the links. The contact arrays have a fixed
 * capacity and reuse their last slot when full. The remaining tests pin down memory layout and the
 * packing of coordinates in units of 1/1024, including values out of range.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <gtest/gtest.h>

#include "Engine/World/ClingLineResult_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/ColSphereResult_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/CollisionReport_Z.h"
#include "Engine/World/Cylindre_Z.h"
#include "Engine/World/Vec3f_S16_Z.h"

TEST(CollisionReport_Z, FreshReportHasNoHitUntilATestRecords) {
    CollisionReport_Z r;
    EXPECT_EQ(r.Dist, 1e10f);
    EXPECT_FALSE(r.IsIntersect());
    ASSERT_EQ(SegmentVsSphere(Segment_Z(Vec3f(0, 0, -5), VEC3F_FRONT, 10), Sphere_Z(VEC3F_NULL, 1), r), 1);
    EXPECT_TRUE(r.IsIntersect());
    EXPECT_EQ(r.Pos.w, 1.0f);
    // Putting 1e10 back is enough to empty the report, although Pos and Normal are not cleared.
    r.Dist = 1e10f;
    EXPECT_FALSE(r.IsIntersect());
}

TEST(ColLineResult_Z, ResetKeepsPositionAndDistanceButDropsTheHit) {
    ColLineResult_Z r;
    EXPECT_FALSE(r.Hit);
    EXPECT_EQ(r.Node, nullptr);
    EXPECT_EQ(r.Bone, nullptr);
    EXPECT_EQ(r.Flags, 0u);
    r.Pos = Vec4f(1, 2, 3, 1);
    r.Normal = Vec4f(0, 1, 0, 1);
    r.Dist = 4.5f;
    r.UV = Vec2f(0.25f, 0.5f);
    r.Index = 7;
    // Bits 1 and 32 are set, so a reset that cleared only the lower 32 bits would be noticed.
    r.Flags = 0x100000002ull;
    r.Node = reinterpret_cast<Node_Z*>(&r);
    r.Object = reinterpret_cast<Object_Z*>(&r);
    r.ObjectDatas = reinterpret_cast<ObjectDatas_Z*>(&r);
    r.Bone = reinterpret_cast<BoneNode_Z*>(&r);
    r.Hit = true;
    r.Reset();
    EXPECT_FALSE(r.Hit);
    EXPECT_EQ(r.Flags, 0u);
    EXPECT_EQ(r.Node, nullptr);
    EXPECT_EQ(r.Object, nullptr);
    EXPECT_EQ(r.ObjectDatas, nullptr);
    EXPECT_EQ(r.Bone, nullptr);
    // These values survive Reset, so after it they describe an old hit and Hit has to be looked at
    // first.
    EXPECT_EQ(r.Pos.x, 1.0f);
    EXPECT_EQ(r.Pos.z, 3.0f);
    EXPECT_EQ(r.Dist, 4.5f);
    EXPECT_EQ(r.UV.y, 0.5f);
    EXPECT_EQ(r.Index, 7);
}

TEST(ClingLineResult_Z, ConstructionClearsTheLinksAndTheHit) {
    alignas(ClingLineResult_Z) unsigned char raw[sizeof(ClingLineResult_Z)];
    // The memory is filled with a nonzero pattern first, so the nulls and the false below can only
    // come from the constructor.
    std::memset(raw, 0x77, sizeof raw);
    ClingLineResult_Z* r = new (raw) ClingLineResult_Z;
    EXPECT_EQ(r->Node, nullptr);
    EXPECT_EQ(r->Surface, nullptr);
    EXPECT_FALSE(r->Hit);
}

TEST(ColSphereResult_Z, FullArrayReplacesTheLastSlotAndKeepsItsCount) {
    static ColSphereResultArray_Z contacts;
    contacts.Empty();
    // One more than the capacity of 256. The last Add returns slot 255 again with its Node
    // cleared, so 255 ends with Dist 256 while slot 254 keeps 254.
    for (int i = 0; i < 257; ++i) {
        const int slot = contacts.Add();
        EXPECT_EQ(contacts[slot].Node, nullptr);
        contacts[slot].Dist = static_cast<float>(i);
        contacts[slot].Node = reinterpret_cast<Node_Z*>(&contacts);
    }
    EXPECT_EQ(contacts.GetSize(), 256);
    EXPECT_EQ(contacts[254].Dist, 254.0f);
    EXPECT_EQ(contacts[255].Dist, 256.0f);
    static ColCapsuleResultArray_Z capsule;
    EXPECT_EQ(capsule.GetCapacity(), 128);
    EXPECT_EQ(sizeof(ColSphereResultArray_Z), 256 * sizeof(ColSphereResult_Z) + 8);
}

TEST(Cylindre_Z, NineStoredFloatsInOrder) {
    // In order: base (1, 2, 3), height 4, axis (0, 1, 0), a float that no check reads, and radius
    // 0.5. The top is at y = 2 + 4 = 6.
    const float raw[9] = {1, 2, 3, 4, 0, 1, 0, 99, 0.5f};
    Cylindre_Z c;
    std::memcpy(&c, raw, sizeof raw);
    EXPECT_EQ(c.Base.z, 3.0f);
    EXPECT_EQ(c.Height, 4.0f);
    EXPECT_EQ(c.Axis.y, 1.0f);
    EXPECT_EQ(c.Radius, 0.5f);
    EXPECT_EQ(c.GetTop().y, 6.0f);
    EXPECT_TRUE(std::is_trivially_copyable_v<Cylindre_Z>);
}

TEST(Vec3f_S16_Z, PacksWithTheHalfUnitThenTowardZero) {
    struct Row {
        const char* rule;
        float in;
        s16 out;
    };
    // The input is scaled by 1024, 0.5 is added and the fraction is dropped toward zero: -1.3
    // gives -1331.2 + 0.5 = -1330.7, so -1330. For the same reason -32 gives -32767. Out of range
    // the low 16 bits remain: 33 gives 33792 - 65536 = -31744.
    const Row rows[] = {
        {"one is 1024", 1.0f, 1024},
        {"under half a unit is 0", 0.0004f, 0},
        {"half unit added before truncation, also negative", -1.3f, -1330},
        {"largest packable", 32767.0f / 1024.0f, 32767},
        {"smallest packable", -32.0f, -32768 + 1},  // -32768 + 0.5 truncates toward zero
        {"zero", 0.0f, 0},
        {"a unit below half", -0.0004f, 0},
        {"over the range keeps the low 16 bits (33792)", 33.0f, 33792 - 65536},
        {"40 keeps the low 16 bits of 40960", 40.0f, 40960 - 65536},
        {"one unit past the largest wraps to the smallest", 32.0f, -32768},
        {"under the range keeps the low 16 bits (-33791)", -33.0f, -33791 + 65536},
        {"64 wraps to 0 (65536 is 0x10000)", 64.0f, 0},
        {"far over: saturated to 0x7FFFFFFF first, low bits 0xFFFF", 1e30f, -1},
        {"2^31 - 1024 (0x7FFFFC00) converts exactly, low bits 0xFC00", 2097151.0f, -1024},
        {"far under: saturated to -2^31 first, low bits 0", -1e30f, 0},
        {"+inf saturates like far over", std::numeric_limits<float>::infinity(), -1},
        {"-inf saturates like far under", -std::numeric_limits<float>::infinity(), 0},
        {"not a number packs as 0", std::nanf(""), 0},
    };
    for (const Row& r : rows) {
        Vec3f_S16_Z v;
        v.Set(Vec3f(r.in, r.in, r.in));
        EXPECT_EQ(v.X, r.out) << r.rule;
        EXPECT_EQ(v.Y, r.out) << r.rule;
        EXPECT_EQ(v.Z, r.out) << r.rule;
    }
}

TEST(Vec3f_S16_Z, SaturatedPackingLandsOnTheEdgeOfTheRange) {
    const struct {
        const char* rule;
        float in;
        s16 out;
    } rows[] = {
        {"in range as Set", -1.3f, -1330},
        {"largest packable", 32767.0f / 1024.0f, 32767},
        {"over the range", 40.0f, 32767},
        {"under the range", -40.0f, -32768},
        {"far over", 1e30f, 32767},
        {"not a number", std::nanf(""), 0},
    };
    for (const auto& r : rows) {
        Vec3f_S16_Z v;
        // Y stays 0 between two clamped neighbours, which shows that each coordinate is limited on
        // its own.
        v.SetSaturated(Vec3f(r.in, 0.0f, r.in));
        EXPECT_EQ(v.X, r.out) << r.rule;
        EXPECT_EQ(v.Y, 0) << r.rule;
        EXPECT_EQ(v.Z, r.out) << r.rule;
    }
}

TEST(Vec3f_S16_Z, UnpacksExactly) {
    // Results are compared exactly because a 16-bit integer divided by 1024 always fits a float
    // without rounding.
    const Vec3f_S16_Z a{1024, -32768, 32767}, b{-1330, 0, 1}, c{512, 2048, -1};
    Vec4f va, vb, vc;
    a.Get(va);
    EXPECT_EQ(va.x, 1.0f);
    EXPECT_EQ(va.y, -32.0f);
    EXPECT_EQ(va.z, 32767.0f / 1024.0f);
    Vec3f_S16_Z::Get(a, b, c, va, vb, vc);
    EXPECT_EQ(vb.x, -1330.0f / 1024.0f);
    EXPECT_EQ(vb.z, 1.0f / 1024.0f);
    EXPECT_EQ(vc.y, 2.0f);
    EXPECT_EQ(vc.z, -1.0f / 1024.0f);
    EXPECT_EQ(sizeof(Vec3f_S16_Z), 6u);
}
