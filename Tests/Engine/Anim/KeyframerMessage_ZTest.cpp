// The message keyframer: its stored form, the resources messages 33 to 41 carry, and marking.
#include <gtest/gtest.h>

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/CutsceneRecord.h"
#include "Tests/Support/ProgramState.h"

namespace {

using namespace KeyWriter;

class KeyframerMessage_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Res", "BaseObject_Z", [] () -> BaseObject_Z* { return new ResourceObject_Z; });
    }
    void TearDown() override {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    BaseObject_ZHdl Resource(const char* name) { return gData.ClassMgr->NewResource(Name_Z("Res"), Name_Z(name)); }
    bool Load(KeyframerMessage_Z& k, const std::vector<MessageKey>& keys, size_t cut = SIZE_MAX) {
        ByteWriter w;
        Keys(w, keys);
        ReadCursor_Z c(w.Data(), cut < w.Size() ? cut : w.Size());
        k.Load(c);
        return !c.Failed() && c.Remaining() == 0;
    }
};

TEST_F(KeyframerMessage_ZTest, KeysAndTheirMessagesAreReadInStoredOrder) {
    KeyframerMessage_Z k;
    ASSERT_TRUE(Load(k, {{0.5f, {{5, 6, 7, 1.25f, RscId("A")}, {-1, 0, 0, 0.0f, 0}}}, {2.0f, {}}}));
    ASSERT_EQ(k.GetNbKeys(), 2);
    EXPECT_FLOAT_EQ(k.GetKey(0).Time, 0.5f);
    ASSERT_EQ(k.GetKey(0).Messages.GetSize(), 2);
    const Message_Z& m = k.GetKey(0).Messages[0];
    EXPECT_EQ(m.Number, 5);
    EXPECT_EQ(m.Param, 6u);
    EXPECT_EQ(m.Flags, 7u);
    EXPECT_FLOAT_EQ(m.Value, 1.25f);
    EXPECT_EQ(m.Name, Name_Z("A"));
    EXPECT_EQ(k.GetKey(1).Messages.GetSize(), 0);
    // A later load with fewer keys shrinks the array.
    ASSERT_TRUE(Load(k, {{9.0f, {{1, 2, 3, 4.0f, 0}}}}));
    ASSERT_EQ(k.GetNbKeys(), 1);
    EXPECT_FLOAT_EQ(k.GetKey(0).Time, 9.0f);
    ASSERT_TRUE(Load(k, {}));
    EXPECT_EQ(k.GetNbKeys(), 0);
    const Message_Z fresh;
    EXPECT_EQ(fresh.Number, -1);
    EXPECT_EQ(fresh.Param, 0u);
    EXPECT_EQ(fresh.Name, Name_Z());
}

TEST_F(KeyframerMessage_ZTest, MessagesThirtyThreeToFortyOneCarryAResourceHandle) {
    const BaseObject_ZHdl sound = Resource("SOUND");
    KeyframerMessage_Z k;
    ASSERT_TRUE(Load(k, {{0.0f,
                          {{32, RscId("SOUND"), 0, 0.0f, 0},
                           {33, RscId("SOUND"), 0, 0.0f, 0},
                           {41, RscId("SOUND"), 0, 0.0f, 0},
                           {42, RscId("SOUND"), 0, 0.0f, 0},
                           {37, RscId("UNKNOWN"), 0, 0.0f, 0}}}}));
    k.EndLoad();
    const DynArray_Z<Message_Z, 4, 0, 1, 4>& m = k.GetKey(0).Messages;
    EXPECT_EQ(m[0].Param, RscId("SOUND"));
    EXPECT_EQ(m[1].Param, sound.GetValue());
    EXPECT_EQ(m[2].Param, sound.GetValue());
    EXPECT_EQ(m[3].Param, RscId("SOUND"));
    EXPECT_EQ(m[4].Param, 0u);

    // Among the owner's own links.
    ResourceObjectLink_Z links;
    links.Add(sound);
    KeyframerMessage_Z own;
    ASSERT_TRUE(Load(own, {{0.0f, {{34, RscId("SOUND"), 0, 0.0f, 0}}}}));
    own.EndLinks(links);
    EXPECT_EQ(own.GetKey(0).Messages[0].Param, sound.GetValue());
}

TEST_F(KeyframerMessage_ZTest, MarkingKeepsTheCarriedResourcesAlive) {
    const BaseObject_ZHdl kept = Resource("KEPT"), lost = Resource("LOST");
    KeyframerMessage_Z k;
    ASSERT_TRUE(Load(k, {{0.0f, {{35, RscId("KEPT"), 0, 0.0f, 0}, {12, lost.GetValue(), 0, 0.0f, 0}}}}));
    k.EndLoad();
    gData.ClassMgr->ClearMark();
    k.MarkHandles();
    EXPECT_EQ(gData.ClassMgr->IsMarked(kept), HandleRec_Z::MARKED);
    EXPECT_NE(gData.ClassMgr->IsMarked(lost), HandleRec_Z::MARKED);
}

TEST_F(KeyframerMessage_ZTest, ACountBeyondTheBlockIsReportedAndLeavesItEmpty) {
    const std::vector<MessageKey> keys = {{0.0f, {{1, 2, 3, 4.0f, 5}}}, {1.0f, {{6, 7, 8, 9.0f, 10}}}};
    for (size_t cut : {size_t(3), size_t(4), size_t(12), size_t(20), size_t(36), size_t(59)}) {
        KeyframerMessage_Z k;
        AssertCapture capture;
        EXPECT_FALSE(Load(k, keys, cut)) << cut;
        EXPECT_EQ(k.GetNbKeys(), 0) << cut;
    }
    ByteWriter huge;
    huge.U32(0x40000000u);
    ReadCursor_Z c(huge.Data(), huge.Size());
    KeyframerMessage_Z k;
    AssertCapture capture;
    k.Load(c);
    EXPECT_TRUE(c.Failed());
    EXPECT_EQ(capture.records.size(), 1u);
}

}  // namespace
