// RotShape_Z and RotShapeData_Z: the sprite record, the material list and names, marking, the
// draw alpha, hiding sprites and cloning instances.
#include "Engine/Scene/RotShape_Z.h"

#include <gtest/gtest.h>

#include "Engine/Render/DrawInfo_Z.h"
#include "Tests/Engine/Scene/GeometryFixture.h"

namespace {

using geom::RotShapeBlock;
using geom::RotShapeDataBlock;

// Checks the sprite shape and its per-instance data, from the record to drawing, hiding and
// cloning. SetUp prepares two materials and the two animations that lead to them; these must exist
// before a shape is loaded, since its record names animations and the loaded shape holds their
// materials. The static helpers build small valid blocks, which the tests alter and then pass to
// LoadShape or LoadData. Both loaders go through the class manager and give null when the record
// is refused.
class RotShape_ZTest : public GeometryTest {
protected:
    void SetUp() override {
        GeometryTest::SetUp();
        matA = NewMaterial("LEAF");
        matB = NewMaterial("BARK");
        // The name is built from the RscId number, the same form in which ThreeSprites lists its
        // materials, so the link in the record finds this animation.
        animA = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z(RscId("LEAF_ANIM")));
        animB = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z(RscId("BARK_ANIM")));
        static_cast<MaterialAnim_Z*>(animA)->SetMaterial(matA);
        static_cast<MaterialAnim_Z*>(animB)->SetMaterial(matB);
        gData.MaterialMgr->AddMaterialAnim(animA);
        gData.MaterialMgr->AddMaterialAnim(animB);
    }
    // The list sizes hang together: three sprites go with two vectors and four UVs each, hence 6
    // and 12. A test that changes the sprite count alone makes the block inconsistent.
    static RotShapeBlock ThreeSprites() {
        RotShapeBlock b;
        b.Points.Positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        b.SpriteMaterials = {0, 1, 0};
        b.SpriteNames = {"FACE", "TWIG", "FACE"};
        b.Vectors = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}};
        // The x of a UV is its own index, so a shifted read shows at once: entry 11 must hold 11.
        for (int i = 0; i < 12; ++i) b.UVs.push_back({static_cast<float>(i), 0.5f});
        b.Materials = {RscId("LEAF_ANIM"), RscId("BARK_ANIM")};
        b.Near = 3.0f;
        b.Mode = 1;
        return b;
    }
    RotShape_Z* LoadShape(const RotShapeBlock& b, const char* name = "SHAPE") {
        // The two words differ only in bit 0x2, which says that sprite names are present. It has
        // to agree with b.MaterialNames, or the reader would expect a different layout from the
        // one written.
        return LoadOne<RotShape_Z>(Record("RotShape_Z", name, b, b.MaterialNames ? 0x000FFE32u : 0x000FFE30u, b.Materials));
    }
    RotShapeData_Z* LoadData(const RotShapeDataBlock& b, const char* name = "SPRITES") {
        ResourceRecord r("RotShapeData_Z", name);
        r.ResourceLinks();
        b.Write(r.Data());
        return LoadOne<RotShapeData_Z>(r);
    }
    // Bit 0x8 of a sprite flag means hidden, so sprite 2 starts hidden. The 0x1 and 0x100 bits are
    // there to show that hiding leaves other bits alone. Each record is seven words, 28 bytes,
    // with the sprite index in the first and again in the last.
    static RotShapeDataBlock FiveSprites() {
        RotShapeDataBlock d;
        d.Flags = 0x10;
        d.SpriteFlags = {0x1, 0x0, 0x8, 0x0, 0x100};
        for (u32 i = 0; i < 5; ++i) d.Records.push_back({i, 1, 2, 3, 4, 5, 0xC0DE0000u + i});
        return d;
    }
    static std::vector<u16> Flags(const RotShapeData_Z& d) {
        std::vector<u16> out;
        for (int i = 0; i < d.GetSpriteFlags().GetSize(); ++i) out.push_back(d.GetSpriteFlags()[i]);
        return out;
    }

    Material_ZHdl matA, matB;
    MaterialAnim_ZHdl animA, animB;
};

TEST_F(RotShape_ZTest, TheRecordFillsTheSpritesAndTheMaterialsBecomeTheAnimationsMaterials) {
    RotShape_Z* s = LoadShape(ThreeSprites());
    ASSERT_NE(s, nullptr);
    // The name "RotShape_Z" in the record creates the derived RotShapeGC_Z, so the class manager's
    // registration decides the real type.
    EXPECT_NE(dynamic_cast<RotShapeGC_Z*>(s), nullptr);
    EXPECT_EQ(s->GetPositions().GetSize(), 3);
    ASSERT_EQ(s->GetSpriteMaterials().GetSize(), 3);
    EXPECT_EQ(s->GetSpriteMaterials()[1], 1);  // no flag 2: as read
    EXPECT_EQ(s->GetSpriteVectors().GetSize(), 6);
    EXPECT_EQ(s->GetUVs().GetSize(), 12);
    EXPECT_EQ(s->GetUVs()[11].x, 11.0f);
    ASSERT_EQ(s->GetMaterials().GetSize(), 2);
    EXPECT_EQ(s->GetMaterials()[0], matA);
    EXPECT_EQ(s->GetMaterials()[1], matB);
    EXPECT_EQ(s->GetNearDist(), 3.0f);
    EXPECT_EQ(s->GetSpriteMode(), 1);
    RotShape_Z fresh;
    EXPECT_EQ(fresh.GetType(), OBJ_ROTSHAPE);
    EXPECT_EQ(fresh.GetNearDist(), 0.0f);
    EXPECT_EQ(fresh.GetSpriteMode(), 0);
    EXPECT_EQ(fresh.GetCollisions(nullptr, nullptr, Sphere_Z(), Vec3f(0, 0, 0), 1.0f, nullptr, 0, ~0ull, 0), 0);
}

TEST_F(RotShape_ZTest, FlagTwoAddsOneWordPerSpriteAndNamesBecomeMaterialIds) {
    RotShapeBlock plain = ThreeSprites(), named = ThreeSprites();
    named.MaterialNames = true;
    ByteWriter a, b;
    plain.Write(a);
    named.Write(b);
    // One extra four-byte word for each of the three sprites: 12 bytes.
    EXPECT_EQ(b.Vector().size(), a.Vector().size() + 4 * 3);
    RotShape_Z* s = LoadShape(named);
    ASSERT_NE(s, nullptr);
    // With names present, the stored indices 0, 1, 0 give way to ids looked up by name. FACE is
    // already known as 5, TWIG is added as 6, and the second FACE finds 5 again.
    EXPECT_EQ(s->GetSpriteMaterials()[0], 5);  // "FACE"
    EXPECT_EQ(s->GetSpriteMaterials()[1], 6);  // a new name: the next index
    EXPECT_EQ(s->GetSpriteMaterials()[2], 5);
}

TEST_F(RotShape_ZTest, BadCountsAreReportedAndNotLoaded) {
    struct Row {
        const char* what;
        void (*Break)(RotShapeBlock&);
    } rows[] = {
        {"sprites", [](RotShapeBlock& b) { b.SpriteCount = 0x30000000u; }},
        {"vectors", [](RotShapeBlock& b) { b.VectorCount = 100; }},
        {"uvs", [](RotShapeBlock& b) { b.UVCount = 0xFFFFFFFFu; }},
        {"materials", [](RotShapeBlock& b) { b.MaterialCount = 3; }},
        {"positions", [](RotShapeBlock& b) { b.Points.PositionCount = 1000; }},
        {"names past the block", [](RotShapeBlock& b) { b.SpriteNames.clear(); b.SpriteCount = 40; }},
    };
    for (const Row& r : rows) {
        RotShapeBlock b = ThreeSprites();
        // Names are switched on for all rows because the last one needs them: it asks for 40
        // sprites with no names written.
        b.MaterialNames = true;
        r.Break(b);
        AssertCapture capture;
        EXPECT_EQ(LoadShape(b, r.what), nullptr) << r.what;
        // Only the presence of a report is checked, as one wrong count can shift the reads after
        // it and cause more.
        EXPECT_FALSE(capture.records.empty()) << r.what;
    }
}

TEST_F(RotShape_ZTest, MarkingKeepsMaterialsAndTheirAnimations) {
    RotShape_Z* s = LoadShape(ThreeSprites());
    ASSERT_NE(s, nullptr);
    gData.ClassMgr->ClearMark();
    // Marking starts from the shape alone after a clear, so a mark on a material or animation can
    // only have come through it. The shape's getter shows materials, yet the animations must be
    // kept alive too.
    gData.ClassMgr->MarkHandles(s->GetHandle());
    EXPECT_TRUE(gData.ClassMgr->IsMarked(matA));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(matB));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(animA));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(animB));
}

TEST_F(RotShape_ZTest, DrawAlphaUsesTheNearDistanceAndNoFar) {
    RotShapeBlock b;
    b.Near = 5.0f;
    RotShape_Z* s = LoadShape(b);
    ASSERT_NE(s, nullptr);
    Node_Z* node = NewNode("AT");
    DrawInfo_Z di;
    di.CurNode = node;
    // The alpha is the distance minus the near distance, held between 0 and 1: 5.25 - 5 gives
    // 0.25, and 1000 is capped at 1.
    for (const auto& [dist, expected] : std::vector<std::pair<f32, f32>>{{5.0f, 0.0f}, {5.25f, 0.25f}, {1000.0f, 1.0f}}) {
        node->SetTranslation(Vec3f(dist, 0, 0));
        // The move has to be flagged and then applied by Update before Draw can see the new
        // position.
        node->Changed();
        node->Update();
        // Reset to a value Draw would not produce, so a result left from the previous distance
        // cannot pass.
        di.Alpha = -1.0f;
        s->Draw(di, nullptr);
        EXPECT_NEAR(di.Alpha, expected, 1e-5f) << dist;
    }
    RotShape_Z plain;
    di.Alpha = -1.0f;
    plain.Draw(di, nullptr);
    EXPECT_EQ(di.Alpha, -1.0f);  // nothing to fade: untouched
}

// ---- instances ----

TEST_F(RotShape_ZTest, InstanceRecordHidingAndUnhiding) {
    RotShapeData_Z* d = LoadData(FiveSprites());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetFlags(), 0x10u);
    ASSERT_EQ(d->GetSpriteRecords().GetSize(), 5);
    EXPECT_EQ(d->GetSpriteRecords()[4].GetWord(6), 0xC0DE0004u);
    EXPECT_EQ(d->GetSpriteRecords()[2].GetWord(0), 2u);
    // An index of -1 stands for all sprites. The bit is or-ed in: 0x1 becomes 0x9, 0x100 becomes
    // 0x108, and sprite 2, already hidden, stays 0x8.
    d->HideObject(-1);
    EXPECT_EQ(Flags(*d), (std::vector<u16>{0x9, 0x8, 0x8, 0x8, 0x108}));
    d->UnHideObject(2);
    EXPECT_EQ(Flags(*d), (std::vector<u16>{0x9, 0x8, 0x0, 0x8, 0x108}));
    // This also clears what the record itself had hidden: sprite 2 ends at 0x0, not at its loaded
    // 0x8.
    d->UnHideObject(-1);
    d->HideObject(4);
    EXPECT_EQ(Flags(*d), (std::vector<u16>{0x1, 0x0, 0x0, 0x0, 0x108}));
    // Past the sprites: reported, nothing written.
    AssertCapture capture;
    // With five sprites the last valid index is 4, so 5 is the first one refused.
    d->HideObject(5);
    d->UnHideObject(700);
    EXPECT_EQ(capture.records.size(), 2u);
    EXPECT_EQ(Flags(*d), (std::vector<u16>{0x1, 0x0, 0x0, 0x0, 0x108}));
}

TEST_F(RotShape_ZTest, ACloneKeepsTheSourceFlagWordSpritesAndRecords) {
    RotShapeData_Z* d = LoadData(FiveSprites());
    ASSERT_NE(d, nullptr);
    // Hidden before cloning, so the copy has to take the current flags and not those of the
    // record.
    d->HideObject(1);
    RotShape_Z* shape = LoadShape(ThreeSprites());
    ObjectDatas_ZHdl result;
    Object_ZHdl object(shape->GetHandle());
    d->Clone(result, object);
    PointerRotShapeData* copy = dynamic_cast<PointerRotShapeData*>(static_cast<ObjectDatas_Z*>(result));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, static_cast<ObjectDatas_Z*>(d));
    EXPECT_EQ(copy->GetName(), d->GetName());
    EXPECT_EQ(copy->GetFlags(), 0x10u);  // without the clone flag
    EXPECT_EQ(Flags(*copy), Flags(*d));
    ASSERT_EQ(copy->GetSpriteRecords().GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(0, std::memcmp(copy->GetSpriteRecords()[i].Bytes, d->GetSpriteRecords()[i].Bytes, 28));
    // The clone belongs to the object passed to Clone, not to whatever the source was attached to.
    EXPECT_EQ(copy->Of, static_cast<Object_Z*>(shape));
    EXPECT_EQ(copy->Value, 0);
}

TEST_F(RotShape_ZTest, InstanceCountsBeyondTheBlockAreRefused) {
    RotShapeDataBlock d = FiveSprites();
    // The count claims six while five flags and five records are written.
    d.Count = 6;
    AssertCapture capture;
    EXPECT_EQ(LoadData(d), nullptr);
    EXPECT_EQ(capture.records.size(), 2u);  // the count, then the block size
}

}  // namespace
