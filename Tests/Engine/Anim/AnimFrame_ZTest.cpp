// AnimFrame_Z: the data block read from a packed record, its links resolved and marked, and the
// blocks that are cut short or lie about their counts.
#include <gtest/gtest.h>

#include <functional>

#include "Tests/Engine/Anim/SceneAnimFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Builds packed records in memory, loads them and looks the resulting animation up by name to
// compare it with what was written. Full fills a block with a key in every track; the first test
// loads it as it is, the last one damages it in a different way per case. Links in a block are
// resource ids, so the outcome depends on which other records are loaded with it. The remaining
// tests pin down the constructor's defaults and the size of a block without keys.
class AnimFrame_ZLoadTest : public SceneAnimTest {
protected:
    ResourceRecord NodeRecord(const char* name) {
        ResourceRecord r("Node_Z", name);
        r.ResourceLinks();
        r.Node(NodeBlock());
        return r;
    }
    static ResourceRecord AnimRecord(const char* name, const SceneAnimBlock& b) {
        ResourceRecord r("AnimFrame_Z", name);
        r.ResourceLinks();
        r.DataBlock(b);
        return r;
    }
    // Gives null when no object of that name was loaded, which the damaged blocks rely on.
    static AnimFrame_Z* Loaded(const char* name) {
        return static_cast<AnimFrame_Z*>(gData.ClassMgr->GetResourceObject(name).GetPtr());
    }
    // A block with a key in every keyframer, two follow keys and three start/stop entries.
    static SceneAnimBlock Full() {
        SceneAnimBlock b;
        b.Node = RscId("DOOR");
        b.Length = 2.5f;
        b.Translation = {{0.0f, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}}, {1.0f, {4, 5, 6}, {0, 0, 0}, {0, 0, 0}}};
        b.Rotation = {{0.0f, {0, 0, 0, 2000}}};
        b.Scale = {{0.0f, {4096, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
        // 4096 stands for the whole path, so this progress runs from its start to its end over the
        // length of 2.5.
        b.Progress = {{0.0f, 0, 0, 0}, {2.5f, 4096, 0, 0}};
        b.Color = {{0.0f, {1, 0.5f, 0}}};
        b.Ambient = {{0.0f, {0.25f, 0.25f, 0.25f}}, {1.0f, {0, 0, 0}}};
        // The parameter of the first message is a resource id that loading has to replace by the
        // object's address. The second message carries a plain number.
        b.Notes = {{0.5f, {{38, RscId("MATANIM"), 0, 0.0f, 0}, {100, 7, 0, 1.5f, 0}}}};
        // No test loads a record called NOWHERE, so this path and the last start/stop target have
        // to come out null without failing the load.
        b.Follow = {{RscId("PATH"), 1.0f, 0.0f, 1.0f, 0.25f, 1}, {RscId("NOWHERE"), 0, 0, 0, 0, 0}};
        b.StartStop = {{0.5f, {{RscId("SELF"), 0}, {RscId("OTHER"), 1}}}, {1.5f, {{RscId("NOWHERE"), 2}}}};
        // Three different values, so that fields read in the wrong order would show.
        b.Time = 9.0f, b.Delay = 8.0f, b.PrevTime = 7.0f;
        b.Flags = FRAME_ONCE | FRAME_AUTO_START;
        return b;
    }
};

TEST_F(AnimFrame_ZLoadTest, AWriterBlockLoadsEveryFieldAndItsLinks) {
    ResourceRecord mat("MaterialAnim_Z", "MATANIM");
    mat.ResourceLinks();
    mat.DataBlock(MaterialAnimBlock());
    SceneAnimBlock other;
    // SELF comes last, after the records it links to, and one of its start/stop entries names SELF
    // itself.
    LoadRecords({NodeRecord("DOOR"), NodeRecord("PATH"), mat, AnimRecord("OTHER", other), AnimRecord("SELF", Full())});
    AnimFrame_Z* a = Loaded("SELF");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetNode().GetPtr(), gData.ClassMgr->GetResourceObject("DOOR").GetPtr());
    EXPECT_EQ(a->Length, 2.5f);
    EXPECT_EQ(a->Translation.GetNbKeys(), 2);
    // The last component of the second key comes out right only if the whole first key was read at
    // its proper size.
    EXPECT_EQ(a->Translation.GetKey(1).Value.z, 6.0f);
    EXPECT_EQ(a->Rotation.GetNbKeys(), 1);
    EXPECT_EQ(a->Scale.GetNbKeys(), 1);
    EXPECT_EQ(a->FollowProgress.GetNbKeys(), 2);
    EXPECT_EQ(a->Color.GetKey(0).Value.y, 0.5f);
    EXPECT_EQ(a->Ambient.GetNbKeys(), 2);
    ASSERT_EQ(a->NoteTrack.GetNbKeys(), 1);
    ASSERT_EQ(a->NoteTrack.GetKey(0).Messages.GetSize(), 2);
    // The id was replaced by the address of the loaded object, held as a 32-bit number.
    EXPECT_EQ(a->NoteTrack.GetKey(0).Messages[0].Param, U32(gData.ClassMgr->GetResourceObject("MATANIM").GetPtr()));
    // Follow keys: the start time is not stored; the unknown path is null.
    ASSERT_EQ(a->Follow.GetNbKeys(), 2);
    EXPECT_EQ(a->Follow.Keys[0].Time, 0.0f);
    EXPECT_EQ(a->Follow.Keys[1].Time, 0.0f);
    EXPECT_EQ(a->Follow.Keys[0].PathNode.GetPtr(), gData.ClassMgr->GetResourceObject("PATH").GetPtr());
    EXPECT_EQ(a->Follow.Keys[0].LockX, 1.0f);
    EXPECT_EQ(a->Follow.Keys[0].ZFlag, 1.0f);
    EXPECT_EQ(a->Follow.Keys[0].LookAhead, 0.25f);
    EXPECT_EQ(a->Follow.Keys[0].Orient, 1u);
    EXPECT_FALSE(a->Follow.Keys[1].PathNode.IsValid());
    // Start/stop keys: an entry names its own animation; the unknown target is null.
    ASSERT_EQ(a->StartStop.GetNbKeys(), 2);
    ASSERT_EQ(a->StartStop.Keys[0].Entries.GetSize(), 2);
    EXPECT_EQ(a->StartStop.Keys[0].Time, 0.5f);
    // The link to itself must give this very object, so the name has to be resolvable while its
    // own record is being loaded.
    EXPECT_EQ(static_cast<AnimFrame_Z*>(a->StartStop.Keys[0].Entries[0].Target), a);
    EXPECT_EQ(static_cast<AnimFrame_Z*>(a->StartStop.Keys[0].Entries[1].Target), Loaded("OTHER"));
    EXPECT_EQ(a->StartStop.Keys[0].Entries[1].Action, STARTSTOP_START);
    EXPECT_FALSE(a->StartStop.Keys[1].Entries[0].Target.IsValid());
    EXPECT_EQ(a->StartStop.Keys[1].Entries[0].Action, STARTSTOP_PAUSE);
    // Time, delay, previous time and flags are taken from the block as stored; loading does not
    // reset them.
    EXPECT_EQ(a->Time, 9.0f);
    EXPECT_EQ(a->Delay, 8.0f);
    EXPECT_EQ(a->PrevTime, 7.0f);
    EXPECT_EQ(a->Flags, FRAME_ONCE | FRAME_AUTO_START);
    // Marking skips the null handles and reaches the path, the targets and the node.
    EXPECT_TRUE(a->MarkHandles());
}

TEST_F(AnimFrame_ZLoadTest, ConstructionSetsTheKeyframerFlagWords) {
    // Built directly, without a record, so these words come from the constructor and not from
    // loaded data.
    AnimFrame_Z a;
    EXPECT_EQ(a.Translation.Flags, 0x0001);
    EXPECT_EQ(a.Scale.Flags, 0x0001);
    EXPECT_EQ(a.FollowProgress.Flags, 0x0001);
    EXPECT_EQ(a.Color.Flags, 0x0002);
    EXPECT_EQ(a.Ambient.Flags, 0x0002);
    EXPECT_EQ(a.Flags, 0);
    EXPECT_EQ(a.Time + a.Delay + a.PrevTime, 0.0f);
}

TEST_F(AnimFrame_ZLoadTest, ABlockWithNoKeysIsThirtyBytesPlusTheSevenKeyframers) {
    SceneAnimBlock b;
    ByteWriter w;
    // The fixed 30 bytes are node id 4, length 4, the follow and start/stop counts 4 each, three
    // times of 4 and the flags of 2. With 38 bytes of empty keyframers the block has 68.
    b.Write(w);
    // Flag words and counts: translation, scale, progress, colour, ambient 6 each; rotation and
    // note track 4 each.
    EXPECT_EQ(w.Size(), 30u + 5 * 6 + 2 * 4);
    LoadRecords({AnimRecord("EMPTY", b)});
    AnimFrame_Z* a = Loaded("EMPTY");
    ASSERT_NE(a, nullptr);
    // A block that names no node is still valid: the animation loads with a null node handle.
    EXPECT_FALSE(a->GetNode().IsValid());
    EXPECT_EQ(a->Length, 1.0f);
}

TEST_F(AnimFrame_ZLoadTest, CutAndLyingBlocksGiveOneReportAndLoadNothing) {
    SceneAnimBlock full = Full();
    ByteWriter w;
    full.Write(w);
    const size_t size = w.Size();
    // One way to damage a block. lie changes the fields before the block is written; cut and patch
    // work on the finished bytes, which reaches counts the writer fills in itself.
    struct Case {
        const char* what;
        size_t cut;  // 0: the whole block
        std::function<void(SceneAnimBlock&)> lie;
        size_t patchAt = 0;  // not 0: the u32 there becomes patch
        uint32_t patch = 0;
    };
    // The offsets follow the layout. Byte 10 is the translation count, after node id 4, length 4
    // and flag word 2. The last 14 bytes are three times and the flags, so size - 14 - 3 cuts into
    // the last start/stop entry. For the note count the six keyframers before it are emptied,
    // which fixes its place at 42. A start/stop count of 3 with two keys stored would read the
    // third from those last 14 bytes.
    const std::vector<Case> cases = {
        {"inside the node id", 2, nullptr},
        {"inside the translation keys", 30, nullptr},
        {"inside the keyframers", size / 3, nullptr},
        {"inside the follow keys", size / 2, nullptr},
        {"inside a start/stop entry", size - 14 - 3, nullptr},
        {"inside the flags", size - 1, nullptr},
        {"follow count beyond the block", 0, [](SceneAnimBlock& b) { b.FollowCount = 0x10000000u; }},
        {"start/stop count beyond the block", 0, [](SceneAnimBlock& b) { b.StartStopCount = 1000u; }},
        {"one start/stop key more than stored", 0, [](SceneAnimBlock& b) { b.StartStopCount = 3u; }},
        {"a keyframer count beyond the block", 0, nullptr, 10, 0x7FFFFFFFu},
        {"note count beyond the block", 0, [](SceneAnimBlock& b) { b.Translation.clear(), b.Rotation.clear(), b.Scale.clear(), b.Progress.clear(), b.Color.clear(), b.Ambient.clear(); }, 8 + 6 + 4 + 6 + 6 + 6 + 6, 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        SceneAnimBlock b = Full();
        if (c.lie) c.lie(b);
        ResourceRecord r = AnimRecord("BAD", b);
        if (c.cut) r.CutData(c.cut);
        if (c.patchAt) r.Data().PatchU32(c.patchAt, c.patch);
        // Must exist before the load, or the report would not be captured.
        AssertCapture asserts;
        const std::vector<BaseObject_ZHdl> made = LoadRecords({r});
        int reports = 0;
        // Counts the reports that name AnimFrame_Z; those from elsewhere do not matter. Exactly
        // one is wanted, so reading has to give up at the first failure instead of reporting again
        // for each later field.
        for (const AssertRecord& a : asserts.records) reports += a.file == "AnimFrame_Z";
        EXPECT_EQ(reports, 1) << c.what;
        // A block that fails halfway must not leave a half-filled animation that can be found by
        // name.
        EXPECT_EQ(Loaded("BAD"), nullptr) << c.what;
    }
}

}  // namespace
