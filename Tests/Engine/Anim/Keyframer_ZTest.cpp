// The keyframer kinds of the cutscene tracks: their stored forms, the key array's sizing, and the
// quantisation of keys built in code.
#include <gtest/gtest.h>

#include "Engine/Anim/Keyframer_Z.h"
#include "Tests/Support/CutsceneRecord.h"

namespace {

using namespace KeyWriter;

template <class K> void LoadFrom(K& k, const ByteWriter& w, bool& failed, size_t& used) {
    ReadCursor_Z c(w.Data(), w.Size());
    k.Load(c);
    failed = c.Failed();
    used = c.Offset();
}

TEST(Keyframer_Z, EachCutsceneKindReadsItsStoredForm) {
    ByteWriter w;
    Keys(w, std::vector<Rot>{{0.25f, {1, -2, 3, 2000}}});
    KeyframerRot_Z rot;
    bool failed;
    size_t used;
    LoadFrom(rot, w, failed, used);
    ASSERT_FALSE(failed);
    EXPECT_EQ(used, 4u + 12u);  // no flag word
    ASSERT_EQ(rot.GetNbKeys(), 1);
    EXPECT_FLOAT_EQ(rot.GetKey(0).Time, 0.25f);
    EXPECT_EQ(rot.GetKey(0).Q[1], -2);
    EXPECT_EQ(rot.GetKey(0).Q[3], 2000);

    ByteWriter e;
    Keys(e, 0x0011, std::vector<Ext>{{0, 0, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {30, 0x80, {0, 0, 0}, {0, 0, 0}, {0, 0, -1}}});
    KeyframerExtVec3f_Z ext;
    LoadFrom(ext, e, failed, used);
    ASSERT_FALSE(failed);
    EXPECT_EQ(used, 2u + 4u + 80u);
    EXPECT_EQ(ext.Flags, 0x0011);
    ASSERT_EQ(ext.GetNbKeys(), 2);
    EXPECT_FLOAT_EQ(ext.GetKey(0).Time, 0.0f);
    EXPECT_FLOAT_EQ(ext.GetKey(1).Time, 0.5f);  // frame 30 at 1/60 s
    EXPECT_EQ(ext.GetKey(1).KeyFlags, KEYEXT_HOLD);
    EXPECT_EQ(ext.GetKey(0).InTangent, Vec3f(4, 5, 6));
    EXPECT_EQ(ext.GetKey(1).OutTangent, Vec3f(0, 0, -1));

    ByteWriter f;
    Keys(f, 0x0003, std::vector<FloatComp>{{1.0f, 4096, -32768, 7}});
    KeyframerFloatComp_Z fc;
    LoadFrom(fc, f, failed, used);
    ASSERT_FALSE(failed);
    EXPECT_EQ(used, 2u + 4u + 12u);
    EXPECT_EQ(fc.Flags, 3);
    EXPECT_EQ(fc.GetKey(0).Value, 4096);
    EXPECT_EQ(fc.GetKey(0).InTangent, -32768);
    EXPECT_EQ(fc.GetKey(0).OutTangent, 7);

    ByteWriter fl;
    Keys(fl, 0, std::vector<Float>{{1.0f, 2.0f, 3.0f, 4.0f}, {2.0f, 5.0f, 6.0f, 7.0f}});
    KeyframerFloat_Z plain;
    LoadFrom(plain, fl, failed, used);
    ASSERT_FALSE(failed);
    EXPECT_EQ(used, 2u + 4u + 32u);
    EXPECT_FLOAT_EQ(plain.GetKey(1).InTangent, 6.0f);

    ByteWriter v;
    Keys(v, 0, std::vector<Vec3Comp>{{0.5f, {1, 2, 3}, {4, 5, 6}, {-7, -8, -9}}});
    KeyframerVec3fComp_Z vc;
    LoadFrom(vc, v, failed, used);
    ASSERT_FALSE(failed);
    EXPECT_EQ(used, 2u + 4u + 24u);
    EXPECT_EQ(vc.GetKey(0).Value[2], 3);
    EXPECT_EQ(vc.GetKey(0).InTangent[0], 4);
    EXPECT_EQ(vc.GetKey(0).OutTangent[2], -9);
}

TEST(Keyframer_Z, TheKeyArrayIsSizedToTheStoredCount) {
    KeyframerVec3fComp_Z k;
    ByteWriter three;
    Keys(three, 0, std::vector<Vec3Comp>(3, Vec3Comp{0.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    bool failed;
    size_t used;
    LoadFrom(k, three, failed, used);
    ASSERT_EQ(k.GetNbKeys(), 3);
    ByteWriter one;
    Keys(one, 0, std::vector<Vec3Comp>{{9.0f, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
    LoadFrom(k, one, failed, used);
    ASSERT_EQ(k.GetNbKeys(), 1);
    EXPECT_FLOAT_EQ(k.GetKey(0).Time, 9.0f);
    ByteWriter none;
    Keys(none, 0, std::vector<Vec3Comp>{});
    LoadFrom(k, none, failed, used);
    EXPECT_FALSE(failed);
    EXPECT_EQ(k.GetNbKeys(), 0);
    // A count beyond the block fails the cursor and leaves the keyframer empty.
    ByteWriter cut;
    cut.U16(0).U32(2).F32(0.0f);
    LoadFrom(k, three, failed, used);
    LoadFrom(k, cut, failed, used);
    EXPECT_TRUE(failed);
    EXPECT_EQ(k.GetNbKeys(), 0);
}

TEST(Keyframer_Z, KeysBuiltInCodeAreQuantised) {
    KeyVec3fComp_Z k;
    k.Set(Vec3f(1.0f, -0.5f, 0.99999f), Vec3f(8.5f, -8.0f, 0.0f), Vec3f(0.00012f, -0.00012f, 16.0f));
    const s16 want[9] = {4096, -2048, 4095, -30720, -32768, 0, 0, 0, 0};
    const s16* got[3] = {k.Value, k.InTangent, k.OutTangent};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i / 3][i % 3], want[i]) << i;  // 8.5 and 16 wrap
    KeyRot_Z r;
    r.Set(Quat(1.0f, 0.0f, 0.0f, 0.0f));  // w first
    EXPECT_EQ(r.Q[0], 0);
    EXPECT_EQ(r.Q[3], 2000);
    r.Set(Quat(-1.0f, 0.0001f, -0.0001f, 0.5f));
    EXPECT_EQ(r.Q[0], 0);
    EXPECT_EQ(r.Q[1], 0);
    EXPECT_EQ(r.Q[2], 1000);
    EXPECT_EQ(r.Q[3], -1999);
    EXPECT_FLOAT_EQ(KeyRot_Z().Time, 0.0f);

    KeyframerRot_Z built;
    ASSERT_TRUE(built.SetReserve(40000));
    EXPECT_EQ(built.GetNbKeys(), 0);
    for (int i = 0; i < 3; ++i) built.AddKey(r);
    EXPECT_EQ(built.GetNbKeys(), 3);
    ASSERT_TRUE(built.SetReserve(1));
    EXPECT_EQ(built.GetNbKeys(), 1);
}

}  // namespace
