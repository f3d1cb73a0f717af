// Scene objects and per-instance data: defaults, the copy, the base queries, the link block with
// its image, the 20-byte instance block, clones, hiding bits and colours.
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Object_Z.h"

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

// Adds nothing to SceneTest; it only gives these tests their own suite name.
class ObjectTest : public SceneTest {};

TEST_F(ObjectTest, ANewObjectHasTheDefaults) {
    TestObject o;
    EXPECT_EQ(o.GetType(), OBJ_OBJECT);
    EXPECT_EQ(o.GetFlags(), 0x000FFE30u);
    EXPECT_FLOAT_EQ(o.GetFadeDist(), 0.0f);
    EXPECT_EQ(o.GetNonShared().GetValue(), 0u);
    Lod_Z lod;
    EXPECT_EQ(lod.GetType(), OBJ_LOD);
    Camera_Z cam;
    EXPECT_EQ(cam.GetType(), OBJ_CAMERA);
}

TEST_F(ObjectTest, VerticalLinesAskForTheSegmentDown) {
    TestObject o;
    ColLineResult_Z hit;
    // The vector packs a start point and a length: (1, 5, 2, 3) becomes a segment from (1, 5, 2),
    // 3 long, pointing down. The base method builds it and passes it with both masks to
    // GetCollisionLines, where TestObject records it.
    EXPECT_TRUE(o.GetCollisionVLines(nullptr, nullptr, Vec4f(1, 5, 2, 3), hit, 0x11, 0x22));
    ASSERT_EQ(o.Asked.size(), 1u);
    const Segment_Z& s = o.Asked[0];
    EXPECT_EQ(s.Origin, Vec3f(1, 5, 2));
    EXPECT_EQ(s.Direction, VEC3F_DOWN);
    EXPECT_FLOAT_EQ(s.Length, 3.0f);
    EXPECT_EQ(o.Include, 0x11u);
    EXPECT_EQ(o.Exclude, 0x22u);
    Object_Z& base = o;
    // The qualified name skips the override in TestObject, showing that the base query by itself
    // reports no hit.
    EXPECT_FALSE(base.Object_Z::GetCollisionLines(nullptr, nullptr, s, hit, 0, 0));
}

TEST_F(ObjectTest, UpdateObjectCarriesTheSphereIntoTheNodesWorld) {
    TestObject* o = NewObject("TestObject", "OBJ", 1.5f);
    o->SetBSphere(Sphere_Z(Vec3f(1, 0, 0), 1.5f));
    Node_Z* n = NewNode("N");
    n->SetScale(2.0f);
    n->SetTranslation(Vec3f(0, 4, 0));
    n->SetObject(o);
    // The world sphere is read only after Update. Scale comes before translation: centre (1, 0, 0)
    // becomes (2, 0, 0), then (2, 4, 0), and the radius 1.5 x 2 = 3.
    n->Update();
    EXPECT_FLOAT_EQ(n->GetWorldBSphere().Center.x, 2.0f);
    EXPECT_FLOAT_EQ(n->GetWorldBSphere().Center.y, 4.0f);
    EXPECT_FLOAT_EQ(n->GetWorldBSphere().Radius, 3.0f);
}

TEST_F(ObjectTest, TheCopyTakesEveryObjectField) {
    TestObject* a = NewObject("TestObject", "A", 4.0f);
    // Adds one bit to the default flags: 0x000FFE30 | 0x100 = 0x000FFF30, the value expected in
    // the copy.
    a->EnableFlag(0x100);
    a->SetType(OBJ_MESH);
    a->SetNonShared(gData.ClassMgr->NewObject(Name_Z("TestData"), Name_Z("T")));
    a->GetLinks().Add(a->GetNonShared());
    TestObject b;
    // The assignment takes the handle too, so b answers with the handle of a although it is
    // another object.
    b = *a;
    EXPECT_EQ(b.GetName(), a->GetName());
    EXPECT_EQ(b.GetHandle(), a->GetHandle());
    EXPECT_EQ(b.GetLinks().GetSize(), 1);
    EXPECT_FLOAT_EQ(b.GetBSphere().Radius, 4.0f);
    EXPECT_EQ(b.GetFlags(), 0x000FFF30u);
    EXPECT_EQ(b.GetType(), OBJ_MESH);
    EXPECT_EQ(b.GetNonShared(), a->GetNonShared());
}

TEST_F(ObjectTest, TheLinkBlockAndItsImageLoad) {
    ObjectImage image;
    image.Center[0] = 1;
    image.Center[1] = 2;
    image.Center[2] = 3;
    image.Radius = 4;
    image.Box[3] = 7;  // centre x
    // Read back below as the x half extent.
    image.Box[12] = 0.5f;
    image.Fade = 9;
    image.Flags = 0x12345678;
    image.Type = OBJ_SPLINE;
    ResourceRecord tmpl("TestData", "TMPL");
    tmpl.ResourceLinks().InstanceBlock(0x30, 0.25f, 0.5f, 0.75f, 1.0f);
    ResourceRecord other("TestData", "OTHER");
    other.ResourceLinks().InstanceBlock(0);
    ResourceRecord obj("TestObject", "OBJ");
    // The second argument names the template that becomes the non-shared data, the list names the
    // links. No record has the id NOTHING.
    obj.ObjectLinks(image, tmpl.Id(), {other.Id(), RscId("NOTHING")});
    const std::vector<BaseObject_ZHdl> made = LoadRecords({tmpl, other, obj});
    // The handles come back in the order of the records; the checks below index all three.
    ASSERT_EQ(made.size(), 3u);
    const TestObject* o = static_cast<TestObject*>(made[2].GetPtr());
    EXPECT_EQ(o->GetBSphere().Center, Vec3f(1, 2, 3));
    EXPECT_FLOAT_EQ(o->GetBSphere().Radius, 4.0f);
    EXPECT_FLOAT_EQ(o->GetBBox().GetCenter().x, 7.0f);
    EXPECT_FLOAT_EQ(o->GetBBox().Extents.x, 0.5f);
    EXPECT_FLOAT_EQ(o->GetFadeDist(), 9.0f);
    EXPECT_EQ(o->GetFlags(), 0x12345678u);
    EXPECT_EQ(o->GetType(), OBJ_SPLINE);
    EXPECT_EQ(o->GetNonShared(), made[0]);
    // The first id of the block lands in the last slot; an id naming nothing becomes null.
    ASSERT_EQ(o->GetLinks().GetSize(), 2);
    // OTHER is the first of two ids, so it takes slot 1 and the unresolved one slot 0.
    EXPECT_EQ(o->GetLinks()[1], made[1]);
    EXPECT_EQ(o->GetLinks()[0].GetValue(), 0u);
    const ObjectDatas_Z* d = static_cast<ObjectDatas_Z*>(made[0].GetPtr());
    EXPECT_EQ(d->GetFlags(), 0x30u);
    EXPECT_FLOAT_EQ(d->GetDfltColor().g, 0.5f);
    EXPECT_FLOAT_EQ(d->GetDfltColor().b, 0.75f);
    // The template is kept alive by its object.
    gData.ClassMgr->MarkHandles(made[2]);
    EXPECT_TRUE(gData.ClassMgr->IsMarked(made[0]));
}

TEST_F(ObjectTest, ACloneOfInstanceDataIsMarkedAndTakesColourAndName) {
    TestData* src = static_cast<TestData*>(gData.ClassMgr->NewObject(Name_Z("TestData"), Name_Z("SRC")).GetPtr());
    src->SetDfltColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    src->EnableFlag(0x100);
    // A null result makes Clone create the object; a handle already set is cloned into.
    ObjectDatas_ZHdl result;
    Object_ZHdl none;
    src->Clone(result, none);
    // The cast also proves that the clone has the class of its source, not just the base class.
    TestData* copy = dynamic_cast<TestData*>(result.GetPtr());
    ASSERT_NE(copy, nullptr);
    // 0x100 comes from the source and 0x08 is the mark that Clone adds.
    EXPECT_EQ(copy->GetFlags(), 0x108u);
    EXPECT_EQ(copy->GetName(), src->GetName());
    EXPECT_FLOAT_EQ(copy->GetDfltColor().a, 0.4f);
    ObjectDatas_ZHdl again = result;
    src->Clone(again, none);  // into a given object
    // The handle is unchanged, so no second object was made.
    EXPECT_EQ(again, result);
}

TEST_F(ObjectTest, HidingBitsAndColours) {
    TestData d;
    // Bits on both sides of the hiding bits, to show that neither call disturbs them.
    d.EnableFlag(0x101);
    d.HideObject(0);
    // Hiding sets 0x06: 0x101 | 0x06 = 0x107. Unhiding clears both bits again.
    EXPECT_EQ(d.GetFlags(), 0x107u);
    d.UnHideObject(0);
    EXPECT_EQ(d.GetFlags(), 0x101u);
    d.SetDfltColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    // The alpha of 0.8 is ignored and the earlier 0.4 stays. SetDfltColorAlpha below does the
    // opposite and leaves red, green and blue.
    d.SetDfltColorNoAlpha(Color(0.5f, 0.6f, 0.7f, 0.8f));
    EXPECT_FLOAT_EQ(d.GetDfltColor().r, 0.5f);
    EXPECT_FLOAT_EQ(d.GetDfltColor().a, 0.4f);
    d.SetDfltColorAlpha(0.9f);
    EXPECT_FLOAT_EQ(d.GetDfltColor().a, 0.9f);
    EXPECT_FLOAT_EQ(d.GetDfltColor().b, 0.7f);
}

}  // namespace
