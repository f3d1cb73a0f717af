// Rotation keyframers: the spherical blend of compressed quaternion keys on the table
// trigonometry, and the Euler-angle keys turned into quaternions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Core/Math_Z.h"

namespace {

// The largest difference per component between the table-trigonometry blend and a double-precision
// slerp of the same decoded keys. Over their ranges O_ACos is within 4.4e-3 rad of the arc cosine
// (the table plus one slope term) and O_Sin within 3.1e-4 of the sine (linear steps of pi/64). For
// angles up to pi/2 (the blend takes the shorter way) and u in [0, 1] each of the two weights
// sin(u th) / sin(th) moves by at most 0.36 times a change of th, so a component of unit keys moves
// by at most 0.72 x 4.4e-3 from the angle, plus the sines' share: 3.5e-3. The measured largest
// error is recorded as the test's property "largest_error" (about 1.6e-3).
constexpr double kTableTrigBound = 3.5e-3;

Quat Decoded(const KeyRot_Z& k) { return Quat(k.Q[3] * 0.0005f, k.Q[0] * 0.0005f, k.Q[1] * 0.0005f, k.Q[2] * 0.0005f); }

struct Q64 {
    double x, y, z, w;
};
Q64 Slerp64(const Quat& a, const Quat& bIn, double u) {
    Q64 b{bIn.x, bIn.y, bIn.z, bIn.w};
    double c = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    if (c < 0) {
        c = -c;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    if (c > 1) c = 1;
    const double th = std::acos(c), s = std::sin(th);
    if (s < 1e-12) {
        Q64 r{(1 - u) * a.x + u * b.x, (1 - u) * a.y + u * b.y, (1 - u) * a.z + u * b.z, (1 - u) * a.w + u * b.w};
        const double n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
        return {r.x / n, r.y / n, r.z / n, r.w / n};
    }
    const double k0 = std::sin((1 - u) * th) / s, k1 = std::sin(u * th) / s;
    return {k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w};
}

class KeyframerRot_ZTest : public ::testing::Test {
protected:
    void SetUp() override { MathInitTables(); }
};

TEST_F(KeyframerRot_ZTest, KeysAreExactAtBothEndsOfTheirInterval) {
    const KeyRot_Z a{0.0f, {300, -400, 500, 1800}}, b{2.0f, {-100, 900, 0, 1700}};
    KeyframerRot_Z k;
    k.AddKey(a);
    k.AddKey(b);
    Quat q = QUAT_NULL;
    EXPECT_EQ(k.GetValue(0.0f, q), 1);
    EXPECT_EQ(q.x, Decoded(a).x);
    EXPECT_EQ(q.y, Decoded(a).y);
    EXPECT_EQ(q.z, Decoded(a).z);
    EXPECT_EQ(q.w, Decoded(a).w);
    EXPECT_EQ(k.GetValue(2.0f, q), 2);  // the last key, not normalised
    EXPECT_EQ(q.y, Decoded(b).y);
    EXPECT_EQ(q.w, Decoded(b).w);
    const Quat one = KeySlerp_Z(Decoded(a), Decoded(b), 1.0f);
    EXPECT_EQ(one.x, Decoded(b).x);
    EXPECT_EQ(one.w, Decoded(b).w);
    // The other side of the sphere: u = 1 is the second key itself, not its negation.
    const Quat neg = KeySlerp_Z(Decoded(a), Quat(-0.9f, 0.1f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(neg.w, -0.9f);
}

TEST_F(KeyframerRot_ZTest, OppositeKeysBlendTheShorterWay) {
    // Two keys 40 degrees apart about Y, the second stored negated.
    Quat q0(0.6981317f * 0.0f, Vec3f(0, 1, 0)), q1(0.6981317f, Vec3f(0, 1, 0));
    KeyRot_Z a, b;
    a.Set(q0);
    b.Set(Quat(-q1.w, -q1.x, -q1.y, -q1.z));
    b.Time = 1.0f;
    KeyframerRot_Z k;
    k.AddKey(a);
    k.AddKey(b);
    Quat mid = QUAT_NULL;
    k.GetValue(0.5f, mid);
    const Q64 want = Slerp64(Decoded(a), Decoded(b), 0.5);
    EXPECT_GT(mid.w, 0.9f) << "20 degrees from both, not 160";
    EXPECT_NEAR(mid.y, want.y, kTableTrigBound);
    EXPECT_NEAR(mid.w, want.w, kTableTrigBound);
    // q and -q: the same rotation, normalised.
    const Quat s = KeySlerp_Z(Quat(0.8f, 0.6f, 0.0f, 0.0f), Quat(-0.8f, -0.6f, 0.0f, 0.0f), 0.3f);
    EXPECT_NEAR(s.w, 0.8f, 1e-6f);
    EXPECT_NEAR(s.x, 0.6f, 1e-6f);
}

TEST_F(KeyframerRot_ZTest, IdenticalKeysGiveTheKeyNormalised) {
    KeyframerRot_Z k;
    k.AddKey({0.0f, {0, 0, 1200, 1600}});  // |q|^2 = 1: c clamps to 1
    k.AddKey({1.0f, {0, 0, 1200, 1600}});
    Quat q = QUAT_NULL;
    k.GetValue(0.4f, q);
    const f32 n = std::sqrt(0.6f * 0.6f + 0.8f * 0.8f);
    EXPECT_NEAR(q.z, 1200 * 0.0005f / n, 1e-6f);
    EXPECT_NEAR(q.w, 1600 * 0.0005f / n, 1e-6f);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 2e-6f);
    // Quantised below unit length: the spherical form on the small angle, close to the key.
    KeyframerRot_Z small;
    small.AddKey({0.0f, {1000, 0, 0, 1732}});
    small.AddKey({1.0f, {1000, 0, 0, 1732}});
    small.GetValue(0.5f, q);
    EXPECT_NEAR(q.x, 0.5f, 1e-3f);
    EXPECT_NEAR(q.w, 0.866f, 1e-3f);
}

TEST_F(KeyframerRot_ZTest, TheTableBlendStaysCloseToADoublePrecisionSlerp) {
    std::mt19937 random(99);
    std::normal_distribution<f32> g(0.0f, 1.0f);
    std::uniform_real_distribution<f32> uniform(0.0f, 1.0f);
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i) {
        Quat a(g(random), g(random), g(random), g(random)), b(g(random), g(random), g(random), g(random));
        a.Normalize();
        b.Normalize();
        if (i % 4 == 0) {  // near neighbours too: bone keys are close together
            b = Quat(a.w + 0.05f * g(random), a.x + 0.05f * g(random), a.y + 0.05f * g(random), a.z + 0.05f * g(random));
            b.Normalize();
        }
        KeyRot_Z ka, kb;
        ka.Set(a);
        kb.Set(b);
        kb.Time = 1.0f;
        KeyframerRot_Z k;
        k.AddKey(ka);
        k.AddKey(kb);
        const f32 t = uniform(random);
        Quat q = QUAT_NULL;
        k.GetValue(t, q);
        const Q64 want = Slerp64(Decoded(ka), Decoded(kb), static_cast<double>(t));
        for (double d : {q.x - want.x, q.y - want.y, q.z - want.z, q.w - want.w}) worst = std::fmax(worst, std::fabs(d));
    }
    EXPECT_LT(worst, kTableTrigBound);
    RecordProperty("largest_error", std::to_string(worst));
}

TEST_F(KeyframerRot_ZTest, EulerKeysTurnIntoQuaternionsAfterTheirHermite) {
    KeyframerBezierRot_Z k;
    k.AddKey({9.0f, Vec3f(5, 5, 5), Vec3f(0, 0, 0), Vec3f(0, 0, 0)});  // another track's key
    k.AddKey({0.0f, Vec3f(0.1f, 0.2f, 0.3f), Vec3f(0, 0, 0), Vec3f(0.5f, 0.0f, -0.5f)});
    k.AddKey({1.0f, Vec3f(0.7f, -0.2f, 0.3f), Vec3f(0.1f, 0.1f, 0.1f), Vec3f(0, 0, 0)});
    k.AddKey({0.5f, Vec3f(-3, -3, -3), Vec3f(0, 0, 0), Vec3f(0, 0, 0)});  // and the next one
    Quat q = QUAT_NULL, want = QUAT_NULL;
    EXPECT_EQ(k.GetCctValue(1, 2, 0.25f, q, 1), 1);
    want.SetEular(KeyHermite_Z(Vec3f(0.1f, 0.2f, 0.3f), Vec3f(0.7f, -0.2f, 0.3f), Vec3f(0.5f, 0.0f, -0.5f),
                               Vec3f(0.1f, 0.1f, 0.1f), 0.25f));
    EXPECT_EQ(q.x, want.x);
    EXPECT_EQ(q.y, want.y);
    EXPECT_EQ(q.z, want.z);
    EXPECT_EQ(q.w, want.w);
    // Past the slice's last key: the rotation of its angles.
    EXPECT_EQ(k.GetCctValue(1, 2, 3.0f, q, 1), 2);
    want.SetEular(Vec3f(0.7f, -0.2f, 0.3f));
    EXPECT_EQ(q.x, want.x);
    EXPECT_EQ(q.w, want.w);
}

}  // namespace
