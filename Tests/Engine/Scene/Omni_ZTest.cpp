/*
 * Checks the omni light on its own: its defaults, lit colour, material animation, spot projector,
 * loading and marking. Plain setters store a value, while derived state follows at set moments:
 * Changed computes the lit colour, SetEnd the sphere radius, and UpdateObject the projector. The
 * material always comes through the animation, and an animation that is missing or has no material
 * gives way to the default in the system data. That default is read when an omni is built or given
 * an animation, so tests must set it before.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/LightFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

// Adds no state to LightingFixture; it only names the suite.
class OmniTest : public LightingFixture {};

TEST_F(OmniTest, Defaults) {
    Omni_Z* o = New<Omni_Z>("Omni_Z", "O");
    EXPECT_EQ(o->GetType(), OBJ_OMNI);
    // (defaults | 0x100008) without 0x10 and the group bits.
    EXPECT_EQ(o->GetFlags(), 0x100028u);
    // Equal to the default end, the same tie that SetEnd keeps.
    EXPECT_EQ(o->GetBSphere().Radius, 1.0f);
    EXPECT_EQ(o->GetStart(), 0.0f);
    EXPECT_EQ(o->GetEnd(), 1.0f);
    EXPECT_VEC3_NEAR(o->GetColor(), 1, 1, 1, 0);
    EXPECT_FALSE(o->GetMaterialAnim().IsValid());  // the system data has no default
}

TEST_F(OmniTest, ChangedClampsTheColourThenScalesAndSetEndSetsTheRadius) {
    Omni_Z* o = New<Omni_Z>("Omni_Z", "O");
    // The clamp comes before the intensity: (2, 0.5, 1) becomes (1, 0.5, 1), then times 0.5 gives
    // (0.5, 0.25, 0.5). Scaling first would leave red at 1.
    o->SetColor(Vec3f(2, 0.5f, 1));
    o->SetIntensity(0.5f);
    EXPECT_VEC3_NEAR(o->GetLitColor(), 1, 1, 1, 0);  // only Changed recomputes it
    o->Changed();
    EXPECT_VEC3_NEAR(o->GetLitColor(), 0.5f, 0.25f, 0.5f, 0);
    // No Changed is needed here, as SetEnd writes the radius at once.
    o->SetEnd(12.0f);
    EXPECT_EQ(o->GetEnd(), 12.0f);
    EXPECT_EQ(o->GetBSphere().Radius, 12.0f);
}

TEST_F(OmniTest, MaterialAnimFallsBackToTheDefault) {
    MaterialAnim_Z* dflt = NewAnim("DFLT", true);
    MaterialAnim_Z* own = NewAnim("OWN", true);
    MaterialAnim_Z* bare = NewAnim("BARE", false);
    MaterialAnim_Z* bareDefault = NewAnim("BAREDFLT", false);
    const MaterialAnim_ZHdl dfltH(dflt->GetHandle()), ownH(own->GetHandle()), bareH(bare->GetHandle());
    // Must be in place before the omni is made, because the constructor reads it.
    systemDatas.DefaultMaterialAnim = dfltH;
    Omni_Z* o = New<Omni_Z>("Omni_Z", "O");
    EXPECT_EQ(o->GetMaterialAnim(), dfltH);  // the constructor takes the default
    EXPECT_EQ(o->GetMaterial(), *dflt->GetMaterial());

    struct Row {
        const char* rule;
        MaterialAnim_ZHdl given;
        MaterialAnim_ZHdl anim;
        Material_ZHdl material;
    };
    // A copy of the handle that outlives the animation, used after the deletion below.
    MaterialAnim_ZHdl stale(ownH);
    const Row rows[] = {
        {"its own animation and material", ownH, ownH, *own->GetMaterial()},
        {"none given: the default", MaterialAnim_ZHdl(), dfltH, *dflt->GetMaterial()},
        {"an animation without a material: the default", bareH, dfltH, *dflt->GetMaterial()},
    };
    // The rows share one omni, so each must fully replace what the row before it left. The second
    // shows that a null handle drops the omni's own animation.
    for (const Row& r : rows) {
        o->SetMaterialAnim(r.given);
        EXPECT_EQ(o->GetMaterialAnim(), r.anim) << r.rule;
        EXPECT_EQ(o->GetMaterial(), r.material) << r.rule;
    }
    // A deleted animation yields nothing: the default again.
    gData.ClassMgr->DeleteHandle(own->GetHandle());
    o->SetMaterialAnim(stale);
    EXPECT_EQ(o->GetMaterialAnim(), dfltH);
    // The default without a material either: the default is kept, the material is null.
    systemDatas.DefaultMaterialAnim = MaterialAnim_ZHdl(bareDefault->GetHandle());
    o->SetMaterialAnim(bareH);
    EXPECT_EQ(o->GetMaterialAnim(), MaterialAnim_ZHdl(bareDefault->GetHandle()));
    EXPECT_FALSE(o->GetMaterial().IsValid());
    // Null in its raw value too, so nothing is left of the material held before.
    EXPECT_EQ(o->GetMaterial().GetValue(), 0u);
}

TEST_F(OmniTest, SpotProjectorIsTheTransposeOfBiasTimesProjectionTimesView) {
    Omni_Z* o = New<Omni_Z>("Omni_Z", "O");
    o->EnableFlag(OMNI_SPOT);
    o->SetConeAngle(0.78539816f);  // 45 degrees: 1 / tan = 1
    // The scale of 2 reaches the world sphere but not the projector: the matrix worked out below
    // has no factor 2.
    Node_Z* n = Placed("N", Vec3f(1, 2, 3), QUAT_NULL, 2.0f);
    n->SetObject(o);
    // Update is what builds the projector, through the object attached to the node.
    n->Update();
    // Worked by hand with the affine product (the argument first, its fourth column taken as
    // 0, 0, 0, 1). View from (1, 2, 3) along -Z, up +Y: rows (-1 0 0 0) (0 1 0 0) (0 0 -1 0)
    // (1 -2 3 1). P x View: (-1 0 0 0) (0 1 0 0) (0 0 -a -1) (1 -2 200/99 3), a = 100/99.
    // B x that: (-0.5 0 0 0) (0 -0.5 0 0) (0 0 0 0) (1 1.5 1 1); the projector is its transpose.
    const float want[4][4] = {{-0.5f, 0, 0, 1}, {0, -0.5f, 0, 1.5f}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // The last column comes from the row (1 -2 200/99 3) with its fourth term taken as 1: x is 0.5
    // x 1 + 0.5 = 1 and y is -0.5 x -2 + 0.5 = 1.5.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(o->GetProjector().m[i][j], want[i][j], 1e-6f) << i << "," << j;
    // The world sphere follows the node.
    EXPECT_VEC3_NEAR(n->GetWorldBSphere().Center, 1, 2, 3, 0);
    // The default radius of 1 times the node's scale of 2.
    EXPECT_EQ(n->GetWorldBSphere().Radius, 2.0f);
}

TEST_F(OmniTest, ConeOfNoAngleGivesAZeroProjectorReportedOnceForASpot) {
    Omni_Z* spot = New<Omni_Z>("Omni_Z", "SPOT");
    spot->EnableFlag(OMNI_SPOT);
    Omni_Z* point = New<Omni_Z>("Omni_Z", "POINT");
    Node_Z* n = Placed("N", Vec3f(1, 2, 3));
    // Compared byte by byte, so a negative zero would fail as well.
    const float zero[16] = {};
    // The order matters. The spot spends its only report on the angle 0, so the count expected for
    // -0.5 is 0 although the projector is zero again.
    for (f32 cone : {0.0f, -0.5f}) {
        for (Omni_Z* o : {spot, point}) {
            o->SetConeAngle(cone);
            AssertCapture asserts;
            o->UpdateObject(n, nullptr);
            // The second call runs under the same capture, so a repeated report would raise the
            // count to 2.
            o->UpdateObject(n, nullptr);
            EXPECT_EQ(std::memcmp(&o->GetProjector(), zero, sizeof zero), 0);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(o->GetProjector().m[i][j]));
            // Once in the omni's life, and only for a spot.
            const size_t expected = o == spot && cone == 0.0f ? 1u : 0u;
            EXPECT_EQ(asserts.records.size(), expected) << cone;
        }
    }
}

TEST_F(OmniTest, LoadedRecordResolvesItsAnimationAtEndLoadAndItsMaterialAfter) {
    ResourceRecord material("Material_Z", "MAT");
    material.ResourceLinks();
    for (int i = 0; i < 161; ++i) material.Data().U8(0);
    ResourceRecord anim("MaterialAnim_Z", "MANIM");
    anim.ResourceLinks();
    ByteWriter& a = anim.Data();
    a.U8(0).F32(1.0f).U32(0);                               // state, duration, texture track
    for (int t = 0; t < 8; ++t) a.U16(0).U32(0);            // the tracks with flags
    a.U32(0).U32(0).U32(0).U32(RscId("MAT"));               // the flag tracks, the material
    ObjectImage image;
    image.Type = OBJ_OMNI;
    image.Flags = 0x08100028;
    image.Radius = 7.0f;
    OmniBlock block;
    // The sixteen values are stored row by row, so index 5 is row 1, column 1.
    block.Projector[5] = 3.0f;
    block.Color[0] = 0.5f;
    block.Intensity = 2.0f;
    block.LitColor[1] = 0.25f;
    block.Spare = 9.0f;
    block.Cone = 0.5f;
    block.Shading[0] = 0.125f, block.Shading[1] = 0.375f;
    block.Start = 2.0f, block.End = 7.0f;
    // The omni names only the animation, and the animation names the material. Both ids are turned
    // into handles during loading, which gives the chain checked at the end.
    block.MaterialAnim = RscId("MANIM");
    ResourceRecord omni("Omni_Z", "OMNI");
    omni.ObjectLinks(image).DataBlock(block);
    const auto made = LoadRecords({material, anim, omni});
    ASSERT_EQ(made.size(), 3u);
    Omni_Z* o = dynamic_cast<Omni_Z*>(made[2].GetPtr());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetProjector().m[1][1], 3.0f);
    EXPECT_VEC3_NEAR(o->GetColor(), 0.5f, 1, 1, 0);
    EXPECT_EQ(o->GetIntensity(), 2.0f);
    // The stored lit colour is kept as it is. Computing it from the colour (0.5, 1, 1) and the
    // intensity 2 would not give a green of 0.25.
    EXPECT_VEC3_NEAR(o->GetLitColor(), 1, 0.25f, 1, 0);
    EXPECT_EQ(o->GetSpare(), 9.0f);
    EXPECT_EQ(o->GetConeAngle(), 0.5f);
    EXPECT_EQ(o->GetShading()[0], 0.125f);
    EXPECT_EQ(o->GetShading()[1], 0.375f);
    EXPECT_EQ(o->GetStart(), 2.0f);
    EXPECT_EQ(o->GetEnd(), 7.0f);
    EXPECT_EQ(o->GetFlags(), 0x08100028u);
    EXPECT_EQ(o->GetMaterialAnim(), MaterialAnim_ZHdl(made[1]));
    EXPECT_EQ(o->GetMaterial(), Material_ZHdl(made[0]));
}

TEST_F(OmniTest, MarkingKeepsTheAnimation) {
    MaterialAnim_Z* anim = NewAnim("ANIM", true);
    Omni_Z* o = New<Omni_Z>("Omni_Z", "O");
    o->SetMaterialAnim(MaterialAnim_ZHdl(anim->GetHandle()));
    // A pass that marks only the omni keeps what it holds.
    gData.ClassMgr->ClearMark();
    // Makes sure that the mark found later comes from the omni and not from an earlier pass.
    ASSERT_EQ(gData.ClassMgr->IsMarked(anim->GetHandle()), HandleRec_Z::UNMARKED);
    // True means that the omni was newly marked. The marking goes on from the omni to its
    // animation and from there to the material.
    EXPECT_TRUE(o->MarkHandles());
    EXPECT_EQ(gData.ClassMgr->IsMarked(anim->GetHandle()), HandleRec_Z::MARKED);
    EXPECT_EQ(gData.ClassMgr->IsMarked(*anim->GetMaterial()), HandleRec_Z::MARKED);
    EXPECT_FALSE(o->MarkHandles());  // already marked
}

}  // namespace
