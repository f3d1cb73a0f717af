// The message keyframer: its stored form, the resources messages 33 to 41 carry, and marking.
#include <gtest/gtest.h>

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/ResourceObject_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/KeyframerRecord.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/ProgramState.h"

namespace {

using namespace KeyWriter;

// Gives each test a class manager of its own in the global gData, so resources made in one test
// cannot be found in the next. Load sends keys through their stored form, and Resource creates the
// objects that message parameters can refer to.
class KeyframerMessage_ZTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        gData.ClassMgr = new ClassManager_Z;
        // Resource() asks for objects by this class name, so the registration has to come before
        // any resource is made.
        gData.ClassMgr->RegisterClass("Res", "BaseObject_Z", [] () -> BaseObject_Z* { return new ResourceObject_Z; });
    }
    void TearDown() override {
        // Objects still alive are deleted through their handles while the manager exists;
        // afterwards the records that lead to them would be gone. Empty records are skipped.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.ClassMgr;
        // Cleared before the reset so that nothing reached from there sees the deleted manager.
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }
    BaseObject_ZHdl Resource(const char* name) { return gData.ClassMgr->NewResource(Name_Z("Res"), Name_Z(name)); }
    // Writes the keys to bytes and loads them back. A cut shorter than the data hides the rest
    // from the cursor; the default shows all of it. True needs both no failure and no bytes left
    // over, so a load that reads too little is caught as well.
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
    // A message is written as number, parameter, flags, value and name id. The second key has no
    // messages, which must load as an empty array and not be dropped.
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
    // A message that was never loaded has number -1, which the range queries below use to mean no
    // filter.
    const Message_Z fresh;
    EXPECT_EQ(fresh.Number, -1);
    EXPECT_EQ(fresh.Param, 0u);
    EXPECT_EQ(fresh.Name, Name_Z());
}

TEST_F(KeyframerMessage_ZTest, MessagesThirtyThreeToFortyOneCarryAResourceHandle) {
    const BaseObject_ZHdl sound = Resource("SOUND");
    KeyframerMessage_Z k;
    // 33 and 41 are the ends of the range and 32 and 42 the numbers just outside it. All but the
    // last name the same existing resource, so only the message number decides what happens.
    ASSERT_TRUE(Load(k, {{0.0f,
                          {{32, RscId("SOUND"), 0, 0.0f, 0},
                           {33, RscId("SOUND"), 0, 0.0f, 0},
                           {41, RscId("SOUND"), 0, 0.0f, 0},
                           {42, RscId("SOUND"), 0, 0.0f, 0},
                           {37, RscId("UNKNOWN"), 0, 0.0f, 0}}}}));
    // Loading leaves the name ids in place; this step replaces them with handles, in the same
    // parameter field.
    k.EndLoad();
    const DynArray_Z<Message_Z, 4, 0, 1, 4>& m = k.GetKey(0).Messages;
    EXPECT_EQ(m[0].Param, RscId("SOUND"));
    EXPECT_EQ(m[1].Param, sound.GetValue());
    EXPECT_EQ(m[2].Param, sound.GetValue());
    EXPECT_EQ(m[3].Param, RscId("SOUND"));
    // No object has this name, so the parameter becomes 0 instead of keeping an id that could be
    // taken for a handle.
    EXPECT_EQ(m[4].Param, 0u);

    // Among the owner's own links.
    ResourceObjectLink_Z links;
    links.Add(sound);
    KeyframerMessage_Z own;
    ASSERT_TRUE(Load(own, {{0.0f, {{34, RscId("SOUND"), 0, 0.0f, 0}}}}));
    // The same replacement, here with the owner's list of links passed in.
    own.EndLinks(links);
    EXPECT_EQ(own.GetKey(0).Messages[0].Param, sound.GetValue());
}

TEST_F(KeyframerMessage_ZTest, MarkingKeepsTheCarriedResourcesAlive) {
    const BaseObject_ZHdl kept = Resource("KEPT"), lost = Resource("LOST");
    KeyframerMessage_Z k;
    // Message 12 holds a real handle value, but its number is outside 33 to 41, so the parameter
    // is plain data and must not keep the object marked.
    ASSERT_TRUE(Load(k, {{0.0f, {{35, RscId("KEPT"), 0, 0.0f, 0}, {12, lost.GetValue(), 0, 0.0f, 0}}}}));
    k.EndLoad();
    // Clears earlier marks, so one found afterwards comes from MarkHandles. EndLoad has to run
    // before that, as marking needs handles and not name ids.
    gData.ClassMgr->ClearMark();
    k.MarkHandles();
    EXPECT_EQ(gData.ClassMgr->IsMarked(kept), HandleRec_Z::MARKED);
    EXPECT_NE(gData.ClassMgr->IsMarked(lost), HandleRec_Z::MARKED);
}

TEST_F(KeyframerMessage_ZTest, ACountBeyondTheBlockIsReportedAndLeavesItEmpty) {
    const std::vector<MessageKey> keys = {{0.0f, {{1, 2, 3, 4.0f, 5}}}, {1.0f, {{6, 7, 8, 9.0f, 10}}}};
    // A cut of 3 falls inside the leading four-byte count, 4 leaves a count with nothing behind
    // it, and the longer ones end further into the keys. Even when the first key could be read
    // whole, the keyframer must end up empty, not partly filled.
    for (size_t cut : {size_t(3), size_t(4), size_t(12), size_t(20), size_t(36), size_t(59)}) {
        KeyframerMessage_Z k;
        AssertCapture capture;
        EXPECT_FALSE(Load(k, keys, cut)) << cut;
        EXPECT_EQ(k.GetNbKeys(), 0) << cut;
    }
    ByteWriter huge;
    // A count of about a billion keys with no bytes after it. The load must fail with a single
    // report, not one for each absent key.
    huge.U32(0x40000000u);
    ReadCursor_Z c(huge.Data(), huge.Size());
    KeyframerMessage_Z k;
    AssertCapture capture;
    k.Load(c);
    EXPECT_TRUE(c.Failed());
    EXPECT_EQ(capture.records.size(), 1u);
}

// Keys at 0.0, 0.25, 0.5, 0.75 and 1.0 on a time line of 1.0; message numbers 10 + key, and 50 at
// 0.25 and 0.75 with the key's index as parameter.
class KeyframerMessage_ZRange : public KeyframerMessage_ZTest {
protected:
    // The base fixture goes first, as it sets up the program state the load runs in.
    void SetUp() override {
        KeyframerMessage_ZTest::SetUp();
        std::vector<MessageKey> keys;
        for (int i = 0; i < 5; ++i) {
            // Key 1, for example, carries number 11, parameter 1, flags 0x80, value 1.5 and name
            // id 101. The times are multiples of 0.25, exact in binary, so the tests can compare
            // them with ==.
            MessageKey key{i * 0.25f, {{10 + i, static_cast<uint32_t>(i), 0x80u * (i & 1), i * 1.5f, 100u + i}}};
            // The second messages on keys 1 and 3 bring the total to seven, the number the room
            // tests below count from.
            if (i == 1 || i == 3) key.Messages.push_back({50, static_cast<uint32_t>(i), 0, 0.0f, 0});
            keys.push_back(key);
        }
        ASSERT_TRUE(Load(k, keys));
    }
    // The times (and numbers) collected in order.
    std::vector<std::pair<f32, s32>> Collect(f32 from, f32 to, s32 number = -1, s32 room = 64) {
        // The array has as many places as the default room; a larger room must not be passed.
        RegMessage_Z out[64];
        s32 count = 0;
        // 1.0 is the length of the time line, and number -1 lets every message through.
        k.GetValue(from, to, 1.0f, out, count, room, number);
        std::vector<std::pair<f32, s32>> r;
        for (s32 i = 0; i < count; ++i) r.push_back({out[i].Time, out[i].Number});
        return r;
    }
    static std::vector<f32> Times(const std::vector<std::pair<f32, s32>>& got) {
        std::vector<f32> t;
        for (const auto& g : got) t.push_back(g.first);
        return t;
    }
    KeyframerMessage_Z k;
};

TEST_F(KeyframerMessage_ZRange, ARangeTakesItsStartAndNotItsEnd) {
    using V = std::vector<f32>;
    // A start greater than the end means the range loops: 0.9 to 0.1 takes the key at 1.0 and then
    // the one at 0.0. Equal ends are an empty range, not a full turn.
    const struct {
        f32 from, to;
        V times;
    } rows[] = {
        {0.25f, 0.75f, {0.25f, 0.25f, 0.5f}},               // two messages at 0.25
        {0.5f, 1.0f, {0.5f, 0.75f, 0.75f, 1.0f}},           // the end of the time line is included
        {0.75f, 0.25f, {0.75f, 0.75f, 1.0f, 0.0f}},         // looped: to the end, then from the start
        {0.9f, 0.1f, {1.0f, 0.0f}},
        {0.3f, 0.4f, {}},
        {0.0f, 0.0f, {}},
        {1.5f, 2.0f, {}},
    };
    for (const auto& r : rows) EXPECT_EQ(Times(Collect(r.from, r.to)), r.times) << r.from << " " << r.to;
    // The looped range finds 50 at 0.75 before the end of the time line and again at 0.25 after
    // the restart.
    const auto filtered = Collect(0.75f, 0.5f, 50);
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[0], (std::pair<f32, s32>{0.75f, 50}));
    EXPECT_EQ(filtered[1], (std::pair<f32, s32>{0.25f, 50})) << "the filter applies to both parts";
    EXPECT_EQ(Collect(0.0f, 1.0f, 12), (std::vector<std::pair<f32, s32>>{{0.5f, 12}}));
}

TEST_F(KeyframerMessage_ZRange, MessagesOfOneKeyComeInStoredOrderWithTheirWords) {
    RegMessage_Z out[4];
    out[0].Skel = nullptr;
    s32 count = 1;  // appended after what the array holds
    // Only key 1 lies in the range. Its two messages go to places 1 and 2, the count rises from 1
    // to 3, and the result 0 says none were dropped.
    EXPECT_EQ(k.GetValue(0.2f, 0.3f, 1.0f, out, count, 4, -1), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(out[1].Number, 11);
    EXPECT_EQ(out[1].Param, 1u);
    EXPECT_EQ(out[1].Flags, 0x80u);
    EXPECT_EQ(out[1].Value, 1.5f);
    EXPECT_EQ(out[1].Name, Name_Z(101u));
    EXPECT_EQ(out[1].Time, 0.25f);
    EXPECT_EQ(out[2].Number, 50);
    EXPECT_EQ(out[2].Time, 0.25f);
    // An empty keyframer leaves the count.
    KeyframerMessage_Z empty;
    EXPECT_EQ(empty.GetValue(0.0f, 1.0f, 1.0f, out, count, 4, -1), 0);
    EXPECT_EQ(empty.GetCctValue(0, 0, 0.0f, 1.0f, 1.0f, out, count, 4), 0);
    EXPECT_EQ(count, 3);
}

TEST_F(KeyframerMessage_ZRange, ACollectorStopsAtItsRoom) {
    EXPECT_EQ(Times(Collect(0.0f, 1.0f, -1, 3)), (std::vector<f32>{0.0f, 0.25f, 0.25f}));
    RegMessage_Z out[8];
    s32 count = 0;
    // The result is the number of messages that did not fit: seven in range less three places is
    // four.
    EXPECT_EQ(k.GetValue(0.0f, 1.0f, 1.0f, out, count, 3, -1), 4) << "dropped";
    EXPECT_EQ(count, 3);
    count = 3;
    // Room is the limit on the total count, not on what one call may add. With three already held
    // nothing fits, and all seven are dropped.
    EXPECT_EQ(k.GetValue(0.0f, 1.0f, 1.0f, out, count, 3, -1), 7);
    EXPECT_EQ(count, 3);
}

TEST_F(KeyframerMessage_ZRange, ASliceCollectsItsOwnKeys) {
    RegMessage_Z out[8];
    s32 count = 0;
    // Keys 1 to 3 (0.25, 0.5, 0.75) as a track of their own.
    EXPECT_EQ(k.GetCctValue(1, 3, 0.0f, 1.0f, 1.0f, out, count, 8), 0);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(out[0].Time, 0.25f);
    EXPECT_EQ(out[4].Time, 0.75f);
    count = 0;
    // From 0.6 to the end gives the two messages at 0.75, and from the start to 0.3 the two at
    // 0.25. The key at 0.5 falls in the gap.
    EXPECT_EQ(k.GetCctValue(1, 3, 0.6f, 0.3f, 1.0f, out, count, 8), 0);  // looped
    ASSERT_EQ(count, 4);
    EXPECT_EQ(out[0].Time, 0.75f);
    EXPECT_EQ(out[2].Time, 0.25f);
    count = 0;
    // Keys 3 to 5 are asked for but the last is 4, so not even the keys that exist are collected.
    EXPECT_EQ(k.GetCctValue(3, 3, 0.0f, 1.0f, 1.0f, out, count, 8), 0);
    EXPECT_EQ(k.GetCctValue(-1, 2, 0.0f, 1.0f, 1.0f, out, count, 8), 0);
    EXPECT_EQ(count, 0) << "a slice outside the keys collects nothing";
}

TEST_F(KeyframerMessage_ZRange, GetFindsTheFirstMatchInTimeOrder) {
    // Number and parameter must both match, which tells the two messages with number 50 apart.
    Message_Z wanted;
    wanted.Number = 50;
    wanted.Param = 3;
    RegMessage_Z out;
    out.Time = -1.0f;
    EXPECT_EQ(k.Get(0.0f, 1.0f, 1.0f, wanted, out), 1);
    EXPECT_EQ(out.Time, 0.75f) << "the parameter 1 at 0.25 is another message";
    EXPECT_EQ(out.Param, 3u);
    wanted.Param = 1;
    EXPECT_EQ(k.Get(0.0f, 1.0f, 1.0f, wanted, out), 1);
    EXPECT_EQ(out.Time, 0.25f);
    out.Time = -1.0f;
    // GetValue would loop on such a range and reach the message at 0.25. Get finds nothing and
    // leaves the result untouched, as the -1 set before shows.
    EXPECT_EQ(k.Get(0.5f, 0.3f, 1.0f, wanted, out), 0) << "no wrap-around";
    EXPECT_EQ(out.Time, -1.0f);
    wanted.Param = 7;
    EXPECT_EQ(k.Get(0.0f, 1.0f, 1.0f, wanted, out), 0);
}

}  // namespace
