// Keyframers: the stored form of every kind, the key array's sizing, and the quantisation of keys
// built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/Anim/Keyframer_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/KeyframerRecord.h"

namespace {

using namespace KeyWriter;

// Tests animation key tracks in two ways: by loading byte records and by building keys in code.
// For loading, a vector of plain key structs goes through WriteKeys into a ByteWriter, a
// ReadCursor_Z over those bytes feeds Load, and a lambda inspects the result through GetKey and
// GetValue. LoadCase runs that path, with its damaged and shortened variants, for one kind at a
// time, reusing one keyframer so that each load has to replace what the previous one left. The
// remaining tests cover empty records, float to integer conversion in Set, and the reserve, append
// and copy behaviour of the array.
constexpr u16 kStoredFlags = 0x0005;

// Picks the writer at compile time: if a Keys overload takes just the writer and the vector, the
// kind has no flag word; otherwise kStoredFlags is passed too. The test depends on W, so the
// branch that would not compile for a kind is discarded.
template <class W> void WriteKeys(ByteWriter& w, const std::vector<W>& keys) {
    if constexpr (requires { Keys(w, keys); }) Keys(w, keys);
    else Keys(w, kStoredFlags, keys);
}

// One kind: the written record loads whole (flag word, count, keys of keySize bytes), `check` sees
// the decoded keys; a count past the block and a cut inside the last key fail the cursor and leave
// no key; a second, shorter load shrinks the array to its count.
template <class K, class W, class Check>
void LoadCase(const char* kind, bool flagWord, size_t keySize, const std::vector<W>& keys, Check check) {
    SCOPED_TRACE(kind);
    // The last step below stores keys[1] alone and compares it with the second key of a full load,
    // so a single key would not do.
    ASSERT_GE(keys.size(), 2u);
    ByteWriter w;
    WriteKeys(w, keys);
    // An optional 2-byte flag word, then a 4-byte count. For Float with two keys the record is 2 +
    // 4 + 2 x 16 = 38 bytes. Checking this first separates a mistake in the test's writer from one
    // in Load.
    const size_t head = (flagWord ? 2u : 0u) + 4u;
    ASSERT_EQ(w.Size(), head + keys.size() * keySize) << "the writer's form";
    // The starting flags differ from kStoredFlags, so the check after the load can tell a flag
    // word that was read from one that was left alone.
    K k(0x00F0);
    {
        ReadCursor_Z c(w.Data(), w.Size());
        k.Load(c);
        ASSERT_FALSE(c.Failed());
        EXPECT_EQ(c.Offset(), w.Size());
        EXPECT_EQ(k.Flags, flagWord ? kStoredFlags : 0x00F0) << "a kind without a flag word keeps its own";
        ASSERT_EQ(k.GetNbKeys(), static_cast<s32>(keys.size()));
        check(k);
    }
    // Cut inside the last key.
    {
        // The count still promises all keys but the last one lacks a byte. k holds the keys of the
        // good load at this point, so a result of 0 shows that a failed load drops old keys as
        // well as partly read ones.
        ReadCursor_Z c(w.Data(), w.Size() - 1);
        k.Load(c);
        EXPECT_TRUE(c.Failed());
        EXPECT_EQ(k.GetNbKeys(), 0);
    }
    // A count one past the keys.
    {
        ByteWriter bad;
        WriteKeys(bad, keys);
        std::vector<uint8_t> bytes = bad.Vector();
        const size_t at = flagWord ? 2 : 0;
        // With the most significant byte first, the fourth byte of the count is its low one, so
        // two keys become a claimed three. The sum has to fit in a byte, which limits a case to
        // 254 keys.
        bytes[at + 3] = static_cast<uint8_t>(keys.size() + 1);
        // The cut record above left k empty. Loading the good bytes again gives the failing load
        // something to clear; without it the final 0 would prove nothing.
        ReadCursor_Z ok(w.Data(), w.Size());
        k.Load(ok);
        ASSERT_EQ(k.GetNbKeys(), static_cast<s32>(keys.size()));
        ReadCursor_Z c(bytes.data(), bytes.size());
        k.Load(c);
        EXPECT_TRUE(c.Failed());
        EXPECT_EQ(k.GetNbKeys(), 0);
    }
    // A second load with one key.
    {
        ReadCursor_Z full(w.Data(), w.Size());
        k.Load(full);
        ByteWriter one;
        // The single key is the second of the set. In each case its time differs from that of the
        // first, so an old key 0 left in the array would fail the comparison with ref.
        WriteKeys(one, std::vector<W>(keys.begin() + 1, keys.begin() + 2));
        ReadCursor_Z c(one.Data(), one.Size());
        k.Load(c);
        ASSERT_FALSE(c.Failed());
        ASSERT_EQ(k.GetNbKeys(), 1);
        K ref;
        ReadCursor_Z again(w.Data(), w.Size());
        ref.Load(again);
        EXPECT_EQ(k.GetKey(0).Time, ref.GetKey(1).Time);
    }
}

TEST(Keyframer_Z, EveryKindReadsItsStoredForm) {
    MathInitTables();
    // Fields are time, value, in tangent, out tangent. Time 2.5 lies past the last key at 2.0, and
    // the value is then held at 5 rather than extrapolated.
    LoadCase<KeyframerFloat_Z>("Float", true, 16, std::vector<Float>{{0.0f, 1.0f, 2.0f, 3.0f}, {2.0f, 5.0f, 6.0f, 7.0f}},
                               [](const KeyframerFloat_Z& k) {
                                   EXPECT_EQ(k.GetKey(1).Time, 2.0f);
                                   EXPECT_EQ(k.GetKey(1).InTangent, 6.0f);
                                   EXPECT_EQ(k.GetKey(1).OutTangent, 7.0f);
                                   f32 v = 0;
                                   k.GetValue(2.5f, v);
                                   EXPECT_EQ(v, 5.0f);
                               });
    // Compressed values are 16-bit integers in steps of 1/4096: 4096 reads as 1.0 and -2048 as
    // -0.5. The time and three such numbers need 4 + 6 = 10 bytes, yet a key takes 12 in the
    // record.
    LoadCase<KeyframerFloatComp_Z>("FloatComp", true, 12, std::vector<FloatComp>{{0.0f, 4096, -32768, 7}, {1.0f, -2048, 1, 2}},
                                   [](const KeyframerFloatComp_Z& k) {
                                       EXPECT_EQ(k.GetKey(0).InTangent, -32768);
                                       f32 v = 0;
                                       k.GetValue(0.0f, v);
                                       EXPECT_EQ(v, 1.0f);
                                       k.GetValue(5.0f, v);
                                       EXPECT_EQ(v, -0.5f);
                                   });
    LoadCase<KeyframerVec3f_Z>("Vec3f", true, 40,
                               std::vector<Vec3>{{0.0f, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {1.0f, {-1, -2, -3}, {0, 0, 0}, {0, 0, 1}}},
                               [](const KeyframerVec3f_Z& k) {
                                   EXPECT_EQ(k.GetKey(0).InTangent, Vec3f(4, 5, 6));
                                   EXPECT_EQ(k.GetKey(1).OutTangent, Vec3f(0, 0, 1));
                                   Vec3f v(0, 0, 0);
                                   k.GetValue(0.0f, v);
                                   EXPECT_EQ(v, Vec3f(1, 2, 3));
                               });
    // Nine 16-bit numbers and the time make 22 bytes, stored as 24. At time 2.0 the last key
    // holds: 4096 gives 1.0 and -32768 gives -8.0, the lowest value this form can express.
    LoadCase<KeyframerVec3fComp_Z>("Vec3fComp", true, 24,
                                   std::vector<Vec3Comp>{{0.5f, {1, 2, 3}, {4, 5, 6}, {-7, -8, -9}}, {1.0f, {4096, -32768, 0}, {}, {}}},
                                   [](const KeyframerVec3fComp_Z& k) {
                                       EXPECT_EQ(k.GetKey(0).Value[2], 3);
                                       EXPECT_EQ(k.GetKey(0).OutTangent[2], -9);
                                       Vec3f v(0, 0, 0);
                                       k.GetValue(2.0f, v);
                                       EXPECT_EQ(v, Vec3f(1.0f, -8.0f, 0.0f));
                                   });
    // The record carries a frame number instead of a time in seconds, and Load derives Time from
    // it: frame 30 gives 0.5 s. The expected value is written as the same product because the
    // comparison is exact.
    LoadCase<KeyframerExtVec3f_Z>("ExtVec3f", true, 40,
                                  std::vector<Ext>{{0, 0, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {30, 0x80, {0, 0, 0}, {0, 0, 0}, {0, 0, -1}}},
                                  [](const KeyframerExtVec3f_Z& k) {
                                      EXPECT_EQ(k.GetKey(1).Time, 30 * (1.0f / 60.0f));  // frame 30 at 1/60 s
                                      EXPECT_EQ(k.GetKey(1).Frame, 30);
                                      EXPECT_EQ(k.GetKey(1).KeyFlags, KEYEXT_HOLD);
                                      EXPECT_EQ(k.GetKey(1).OutTangent, Vec3f(0, 0, -1));
                                  });
    // Halfway between 1.0 (4096) and -1.0 (-4096) the blend is 0, which shows that the
    // interpolation works on signed values.
    LoadCase<KeyframerFloatLinearComp_Z>("FloatLinearComp", true, 8, std::vector<FloatLinearComp>{{0.0f, 4096}, {1.0f, -4096}},
                                         [](const KeyframerFloatLinearComp_Z& k) {
                                             f32 v = 0;
                                             k.GetValue(0.5f, v);
                                             EXPECT_EQ(v, 0.0f);
                                         });
    // Time 2 is halfway from 0 to 4, so x is 1 + (5 - 1) x 0.5 = 3 and y is 2 + (10 - 2) x 0.5 =
    // 6. Key times need not be one unit apart.
    LoadCase<KeyframerVec2fLinear_Z>("Vec2fLinear", true, 12, std::vector<Vec2Linear>{{0.0f, {1, 2}}, {4.0f, {5, 10}}},
                                     [](const KeyframerVec2fLinear_Z& k) {
                                         Vec2f v(0, 0);
                                         k.GetValue(2.0f, v);
                                         EXPECT_EQ(v.x, 3.0f);
                                         EXPECT_EQ(v.y, 6.0f);
                                     });
    LoadCase<KeyframerVec2fLinearComp_Z>("Vec2fLinearComp", true, 8, std::vector<Vec2Comp>{{0.0f, {2048, -4096}}, {1.0f, {0, 0}}},
                                         [](const KeyframerVec2fLinearComp_Z& k) {
                                             Vec2f v(0, 0);
                                             k.GetValue(0.0f, v);
                                             EXPECT_EQ(v.x, 0.5f);
                                             EXPECT_EQ(v.y, -1.0f);
                                         });
    LoadCase<KeyframerVec3fLinear_Z>("Vec3fLinear", true, 16, std::vector<Vec3Linear>{{0.0f, {0, 0, 0}}, {2.0f, {2, 4, 6}}},
                                     [](const KeyframerVec3fLinear_Z& k) {
                                         Vec3f v(0, 0, 0);
                                         k.GetValue(1.0f, v);
                                         EXPECT_EQ(v, Vec3f(1, 2, 3));
                                     });
    LoadCase<KeyframerVec4fLinear_Z>("Vec4fLinear", true, 20, std::vector<Vec4Linear>{{0.0f, {0, 0, 0, 0}}, {1.0f, {1, 1, 1, 1}}},
                                     [](const KeyframerVec4fLinear_Z& k) {
                                         Vec4f v(0, 0, 0, 0);
                                         k.GetValue(0.5f, v);
                                         EXPECT_EQ(v.x, 0.5f);
                                         EXPECT_EQ(v.w, 0.5f);
                                     });
    LoadCase<KeyframerVec4fLinearComp_Z>("Vec4fLinearComp", true, 12,
                                         std::vector<Vec4Comp>{{0.0f, {4096, 2048, -2048, -32768}}, {1.0f, {0, 0, 0, 0}}},
                                         [](const KeyframerVec4fLinearComp_Z& k) {
                                             Vec4f v(0, 0, 0, 0);
                                             k.GetValue(0.0f, v);
                                             EXPECT_EQ(v.x, 1.0f);
                                             EXPECT_EQ(v.z, -0.5f);
                                             EXPECT_EQ(v.w, -8.0f);
                                         });
    // There is no flag word here, so LoadCase expects the flags given at construction to survive.
    // Components are stored as x, y, z, w in steps of 0.0005, and the expected z repeats that
    // multiplication to compare exactly.
    LoadCase<KeyframerRot_Z>("Rot", false, 12, std::vector<Rot>{{0.25f, {1, -2, 3, 2000}}, {1.0f, {0, 0, 2000, 0}}},
                             [](const KeyframerRot_Z& k) {
                                 EXPECT_EQ(k.GetKey(0).Time, 0.25f);
                                 EXPECT_EQ(k.GetKey(0).Q[1], -2);
                                 Quat q = QUAT_NULL;
                                 k.GetValue(3.0f, q);
                                 EXPECT_EQ(q.z, 2000 * 0.0005f);
                                 EXPECT_EQ(q.w, 0.0f);
                             });
    LoadCase<KeyframerBezierRot_Z>("BezierRot", false, 40,
                                   std::vector<BezierRot>{{0.0f, {0.5f, 0, 0}, {1, 2, 3}, {4, 5, 6}}, {1.0f, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}}},
                                   [](const KeyframerBezierRot_Z& k) {
                                       EXPECT_EQ(k.GetKey(0).Angles, Vec3f(0.5f, 0, 0));
                                       EXPECT_EQ(k.GetKey(1).Angles, Vec3f(0, 1, 0));
                                       EXPECT_EQ(k.GetKey(0).OutTangent, Vec3f(4, 5, 6));
                                   });
    // Flag keys are not blended: at 0.9 the value is still that of the key at 0, and it switches
    // exactly at 1.0. The value with all bits set checks that the full 32 bits come through
    // unchanged.
    LoadCase<KeyframerFlag_Z>("Flag", false, 8, std::vector<Flag>{{0.0f, 5}, {1.0f, 0xFFFFFFFFu}},
                              [](const KeyframerFlag_Z& k) {
                                  u32 v = 0;
                                  k.GetValue(0.9f, v);
                                  EXPECT_EQ(v, 5u);
                                  k.GetValue(1.0f, v);
                                  EXPECT_EQ(v, 0xFFFFFFFFu);
                              });
    // In this writer struct the time is the second field, after the handle, unlike in the other
    // kinds.
    LoadCase<KeyframerHdl_Z>("Hdl", false, 8, std::vector<Hdl>{{0, 0.0f}, {0, 1.5f}},
                             [](const KeyframerHdl_Z& k) { EXPECT_EQ(k.GetKey(1).Time, 1.5f); });
}

// Three keys are loaded first so that the empty record has an array to release. A count of zero is
// a valid record: the cursor does not fail, and GetKeys returns null, so callers have to look at
// the count before using the pointer.
TEST(Keyframer_Z, AStoredCountOfZeroLeavesNoKeysAndNoBuffer) {
    KeyframerVec3fComp_Z k;
    ByteWriter three;
    Keys(three, 0, std::vector<Vec3Comp>(3, Vec3Comp{0.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    ReadCursor_Z c3(three.Data(), three.Size());
    k.Load(c3);
    ASSERT_EQ(k.GetNbKeys(), 3);
    ByteWriter none;
    Keys(none, 0, std::vector<Vec3Comp>{});
    ReadCursor_Z c0(none.Data(), none.Size());
    k.Load(c0);
    EXPECT_FALSE(c0.Failed());
    EXPECT_EQ(k.GetNbKeys(), 0);
    EXPECT_EQ(k.GetKeys(), nullptr);
}

TEST(Keyframer_Z, CompressedVectorKeysSaturateInsteadOfWrapping) {
    struct Row {
        f32 value;
        s16 stored;
        bool reported;
    } rows[] = {{1.0f, 4096, false},    {-0.5f, -2048, false}, {0.99999f, 4095, false}, {2.5f, 10240, false},
                {-0.3f, -1228, false},  {-8.0f, -32768, false}, {0.00012f, 0, false},  {9.0f, 32767, true},
                {-9.0f, -32768, true},  {8.5f, 32767, true},    {16.0f, 32767, true},   {8.0f, 32767, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        AssertCapture asserts;
        KeyVec3fComp_Z k;
        // The value sits on a different axis in each vector, so a mixed up component or tangent
        // would show. All three overflow together in the out of range rows, yet one report is
        // expected.
        k.Set(Vec3f(r.value, 0, 0), Vec3f(0, r.value, 0), Vec3f(0, 0, r.value));
        EXPECT_EQ(k.Value[0], r.stored);
        EXPECT_EQ(k.InTangent[1], r.stored);
        EXPECT_EQ(k.OutTangent[2], r.stored);
        EXPECT_EQ(k.Value[1], 0);
        EXPECT_EQ(asserts.records.size(), r.reported ? 1u : 0u) << "one report a key";
    }
    EXPECT_EQ(KeyVec3fComp_Z().Time, 0.0f);
    // A loaded key keeps what is stored.
    ByteWriter w;
    Keys(w, 0, std::vector<Vec3Comp>{{0.0f, {-32768, 32767, 0}, {}, {}}});
    KeyframerVec3fComp_Z loaded;
    ReadCursor_Z c(w.Data(), w.Size());
    loaded.Load(c);
    EXPECT_EQ(loaded.GetKey(0).Value[0], -32768);
    EXPECT_EQ(loaded.GetKey(0).Value[1], 32767);
}

TEST(Keyframer_Z, RotationKeysRoundPositiveComponentsOnly) {
    struct Row {
        f32 c;
        s16 stored;
    } rows[] = {{0.25f, 500}, {-0.25f, -499}, {1.0f, 2000}, {-1.0f, -1999}, {0.0001f, 0}, {-0.0001f, 0}, {0.0f, 0}};
    for (const Row& r : rows) {
        KeyRot_Z k;
        k.Set(Quat(r.c, r.c, r.c, r.c));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(k.Q[i], r.stored) << r.c;
    }
    KeyRot_Z id;
    id.Set(Quat(1.0f, 0.0f, 0.0f, 0.0f));  // w first: stored x, y, z, w
    EXPECT_EQ(id.Q[0], 0);
    EXPECT_EQ(id.Q[3], 2000);
    EXPECT_EQ(KeyRot_Z().Time, 0.0f);
}

TEST(Keyframer_Z, KeysBuiltInCodeUseSpareRoomAndCopiesAreDeep) {
    KeyRot_Z r;
    r.Set(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    KeyframerRot_Z built;
    // Reserving makes room without creating keys, so the count stays 0 until AddKey. The size is
    // larger than a signed 16-bit number can hold.
    ASSERT_TRUE(built.SetReserve(40000));
    EXPECT_EQ(built.GetNbKeys(), 0);
    for (int i = 0; i < 3; ++i) {
        r.Time = static_cast<f32>(i);
        EXPECT_TRUE(built.AddKey(r));
    }
    EXPECT_EQ(built.GetNbKeys(), 3);
    // A reserve below the current count cuts the array: three keys become one.
    ASSERT_TRUE(built.SetReserve(1));
    EXPECT_EQ(built.GetNbKeys(), 1);

    // The constructor argument is the flag word, not a capacity, as the check on the copy shows.
    // Keys are added here without a reserve, so AddKey finds its own room.
    KeyframerFloatLinear_Z rumble(2);
    rumble.AddKey({0.0f, 0.0f});
    rumble.AddKey({1.0f, 255.0f});
    KeyframerFloatLinear_Z copy;
    copy = rumble;
    // Changing the source after the assignment must leave the copy at 255; if both shared one
    // buffer it would read 1.
    rumble.GetKey(1).Value = 1.0f;
    EXPECT_EQ(copy.Flags, 2);
    ASSERT_EQ(copy.GetNbKeys(), 2);
    EXPECT_EQ(copy.GetKey(1).Value, 255.0f);
    KeyframerVec3fComp_Z v;
    KeyVec3fComp_Z key;
    key.Set(Vec3f(1, 2, 3), Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    ASSERT_TRUE(v.SetReserve(2));
    v.AddKey(key);
    EXPECT_EQ(v.GetKey(0).Value[2], 3 * 4096);
}

}  // namespace
