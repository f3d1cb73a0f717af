// Keyframer evaluation: the forward search with a caller-held key index, the Hermite, linear and
// step forms, compressed values, holds, the slope of the Hermite floats, slices and derivatives.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryManager_Z.h"

namespace {

// The Hermite in the order the keyframers evaluate it, written out again.
f32 Hermite(f32 p0, f32 p1, f32 m0, f32 m1, f32 u) {
    // X and Y are the cubic and quadratic coefficients, and the return line nests the powers of u.
    // At u = 0 it leaves p0 untouched; at u = 1 the terms add up to p1. The tests compare bits, so
    // regrouping these sums, though equal in algebra, could change the last bit and fail them.
    const f32 X = m1 + m0 + 2.0f * p0 - 2.0f * p1;
    const f32 Y = 3.0f * (p1 - p0) - 2.0f * m0 - m1;
    return ((X * u + Y) * u + m0) * u + p0;
}
// Compressed values are fixed point with 12 fractional bits: 4096 is 1.0, 2048 is 0.5, -32768 is
// -8.0 and 32767 is just under 8. The scale is a power of two, so the conversion loses nothing.
f32 C(s16 v) { return v * (1.0f / 4096.0f); }
// Stricter than ==: 0.0 and -0.0 differ here, and a difference in the last bit counts.
bool Same(f32 a, f32 b) { return std::bit_cast<u32>(a) == std::bit_cast<u32>(b); }
bool Same(const Vec3f& a, const Vec3f& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
bool Same(const Quat& a, const Quat& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w); }

// The order is time, value, in-tangent, out-tangent, with all but the time in the 1/4096 scale.
KeyFloatComp_Z FC(f32 t, s16 v, s16 in, s16 out) { return KeyFloatComp_Z{t, v, in, out}; }

TEST(KeyframerEval_Z, EveryHermiteKindFollowsTheCubicAndIsExactAtItsKeys) {
    // Stops short of 1, because u = 1 is the time of the last key, where the index returned is 2
    // and not the 1 expected in the loop.
    const f32 us[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 0.999f};
    // Keys at 1 s and 3 s: u = (t - 1) / 2.
    KeyframerFloat_Z f;
    // An interval uses the out-tangent of its first key and the in-tangent of its second. The -1
    // here and the 9 below belong to neither role; they are non-zero so that a swapped tangent
    // changes the result.
    f.AddKey({1.0f, 0.5f, -1.0f, 2.0f});
    f.AddKey({3.0f, -1.5f, 0.75f, 9.0f});
    KeyframerFloatComp_Z fc;
    fc.AddKey(FC(1.0f, 2048, -300, 5000));
    fc.AddKey(FC(3.0f, -6000, 1234, 0));
    KeyframerVec3f_Z v;
    v.AddKey({1.0f, Vec3f(1, 2, 3), Vec3f(0, 0, 0), Vec3f(0.5f, -0.5f, 2.0f)});
    v.AddKey({3.0f, Vec3f(-1, 0, 4), Vec3f(1, 1, -1), Vec3f(0, 0, 0)});
    KeyframerVec3fComp_Z vc;
    vc.AddKey({1.0f, {100, -200, 300}, {0, 0, 0}, {4000, -4000, 10}});
    vc.AddKey({3.0f, {-100, 0, 32767}, {-1, 2, -3}, {0, 0, 0}});
    KeyframerExtVec3f_Z e;
    // Same times, values and tangents as the plain vector keys above, so both kinds are held to
    // the same expected vector; the two integer fields must not influence it.
    e.AddKey({1.0f, 60, 0, Vec3f(1, 2, 3), Vec3f(0, 0, 0), Vec3f(0.5f, -0.5f, 2.0f)});
    e.AddKey({3.0f, 180, 0, Vec3f(-1, 0, 4), Vec3f(1, 1, -1), Vec3f(0, 0, 0)});
    for (f32 u : us) {
        SCOPED_TRACE(u);
        const f32 t = 1.0f + u * 2.0f;
        // Derived again from t instead of reusing u: 1 + 2u is rounded, so the parameter recovered
        // from t can differ from u in its last bits, and the comparison is bitwise.
        const f32 uu = (t - 1.0f) / 2.0f;
        f32 x = 0;
        EXPECT_EQ(f.GetValue(t, x), 1);
        EXPECT_TRUE(Same(x, Hermite(0.5f, -1.5f, 2.0f, 0.75f, uu)));
        EXPECT_EQ(fc.GetValue(t, x), 1);
        EXPECT_TRUE(Same(x, Hermite(C(2048), C(-6000), C(5000), C(1234), uu)));
        Vec3f r(0, 0, 0);
        v.GetValue(t, r);
        const Vec3f want(Hermite(1, -1, 0.5f, 1, uu), Hermite(2, 0, -0.5f, 1, uu), Hermite(3, 4, 2, -1, uu));
        EXPECT_TRUE(Same(r, want));
        e.GetValue(t, r);
        EXPECT_TRUE(Same(r, want));
        vc.GetValue(t, r);
        EXPECT_TRUE(Same(r, Vec3f(Hermite(C(100), C(-100), C(4000), C(-1), uu), Hermite(C(-200), C(0), C(-4000), C(2), uu),
                                  Hermite(C(300), C(32767), C(10), C(-3), uu))));
    }
    // At a key's time the interval starts there: its own value, exactly.
    f32 x = 0;
    f.GetValue(1.0f, x);
    EXPECT_EQ(x, 0.5f);
    fc.GetValue(1.0f, x);
    EXPECT_EQ(x, 0.5f);
    Vec3f r(0, 0, 0);
    vc.GetValue(1.0f, r);
    EXPECT_EQ(r, Vec3f(C(100), C(-200), C(300)));
    // At and past the last key: the last key, index n.
    EXPECT_EQ(fc.GetValue(3.0f, x), 2);
    EXPECT_EQ(x, C(-6000));
    // A time far past the end gives the same answer as the last key's own time: no extrapolation
    // along the tangent.
    EXPECT_EQ(vc.GetValue(50.0f, r), 2);
    EXPECT_EQ(r, Vec3f(C(-100), 0.0f, C(32767)));
}

TEST(KeyframerEval_Z, LinearAndCompressedKindsDecodeThenInterpolate) {
    KeyframerFloatLinearComp_Z flc;
    flc.AddKey({0.0f, 4096});
    flc.AddKey({2.0f, -32768});
    f32 x = 0;
    flc.GetValue(1.0f, x);
    // -32768 decodes to -8, so halfway from 1 the result is 1 - 4.5 = -3.5.
    EXPECT_EQ(x, 1.0f + (-8.0f - 1.0f) * 0.5f);
    KeyframerVec2fLinearComp_Z v2;
    v2.AddKey({0.0f, {4096, 0}});
    v2.AddKey({1.0f, {0, 8192}});
    Vec2f a(0, 0);
    // A quarter of the way: x goes from 1 to 0 and gives 0.75, y goes from 0 to 2 and gives 0.5.
    v2.GetValue(0.25f, a);
    EXPECT_EQ(a.x, 0.75f);
    EXPECT_EQ(a.y, 0.5f);
    KeyframerVec4fLinear_Z v4;
    v4.AddKey({0.0f, Vec4f(0, 0, 0, 0)});
    v4.AddKey({1.0f, Vec4f(1, 1, 1, 1)});
    Vec4f b(0, 0, 0, 0);
    v4.GetValue(0.5f, b);
    EXPECT_EQ(b.x, 0.5f);
    EXPECT_EQ(b.y, 0.5f);
    EXPECT_EQ(b.z, 0.5f);
    EXPECT_EQ(b.w, 0.5f);
    KeyframerVec4fLinearComp_Z v4c;
    v4c.AddKey({0.0f, {0, 0, 0, 0}});
    v4c.AddKey({1.0f, {4096, -4096, 2048, 16384}});
    // The end key decodes to (1, -1, 0.5, 4), and half of each is expected.
    v4c.GetValue(0.5f, b);
    EXPECT_EQ(b.x, 0.5f);
    EXPECT_EQ(b.y, -0.5f);
    EXPECT_EQ(b.z, 0.25f);
    EXPECT_EQ(b.w, 2.0f);
}

TEST(KeyframerEval_Z, RumbleCurvesKeepTheirOwnValues) {
    KeyframerFloatLinear_Z k(2);
    k.AddKey({0.0f, 0.0f});
    k.AddKey({1.0f, 255.0f});
    k.AddKey({2.0f, 100.0f});
    f32 x = 0;
    EXPECT_EQ(k.GetValue(0.5f, x), 1);
    EXPECT_EQ(x, 127.5f);  // not scaled by 1/4096
    // The search starts at index 1, passes the key at 1.0 and returns 2. Halfway from 255 to 100
    // is 255 - 77.5 = 177.5.
    EXPECT_EQ(k.GetValue(1.5f, x, 1), 2);
    EXPECT_EQ(x, 177.5f);
    EXPECT_EQ(k.GetValue(9.0f, x), 3);
    EXPECT_EQ(x, 100.0f);
    // With exactly `start` keys: key start-1.
    EXPECT_EQ(k.GetValue(0.5f, x, 3), 3);
    EXPECT_EQ(x, 100.0f);
    // The flag is read at evaluation, so setting it on a filled keyframer is enough: 0.5 now gives
    // key 0 instead of 127.5.
    k.Flags = KEYFRAMER_HOLD;
    k.GetValue(0.5f, x);
    EXPECT_EQ(x, 0.0f);
}

TEST(KeyframerEval_Z, StepKindsAndHeldKeyframersGiveTheEarlierKey) {
    KeyframerFlag_Z flags;
    flags.AddKey({0.0f, 1});
    flags.AddKey({1.0f, 2});
    flags.AddKey({2.0f, 3});
    u32 w = 0;
    // The index returned is that of the key ending the interval, which is also the number of keys
    // at or before the time. An interval includes its start and excludes its end: 0.999 gives 1,
    // and 1.0 already gives 2.
    EXPECT_EQ(flags.GetValue(0.999f, w), 1);
    EXPECT_EQ(w, 1u);
    EXPECT_EQ(flags.GetValue(1.0f, w), 2);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(flags.GetValue(1.5f, w, 3), 3);
    EXPECT_EQ(w, 3u);  // h = n: key n-1
    KeyframerVec3fComp_Z held(KEYFRAMER_HOLD);
    // The tangents are non-zero so that a Hermite evaluated by mistake would bend the value; a
    // held keyframer ignores them and gives 1.0 right up to the next key.
    held.AddKey({0.0f, {4096, 0, 0}, {100, 100, 100}, {100, 100, 100}});
    held.AddKey({1.0f, {8192, 0, 0}, {100, 100, 100}, {100, 100, 100}});
    Vec3f v(0, 0, 0);
    held.GetValue(0.999f, v);
    EXPECT_EQ(v.x, 1.0f);
    held.GetValue(1.0f, v);
    EXPECT_EQ(v.x, 2.0f);
}

TEST(KeyframerEval_Z, CutsceneNodesHoldOnTheKeysOwnBitOnly) {
    KeyframerExtVec3f_Z e(KEYFRAMER_HOLD | 0x0001);  // a loaded word with the hold bit: not a hold here
    e.AddKey({0.0f, 0, 0, Vec3f(0, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, 0)});
    e.AddKey({0.5f, 30, KEYEXT_HOLD, Vec3f(1, 1, 1), Vec3f(0, 0, 0), Vec3f(0, 0, 0)});
    e.AddKey({1.0f, 60, 0, Vec3f(5, 5, 5), Vec3f(0, 0, 0), Vec3f(0, 0, 0)});
    Vec3f v(0, 0, 0);
    e.GetValue(0.25f, v);
    // With flat tangents X = -2 and Y = 3, so u = 0.5 gives 0.5. A hold taken from the keyframer's
    // flags would have given 0.
    EXPECT_EQ(v.x, Hermite(0, 1, 0, 0, 0.5f));
    EXPECT_EQ(v.x, 0.5f);
    // Interpolated, the middle of 1 and 5 would be 3; the bit on key 1 keeps it at 1.
    e.GetValue(0.75f, v);
    EXPECT_EQ(v, Vec3f(1, 1, 1)) << "key 1 holds until key 2";
    e.GetValue(1.0f, v);
    EXPECT_EQ(v, Vec3f(5, 5, 5));
}

TEST(KeyframerEval_Z, ASingleKeyHoldsAtEveryTime) {
    KeyframerFloatComp_Z k;
    // One key forms no interval, so its tangents and the distance to its time play no part.
    k.AddKey(FC(5.0f, 4096, -4096, 4096));
    for (f32 t : {-100.0f, 0.0f, 5.0f, 6.0f}) {
        // Start indices are clamped to 1..n, and with n = 1 each of these becomes 1.
        for (s32 h : {-3, 0, 1, 2, 7}) {
            f32 x = 0;
            EXPECT_EQ(k.GetValue(t, x, h), 1);
            EXPECT_EQ(x, 1.0f);
        }
    }
    KeyframerRot_Z r;
    // The four components are stored as x, y, z, w in steps of 0.0005. A lone key is decoded as it
    // is, without being normalised.
    r.AddKey({0.0f, {10, 20, 30, 1990}});
    Quat q = QUAT_NULL;
    EXPECT_EQ(r.GetValue(3.0f, q), 1);
    EXPECT_EQ(q.x, 10 * 0.0005f);
    EXPECT_EQ(q.w, 1990 * 0.0005f);
}

TEST(KeyframerEval_Z, TheSearchOnlyRunsForward) {
    KeyframerVec3fLinear_Z k;
    for (int i = 0; i < 5; ++i) k.AddKey({static_cast<f32>(i), Vec3f(static_cast<f32>(i * 10), 0, 0)});
    Vec3f v(0, 0, 0);
    // h = 3: the interval of key 2; a time before it gives the last key and n.
    EXPECT_EQ(k.GetValue(0.5f, v, 3), 5);
    EXPECT_EQ(v.x, 40.0f);
    // The same time with the index reset to 1 finds the right interval, 0 to 10 at its middle. A
    // caller that moves back in time must therefore restart from 1.
    EXPECT_EQ(k.GetValue(0.5f, v, 1), 1);
    EXPECT_EQ(v.x, 5.0f);
    // Before the first key with h = 1: the last key.
    EXPECT_EQ(k.GetValue(-1.0f, v, 1), 5);
    EXPECT_EQ(v.x, 40.0f);
    // h below 1 is 1, h beyond n is n.
    EXPECT_EQ(k.GetValue(2.5f, v, -7), 3);
    EXPECT_EQ(v.x, 25.0f);
    // Clamped to n the search has nowhere to go, so the last key comes back even though 2.5 lies
    // well inside the track.
    EXPECT_EQ(k.GetValue(2.5f, v, 99), 5);
    EXPECT_EQ(v.x, 40.0f);
}

// Builds random tracks and samples each at rising times in two ways: one evaluation continues from
// the index the previous one returned, the other starts from 1. Index and value must agree to the
// bit. The seed is fixed, so a failure repeats. K's value type needs an overload of Same.
template <class K, class Make> void HeldIndexMatchesASearchFromTheStart(const char* kind, Make make) {
    SCOPED_TRACE(kind);
    std::mt19937 random(12345);
    std::uniform_real_distribution<f32> step(0.001f, 0.3f), frame(0.0f, 0.05f);
    for (int trial = 0; trial < 40; ++trial) {
        K k;
        const int n = 1 + static_cast<int>(random() % 40);
        f32 t = -0.2f;
        for (int i = 0; i < n; ++i) {
            // The first step cancels the -0.2, putting the first key at 0. Each later key is at
            // least 0.001 further on, so the times strictly rise, as the search needs.
            t += i == 0 ? 0.2f : step(random);
            k.AddKey(make(random, t));
        }
        typename K::ValueType held{}, fresh{};
        s32 h = 1;
        // Runs from before the first key to beyond the last. Samples may be up to 0.05 apart while
        // keys can be 0.001 apart, so one call may have to pass several keys.
        for (f32 s = -0.1f; s < t + 0.5f; s += frame(random)) {
            const s32 next = k.GetValue(s, held, h);
            const s32 again = k.GetValue(s, fresh, 1);
            ASSERT_EQ(next, again) << trial << " at " << s;
            ASSERT_TRUE(Same(held, fresh)) << trial << " at " << s;
            // Before the first key the answer is n; keep the held index there only once past it.
            if (s >= k.GetKey(0).Time) h = next;
        }
    }
}

TEST(KeyframerEval_Z, TheHeldIndexGivesTheValuesOfASearchFromTheStart) {
    // The rotation kind blends with table trigonometry, so the tables must be filled before its
    // first evaluation.
    MathInitTables();
    // Covers the whole s16 range, -32768 to 32767, so the extreme compressed values can occur too.
    auto s16r = [](std::mt19937& r) { return static_cast<s16>(static_cast<int>(r() % 65536) - 32768); };
    HeldIndexMatchesASearchFromTheStart<KeyframerVec3fComp_Z>("Vec3fComp", [&](std::mt19937& r, f32 t) {
        KeyVec3fComp_Z k;
        k.Time = t;
        for (int i = 0; i < 3; ++i) {
            k.Value[i] = s16r(r);
            k.InTangent[i] = s16r(r);
            k.OutTangent[i] = s16r(r);
        }
        return k;
    });
    HeldIndexMatchesASearchFromTheStart<KeyframerFloatComp_Z>(
        "FloatComp", [&](std::mt19937& r, f32 t) { return FC(t, s16r(r), s16r(r), s16r(r)); });
    HeldIndexMatchesASearchFromTheStart<KeyframerRot_Z>("Rot", [&](std::mt19937& r, f32 t) {
        // The two constant components keep the length above 0.36, so normalising never divides by
        // something near zero.
        Quat q(static_cast<f32>(r() % 2001) / 1000.0f - 1.0f, 0.3f, static_cast<f32>(r() % 2001) / 1000.0f - 1.0f, -0.2f);
        q.Normalize();
        KeyRot_Z k;
        k.Time = t;
        k.Set(q);
        return k;
    });
    HeldIndexMatchesASearchFromTheStart<KeyframerVec3f_Z>("Vec3f", [&](std::mt19937& r, f32 t) {
        auto f = [&] { return static_cast<f32>(s16r(r)) / 1000.0f; };
        return KeyVec3f_Z{t, Vec3f(f(), f(), f()), Vec3f(f(), f(), f()), Vec3f(f(), f(), f())};
    });
}

// The flag is the sign of the slope with zero counted as rising: only a negative slope gives
// false. Where true is expected the variable is first set to false, and once the other way round,
// so that a call that leaves it alone is noticed.
TEST(KeyframerEval_Z, TheSlopeOfAHermiteFloatSaysWhetherItRises) {
    KeyframerFloatComp_Z k;
    k.AddKey(FC(0.0f, 4096, 0, 0));
    k.AddKey(FC(1.0f, 0, 0, 0));       // falling
    k.AddKey(FC(2.0f, 0, 0, 0));       // flat
    k.AddKey(FC(3.0f, 4096, -100, 0));  // rising, with a falling in-tangent at its end
    bool rising = false;
    f32 x = 0;
    EXPECT_EQ(k.GetValue(0.5f, x, rising, 1), 1);
    EXPECT_FALSE(rising);
    EXPECT_EQ(x, Hermite(1.0f, 0.0f, 0.0f, 0.0f, 0.5f));
    rising = false;
    k.GetValue(1.5f, x, rising, 1);
    EXPECT_TRUE(rising) << "flat";
    rising = false;
    k.GetValue(2.5f, x, rising, 1);
    EXPECT_TRUE(rising);
    rising = false;
    // Here the search starts at 1 and runs off the end, so the value is held and its slope is
    // zero.
    EXPECT_EQ(k.GetValue(7.0f, x, rising, 1), 4);
    EXPECT_TRUE(rising) << "past the keys: held, flat";
    rising = true;
    // Starting at n skips the search, and the slope comes from the last key's in-tangent, -100,
    // which is negative. The value is still that key's 1.0.
    EXPECT_EQ(k.GetValue(2.5f, x, rising, 4), 4);
    EXPECT_FALSE(rising) << "index n: the last key's in-tangent";
    EXPECT_EQ(x, 1.0f);
    KeyframerFloatComp_Z held(KEYFRAMER_HOLD);
    held.AddKey(FC(0.0f, 4096, 0, 0));
    held.AddKey(FC(1.0f, 0, 0, 0));
    rising = false;
    // The keys fall from 1 to 0, but a held value is constant, which counts as rising.
    held.GetValue(0.5f, x, rising, 1);
    EXPECT_TRUE(rising);
    EXPECT_EQ(x, 1.0f);
}

TEST(KeyframerEval_Z, ASliceIsEvaluatedOverItsOwnKeysOnly) {
    MathInitTables();
    // Three tracks back to back: [0, 2) a guard, [2, 5) the slice, [5, 7) a guard.
    KeyframerVec3fComp_Z k;
    // All three components are equal and the tangents zero, so checking x alone is enough.
    auto key = [](f32 t, s16 v) { return KeyVec3fComp_Z{t, {v, v, v}, {0, 0, 0}, {0, 0, 0}}; };
    k.AddKey(key(0.0f, 999));
    k.AddKey(key(10.0f, 999));
    // Times start again at 0 here, so the array as a whole is not sorted; only the keys within one
    // slice are.
    k.AddKey(key(0.0f, 4096));
    k.AddKey(key(1.0f, 8192));
    k.AddKey(key(2.0f, 12288));
    k.AddKey(key(2.5f, -999));
    k.AddKey(key(30.0f, -999));
    Vec3f v(0, 0, 0);
    // The arguments are first key, key count, time, result and start index. Both the start index
    // and the one returned count from the slice's first key: 1 here, not 3.
    EXPECT_EQ(k.GetCctValue(2, 3, 0.0f, v, 1), 1);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(k.GetCctValue(2, 3, 1.5f, v, 1), 2);
    EXPECT_EQ(v.x, Hermite(2.0f, 3.0f, 0.0f, 0.0f, 0.5f));
    // 2.6 is also past the guard key at 2.5, so a search not bounded by the slice would run into
    // the next track.
    EXPECT_EQ(k.GetCctValue(2, 3, 2.6f, v, 2), 3) << "past the slice: its last key, not the next track's";
    EXPECT_EQ(v.x, 3.0f);
    EXPECT_EQ(k.GetCctValue(2, 3, 1.5f, v, 3), 3);
    EXPECT_EQ(v.x, 3.0f);
    // A slice outside the keys is not evaluated.
    v = Vec3f(7, 7, 7);
    // Keys 5 to 7 are asked for but only 0 to 6 exist; the next calls try a negative start and an
    // empty slice. Each returns 0 and leaves the 7s in place.
    EXPECT_EQ(k.GetCctValue(5, 3, 1.0f, v, 1), 0);
    EXPECT_EQ(k.GetCctValue(-1, 2, 1.0f, v, 1), 0);
    EXPECT_EQ(k.GetCctValue(0, 0, 1.0f, v, 1), 0);
    EXPECT_EQ(v, Vec3f(7, 7, 7));
    // The same on the rotation and Hermite float kinds.
    KeyframerFloatComp_Z f;
    f.AddKey(FC(0.0f, 100, 0, 0));
    f.AddKey(FC(0.0f, 4096, 0, 0));
    f.AddKey(FC(1.0f, 0, 0, 0));
    f.AddKey(FC(1.5f, 123, 0, 0));
    f32 x = 0;
    // 1.2 lies between the slice's last key at 1.0 and the next track's at 1.5; blending the two
    // would give a small non-zero value.
    EXPECT_EQ(f.GetCctValue(1, 2, 1.2f, x, 1), 2);
    EXPECT_EQ(x, 0.0f);
    KeyframerRot_Z r;
    r.AddKey({0.0f, {0, 0, 0, 2000}});
    r.AddKey({0.0f, {0, 0, 2000, 0}});
    r.AddKey({4.0f, {2000, 0, 0, 0}});
    Quat q = QUAT_NULL;
    // A slice of one key gives that key, although a later key at 4.0 would form an interval around
    // 2.0.
    EXPECT_EQ(r.GetCctValue(1, 1, 2.0f, q, 1), 1);
    EXPECT_EQ(q.z, 2000 * 0.0005f);
    EXPECT_EQ(q.x, 0.0f);
}

TEST(KeyframerEval_Z, DerivativesOfLinearVectors) {
    KeyframerVec2fLinear_Z k;
    k.AddKey({0.0f, Vec2f(0, 0)});
    k.AddKey({2.0f, Vec2f(2, 4)});
    Vec2f d(0, 0);
    // The derivative is per unit of time: the change (2, 4) over 2 gives (1, 2). Per unit of u it
    // would be (2, 4).
    k.GetDerivate(1.0f, d);
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.y, 2.0f);
    // No interval starts at the last key, so the derivative there is zero and overwrites the
    // previous result.
    k.GetDerivate(2.0f, d);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
    k.Flags = KEYFRAMER_HOLD;
    k.GetDerivate(1.0f, d);
    EXPECT_EQ(d.x, 0.0f);
}

TEST(KeyframerEval_Z, EvaluationNeverAllocatesAndEmptyKeyframersAreLeftAlone) {
    MathInitTables();
    KeyframerRot_Z r;
    KeyframerVec3fComp_Z v;
    for (int i = 0; i < 20; ++i) {
        r.AddKey({static_cast<f32>(i), {static_cast<s16>(i * 50), 0, 0, 1900}});
        v.AddKey({static_cast<f32>(i), {static_cast<s16>(i), 0, 0}, {0, 0, 0}, {0, 0, 0}});
    }
    // Read after the keys are added, since growing the arrays may allocate; from here on only
    // evaluation runs.
    const u32 before = MemManager.GetFrameNbAlloc();
    Quat q = QUAT_NULL;
    Vec3f p(0, 0, 0);
    s32 hr = 1, hv = 1;
    // Sixty samples per unit of time, each fed the index from the one before. The last samples lie
    // past the final key at 19, so the held end is covered as well.
    for (f32 t = 0.0f; t < 20.0f; t += 1.0f / 60.0f) {
        hr = r.GetValue(t, q, hr);
        hv = v.GetValue(t, p, hv);
    }
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
    KeyframerFloatComp_Z empty;
    f32 x = 42.0f;
    // Index 0 means nothing was evaluated; the caller's value stays as it was.
    EXPECT_EQ(empty.GetValue(1.0f, x), 0);
    EXPECT_EQ(x, 42.0f);
}

}  // namespace
