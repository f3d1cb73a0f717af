// The cutscene track kinds: a new record's state and the order in which each reads its keyframers.
#include <gtest/gtest.h>

#include "Engine/Anim/AnimationCamera_Z.h"
#include "Engine/Anim/AnimationOmni_Z.h"
#include "Engine/Anim/RtcAnimationNode_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CutsceneRecord.h"

namespace {

using namespace KeyWriter;

TEST(RtcAnimationNode_Z, ANewTrackIsEmptyWithTheOwnersFlagWords) {
    // An index of -1 means no node. The translation and scale keyframers begin with flag words set
    // by the track that owns them, and these hold until loading replaces them.
    const RtcAnimationNode_Z t;
    EXPECT_EQ(t.Name, Name_Z());
    EXPECT_EQ(t.NodeIndex, -1);
    EXPECT_EQ(t.Translation.Flags, 0x0001);
    EXPECT_EQ(t.Scale.Flags, 0x0011);
    EXPECT_EQ(t.Translation.GetNbKeys() + t.Rotation.GetNbKeys() + t.Scale.GetNbKeys() + t.Messages.GetNbKeys(), 0);
}

// A record is the name id, a 16-bit node index, then four keyframers in a fixed order. Scale and
// translation share a key format, so a swapped read would not fail by itself; they are told apart
// by their key counts, 1 and 2, and by their flag words.
TEST(RtcAnimationNode_Z, ReadsRotationScaleTranslationThenMessages) {
    ByteWriter w;
    w.U32(Name_Z("ARM").ID).U16(3);
    Keys(w, std::vector<Rot>{{0.0f, {0, 0, 0, 2000}}});
    Keys(w, 0x0010, std::vector<Ext>{{6, 0, {2, 5, 7}, {0, 0, 0}, {0, 0, 0}}});
    // Times in this format are stored as sixtieths of a second: 60 reads back as 1.0, and the 6 of
    // the scale key as 0.1.
    Keys(w, 0x0000, std::vector<Ext>{{0, 0, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}, {60, 0, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}}});
    Keys(w, std::vector<MessageKey>{{0.1f, {{3, 0, 0, 0.0f, 0}}}});
    ReadCursor_Z c(w.Data(), w.Size());
    RtcAnimationNode_Z t;
    t.Load(c);
    ASSERT_FALSE(c.Failed());
    EXPECT_EQ(c.Remaining(), 0u);
    EXPECT_EQ(t.Name, Name_Z("ARM"));
    EXPECT_EQ(t.NodeIndex, 3);
    EXPECT_EQ(t.Rotation.GetNbKeys(), 1);
    ASSERT_EQ(t.Scale.GetNbKeys(), 1);
    EXPECT_EQ(t.Scale.Flags, 0x0010);  // the stored word replaces the owner's
    EXPECT_EQ(t.Scale.GetKey(0).Value, Vec3f(2, 5, 7));
    EXPECT_FLOAT_EQ(t.Scale.GetKey(0).Time, 0.1f);
    ASSERT_EQ(t.Translation.GetNbKeys(), 2);
    EXPECT_FLOAT_EQ(t.Translation.GetKey(1).Time, 1.0f);
    EXPECT_EQ(t.Translation.Flags, 0);
    EXPECT_EQ(t.Messages.GetNbKeys(), 1);
}

TEST(AnimationCamera_Z, ReadsRollFovFarThenNear) {
    ByteWriter w;
    // The index is signed, so 0xFFFE reads back as -2. The flag words 1 to 4 number the keyframers
    // in stored order, which shows where each one ended up.
    w.U32(Name_Z("CAM").ID).U16(0xFFFE);
    Keys(w, 1, std::vector<FloatComp>{{0.0f, 1, 0, 0}});
    Keys(w, 2, std::vector<FloatComp>{{0.0f, 2, 0, 0}, {1.0f, 3, 0, 0}});
    Keys(w, 3, std::vector<Float>{{0.0f, 500.0f, 0, 0}});
    Keys(w, 4, std::vector<FloatComp>{{0.0f, 4, 0, 0}});
    ReadCursor_Z c(w.Data(), w.Size());
    AnimationCamera_Z t;
    t.Load(c);
    ASSERT_FALSE(c.Failed());
    EXPECT_EQ(c.Remaining(), 0u);
    EXPECT_EQ(t.Name, Name_Z("CAM"));
    EXPECT_EQ(t.NodeIndex, -2);
    EXPECT_EQ(t.Roll.Flags, 1);
    EXPECT_EQ(t.Roll.GetKey(0).Value, 1);
    EXPECT_EQ(t.Fov.GetNbKeys(), 2);
    EXPECT_FLOAT_EQ(t.FarClip.GetKey(0).Value, 500.0f);
    EXPECT_EQ(t.NearClip.Flags, 4);
}

TEST(AnimationOmni_Z, ReadsColourStartThenEnd) {
    ByteWriter w;
    w.U32(Name_Z("LAMP").ID).U16(2);
    Keys(w, 0, std::vector<Vec3Comp>{{0.0f, {4096, 0, 0}, {0, 0, 0}, {0, 0, 0}}});
    Keys(w, 0, std::vector<FloatComp>{{0.0f, 100, 0, 0}});
    // Start and end ranges have the same format, so the second key here is what tells them apart.
    Keys(w, 0, std::vector<FloatComp>{{0.0f, 200, 0, 0}, {1.0f, 300, 0, 0}});
    ReadCursor_Z c(w.Data(), w.Size());
    AnimationOmni_Z t;
    t.Load(c);
    ASSERT_FALSE(c.Failed());
    EXPECT_EQ(c.Remaining(), 0u);
    EXPECT_EQ(t.NodeIndex, 2);
    EXPECT_EQ(t.Color.GetKey(0).Value[0], 4096);
    EXPECT_EQ(t.RangeStart.GetKey(0).Value, 100);
    EXPECT_EQ(t.RangeEnd.GetNbKeys(), 2);
}

TEST(RtcAnimationNode_Z, ATrackCutShortFailsTheCursor) {
    ByteWriter w;
    w.U32(Name_Z("ARM").ID).U16(3);
    Keys(w, std::vector<Rot>{{0.0f, {0, 0, 0, 2000}}, {1.0f, {0, 0, 0, 2000}}});
    // The header takes 6 bytes, 4 for the name and 2 for the index. The cuts fall in the name, in
    // the index, within the rotation data, and one byte before its end.
    for (size_t cut : {size_t(3), size_t(5), size_t(10), w.Size() - 1}) {
        ReadCursor_Z c(w.Data(), cut);
        RtcAnimationNode_Z t;
        AssertCapture capture;
        t.Load(c);
        EXPECT_TRUE(c.Failed()) << cut;
    }
}

}  // namespace
