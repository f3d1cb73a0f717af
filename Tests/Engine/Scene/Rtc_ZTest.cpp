// The cutscene resource: its record read field by field, the links it resolves, what it keeps
// alive, its camera lookup, and the refusal of records that run past their block.
#include "Tests/Engine/Scene/LibraryFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

using Rtc_ZTest = LibraryTest;
using namespace KeyWriter;

// A cutscene with a little of everything: two nodes (the second from the map), one character,
// one track of each kind with a few keys, an animation, a sound and a message carrying a link.
RtcDesc Sample() {
    RtcDesc d;
    d.Duration = 12.5f;
    RtcDesc::NodeTrack t;
    t.Name = RscId("HERO");
    t.Index = 0;
    t.Rotation = {{0.0f, {0, 0, 0, 2000}}, {1.0f, {0, 2000, 0, 0}}};
    t.Scale = {{0, 0x80, {2, 5, 7}, {0, 0, 0}, {0, 0, 0}}};
    // Translation keys are stored by frame, at 60 frames a second: frame 30 is read back as time
    // 0.5.
    t.Translation = {{0, 0, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}}, {30, 0, {4, 5, 6}, {1, 1, 1}, {2, 2, 2}}};
    t.Messages = {{0.5f, {{7, 8, 9, 1.5f, RscId("MSG")}}}};
    d.NodeTracks = {t};
    RtcDesc::CameraTrack c;
    c.Name = RscId("CAM");
    c.Index = 1;
    c.Roll = {{0.0f, 4096, 0, 0}};
    // Only the roll and far tracks have keys. The empty ones must come back empty, which shows
    // that no track was read into its neighbour's place.
    c.Far = {{0.0f, 100.0f, 0.0f, 0.0f}, {2.0f, 200.0f, 0.0f, 0.0f}};
    d.Cameras = {c};
    RtcDesc::OmniTrack o;
    o.Name = RscId("LAMP");
    o.Index = 0;
    o.Color = {{0.0f, {4096, 2048, 0}, {0, 0, 0}, {0, 0, 0}}};
    o.End = {{0.0f, 8192, 0, 0}};
    d.Omnis = {o};
    // The fields run: parent name, own name, map name, parent index, from-map flag, node link,
    // second link. HERO is a root, with parent 0 and index -1; DOOR hangs under node 0 and comes
    // from the map.
    d.Nodes = {{0, RscId("HERO"), 0, -1, 0, RscId("HERO_NODE"), RscId("LINK2")},
               {RscId("HERO"), RscId("DOOR"), RscId("MAP_DOOR"), 0, 1, RscId("DOOR_NODE"), 0}};
    d.Persos = {{0, RscId("HERO"), RscId("HERO_OBJ"), RscId("HERO_ANIM")}};
    d.Animations = {RscId("HERO_ANIM")};
    d.Sounds = {RscId("STEP")};
    // 33 and 41 are the two ends of the range whose parameter is a resource. STEP exists and
    // becomes a handle, NOTHING does not and becomes 0, and message 12 lies outside the range, so
    // its 99 stays a plain number.
    d.Messages = {{0.0f, {{33, RscId("STEP"), 0, 0.0f, 0}, {12, 99, 0, 0.0f, 0}}}, {3.0f, {{41, RscId("NOTHING"), 0, 0.0f, 0}}}};
    return d;
}

// Loads the sample with its linked resources in place. They are created first because the links
// are resolved during the load, and a name unknown at that moment gives a null handle. The
// resources are named by text and the record holds RscId numbers; both forms must lead to the same
// name.
class Rtc_ZLoaded : public Rtc_ZTest {
protected:
    void SetUp() override {
        Rtc_ZTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        heroNode = NewNode("HERO_NODE");
        doorNode = NewNode("DOOR_NODE");
        link2 = c.NewResource(Name_Z("Bitmap_Z"), Name_Z("LINK2"));
        object = c.NewResource(Name_Z("TypedObject"), Name_Z("HERO_OBJ"));
        anim = c.NewResource(Name_Z("Animation_Z"), Name_Z("HERO_ANIM"));
        sound = c.NewResource(Name_Z("Sound_Z"), Name_Z("STEP"));
        rtcHdl = Load(Sample().Record("DB:>RTC>SAMPLE_RTC.VRTC"));
        rtc = rtcHdl;
        ASSERT_NE(rtc, nullptr);
    }
    Node_ZHdl heroNode, doorNode;
    BaseObject_ZHdl link2, object, anim, sound;
    Rtc_ZHdl rtcHdl;
    Rtc_Z* rtc = nullptr;
};

TEST_F(Rtc_ZTest, ARecordOfZeroCountsLoadsAnEmptyCutscene) {
    const Rtc_ZHdl h = Load(RtcDesc().Record("DB:>EMPTY_RTC.VRTC"));
    const Rtc_Z* r = h;
    ASSERT_NE(r, nullptr);
    // Sizes cannot be negative, so a sum of 0 means that each list is empty.
    EXPECT_EQ(r->NodeTracks.GetSize() + r->CameraTracks.GetSize() + r->OmniTracks.GetSize() + r->Nodes.GetSize() +
                  r->Persos.GetSize() + r->Animations.GetSize() + r->Sounds.GetSize() + r->Messages.GetNbKeys(),
              0);
    EXPECT_FLOAT_EQ(r->Duration, 0.0f);
    for (const char* name : {"", "CAM", "EMPTY"}) EXPECT_EQ(r->GetCameraByName(Name_Z(name)), -1) << name;
}

TEST_F(Rtc_ZLoaded, EveryFieldIsReadInItsPlace) {
    EXPECT_FLOAT_EQ(rtc->Duration, 12.5f);
    ASSERT_EQ(rtc->NodeTracks.GetSize(), 1);
    const RtcAnimationNode_Z& t = rtc->NodeTracks[0];
    EXPECT_EQ(t.Name, Name_Z("HERO"));
    EXPECT_EQ(t.NodeIndex, 0);
    ASSERT_EQ(t.Rotation.GetNbKeys(), 2);
    EXPECT_EQ(t.Rotation.GetKey(1).Q[1], 2000);
    EXPECT_FLOAT_EQ(t.Rotation.GetKey(1).Time, 1.0f);
    ASSERT_EQ(t.Scale.GetNbKeys(), 1);
    EXPECT_EQ(t.Scale.Flags, 0x11);
    EXPECT_EQ(t.Scale.GetKey(0).KeyFlags, 0x80);
    EXPECT_EQ(t.Scale.GetKey(0).Value, Vec3f(2, 5, 7));
    ASSERT_EQ(t.Translation.GetNbKeys(), 2);
    EXPECT_EQ(t.Translation.Flags, 0x1);
    EXPECT_EQ(t.Translation.GetKey(1).Frame, 30);
    EXPECT_FLOAT_EQ(t.Translation.GetKey(1).Time, 0.5f);
    EXPECT_EQ(t.Translation.GetKey(1).Value, Vec3f(4, 5, 6));
    EXPECT_EQ(t.Translation.GetKey(1).OutTangent, Vec3f(2, 2, 2));
    ASSERT_EQ(t.Messages.GetNbKeys(), 1);
    EXPECT_EQ(t.Messages.GetKey(0).Messages[0].Number, 7);

    ASSERT_EQ(rtc->CameraTracks.GetSize(), 1);
    const AnimationCamera_Z& c = rtc->CameraTracks[0];
    EXPECT_EQ(c.Roll.GetNbKeys(), 1);
    // The key keeps the stored integer; loading does not scale it to a float.
    EXPECT_EQ(c.Roll.GetKey(0).Value, 4096);
    EXPECT_EQ(c.Fov.GetNbKeys(), 0);
    ASSERT_EQ(c.FarClip.GetNbKeys(), 2);
    EXPECT_FLOAT_EQ(c.FarClip.GetKey(1).Value, 200.0f);
    EXPECT_EQ(c.NearClip.GetNbKeys(), 0);
    ASSERT_EQ(rtc->OmniTracks.GetSize(), 1);
    EXPECT_EQ(rtc->OmniTracks[0].Color.GetKey(0).Value[1], 2048);
    EXPECT_EQ(rtc->OmniTracks[0].RangeStart.GetNbKeys(), 0);
    EXPECT_EQ(rtc->OmniTracks[0].RangeEnd.GetKey(0).Value, 8192);

    ASSERT_EQ(rtc->Nodes.GetSize(), 2);
    const RtcNode& hero = rtc->Nodes[0];
    EXPECT_EQ(hero.ParentName, Name_Z());
    EXPECT_EQ(hero.Name, Name_Z("HERO"));
    EXPECT_EQ(hero.ParentIndex, -1);
    EXPECT_EQ(hero.Node, heroNode);
    EXPECT_EQ(hero.Link2, link2);
    EXPECT_EQ(hero.FromMap, 0);
    const RtcNode& door = rtc->Nodes[1];
    EXPECT_EQ(door.ParentName, Name_Z("HERO"));
    EXPECT_EQ(door.MapName, Name_Z("MAP_DOOR"));
    EXPECT_EQ(door.ParentIndex, 0);
    EXPECT_EQ(door.FromMap, 1);
    EXPECT_EQ(door.Node, doorNode);
    // A link of 0 in the record ends as a null handle.
    EXPECT_EQ(door.Link2, BaseObject_ZHdl());

    ASSERT_EQ(rtc->Persos.GetSize(), 1);
    EXPECT_EQ(rtc->Persos[0].NodeIndex, 0);
    EXPECT_EQ(rtc->Persos[0].Name, Name_Z("HERO"));
    EXPECT_EQ(rtc->Persos[0].Object, object);
    EXPECT_EQ(rtc->Persos[0].Animation, anim);
    ASSERT_EQ(rtc->Animations.GetSize(), 1);
    EXPECT_EQ(rtc->Animations[0], anim);
    ASSERT_EQ(rtc->Sounds.GetSize(), 1);
    EXPECT_EQ(rtc->Sounds[0], sound);

    // Messages 33 to 41 carry a resource: its handle once loaded, null when unknown.
    ASSERT_EQ(rtc->Messages.GetNbKeys(), 2);
    EXPECT_EQ(rtc->Messages.GetKey(0).Messages[0].Param, sound.GetValue());
    EXPECT_EQ(rtc->Messages.GetKey(0).Messages[1].Param, 99u);
    EXPECT_EQ(rtc->Messages.GetKey(1).Messages[0].Param, 0u);
    EXPECT_FLOAT_EQ(rtc->Messages.GetKey(1).Time, 3.0f);
}

TEST_F(Rtc_ZLoaded, GetCameraByNameAnswersTheStoredNodeIndex) {
    EXPECT_EQ(rtc->GetCameraByName(Name_Z("CAM")), 1);
    // HERO names a node track, and the lookup searches the camera tracks only.
    EXPECT_EQ(rtc->GetCameraByName(Name_Z("HERO")), -1);
    RtcDesc d;
    RtcDesc::CameraTrack first, second, same;
    first.Name = RscId("A");
    first.Index = 7;
    second.Name = RscId("B");
    second.Index = 3;
    same.Name = RscId("B");
    same.Index = 9;
    // Two cameras are named B, with indices 3 and 9, and the first in the list wins. The record
    // has no nodes, so the answer is the stored number as it stands, not one checked against the
    // node table.
    d.Cameras = {first, second, same};
    const Rtc_Z* r = static_cast<Rtc_Z*>(Load(d.Record("DB:>CAMS_RTC.VRTC")).GetPtr());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetCameraByName(Name_Z("A")), 7);
    EXPECT_EQ(r->GetCameraByName(Name_Z("B")), 3);
}

TEST_F(Rtc_ZLoaded, ACollectionKeepsItsOwnNodesAndResourcesButNotTheMapsNodes) {
    // Registering the cutscene under the path it was loaded from is what keeps it alive through
    // the collection; what it marks in turn survives with it.
    ASSERT_TRUE(Sys().LoadSysRtc("DB:>RTC>SAMPLE_RTC.VRTC"));
    // Frees what nothing has kept, so the handles checked next show exactly what the cutscene
    // holds on to.
    gData.ClassMgr->CheckHandles();
    for (const BaseObject_ZHdl& h : {BaseObject_ZHdl(rtcHdl), BaseObject_ZHdl(heroNode), object, anim, sound})
        EXPECT_TRUE(h.IsValid()) << h.GetValue();
    EXPECT_FALSE(doorNode.IsValid());  // from the map: the map keeps it, not the cutscene
    EXPECT_FALSE(link2.IsValid());     // the second link is not kept
    // With the registration gone nothing holds the cutscene, and the next collection takes it
    // together with its sound.
    ASSERT_TRUE(Sys().RemoveSysRtc("DB:>RTC>SAMPLE_RTC.VRTC"));
    gData.ClassMgr->CheckHandles();
    EXPECT_FALSE(rtcHdl.IsValid());
    EXPECT_FALSE(sound.IsValid());
}

TEST_F(Rtc_ZTest, IndicesOutsideTheNodeTableBecomeNoneWithAReport) {
    RtcDesc d;
    // The first node names node 1 as its parent and the second names node 2, both later in the
    // table. The range check therefore has to use the full count of three, not the nodes read so
    // far.
    d.Nodes = {{0, RscId("A"), 0, 1, 0, 0, 0}, {0, RscId("B"), 0, 2, 0, 0, 0}, {0, RscId("C"), 0, -5, 0, 0, 0}};
    // With three nodes, 2 is the last valid index. 3 and 0xFFFFFFFF both become -1 with one report
    // each, which makes the two reports expected below.
    d.Persos = {{2, RscId("P"), 0, 0}, {3, RscId("Q"), 0, 0}, {0xFFFFFFFFu, RscId("R"), 0, 0}};
    AssertCapture capture;
    const Rtc_Z* r = static_cast<Rtc_Z*>(Load(d.Record("DB:>BAD_RTC.VRTC")).GetPtr());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Nodes[0].ParentIndex, 1);
    EXPECT_EQ(r->Nodes[1].ParentIndex, 2);
    EXPECT_EQ(r->Nodes[2].ParentIndex, -5);  // found by name
    EXPECT_EQ(r->Persos[0].NodeIndex, 2);
    EXPECT_EQ(r->Persos[1].NodeIndex, -1);
    EXPECT_EQ(r->Persos[2].NodeIndex, -1);
    EXPECT_EQ(capture.records.size(), 2u);
    RtcDesc parent;
    // A table of one node has only index 0, so a parent index of 1 is already outside.
    parent.Nodes = {{0, RscId("A"), 0, 1, 0, 0, 0}};
    // Drops the two earlier reports so that the last check counts this record's alone.
    capture.Clear();
    const Rtc_Z* p = static_cast<Rtc_Z*>(Load(parent.Record("DB:>PARENT_RTC.VRTC")).GetPtr());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Nodes[0].ParentIndex, -1);
    EXPECT_EQ(capture.records.size(), 1u);
}

TEST_F(Rtc_ZTest, RecordsThatRunPastTheirBlockAreReportedAndNotLoaded) {
    // Taken from the intact sample so that the cuts follow its size; whole - 1 drops just the
    // final byte.
    const size_t whole = Sample().Record("DB:>X").Bytes().size() - 24 - 8;  // data bytes
    std::vector<ResourceRecord> bad;
    // Cut anywhere: inside the duration, a track, the node table, the links or the messages.
    for (size_t cut : {size_t(2), size_t(6), size_t(20), size_t(40), whole / 2, whole - 30, whole - 1})
        bad.push_back(Sample().Record("DB:>CUT_RTC.VRTC").CutData(cut));
    // Counts beyond the block, one list at a time.
    // The seven list counts follow the duration; the message count ends the record.
    for (int list = 0; list < 7; ++list) {
        ByteWriter data;
        data.F32(0.0f);
        // One list at a time claims 1000 entries and the others none. The whole block is 4 + 28 +
        // 4 = 36 bytes, so 1000 entries cannot fit, whichever list it is.
        for (int i = 0; i < 7; ++i) data.U32(i == list ? 1000u : 0u);
        data.U32(0);  // messages
        ResourceRecord counted("Rtc_Z", "DB:>COUNT_RTC.VRTC");
        counted.ResourceLinks();
        counted.Data().Bytes(data.Data(), data.Size());
        bad.push_back(counted);
    }
    RtcDesc hugeMessages;
    hugeMessages.Messages = {{0.0f, {{1, 0, 0, 0.0f, 0}}}};
    ResourceRecord huge = hugeMessages.Record("DB:>HUGE_RTC.VRTC");
    // Keeps the duration, the seven list counts, the message key count, the key's time and message
    // count, then 8 bytes of its one message: 52 in all. The counts are honest here; it is the
    // message itself that breaks off.
    bad.push_back(huge.CutData(4 + 7 * 4 + 4 + 4 + 4 + 8));
    // The index printed on failure tells which record it was: 0 to 6 are the cuts, 7 to 13 the
    // list counts in order, and 14 the broken message.
    for (size_t i = 0; i < bad.size(); ++i) {
        AssertCapture capture;
        EXPECT_FALSE(Load(bad[i]).IsValid()) << i;
        EXPECT_FALSE(capture.records.empty()) << i;
        // A refused load must not leave a half-read object that can still be found by its name.
        EXPECT_FALSE(gData.ClassMgr->GetResourceObject("DB:>CUT_RTC.VRTC").IsValid()) << i;
    }
}

}  // namespace
