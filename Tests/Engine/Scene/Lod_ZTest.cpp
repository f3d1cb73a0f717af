// Lod_Z: a new Lod, the primitive iterators, the sphere merge and the bounding sphere, the shadow
// sphere, the record with its end of load and its refusals, and the draw set-up (alpha, level,
// fog).
#include "Engine/Scene/Lod_Z.h"

#include <cmath>
#include <limits>

#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Tests/Engine/Scene/LodFixture.h"

namespace {

// Tests a Lod as a container of levels and collision primitives, as a loaded record and as the
// step that prepares a draw. Lods are made by NewLod or WithLevels and filled by hand, or read by
// LoadLod from a record with an object part and a data block. The draw tests place a node at a
// chosen distance from a camera at the origin, fill a DrawInfo_Z with Setup, call Draw and read
// the level, alpha and fog back from that context. Setup therefore has to come before any field a
// test overrides.
class Lod_ZTest : public LodTest {
protected:
    // Loads a Lod record (with the given object flags) among the other records; null when it was
    // not loaded.
    Lod_Z* LoadLod(const std::string& name, const LodBlock& block, u32 flags = 0x000FFE30,
                   std::vector<ResourceRecord> others = {}) {
        ResourceRecord r("Lod_Z", name);
        ObjectImage image;
        // The object part travels in the link block and not in the data block; the record test
        // reads this 7 back as the centre of the bounding sphere.
        image.Center[0] = 7.0f;
        image.Radius = 2.0f;
        image.Flags = flags;
        image.Type = OBJ_LOD;
        r.ObjectLinks(image);
        r.DataBlock(block);
        // The Lod comes first, ahead of the levels, shadow object and text it names, so its links
        // cannot be settled by what was loaded before it.
        others.insert(others.begin(), r);
        LoadRecords(others);
        return dynamic_cast<Lod_Z*>(gData.ClassMgr->GetResourceObject(name.c_str()).GetPtr());
    }
    static SphereCol_Z Sphere(const Vec3f& c, f32 r, u32 flag = 0, const char* name = nullptr) {
        SphereCol_Z s;
        s.Sphere = Sphere_Z(c, r);
        s.Flag = flag;
        s.Name = name ? Name_Z(name) : Name_Z();
        return s;
    }
    static BoxCol_Z Box(u32 flag, const char* name) {
        BoxCol_Z b;
        // Clearing the box leaves a test to set just the centre and extents it needs. The cast to
        // void* avoids a compiler warning about raw writes to a class type.
        std::memset(static_cast<void*>(&b.Box), 0, sizeof b.Box);
        b.Flag = flag;
        b.Name = name ? Name_Z(name) : Name_Z();
        return b;
    }
    static CylindreCol_Z Cylinder(const Vec3f& base, const Vec3f& axis, f32 h, f32 r) {
        CylindreCol_Z c;
        ByteWriter w;
        LodCylinderRecord rec;
        rec.Base[0] = base.x, rec.Base[1] = base.y, rec.Base[2] = base.z;
        rec.Axis[0] = axis.x, rec.Axis[1] = axis.y, rec.Axis[2] = axis.z;
        rec.Height = h;
        rec.Radius = r;
        rec.Write(w);
        // The cylinder keeps its geometry as raw bytes in the record's layout, so it is built by
        // writing a record and copying the result. The writer must put out at least GeometryBytes,
        // or the copy reads past the vector.
        std::memcpy(c.Geometry, w.Vector().data(), CylindreCol_Z::GeometryBytes);
        return c;
    }
    // A draw context for a camera at the origin, inverse tangent 1, factors 1, level distance 10.
    static void Setup(DrawInfo_Z& di, Node_Z* n) {
        di.CurNode = n;
        di.CamPos = Vec4f(0, 0, 0, 1);
        di.InvDTang = 1.0f;
        di.LodFadeDist = 1.0f;
        di.LodDist = 10.0f;
        di.Alpha = 1.0f;
        // No level has the index -1, so a Draw that failed to choose one would show.
        di.LodIndex = -1;
    }
    // A Lod with n levels (any objects will do for the choice).
    Lod_Z* WithLevels(const char* name, int n) {
        Lod_Z* l = NewLod(name);
        for (int i = 0; i < n; ++i) l->GetLevels().Add(H(NewObject("TestObject", "LEVEL")));
        return l;
    }
};

TEST_F(Lod_ZTest, ANewLodHasTypeFiveFactorOneAndEmptyArrays) {
    Lod_Z* l = NewLod("L");
    EXPECT_EQ(l->GetType(), OBJ_LOD);
    EXPECT_FLOAT_EQ(l->GetLodDistFactor(), 1.0f);
    EXPECT_FLOAT_EQ(l->GetNearFadeDist(), 0.0f);
    // Zero turns the cut off and does not mean a cut at distance 0: the fade table draws such a
    // Lod at distance 30.
    EXPECT_FLOAT_EQ(l->GetFarCutDist(), 0.0f);
    EXPECT_EQ(l->GetNbLevels(), 0);
    EXPECT_EQ(l->GetColSpheres().GetSize(), 0);
    EXPECT_EQ(l->GetColBoxes().GetSize(), 0);
    EXPECT_EQ(l->GetColCylindres().GetSize(), 0);
    EXPECT_EQ(l->GetShadowSphere(), nullptr);
    EXPECT_EQ(l->GetUserDefine(), nullptr);
    EXPECT_FALSE(l->GetShadowObject().IsValid());
}

TEST_F(Lod_ZTest, TheIteratorsWalkByNameAndByMasks) {
    Lod_Z* l = NewLod("L");
    // Spheres and boxes 1 and 3 are named "HAND" and carry flag 0x4; box 2 also carries 0x8.
    for (int i = 0; i < 5; ++i) {
        const bool hand = i == 1 || i == 3;
        l->GetColSpheres().Add(Sphere(Vec3f(0, 0, 0), 1.0f, hand ? 0x4u : 0x1u, hand ? "HAND" : "FOOT"));
        l->GetColBoxes().Add(Box(hand ? 0x4u : (i == 2 ? 0xCu : 0x1u), hand ? "HAND" : "FOOT"));
    }
    const Name_Z hand("HAND");
    // The index is both input and output. A match leaves it one past the element found, so calling
    // again with the same variable continues the walk; a walk without a match leaves it at the
    // array size.
    s32 i = 0;
    EXPECT_EQ(l->ItSphere(i, hand), &l->GetColSpheres()[1]);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(l->ItSphere(i, hand), &l->GetColSpheres()[3]);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(l->ItSphere(i, hand), nullptr);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(l->ItSphere(i, hand), nullptr);  // outside on entry
    i = -1;
    EXPECT_EQ(l->ItSphere(i, hand), nullptr);
    // A negative start is refused and left as it is, not moved up to 0.
    EXPECT_EQ(i, -1);
    // Masks: any 0x4, none 0x8 (box 2 has both bits and is passed over).
    i = 0;
    EXPECT_EQ(l->ItSphere(i, 0x4u, 0x8u), &l->GetColSpheres()[1]);
    EXPECT_EQ(l->ItSphere(i, 0x4u, 0x8u), &l->GetColSpheres()[3]);
    EXPECT_EQ(l->ItSphere(i, 0x4u, 0x8u), nullptr);
    i = 0;
    EXPECT_EQ(l->ItBox(i, hand), &l->GetColBoxes()[1]);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(l->ItBox(i, hand), &l->GetColBoxes()[3]);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(l->ItBox(i, hand), nullptr);
    i = 0;
    // Box 2 carries 0xC, so it meets the wanted 0x4 but is ruled out by 0x8, and the walk goes
    // from box 1 straight to box 3.
    EXPECT_EQ(l->ItBox(i, 0x4u, 0x8u), &l->GetColBoxes()[1]);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(l->ItBox(i, 0x4u, 0x8u), &l->GetColBoxes()[3]);
    EXPECT_EQ(l->ItBox(i, 0x4u, 0x8u), nullptr);
    i = 0;
    // An exclusion mask of 0 rules nothing out, so box 2 can now be reached through its 0x8 bit.
    EXPECT_EQ(l->ItBox(i, 0x8u, 0x0u), &l->GetColBoxes()[2]);
}

TEST_F(Lod_ZTest, TheMergeKeepsEnclosesOrGrowsToTheSmallestSphere) {
    // For spheres that do not contain each other the radius is (distance + both radii) / 2 and the
    // centre moves towards the second by the gain in radius. In the fifth row that is (4 + 1 + 1)
    // / 2 = 3 and a move of 3 - 1 = 2. Equal centres have rows of their own because they give no
    // direction to move in.
    struct Row {
        Sphere_Z a, b, out;
    } rows[] = {
        {{Vec3f(1, 2, 3), 1.0f}, {Vec3f(1, 2, 3), 3.0f}, {Vec3f(1, 2, 3), 3.0f}},    // same centre: larger radius
        {{Vec3f(1, 2, 3), 3.0f}, {Vec3f(1, 2, 3), 1.0f}, {Vec3f(1, 2, 3), 3.0f}},
        {{Vec3f(0, 0, 0), 5.0f}, {Vec3f(1, 0, 0), 1.0f}, {Vec3f(0, 0, 0), 5.0f}},    // inside: unchanged
        {{Vec3f(0, 0, 0), 1.0f}, {Vec3f(1, 0, 0), 5.0f}, {Vec3f(1, 0, 0), 5.0f}},    // encloses: taken
        {{Vec3f(0, 0, 0), 1.0f}, {Vec3f(4, 0, 0), 1.0f}, {Vec3f(2, 0, 0), 3.0f}},    // grown
        {{Vec3f(0, 0, 0), 2.0f}, {Vec3f(0, 3, 0), 1.0f}, {Vec3f(0, 1, 0), 3.0f}},
    };
    for (const Row& r : rows) {
        Sphere_Z s = r.a;
        Lod_Z::MergeSphere(s, r.b);
        EXPECT_VEC3_NEAR(s.Center, r.out.Center.x, r.out.Center.y, r.out.Center.z, 1e-5f);
        EXPECT_NEAR(s.Radius, r.out.Radius, 1e-5f);
    }
}

TEST_F(Lod_ZTest, PrimitivesGrowTheSphereAndCylindersAreEnclosedWhateverTheirAxis) {
    // A Y-axis cylinder of height 4 and radius 3 from (0, 10, 0): sqrt(9 + 4) half-way up.
    Lod_Z* l = NewLod("L");
    // This sphere already sits at the cylinder's middle, 10 + 4 / 2 = 12, and is smaller than the
    // cylinder's sphere, so the merge must end with exactly the latter.
    l->SetBSphere(Sphere_Z(Vec3f(0, 12, 0), 0.5f));
    l->GetColCylindres().Add(Cylinder(Vec3f(0, 10, 0), Vec3f(0, 1, 0), 4.0f, 3.0f));
    l->ConcatPrimitiveToBSphere();
    EXPECT_VEC3_NEAR(l->GetBSphere().Center, 0, 12, 0, 1e-5f);
    EXPECT_NEAR(l->GetBSphere().Radius, std::sqrt(13.0f), 1e-5f);
    // A Z-axis cylinder: every rim point of both discs lies inside.
    Lod_Z* z = NewLod("Z");
    z->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 0.0f));
    z->GetColCylindres().Add(Cylinder(Vec3f(0, 0, 0), Vec3f(0, 0, 1), 4.0f, 3.0f));
    z->ConcatPrimitiveToBSphere();
    const Sphere_Z& s = z->GetBSphere();
    for (f32 h : {0.0f, 4.0f})
        for (int k = 0; k < 8; ++k) {
            // Steps of a quarter of pi give eight points around each disc.
            const f32 a = 0.785398f * static_cast<f32>(k);
            const Vec3f rim(3.0f * std::cos(a), 3.0f * std::sin(a), h);
            // The rim points lie on the surface of the expected sphere: seen from (0, 0, 2) they
            // are sqrt(9 + 4) away. The small allowance is for rounding.
            EXPECT_LE(Sqrt((rim - s.Center).GetNorm2()), s.Radius + 1e-4f);
        }
    // Boxes add their centre with the length of their half-size vector; spheres themselves.
    Lod_Z* b = NewLod("B");
    b->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 0.0f));
    BoxCol_Z box = Box(0, nullptr);
    box.Box.Axes.m[0][3] = 5.0f;  // centre x
    // The half-size vector has length sqrt(1 + 4 + 4) = 3, so the box counts as a sphere of radius
    // 3 around x = 5. Merged with the point at the origin it gives radius (5 + 0 + 3) / 2 = 4 and
    // centre x = 4.
    box.Box.Extents = Vec3f(1, 2, 2);
    b->GetColBoxes().Add(box);
    b->ConcatPrimitiveToBSphere();
    EXPECT_VEC3_NEAR(b->GetBSphere().Center, 4.0f, 0, 0, 1e-5f);
    EXPECT_NEAR(b->GetBSphere().Radius, 4.0f, 1e-5f);
}

TEST_F(Lod_ZTest, UpdateBSphereTakesTheFirstSkinSphereUnderFlagOneThenMerges) {
    Lod_Z* l = NewLod("L");
    l->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 50.0f));
    // Without this flag the skins would be merged into the radius 50 set above, which contains
    // both, and the sphere would never shrink to fit them.
    l->EnableFlag(OBJ_FLAG_SPHERE_UNSET);
    SphereSkin* s0 = NewObject<SphereSkin>("SphereSkin", "S0");
    SphereSkin* s1 = NewObject<SphereSkin>("SphereSkin", "S1");
    TestObject* mesh = NewObject("TestObject", "M");  // not a skin: skipped
    s0->Next = Sphere_Z(Vec3f(0, 0, 0), 1.0f);
    s1->Next = Sphere_Z(Vec3f(4, 0, 0), 1.0f);
    l->GetLevels().Add(H(s0));
    l->GetLevels().Add(H(mesh));
    l->GetLevels().Add(H(s1));
    LodData_Z* inst = NewLodData("I");
    TestData* skel = NewData("SKEL");
    // The data is matched to levels by index, so the mesh in the middle needs an entry too, or the
    // second skin would find none at index 2.
    for (int i = 0; i < 3; ++i) inst->GetLevelDatas().Add(D(skel));
    l->UpdateBSphere(D(inst));
    // The record's larger sphere was replaced by level 0's, then level 2's was merged in.
    EXPECT_VEC3_NEAR(l->GetBSphere().Center, 2, 0, 0, 1e-5f);
    EXPECT_NEAR(l->GetBSphere().Radius, 3.0f, 1e-5f);
    // The flag has done its work once a skin has set the sphere; left on, the next update would
    // replace the sphere again and not merge into it.
    EXPECT_FALSE(l->GetFlags() & OBJ_FLAG_SPHERE_UNSET);
    EXPECT_EQ(s0->Asked, 1);
    // The skin is given the data of its own level, not the Lod instance that holds it.
    EXPECT_EQ(s0->LastData, D(skel));
    // An instance with fewer level data skips the levels it lacks.
    LodData_Z* few = NewLodData("FEW");
    few->GetLevelDatas().Add(D(skel));
    l->UpdateBSphere(D(few));
    EXPECT_EQ(s0->Asked, 2);
    EXPECT_EQ(s1->Asked, 1);
    // No levels and no primitives: the record's sphere stays.
    Lod_Z* bare = NewLod("BARE");
    bare->SetBSphere(Sphere_Z(Vec3f(1, 2, 3), 4.0f));
    bare->DisableFlag(OBJ_FLAG_SPHERE_UNSET);
    // The instance has three level data but this Lod has no levels to pair them with, so nothing
    // is computed.
    bare->UpdateBSphere(D(inst));
    EXPECT_VEC3_NEAR(bare->GetBSphere().Center, 1, 2, 3, 0.0f);
    EXPECT_FLOAT_EQ(bare->GetBSphere().Radius, 4.0f);
}

TEST_F(Lod_ZTest, TheShadowSphereFollowsTheNodeAndTheBone) {
    Lod_Z* l = NewLod("L");
    Node_Z* n = Placed("N", Vec3f(10, 0, 0), 2.0f);
    Sphere_Z out(Vec3f(0, 0, 0), 0.0f);
    EXPECT_FALSE(l->GetWorldShadowSphere(n, out));  // none
    SphereColNode_Z* s = NEW_Z("SphereColNode_Z") SphereColNode_Z;
    s->Sphere = Sphere_Z(Vec3f(1, 0, 0), 0.5f);
    // An index of -1 ties the sphere to the node itself and not to a bone.
    s->Index = -1;
    // The Lod keeps this very pointer: the changes made to the index through s further down take
    // effect in later calls.
    l->SetShadowSphere(s);
    ASSERT_TRUE(l->GetWorldShadowSphere(n, out));
    // The node scales before it translates: 10 + 2 * 1 = 12, and the radius 0.5 doubles to 1.
    EXPECT_VEC3_NEAR(out.Center, 12, 0, 0, 1e-5f);
    EXPECT_NEAR(out.Radius, 1.0f, 1e-5f);

    // On bone A (translated by (0, 3, 0)) of the instance's skeleton.
    SkelBlock block = SkelBlock::Tree({"ROOT", "A"}, {-1, 0});
    block.Bones[1].Translation[1] = 3.0f;
    Skel_Z* skel = LoadSkel("SKEL", block);
    ASSERT_NE(skel, nullptr);
    skel->Update();
    LodData_Z* inst = NewLodData("I");
    inst->GetLevelDatas().Add(D(skel));
    n->SetObjectDatas(D(inst));
    s->Index = Std("A");
    ASSERT_TRUE(l->GetWorldShadowSphere(n, out));
    // The bone is applied first and the node after it: (1, 0, 0) becomes (1, 3, 0), and scale 2
    // with the move by 10 makes (12, 6, 0).
    EXPECT_VEC3_NEAR(out.Center, 12, 6, 0, 1e-4f);
    // A bone the skeleton does not have, and an instance without level data, fall back to the
    // node's matrix with one report.
    AssertCapture capture;
    s->Index = 9999;
    ASSERT_TRUE(l->GetWorldShadowSphere(n, out));
    EXPECT_VEC3_NEAR(out.Center, 12, 0, 0, 1e-5f);
    // Without level data there is no skeleton to search, so even a valid bone index has to fall
    // back to the node.
    inst->GetLevelDatas().Empty();
    s->Index = Std("A");
    ASSERT_TRUE(l->GetWorldShadowSphere(n, out));
    EXPECT_VEC3_NEAR(out.Center, 12, 0, 0, 1e-5f);
    EXPECT_EQ(capture.records.size(), 1u);
}

// ---- the record ----

TEST_F(Lod_ZTest, TheRecordFillsEveryFieldAndResolvesItsLinks) {
    LodBlock b;
    b.HasShadowSphere = true;
    b.ShadowBone = 4;
    b.ShadowSphere.Sphere[1] = 1.5f;
    b.ShadowSphere.Flag = 0x77;
    // The values go into the second sphere, so an entry read with the wrong size would shift them
    // and fail the checks.
    b.Spheres.resize(2);
    b.Spheres[1].Sphere[3] = 2.5f;
    b.Spheres[1].Flag = 0x400;
    b.Spheres[1].Name = Name_Z("HAND").ID;
    b.Boxes.resize(1);
    b.Boxes[0].Flag = 0x200;
    b.Cylinders.resize(1);
    b.Cylinders[0].Radius = 0.25f;
    b.NearFade = 2.0f;
    b.FarCut = 50.0f;
    b.Factor = 1.5f;
    b.Levels = {RscId("LEVEL0"), RscId("LEVEL1")};
    b.ShadowObject = RscId("SHADOW");
    b.SoundEntries = {{Name_Z("STEP").ID, RscId("LEVEL0")}};
    b.UserDefine = RscId("TEXT");
    ResourceRecord l0("TestObject", "LEVEL0"), l1("TestObject", "LEVEL1"), sh("TestObject", "SHADOW");
    for (ResourceRecord* r : {&l0, &l1, &sh}) r->ObjectLinks(ObjectImage());
    ResourceRecord text("UserDefine_Z", "TEXT");
    text.ResourceLinks();
    // The text is stored as its length and then its characters, with no terminating zero.
    text.Data().U32(3).Bytes(reinterpret_cast<const uint8_t*>("a=1"), 3);
    // With no sound manager the sound entries still have to be read past. The user define's id
    // comes after them, and the check on it below would fail if they were left unread.
    gData.SoundMgr = nullptr;
    Lod_Z* l = LoadLod("LOD", b, 0x000FFE30, {l0, l1, sh, text});
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->GetShadowSphere(), nullptr);
    EXPECT_EQ(l->GetShadowSphere()->Index, 4);
    EXPECT_FLOAT_EQ(l->GetShadowSphere()->Sphere.Center.y, 1.5f);
    EXPECT_EQ(l->GetShadowSphere()->Flag, 0x77u);
    ASSERT_EQ(l->GetColSpheres().GetSize(), 2);
    EXPECT_FLOAT_EQ(l->GetColSpheres()[1].Sphere.Radius, 2.5f);
    EXPECT_EQ(l->GetColSpheres()[1].Flag, 0x400u);
    EXPECT_EQ(l->GetColSpheres()[1].Name, Name_Z("HAND"));
    ASSERT_EQ(l->GetColBoxes().GetSize(), 1);
    EXPECT_EQ(l->GetColBoxes()[0].Flag, 0x200u);
    ASSERT_EQ(l->GetColCylindres().GetSize(), 1);
    EXPECT_FLOAT_EQ(l->GetColCylindres()[0].GetCylindre().Radius, 0.25f);
    EXPECT_FLOAT_EQ(l->GetNearFadeDist(), 2.0f);
    EXPECT_FLOAT_EQ(l->GetFarCutDist(), 50.0f);
    EXPECT_FLOAT_EQ(l->GetLodDistFactor(), 1.5f);
    ASSERT_EQ(l->GetNbLevels(), 2);
    EXPECT_EQ(l->GetLevel(0), gData.ClassMgr->GetResourceObject("LEVEL0").GetPtr());
    EXPECT_EQ(l->GetLevel(1), gData.ClassMgr->GetResourceObject("LEVEL1").GetPtr());
    EXPECT_EQ(l->GetShadowObject().GetPtr(), gData.ClassMgr->GetResourceObject("SHADOW").GetPtr());
    // The user define became a pointer.
    EXPECT_EQ(static_cast<BaseObject_Z*>(l->GetUserDefine()), gData.ClassMgr->GetResourceObject("TEXT").GetPtr());
    // Needed beside the comparison above, which would also hold if both the pointer and the lookup
    // were null.
    EXPECT_NE(l->GetUserDefine(), nullptr);
    // The object part came from the link block.
    EXPECT_FLOAT_EQ(l->GetBSphere().Center.x, 7.0f);
}

TEST_F(Lod_ZTest, PresenceZeroReadsFourBytesAndTheDictionariesFollowTheirFlag) {
    // Without a shadow sphere and without flag 0x100000 the sound dictionary follows the shadow
    // object at once.
    SoundManager_Z sounds;
    gData.SoundMgr = &sounds;
    LodBlock b;
    b.SoundEntries = {{Name_Z("STEP").ID, 0}, {Name_Z("JUMP").ID, 0}};
    Lod_Z* l = LoadLod("LOD", b);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->GetShadowSphere(), nullptr);
    s32 id = -1;
    // The name is fetched while the Lod exists, since the same lookup is repeated after the Lod
    // has been deleted.
    const Name_Z handle = gData.ClassMgr->GetHandleName(l->GetHandle());
    EXPECT_TRUE(sounds.GetClassID(l->GetName(), handle, id, false));
    EXPECT_EQ(sounds.GetNbEntries(id), 2);
    EXPECT_FALSE(Anims().GetClassID(l->GetName(), handle, id, false));
    // Deleting the Lod has to drop its sound dictionary too. It must happen while the manager is
    // still set, because the pointer is cleared just below.
    gData.ClassMgr->DeleteHandle(l->GetHandle());
    EXPECT_FALSE(sounds.GetClassID(Name_Z("LOD"), handle, id, false));
    // The manager is a local object, so the global pointer must not outlive this test.
    gData.SoundMgr = nullptr;
    // With flag 0x100000 the animation dictionary comes first.
    LodBlock a;
    a.AnimDictionary = true;
    a.AnimEntries = {{Name_Z("WALK").ID, 0}, {Name_Z("RUN").ID, 0}, {Name_Z("IDLE").ID, 0}};
    // The object flag tells the load that an animation dictionary is there, so flag and block have
    // to agree. Without the flag the animation entries would be taken for the sound dictionary.
    Lod_Z* anim = LoadLod("ANIM", a, 0x000FFE30 | LOD_HAS_ANIM_CLASS);
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(Anims().GetClassID(anim->GetName(), gData.ClassMgr->GetHandleName(anim->GetHandle()), id, false));
    EXPECT_EQ(Anims().GetNbEntries(id), 3);
    // Deleting the Lod drops its dictionary.
    gData.ClassMgr->DeleteHandle(anim->GetHandle());
    EXPECT_FALSE(Anims().GetClassID(Name_Z("ANIM"), Name_Z("ANIM"), id, false));
}

TEST_F(Lod_ZTest, BadRecordsAreReportedAndNotLoaded) {
    // The flags are added to the object part, which lets one row announce an animation dictionary
    // the block does not hold. A cut is a sum of the parts kept: 4 + 4 + 24 + 10 leaves the
    // presence word, the count, one whole sphere of 24 bytes and 10 bytes of the next.
    struct Row {
        const char* what;
        u32 flags;
        void (*Break)(LodBlock&);
        size_t cut;  // bytes kept of the data block (0: all)
    } rows[] = {
        {"cut shadow sphere", 0, [](LodBlock& b) { b.HasShadowSphere = true; }, 20},
        {"cut spheres", 0, [](LodBlock& b) { b.Spheres.resize(3); }, 4 + 4 + 24 + 10},
        {"sphere count", 0, [](LodBlock& b) { b.SphereCount = 0x10000000u; }, 0},
        {"box count", 0, [](LodBlock& b) { b.BoxCount = 99u; }, 0},
        {"cylinder count", 0, [](LodBlock& b) { b.CylinderCount = 0xFFFFFFFFu; }, 0},
        {"level count past the block", 0, [](LodBlock& b) { b.Levels = {1, 2}; b.LevelCount = 50u; }, 0},
        {"anim dictionary missing", LOD_HAS_ANIM_CLASS, [](LodBlock&) {}, 0},
        {"cut user define", 0, [](LodBlock&) {}, 4 + 12 + 12 + 4 + 4 + 4 + 2},
    };
    for (const Row& r : rows) {
        LodBlock b;
        r.Break(b);
        ResourceRecord rec("Lod_Z", r.what);
        ObjectImage image;
        image.Flags = 0x000FFE30 | r.flags;
        image.Type = OBJ_LOD;
        rec.ObjectLinks(image);
        rec.DataBlock(b);
        // The cut comes last because it shortens the data block already written; the counts inside
        // stay as they were.
        if (r.cut) rec.CutData(r.cut);
        AssertCapture capture;
        const std::vector<BaseObject_ZHdl> made = LoadRecords({rec});
        EXPECT_TRUE(made.empty()) << r.what;
        EXPECT_FALSE(capture.records.empty()) << r.what;
        EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(RscId(r.what))), -1) << r.what;
    }
}

// ---- the draw set-up ----

TEST_F(Lod_ZTest, TheLevelDoublesItsRangeAtEachStep) {
    Lod_Z* l = WithLevels("L", 4);
    LodData_Z* inst = NewLodData("I");
    // With a level distance of 10 and scale 1, level 0 reaches to 10, level 1 to 20, level 2 to 40
    // and level 3 takes the rest. Scale 2 doubles these limits: 21 / 20 is just over 1 and gives
    // level 1, 81 / 20 is just over 4 and gives level 3.
    struct Row {
        f32 dist, scale;
        s32 level;
    } rows[] = {
        {9, 1, 0}, {11, 1, 1}, {19, 1, 1}, {21, 1, 2}, {39, 1, 2}, {41, 1, 3}, {1000, 1, 3},
        {19, 2, 0}, {21, 2, 1}, {41, 2, 2}, {79, 2, 2}, {81, 2, 3},  // scaled by 2: twice the range
    };
    for (const Row& r : rows) {
        Node_Z* n = Placed("N", Vec3f(0, 0, r.dist), r.scale);
        DrawInfo_Z di;
        Setup(di, n);
        l->Draw(di, inst);
        EXPECT_EQ(di.LodIndex, r.level) << r.dist << " x" << r.scale;
        EXPECT_FLOAT_EQ(di.Alpha, 1.0f);
    }
    // One level: always 0. Instance flag 0x10000: 0.
    Lod_Z* one = WithLevels("ONE", 1);
    Node_Z* far = Placed("FAR", Vec3f(0, 0, 1e6f));
    DrawInfo_Z di;
        Setup(di, far);
    // A value other than 0, so that the check shows Draw writing the level even when there is no
    // choice to make.
    di.LodIndex = 7;
    one->Draw(di, inst);
    EXPECT_EQ(di.LodIndex, 0);
    // The flag overrides the distance: at 1e6 the same Lod would otherwise be drawn at its last
    // level.
    inst->EnableFlag(LODDATA_LEVEL0);
    l->Draw(di, inst);
    EXPECT_EQ(di.LodIndex, 0);
    // A zero level distance: the last level, no trap.
    inst->DisableFlag(LODDATA_LEVEL0);
    Setup(di, far);
    di.LodDist = 0.0f;
    l->Draw(di, inst);
    EXPECT_EQ(di.LodIndex, 3);
    Setup(di, Placed("AT", Vec3f(0, 0, 0)));
    // Distance and level distance are both 0 here, so the ratio is 0 / 0, not a number, where the
    // case above gives infinity. Both must end at the last level.
    di.LodDist = 0.0f;
    l->Draw(di, inst);
    EXPECT_EQ(di.LodIndex, 3);
}

TEST_F(Lod_ZTest, TheRatioReadsTheExponentAndSendsTheOddValuesToTheLastLevel) {
    const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
    // Below 1 the level is 0, and from there each doubling adds one: 1 up to 2 gives 1, 2 up to 4
    // gives 2, and 4 gives 3, held at the last index, 5. Negative values go to the last level,
    // even -0.0, which an ordinary comparison would treat as equal to 0.
    struct Row {
        f32 x;
        s32 level;
    } rows[] = {
        {0.0f, 0}, {1e-40f, 0}, {0.5f, 0}, {0.99999994f, 0}, {1.0f, 1}, {1.9999999f, 1}, {2.0f, 2},
        {4.0f, 3}, {1e30f, 5}, {inf, 5}, {nan, 5}, {-nan, 5}, {-1.0f, 5}, {-0.0f, 5}, {-inf, 5},
    };
    for (const Row& r : rows) EXPECT_EQ(Lod_Z::LevelOfRatio(r.x, 6), r.level) << r.x;
    // With a single level the last one is 0, so the odd values cannot produce an index outside the
    // array.
    EXPECT_EQ(Lod_Z::LevelOfRatio(nan, 1), 0);
}

TEST_F(Lod_ZTest, TheFadesGiveTheAlpha) {
    // The far fade runs over one unit past its distance: with 20, a node at 20.5 gets 0.5 and one
    // at 21.5 gets 0. The near fade runs the other way, from 0 at distance 2 to 1 at 3. The far
    // cut is multiplied by the factor, 50 * 2 = 100, so 99 is drawn and 101 is not. Where no fade
    // bites, the instance's own alpha is the result.
    struct Row {
        f32 fade, nearFade, farCut, factor, instanceAlpha, dist, alpha;
    } rows[] = {
        {20, 0, 0, 1, 1, 19, 1},     {20, 0, 0, 1, 1, 20.5f, 0.5f}, {20, 0, 0, 1, 1, 21.5f, 0},
        {0, 2, 0, 1, 1, 1.5f, 0},    {0, 2, 0, 1, 1, 2.5f, 0.5f},   {0, 2, 0, 1, 1, 3.5f, 1},
        {0, 0, 50, 2, 1, 99, 1},     {0, 0, 50, 2, 1, 101, 0},      {0, 0, 0, 1, 0.5f, 30, 0.5f},
        {20, 2, 0, 1, 1, 20.5f, 0.5f},  // the near fade only where the far fade leaves 1
        {20, 2, 0, 1, 0.5f, 10, 0.5f},
    };
    for (const Row& r : rows) {
        Lod_Z* l = WithLevels("L", 2);
        l->SetFadeDist(r.fade);
        l->SetDistances(r.nearFade, r.farCut, 1.0f);
        LodData_Z* inst = NewLodData("I");
        inst->SetDfltColorAlpha(r.instanceAlpha);
        DrawInfo_Z di;
        Setup(di, Placed("N", Vec3f(r.dist, 0, 0)));
        // This has to follow Setup, which resets the factor to 1.
        di.LodFadeDist = r.factor;
        di.Alpha = 0.75f;  // overwritten
        l->Draw(di, inst);
        EXPECT_NEAR(di.Alpha, r.alpha, 1e-5f) << r.fade << " " << r.nearFade << " " << r.farCut << " at " << r.dist;
    }
    // No fades and an opaque instance: the draw's alpha is left as it was.
    Lod_Z* l = WithLevels("PLAIN", 2);
    DrawInfo_Z di;
        Setup(di, Placed("N", Vec3f(5, 0, 0)));
    di.Alpha = 0.75f;
    l->Draw(di, NewLodData("I"));
    EXPECT_FLOAT_EQ(di.Alpha, 0.75f);
}

TEST_F(Lod_ZTest, InstanceFlag0x200ClearsTheFog) {
    Lod_Z* l = WithLevels("L", 2);
    LodData_Z* inst = NewLodData("I");
    HFogData_Z fog;
    DrawInfo_Z di;
        Setup(di, Placed("N", Vec3f(5, 0, 0)));
    di.HFog = &fog;
    l->Draw(di, inst);
    // The first draw keeps the fog, which shows that the flag set next is what removes it.
    EXPECT_EQ(di.HFog, &fog);
    inst->EnableFlag(LODDATA_NO_FOG);
    l->Draw(di, inst);
    // Only the pointer in the draw context is cleared; the fog data itself belongs to the test.
    EXPECT_EQ(di.HFog, nullptr);
}

}  // namespace
