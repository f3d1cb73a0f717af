// LodData_Z: the clone a node instance gets, the record with its actor part and its refusals,
// marking and the colour setters.
#include "Engine/Scene/LodData_Z.h"

#include "Tests/Engine/Scene/LodFixture.h"

namespace {

// Exercises the per-level data of a node instance along three paths. Instances built in memory go
// through CloneOf against a Lod whose level count SkinLod chooses, and the clone's handles and
// flags are compared with the source's. Records are assembled block by block and loaded by
// LoadData together with the records they link to, or are spoiled and loaded directly to see them
// refused. The colour setters and marking are called on an instance and checked on the data it
// refers to. All paths share the class manager behind gData, where objects are created and looked
// up by name or id.
class LodData_ZTest : public LodTest {
protected:
    // Loads a LodData_Z record among others; null when it was not loaded.
    LodData_Z* LoadData(const std::string& name, const LodDataBlock& block, std::vector<ResourceRecord> others = {},
                        u32 flags = 0) {
        ResourceRecord r("LodData_Z", name);
        r.ResourceLinks();
        r.InstanceBlock(flags, 1, 0.5f, 0.25f, 0.75f);
        r.DataBlock(block);
        // The record goes in front of those it links to, so its ids have to be resolved although
        // their targets come later in the list.
        others.insert(others.begin(), r);
        LoadRecords(others);
        // The cast gives null for an object of another class as well as for a missing one, so
        // callers assert the result before using it.
        return dynamic_cast<LodData_Z*>(gData.ClassMgr->GetResourceObject(name.c_str()).GetPtr());
    }
    // A small record without a data block, used as the target of a link; its name is what RscId
    // turns into the id in the linking block.
    static ResourceRecord DataRecord(const char* name) {
        ResourceRecord r("TestData", name);
        r.ResourceLinks();
        r.InstanceBlock(0);
        return r;
    }
    // A Lod with n skin levels.
    Lod_Z* SkinLod(const char* name, int n, u32 flags = 0) {
        Lod_Z* l = NewLod(name, flags);
        // The number of skins decides how much of an instance's level data can be cloned: an entry
        // whose index has no level stays null in the clone.
        for (int i = 0; i < n; ++i) l->GetLevels().Add(H(NewObject<SphereSkin>("SphereSkin", "SKIN")));
        return l;
    }
    ObjectDatas_Z* CloneOf(LodData_Z* src, Lod_Z* lod) {
        ObjectDatas_ZHdl out;
        Object_ZHdl o = H(lod);
        // Clone hands its result back through the first argument, and the return below turns that
        // handle into a plain pointer. Callers still have to cast it to LodData_Z.
        src->Clone(out, o);
        return out;
    }
};

TEST_F(LodData_ZTest, ANewInstanceIsEmpty) {
    LodData_Z* d = NewLodData("D");
    EXPECT_EQ(d->GetFlags(), 0u);
    // The default alpha is opaque, which the fade tests of Lod_Z rely on: such an instance leaves
    // the alpha of a draw alone.
    EXPECT_FLOAT_EQ(d->GetDfltColor().a, 1.0f);
    EXPECT_EQ(d->GetLevelDatas().GetSize(), 0);
    EXPECT_FALSE(d->GetShadowData().IsValid());
    EXPECT_EQ(d->GetActorData(), nullptr);
    EXPECT_EQ(d->GetLightPtr(), nullptr);
}

TEST_F(LodData_ZTest, SharedLevelDataStaysSharedInTheClone) {
    Lod_Z* l = SkinLod("L", 3);
    LodData_Z* src = NewLodData("SRC");
    TestData* skel = NewData("SKEL");
    // One handle in three slots, as when several levels use the same skeleton.
    for (int i = 0; i < 3; ++i) src->GetLevelDatas().Add(D(skel));
    src->EnableFlag(0x40);
    LodData_Z* c = dynamic_cast<LodData_Z*>(CloneOf(src, l));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, src);
    // The match is exact: 0x40 is carried over and the clone bit added, so any further flag on the
    // clone would fail here.
    EXPECT_EQ(c->GetFlags(), 0x40u | ODATA_CLONE);
    ASSERT_EQ(c->GetLevelDatas().GetSize(), 3);
    ASSERT_NE(c->GetLevelData(0), nullptr);
    EXPECT_NE(c->GetLevelData(0), skel);
    // The slots must share one new clone. Cloning slot by slot would give three separate objects,
    // and a change to one would no longer reach the other levels.
    EXPECT_EQ(c->GetLevelDatas()[1], c->GetLevelDatas()[0]);
    EXPECT_EQ(c->GetLevelDatas()[2], c->GetLevelDatas()[0]);
    EXPECT_EQ(c->GetActorData(), nullptr);
    EXPECT_FALSE(c->GetFlags() & LODDATA_ACTOR);
}

TEST_F(LodData_ZTest, ShadowDataSharedWithALevelTakesThatLevelsClone) {
    Lod_Z* l = SkinLod("L", 2);
    l->SetShadowObject(H(NewObject("TestObject", "SHADOWOBJ")));
    LodData_Z* src = NewLodData("SRC");
    TestData* a = NewData("A");
    TestData* b = NewData("B");
    src->GetLevelDatas().Add(D(a));
    src->GetLevelDatas().Add(D(b));
    // The shadow data is the second level's on purpose: a clone that simply took level 0's data
    // would pass if it were the first.
    src->SetShadowDataHdl(D(b));
    LodData_Z* c = dynamic_cast<LodData_Z*>(CloneOf(src, l));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->GetLevelDatas()[0], c->GetLevelDatas()[1]);
    EXPECT_EQ(c->GetShadowData(), c->GetLevelDatas()[1]);
    // Shadow data of its own: its own clone.
    TestData* own = NewData("OWN");
    // The source is reused with its two levels unchanged; only the shadow handle now matches
    // neither of them.
    src->SetShadowDataHdl(D(own));
    LodData_Z* c2 = dynamic_cast<LodData_Z*>(CloneOf(src, l));
    ASSERT_NE(c2, nullptr);
    ASSERT_TRUE(c2->GetShadowData().IsValid());
    EXPECT_NE(c2->GetShadowData(), D(own));
    EXPECT_NE(c2->GetShadowData(), c2->GetLevelDatas()[0]);
    EXPECT_NE(c2->GetShadowData(), c2->GetLevelDatas()[1]);
}

TEST_F(LodData_ZTest, ActorLodsCloneWithAFreshActorRecord) {
    // All four Lods give a clone with the actor flag. The actor record itself is left out only
    // when fixed lighting and no shadow receivers are both set; either one alone still needs it.
    struct Row {
        u32 lodFlags;
        bool actorData;
    } rows[] = {
        {LOD_ACTOR, true},
        {LOD_ACTOR | LOD_FIXED_LIGHTING, true},
        {LOD_ACTOR | LOD_NO_SHADOW_RECEIVERS, true},
        {LOD_ACTOR | LOD_FIXED_LIGHTING | LOD_NO_SHADOW_RECEIVERS, false},
    };
    for (const Row& r : rows) {
        Lod_Z* l = SkinLod("L", 1, r.lodFlags);
        // NewActor stores plain LOD_ACTOR in the source's record. In the second and third rows
        // this differs from the Lod's flags, so the LodFlags check shows that the value comes from
        // the Lod and not from the source.
        LodData_Z* src = NewActor("SRC");
        // These values differ from those of a fresh record, so a clone that copied the source's
        // actor part would fail the zero checks below.
        src->GetActorData()->LightBlendTime = 0.1f;
        src->GetActorData()->ShadowSize = 9.0f;
        src->GetActorData()->Receivers.Add();
        LodData_Z* c = dynamic_cast<LodData_Z*>(CloneOf(src, l));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->GetFlags() & LODDATA_ACTOR) << std::hex << r.lodFlags;
        // Presence is compared both ways: a record made where none is expected fails just like a
        // missing one.
        ASSERT_EQ(c->GetActorData() != nullptr, r.actorData) << std::hex << r.lodFlags;
        if (!r.actorData) continue;
        const ActorData_Z* a = c->GetActorData();
        EXPECT_NE(a, src->GetActorData());
        EXPECT_EQ(a->LodFlags, l->GetFlags());
        EXPECT_FLOAT_EQ(a->LightBlendTime, 0.0f);
        EXPECT_FLOAT_EQ(a->ShadowSize, 0.0f);
        EXPECT_EQ(a->Receivers.GetSize(), 0);
        EXPECT_FALSE(a->LightData.IsValid());
    }
}

TEST_F(LodData_ZTest, LevelDataBeyondTheLodsLevelsIsLeftNullAndReported) {
    Lod_Z* l = SkinLod("L", 1);
    LodData_Z* src = NewLodData("SRC");
    src->GetLevelDatas().Add(D(NewData("A")));
    src->GetLevelDatas().Add(D(NewData("B")));
    src->GetLevelDatas().Add(D(NewData("C")));
    // The capture starts after the set-up, so the count at the end covers the Clone call.
    AssertCapture capture;
    LodData_Z* c = dynamic_cast<LodData_Z*>(CloneOf(src, l));
    ASSERT_NE(c, nullptr);
    // The array keeps the source's length and the unusable entries become null, so an index still
    // means the same level in the source and the clone.
    ASSERT_EQ(c->GetLevelDatas().GetSize(), 3);
    EXPECT_NE(c->GetLevelData(0), nullptr);
    EXPECT_EQ(c->GetLevelData(1), nullptr);
    EXPECT_EQ(c->GetLevelData(2), nullptr);
    // Two entries are left null, yet a single report is expected.
    EXPECT_EQ(capture.records.size(), 1u);
}

TEST_F(LodData_ZTest, TheColourSettersReachEveryLevel) {
    LodData_Z* d = NewLodData("D");
    TestData* a = NewData("A");
    d->GetLevelDatas().Add(D(a));
    d->GetLevelDatas().Add(ObjectDatas_ZHdl());  // skipped
    d->SetDfltColor(Color{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(a->GetDfltColor().g, 0.2f);
    EXPECT_FLOAT_EQ(a->GetDfltColor().a, 0.4f);
    // The 0.9 must be ignored: the colour goes from (0.1, 0.2, 0.3, 0.4) to (0.5, 0.6, 0.7, 0.4),
    // in the instance and in its level data.
    d->SetDfltColorNoAlpha(Color{0.5f, 0.6f, 0.7f, 0.9f});
    EXPECT_FLOAT_EQ(a->GetDfltColor().r, 0.5f);
    EXPECT_FLOAT_EQ(a->GetDfltColor().a, 0.4f);
    EXPECT_FLOAT_EQ(d->GetDfltColor().a, 0.4f);
    // The reverse case: alpha becomes 0.8 while blue keeps the 0.7 of the call before.
    d->SetDfltColorAlpha(0.8f);
    EXPECT_FLOAT_EQ(a->GetDfltColor().a, 0.8f);
    EXPECT_FLOAT_EQ(a->GetDfltColor().b, 0.7f);
    EXPECT_FLOAT_EQ(d->GetDfltColor().a, 0.8f);
}

TEST_F(LodData_ZTest, MarkingKeepsTheLevelAndShadowData) {
    LodData_Z* d = NewLodData("D");
    TestData* a = NewData("A");
    TestData* s = NewData("S");
    TestData* loose = NewData("LOOSE");
    d->GetLevelDatas().Add(D(a));
    d->SetShadowDataHdl(D(s));
    // Old marks have to go first, because MarkHandles returns false for an object that is already
    // marked and the assertion below would fail.
    gData.ClassMgr->ClearMark();
    ASSERT_TRUE(d->MarkHandles());
    EXPECT_EQ(gData.ClassMgr->IsMarked(a->GetHandle()), HandleRec_Z::MARKED);
    EXPECT_EQ(gData.ClassMgr->IsMarked(s->GetHandle()), HandleRec_Z::MARKED);
    // Nothing refers to this object, so a walk that marked everything would be caught here.
    EXPECT_NE(gData.ClassMgr->IsMarked(loose->GetHandle()), HandleRec_Z::MARKED);
    EXPECT_FALSE(d->MarkHandles());  // already marked
}

// ---- the record ----

TEST_F(LodData_ZTest, TheRecordReadsLevelsShadowAndTheActor) {
    LodDataBlock b;
    b.LevelDatas = {RscId("SKEL"), RscId("SKEL"), RscId("SKEL")};
    b.ShadowData = RscId("SHADOW");
    b.HasActor = true;
    b.Actor.ShadowPoint[1] = 0.5f;
    b.Actor.BlendTime = 0.05f;
    b.Actor.LodFlags = 0x600000;
    b.Actor.ShadowSize = 3.0f;
    // Two flag words belong to the light: this one ends up in the instance flags read by GetFlags,
    // while Light.Flags below goes to LightFlags.
    b.Actor.LightInstanceFlags = 0x44;
    b.Actor.Light.Direction[2] = 1.0f;
    b.Actor.Light.Color[0] = 0.25f;
    b.Actor.Light.Flags = LIGHT_POSITIONAL;
    b.Actor.Light.Ambient[1] = 0.125f;
    b.Actor.LightData = RscId("LIGHT");
    b.Actor.Receivers.resize(2);
    b.Actor.Receivers[0].Data = RscId("SHADOW");
    // The values need signed 32-bit reading: -1 would turn positive if read unsigned, and 70000
    // does not fit in 16 bits, whose largest value is 65535.
    b.Actor.Receivers[1].Indices = {-1, 7, 70000};
    ResourceRecord light("LightData_Z", "LIGHT");
    light.ResourceLinks();
    light.InstanceBlock(0);
    light.DataBlock(LightDataBlock());
    LodData_Z* d = LoadData("D", b, {DataRecord("SKEL"), DataRecord("SHADOW"), light}, 0x10);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetFlags(), 0x10u | LODDATA_ACTOR);  // an actor record makes an actor instance
    EXPECT_FLOAT_EQ(d->GetDfltColor().g, 0.5f);
    // The same id three times: three equal handles.
    ASSERT_EQ(d->GetLevelDatas().GetSize(), 3);
    const BaseObject_Z* skel = gData.ClassMgr->GetResourceObject("SKEL").GetPtr();
    ASSERT_NE(skel, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->GetLevelData(i), skel);
    EXPECT_EQ(d->GetShadowData().GetPtr(), gData.ClassMgr->GetResourceObject("SHADOW").GetPtr());
    const ActorData_Z* a = d->GetActorData();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->ShadowPoint.y, 0.5f);
    EXPECT_FLOAT_EQ(a->ShadowRadius, 0.5f);
    EXPECT_FLOAT_EQ(a->LightBlendTime, 0.05f);
    EXPECT_EQ(a->LodFlags, 0x600000u);
    EXPECT_FLOAT_EQ(a->ShadowSize, 3.0f);
    EXPECT_EQ(a->Light.GetFlags(), 0x44u);
    EXPECT_FLOAT_EQ(a->Light.GetDir().z, 1.0f);
    EXPECT_FLOAT_EQ(a->Light.GetColor().x, 0.25f);
    EXPECT_EQ(a->Light.LightFlags, LIGHT_POSITIONAL);
    EXPECT_FLOAT_EQ(a->Light.GetAmbiant().y, 0.125f);
    EXPECT_EQ(a->LightData.GetPtr(), gData.ClassMgr->GetResourceObject("LIGHT").GetPtr());
    // The light handed out is the one embedded in the actor record, even though a separate light
    // data is linked as well.
    EXPECT_EQ(d->GetLightPtr(), &a->Light);
    ASSERT_EQ(a->Receivers.GetSize(), 2);
    EXPECT_EQ(a->Receivers[0].ObjectDatas.GetPtr(), gData.ClassMgr->GetResourceObject("SHADOW").GetPtr());
    EXPECT_FALSE(a->Receivers[0].Node.IsValid());
    ASSERT_EQ(a->Receivers[1].Indices.GetSize(), 3);
    EXPECT_EQ(a->Receivers[1].Indices[0], -1);
    EXPECT_EQ(a->Receivers[1].Indices[2], 70000);
}

TEST_F(LodData_ZTest, PresenceZeroEndsTheBlockAndAnActorWithoutReceiversIs128Bytes) {
    LodDataBlock none;
    LodData_Z* d = LoadData("NONE", none);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetActorData(), nullptr);
    ByteWriter w;
    ActorBlock().Write(w);
    // This measures the test's own writer. The cuts in the bad-record table count on the same
    // fixed size when they place the end inside or behind the actor part.
    EXPECT_EQ(w.Vector().size(), ActorBlock::FixedBytes);
    LodDataBlock actor;
    actor.HasActor = true;
    LodData_Z* a = LoadData("ACTOR", actor);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->GetActorData(), nullptr);
    EXPECT_EQ(a->GetActorData()->Receivers.GetSize(), 0);
    // A light-data id naming something else than a light data leaves the handle null.
    LodDataBlock wrong;
    wrong.HasActor = true;
    wrong.Actor.LightData = RscId("NOTALIGHT");
    LodData_Z* c = LoadData("WRONG", wrong, {DataRecord("NOTALIGHT")});
    ASSERT_NE(c, nullptr);
    // A link to the wrong class is not a reason to refuse the record, unlike a bad count: the
    // instance loads and just this handle stays null.
    EXPECT_FALSE(c->GetActorData()->LightData.IsValid());
}

TEST_F(LodData_ZTest, BadRecordsAreReportedAndNotLoaded) {
    // Break spoils a default block. The count fields replace the number written without adding
    // entries, so the block then promises more than it holds.
    struct Row {
        const char* what;
        void (*Break)(LodDataBlock&);
        size_t cut;  // bytes of the data block kept (0: all)
    } rows[] = {
        {"level count past the block", [](LodDataBlock& b) { b.LevelDatas = {1}; b.LevelCount = 1000u; }, 0},
        {"huge level count", [](LodDataBlock& b) { b.LevelCount = 0xFFFFFFFFu; }, 0},
        {"cut actor head", [](LodDataBlock& b) { b.HasActor = true; }, 20 + 4 + 4 + 1 + 60},
        {"receiver count past the block", [](LodDataBlock& b) { b.HasActor = true; b.Actor.ReceiverCount = 3u; }, 0},
        {"K past the block",
         [](LodDataBlock& b) {
             b.HasActor = true;
             b.Actor.Receivers.resize(1);
             b.Actor.Receivers[0].Indices = {1, 2};
             // With four bytes an index this count needs 0x100000000 bytes, which wraps to 0 in 32
             // bits. A size check multiplying in 32 bits would accept it.
             b.Actor.Receivers[0].IndexCount = 0x40000000u;
         },
         0},
        {"cut indices",
         [](LodDataBlock& b) {
             b.HasActor = true;
             b.Actor.Receivers.resize(1);
             // Three indices take 12 bytes and the cut keeps 6 of them, so the data ends in the
             // middle of the second index although the count itself is right.
             b.Actor.Receivers[0].Indices = {1, 2, 3};
         },
         20 + 4 + 4 + 1 + 128 + 16 + 6},
    };
    for (const Row& r : rows) {
        LodDataBlock b;
        r.Break(b);
        // The row's text doubles as the resource name, which lets the last check look for the
        // refused record by its id.
        ResourceRecord rec("LodData_Z", r.what);
        rec.ResourceLinks();
        rec.InstanceBlock(0);
        rec.DataBlock(b);
        if (r.cut) rec.CutData(r.cut);
        AssertCapture capture;
        const std::vector<BaseObject_ZHdl> made = LoadRecords({rec});
        EXPECT_TRUE(made.empty()) << r.what;
        EXPECT_FALSE(capture.records.empty()) << r.what;
        // An empty result is not enough: the id must not lead to a half-read object left in the
        // class manager either.
        EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(RscId(r.what))), -1) << r.what;
    }
}

}  // namespace
