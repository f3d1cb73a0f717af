// The track kinds: bone channels (full and incremental), modifiers, materials, meshes, morphs, and
// the cutscene node, camera and omni tracks.
#include "Engine/Anim/AnimationCamera_Z.h"
#include "Engine/Anim/AnimationMaterial_Z.h"
#include "Engine/Anim/AnimationMesh_Z.h"
#include "Engine/Anim/AnimationMorph_Z.h"
#include "Engine/Anim/AnimationNode_Z.h"
#include "Engine/Anim/AnimationOmni_Z.h"
#include "Engine/Anim/RtcAnimationNode_Z.h"

#include <gtest/gtest.h>

#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"

namespace {

// Both tangents are zero, so a curve between two such keys eases in and out and passes exactly
// halfway between the values at mid time.
KeyVec3fComp_Z V3Key(f32 t, const Vec3f& v) {
    KeyVec3fComp_Z k;
    k.Time = t;
    k.Set(v, Vec3f(0, 0, 0), Vec3f(0, 0, 0));
    return k;
}
// Values are stored as s16 in steps of 1/4096: 0.5 becomes 2048 and -1.0 becomes -4096. The cast
// cuts off the fraction, and v must stay below 8 in size to fit.
KeyFloatComp_Z FKey(f32 t, f32 v) { return KeyFloatComp_Z{t, static_cast<s16>(v * 4096.0f), 0, 0}; }

// Identity rotation with one number in the other channels. The tests fill the output with 9 first,
// so a channel still reading 9 was not written.
BoneTRS_Z Pose(f32 v) {
    BoneTRS_Z p;
    p.Rotation = Quat(1, 0, 0, 0);
    p.Translation = Vec3f(v, v, v);
    p.Scale = Vec3f(v, v, v);
    return p;
}

// Counts the matrix rebuilds and still runs the base version, so the material behaves as usual.
struct CountingMaterial : Material_Z {
    void UpdateTMatrix() override {
        ++Rebuilds;
        Material_Z::UpdateTMatrix();
    }
    s32 Rebuilds = 0;
};

}  // namespace

TEST(AnimationNode_Z, UpdateCctWritesOnlyChannelsOfTwoKeysWhileGetCctWritesSingleKeysToo) {
    AnimationNodeData_Z d;
    d.Translation.AddKey(V3Key(0, Vec3f(1, 2, 3)));  // one key
    d.Scale.AddKey(V3Key(0, Vec3f(1, 1, 1)));
    d.Scale.AddKey(V3Key(1, Vec3f(3, 3, 3)));  // two keys
    AnimationConcatNode_Z c;
    c.TransFirst = 0;
    c.TransCount = 1;
    c.ScaleFirst = 0;
    c.ScaleCount = 2;
    AnimationNodeKeyId_Z ids;
    BoneTRS_Z out = Pose(9);
    AnimationCctNodeFrame_Z f;
    f.KeyIds = &ids;
    f.Out = &out;
    f.Track = &c;
    f.Data = &d;
    s32 n = 0;
    // The middle component of the vector is the time sampled, here 0.5.
    AnimationNode_Z::UpdateCct(Vec3f(0, 0.5f, 1), f, n);
    EXPECT_FLOAT_EQ(out.Translation.x, 9.0f);
    // Halfway from 1 to 3 with flat tangents is 2, while the single translation key left the 9
    // above alone.
    EXPECT_FLOAT_EQ(out.Scale.x, 2.0f);
    // The key id belongs to the caller and is updated by the call, so it must live as long as the
    // track is being played.
    EXPECT_EQ(ids.Scale, 1);
    EXPECT_FLOAT_EQ(out.Rotation.w, 1.0f);  // no rotation slice: untouched
    AnimationNode_Z::GetCct(Vec3f(0, 0.5f, 1), f, n);
    // The same frame through GetCct does write the lone translation key (1, 2, 3).
    EXPECT_FLOAT_EQ(out.Translation.y, 2.0f);
    EXPECT_EQ(n, 0);
}

// The track has no keys at all, so the fallback bits decide which channels are copied from the
// rest pose before the modifier offsets are added.
TEST(AnimationNode_Z, FallbacksTakeTheRestPoseAndModifiersAddToThem) {
    AnimationNodeData_Z d;
    AnimationConcatNode_Z c;
    c.Fallback = AnimationConcatNode_Z::FallbackTranslation | AnimationConcatNode_Z::FallbackScale |
                 AnimationConcatNode_Z::FallbackRotation;
    const BoneTRS_Z rest = Pose(2);
    AnimationNodeModifier_Z mod;
    mod.TransOffset = Vec3f(1, 0, 0);
    mod.ScaleOffset = Vec3f(0, 0.5f, 0);
    BoneTRS_Z out = Pose(9);
    out.Rotation = Quat(0, 1, 0, 0);
    AnimationCctNodeFrame_Z f;
    f.Modifier = &mod;
    f.Out = &out;
    f.Original = &rest;
    f.Track = &c;
    f.Data = &d;
    s32 n = 0;
    AnimationNode_Z::GetCct(Vec3f(0, 0, 1), f, n);
    // Rest 2 plus offset 1 gives 3, and for the scale 2 plus 0.5 gives 2.5. The rotation returns
    // to identity from the Quat(0, 1, 0, 0) set above.
    EXPECT_FLOAT_EQ(out.Translation.x, 3.0f);
    EXPECT_FLOAT_EQ(out.Scale.y, 2.5f);
    EXPECT_FLOAT_EQ(out.Rotation.w, 1.0f);
    // Without a rest pose the fallback channels stay.
    out = Pose(9);
    f.Original = nullptr;
    AnimationNode_Z::GetCct(Vec3f(0, 0, 1), f, n);
    // The modifier is still attached, yet the result is 9 and not 10: with no rest pose the offset
    // is not added either.
    EXPECT_FLOAT_EQ(out.Translation.x, 9.0f);
}

TEST(AnimationMaterial_Z, EachKeyedChannelGoesToItsFieldAndTheMatrixIsAlwaysRebuilt) {
    AnimationMtlData_Z d;
    d.Diffuse.AddKey(V3Key(0, Vec3f(0.25f, 0.5f, 0.75f)));
    d.U.AddKey(FKey(0, 0.125f));
    d.V.AddKey(FKey(0, 0.375f));
    d.Emissive.AddKey(V3Key(0, Vec3f(0.5f, 0.5f, 0.5f)));
    d.Rotation.AddKey(FKey(0, 1.5f));
    AnimationConcatMtl_Z c;
    // Only the diffuse slice is opened. The U and V keys exist in the data, but with a count of 0
    // they are not read, which is why TexTranslation keeps its 7.
    c.DiffuseCount = 1;
    AnimationMaterialKeyId_Z ids;
    CountingMaterial m;
    m.TexTranslation = Vec2f(7, 7);
    AnimationMaterial_Z::UpdateCct(0.5f, d, c, ids, &m);
    EXPECT_FLOAT_EQ(m.Diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(m.TexTranslation.x, 7.0f);
    EXPECT_EQ(m.Rebuilds, 1);
    // With every slice empty the matrix is still rebuilt, hence the second rebuild.
    c.DiffuseCount = 0;
    AnimationMaterial_Z::UpdateCct(0.5f, d, c, ids, &m);
    EXPECT_EQ(m.Rebuilds, 2);
    c.UCount = c.VCount = c.EmissiveCount = c.RotCount = 1;
    AnimationMaterial_Z::UpdateCct(0.5f, d, c, ids, &m);
    EXPECT_FLOAT_EQ(m.TexTranslation.x, 0.125f);
    EXPECT_FLOAT_EQ(m.TexTranslation.y, 0.375f);
    EXPECT_FLOAT_EQ(m.Combiner[0], 0.5f);
    EXPECT_FLOAT_EQ(m.TexRotation, 1.5f);
}

TEST_F(AnimTest, MeshValueZeroHidesAndAnyOtherShowsAndTheEndKeyApplies) {
    Skel_Z* s = MakeSkel();
    ASSERT_NE(s, nullptr);
    PointsData_Z* mesh = NewLinked("ARM");
    s->GetLinkedObjects().Add(PointsData_ZHdl(mesh->GetHandle()));
    AnimationMeshData_Z d;
    d.Values.AddKey(FKey(0, -1.0f));
    d.Values.AddKey(FKey(1, 0.0f));
    d.Values.AddKey(FKey(2, 0.0f));
    AnimationConcat_Z c;
    c.Name = Name_Z("ARM");
    c.Count = 3;
    AnimationMeshKeyId_Z id;
    // Time 1.5 lies between two keys of value 0, so the mesh is hidden.
    AnimationMesh_Z::UpdateCct(1.5f, d, c, id, s);
    EXPECT_TRUE(mesh->GetFlags() & SKEL_OBJ_HIDDEN);
    // The cached key id starts at 1 while the time is back at 0, so the search has to step back to
    // the first key. Its value -1 is not zero, so the mesh shows.
    id.Id = 1;
    AnimationMesh_Z::UpdateCct(0.0f, d, c, id, s);
    EXPECT_FALSE(mesh->GetFlags() & SKEL_OBJ_HIDDEN);
    // The time passed is 0, where the first key would show the mesh, but EndCct takes the last key
    // of the slice, whose value is 0.
    AnimationMesh_Z::EndCct(0.0f, d, c, s);
    EXPECT_TRUE(mesh->GetFlags() & SKEL_OBJ_HIDDEN);
    c.Count = 1;  // the slice's own last key: -1.0
    AnimationMesh_Z::EndCct(5.0f, d, c, s);
    EXPECT_FALSE(mesh->GetFlags() & SKEL_OBJ_HIDDEN);
}

TEST(AnimationMorph_Z, TheWeightFollowsTheSlice) {
    AnimationMorphData_Z d;
    d.Values.AddKey(FKey(0, 0.0f));
    d.Values.AddKey(FKey(1, 1.0f));
    AnimationConcat_Z c;
    c.Count = 2;
    AnimationMorphKeyId_Z id;
    MorphTarget_Z t;
    // With flat tangents the curve from 0 to 1 gives 3 * 0.25 - 2 * 0.125 = 0.5 at mid time.
    AnimationMorph_Z::UpdateCct(0.5f, d, c, id, t);
    EXPECT_FLOAT_EQ(t.Weight, 0.5f);
    // An empty slice leaves the weight at its last value instead of clearing it.
    c.Count = 0;
    AnimationMorph_Z::UpdateCct(1.0f, d, c, id, t);
    EXPECT_FLOAT_EQ(t.Weight, 0.5f);
}

TEST(AnimationCamera_Z, NearClipOfZeroIsIgnored) {
    Camera_Z cam;
    const f32 near = cam.GetNearClip();
    AnimationCamera_Z t;
    t.NearClip.AddKey(FKey(0, 0.0f));
    t.Roll.AddKey(FKey(0, 0.5f));
    // Both channels run in one call: the near clip key of 0 is dropped, while the roll key is
    // still applied.
    t.UpdateFrame(0.0f, &cam);
    EXPECT_FLOAT_EQ(cam.GetNearClip(), near);
    EXPECT_FLOAT_EQ(cam.Roll, 0.5f);
    AnimationCamera_Z u;
    u.NearClip.AddKey(FKey(0, 0.25f));
    u.UpdateFrame(0.0f, &cam);
    EXPECT_FLOAT_EQ(cam.GetNearClip(), 0.25f);
}

TEST(AnimationOmni_Z, ChangedOnlyAfterAColourKey) {
    Omni_Z omni;
    omni.SetColor(Vec3f(0.5f, 0.5f, 0.5f));
    // Taken before any track runs, as the reference for showing that range keys alone leave the
    // lit colour as it was.
    const Vec3f lit = omni.GetLitColor();
    AnimationOmni_Z t;
    t.RangeStart.AddKey(FKey(0, 2.0f));
    t.RangeEnd.AddKey(FKey(0, 4.0f));
    t.UpdateFrame(0.0f, &omni);
    EXPECT_FLOAT_EQ(omni.GetStart(), 2.0f);
    EXPECT_FLOAT_EQ(omni.GetEnd(), 4.0f);
    EXPECT_FLOAT_EQ(omni.GetLitColor().x, lit.x);
    t.Color.AddKey(V3Key(0, Vec3f(0.25f, 0.25f, 0.25f)));
    t.UpdateFrame(0.0f, &omni);
    EXPECT_FLOAT_EQ(omni.GetColor().x, 0.25f);
    // The lit colour is the colour times the intensity, and it follows only once a colour key has
    // been applied.
    EXPECT_FLOAT_EQ(omni.GetLitColor().x, 0.25f * omni.GetIntensity());
}

TEST_F(AnimTest, CutsceneNodeTakesItsFirstScaleComponentAsItsUniformScale) {
    Node_Z* n = NewNode("RTCNODE");
    RtcAnimationNode_Z t;
    // The braces zero the key, its time included. The same local is then changed and added to two
    // channels.
    KeyExtVec3f_Z k{};
    k.Value = Vec3f(2, 5, 7);
    t.Scale.AddKey(k);
    k.Value = Vec3f(1, 2, 3);
    t.Translation.AddKey(k);
    RegMessage_Z out[2];
    s32 count = 0;
    // The last argument is the room in out and has to match the array size. No message keys exist,
    // so count stays 0.
    t.UpdateFrame(0.0f, 0.5f, 1.0f, n, out, count, 2);
    EXPECT_FLOAT_EQ(n->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(n->GetTranslation().z, 3.0f);
    EXPECT_EQ(count, 0);
}
