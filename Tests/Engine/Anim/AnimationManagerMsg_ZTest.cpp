// AnimationManager_Z: the double-buffered message arrays of a frame, their capacity and report,
// and the trimming of the skeleton slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/KeyframerRecord.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Checks the per-frame message arrays of the manager and the trimming of its skeleton slots.
// Messages are written into one array while the other is read; SwapMsgArray exchanges the two,
// makes the written count the readable one and starts the new write array at 0. A full array
// refuses further records with null and reports once until the next frame. The collectors append
// to the same write array as AddRegMessage, so they share its limit and its order.
class AnimationManager_ZMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        anims = new AnimationManager_Z;
    }
    void TearDown() override {
        delete anims;
        ResetProgramState();
    }
    // Writes n records numbered first, first + 1, ... and answers how many were taken.
    int Write(int n, s32 first = 0) {
        int taken = 0;
        for (int i = 0; i < n; ++i) {
            RegMessage_Z* r = anims->AddRegMessage();
            // A refused record uses up its number, so the numbers of the accepted ones always
            // match their index.
            if (!r) continue;
            r->Number = first + i;
            r->Time = static_cast<f32>(i);
            ++taken;
        }
        return taken;
    }
    AnimationManager_Z* anims = nullptr;
};

TEST_F(AnimationManager_ZMessages, RecordsOfAFrameAreReadAfterTheSwapInWriteOrder) {
    EXPECT_EQ(anims->GetMaxRegMessage(), 512);
    EXPECT_EQ(anims->GetMsgMode(), 0u);
    EXPECT_EQ(Write(3, 40), 3);
    EXPECT_EQ(anims->GetRegMessageNb(), 3);
    EXPECT_EQ(anims->GetRegMessage(0).Number, 0) << "nothing readable before the swap";
    // The three written records become readable and the write count goes back to 0.
    anims->SwapMsgArray();
    EXPECT_EQ(anims->GetRegMessageReadNb(), 3);
    EXPECT_EQ(anims->GetRegMessageNb(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(anims->GetRegMessage(i).Number, 40 + i);
        EXPECT_EQ(anims->GetRegMessage(i).Time, static_cast<f32>(i));
    }
    // Indices at or past the read count of 3 give an empty record, whether they lie inside the
    // array (3, 511) or outside it (-1, 512, 600). A caller therefore never sees leftovers or
    // memory beyond the array.
    for (s32 index : {-1, 3, 511, 512, 600}) {
        const RegMessage_Z& e = anims->GetRegMessage(index);
        EXPECT_EQ(e.Number, 0) << index;
        EXPECT_EQ(e.Node, nullptr);
        EXPECT_EQ(e.NodeHdl.GetValue(), 0u);
    }
    // The next frame's writes go to the other array; the read records stay.
    Write(1, 99);
    // Index 2 still gives 42, so the write of 99 did not land in the array being read.
    EXPECT_EQ(anims->GetRegMessage(2).Number, 42);
    anims->SwapMsgArray();
    EXPECT_EQ(anims->GetRegMessage(0).Number, 99);
    EXPECT_EQ(anims->GetRegMessage(1).Number, 0);
    // Swaps without writes leave both counts 0.
    anims->SwapMsgArray();
    // The array read now held three records two swaps ago. Its count was cleared when it became
    // the write array, so they do not come back.
    EXPECT_EQ(anims->GetRegMessageReadNb(), 0);
    anims->SwapMsgArray();
    EXPECT_EQ(anims->GetRegMessageReadNb(), 0);
    EXPECT_EQ(anims->GetRegMessageNb(), 0);
}

TEST_F(AnimationManager_ZMessages, TheRecordPastTheCapacityIsRefusedAndReportedOncePerFrame) {
    AssertCapture asserts;
    ReportCapture report;
    // 500 records with the numbers 1000 to 1499 and 12 with the number 7 fill the 512 places
    // exactly.
    EXPECT_EQ(Write(500, 1000), 500);
    for (int i = 0; i < 12; ++i) anims->AddRegMessage()->Number = 7;
    EXPECT_TRUE(asserts.records.empty());
    // A full array is not an error yet: nothing is reported until a record is really refused.
    EXPECT_EQ(anims->GetRegMessageRoom(), 0);
    EXPECT_EQ(anims->AddRegMessage(), nullptr) << "the 513th";
    // 40 more refusals in the same frame add no report, so the list of asserts still has one
    // entry.
    EXPECT_EQ(Write(40), 0);
    EXPECT_EQ(anims->GetRegMessageNb(), 512);
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].expression, "BufAnimMsgNb<MAX_REGMSG_ARRAY_SIZE");
    EXPECT_EQ(asserts.records[0].message, "Increase MAX_REGMSG_ARRAY_SIZE");
    // The counts per number went to the console's error output once.
    EXPECT_NE(report.Text().find("Anim message 7: 12"), std::string::npos) << report.Text();
    EXPECT_NE(report.Text().find("Anim message 1499: 1"), std::string::npos);
    // Counts how often the line's opening words occur. 500 different numbers plus the number 7
    // make 501 lines, so the 12 equal messages share one.
    size_t lines = 0;
    for (size_t at = report.Text().find("Anim message "); at != std::string::npos;
         at = report.Text().find("Anim message ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 501u) << "one line a number";
    // A collector is refused as well.
    KeyframerMessage_Z k;
    ByteWriter w;
    KeyWriter::Keys(w, std::vector<KeyWriter::MessageKey>{{0.0f, {{5, 0, 0, 0.0f, 0}}}});
    ReadCursor_Z c(w.Data(), w.Size());
    k.Load(c);
    s32 first = -1;
    // The collector finds a message but no room. It returns 0, sets first to 512, where its
    // records would have begun, and adds no second report.
    EXPECT_EQ(anims->CollectRegMessages(k, 0.0f, 1.0f, 1.0f, -1, first), 0);
    EXPECT_EQ(first, 512);
    EXPECT_EQ(asserts.records.size(), 1u);
    // The next frame reports again.
    anims->SwapMsgArray();
    EXPECT_EQ(anims->GetRegMessageReadNb(), 512);
    EXPECT_EQ(anims->GetRegMessage(511).Number, 7);
    // After the swap the write array is empty again, so 512 of the 513 fit and the last one brings
    // the second report.
    EXPECT_EQ(Write(513), 512);
    EXPECT_EQ(asserts.records.size(), 2u);
    // Here the frame count goes up with no swap, and that alone is enough for the next refusal to
    // be reported.
    ++gGlobals.FrameCount;
    EXPECT_EQ(anims->AddRegMessage(), nullptr);
    EXPECT_EQ(asserts.records.size(), 3u);
}

TEST_F(AnimationManager_ZMessages, CollectorsAppendWithoutAllocating) {
    KeyframerMessage_Z k;
    ByteWriter w;
    KeyWriter::Keys(w, std::vector<KeyWriter::MessageKey>{{0.25f, {{5, 1, 0, 0.0f, 0}, {6, 2, 0, 0.0f, 0}}},
                                                          {0.5f, {{5, 3, 0, 0.0f, 0}}}});
    ReadCursor_Z c(w.Data(), w.Size());
    k.Load(c);
    // Two records already in the array, so the collectors have to append at index 2 and not at 0.
    Write(2);
    // Read after the keys are loaded, because loading may allocate; from here on the count must
    // not move.
    const u32 before = MemManager.GetFrameNbAlloc();
    s32 first = -1;
    // The filter 5 takes one of the two messages at 0.25 and the one at 0.5. They land at index 2
    // and 3 with the parameters 1 and 3; message 6 is passed over.
    EXPECT_EQ(anims->CollectRegMessages(k, 0.0f, 1.0f, 1.0f, 5, first), 2);
    EXPECT_EQ(first, 2);
    // Limited to the second key, so the single record has the time 0.5 and stands at index 4.
    EXPECT_EQ(anims->CollectCctRegMessages(k, 1, 1, 0.0f, 1.0f, 1.0f, first), 1);
    EXPECT_EQ(first, 4);
    RegMessage_Z* r = anims->AddRegMessage();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
    anims->SwapMsgArray();
    EXPECT_EQ(anims->GetRegMessage(2).Param, 1u);
    EXPECT_EQ(anims->GetRegMessage(3).Param, 3u);
    EXPECT_EQ(anims->GetRegMessage(4).Time, 0.5f);
    // Two written by hand, two and one collected, and one more added make six.
    EXPECT_EQ(anims->GetRegMessageReadNb(), 6);
}

TEST_F(AnimationManager_ZMessages, SkeletonMessagesBehaveAlikeAtTwoHundredFiftySix) {
    AssertCapture asserts;
    EXPECT_EQ(anims->GetMaxSkelMessage(), 256);
    for (int i = 0; i < 256; ++i) {
        SkelMessage_Z* m = anims->AddSkelMessage();
        ASSERT_NE(m, nullptr);
        m->ReceiverId = static_cast<u32>(i);
        // Each message points to the following one and the last gets 0.
        m->Next = i + 1 < 256 ? i + 1 : 0;
    }
    EXPECT_TRUE(asserts.records.empty());
    EXPECT_EQ(anims->AddSkelMessage(), nullptr);
    // The second refusal is silent, as with the other message array.
    EXPECT_EQ(anims->AddSkelMessage(), nullptr);
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].message, "Increase MAX_SKELMSG_ARRAY_SIZE");
    anims->SwapMsgArray();
    EXPECT_EQ(anims->GetSkelMessageReadNb(), 256);
    EXPECT_EQ(anims->GetSkelMessage(255).ReceiverId, 255u);
    // 256 is one past the last message and -1 lies before the first; both give an empty message.
    EXPECT_EQ(anims->GetSkelMessage(256).ReceiverId, 0u);
    EXPECT_EQ(anims->GetSkelMessage(-1).Next, 0);
    EXPECT_EQ(anims->GetSkelMessageNb(), 0);
    // The write array of the records by hand, as the collision pass fills it.
    anims->GetSkelMessage()[0].SenderId = 3;
    // The count is handed out by reference and has to be raised by hand, since the swap carries
    // over counted messages only.
    ++anims->GetSkelMessageNb();
    anims->SwapMsgArray();
    EXPECT_EQ(anims->GetSkelMessage(0).SenderId, 3u);
    EXPECT_EQ(anims->GetSkelMessageReadNb(), 1);
}

TEST_F(AnimationManager_ZMessages, TheMessageModeIsKeptForTheNoteTrack) {
    anims->SetMsgMode(ANIM_MSGMODE_NO_SOUND | ANIM_MSGMODE_EMITTER_PARTICLES);
    // Both flags together make 3. A new mode replaces the old one, so setting 0 clears them.
    EXPECT_EQ(anims->GetMsgMode(), 3u);
    anims->SetMsgMode(0);
    EXPECT_EQ(anims->GetMsgMode(), 0u);
}

TEST_F(AnimationManager_ZMessages, MinimizeDropsTheSlotsAfterTheLastUsedOne) {
    s32 ids[5];
    for (int i = 0; i < 5; ++i) ids[i] = anims->AddSkelId(Name_Z(static_cast<u32>(0x500 + i)));
    anims->RemoveSkelNodes(ids[4]);
    anims->RemoveSkelNodes(ids[3]);
    anims->RemoveSkelNodes(ids[1]);
    // Slots 0 and 2 are in use, 1, 3 and 4 are free. Only the free ones behind slot 2 can be
    // dropped: slot 1 has to stay as a hole, because ids are slot positions that skeletons hold on
    // to.
    anims->Minimize();
    EXPECT_EQ(anims->GetNbSkelIds(), 2);
    ASSERT_NE(anims->GetSkelSlot(ids[2]), nullptr);
    EXPECT_EQ(anims->GetSkelSlot(ids[2])->Name, Name_Z(0x502u));
    EXPECT_EQ(anims->GetSkelSlot(ids[0])->Name, Name_Z(0x500u));
    EXPECT_EQ(anims->GetSkelSlot(ids[3]), nullptr);
    // The hole below the last slot is reused first, then the slots grow again.
    EXPECT_EQ(anims->AddSkelId(Name_Z(0x600u)), 1);
    // 0, 1 and 2 are taken, so the next new name gets 3.
    EXPECT_EQ(anims->AddSkelId(Name_Z(0x601u)), 3);
    // This name still lives in slot 2, so no slot is added and its use count goes to 2. That is
    // why the loop below releases id 2 twice.
    EXPECT_EQ(anims->AddSkelId(Name_Z(0x502u)), 2);
    for (s32 id : {0, 1, 2, 2, 3}) anims->RemoveSkelNodes(id);
    anims->Minimize();
    EXPECT_EQ(anims->GetNbSkelIds(), 0);
    // With no slot left in use everything was dropped, and numbering begins at 0 again.
    EXPECT_EQ(anims->AddSkelId(Name_Z(0x700u)), 0);
}

}  // namespace
