// The node record: its 386-byte block read field by field, the links turned into pointers, the
// node's own instance data after the load, and broken records of nodes, objects and texts.
#include <gtest/gtest.h>

#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

class NodeLoadTest : public SceneTest {
protected:
    ResourceRecord NodeRecord(const char* name, const NodeBlock& block) {
        ResourceRecord r("Node_Z", name);
        r.ResourceLinks().Node(block);
        return r;
    }
};

TEST_F(NodeLoadTest, ANodeRecordLoadsEveryFieldAtItsPlace) {
    ResourceRecord obj("TestObject", "OBJ");
    ResourceRecord tmpl("TestData", "TMPL");
    tmpl.ResourceLinks().InstanceBlock(0);
    obj.ObjectLinks(ObjectImage(), tmpl.Id());
    ResourceRecord text("UserDefine_Z", "TEXT");
    text.ResourceLinks().Data().U32(3).Bytes("A;B", 3);
    NodeBlock root, son;
    root.HeadSon = RscId("SON");
    root.Object = obj.Id();
    root.UserDefine = text.Id();
    root.LinkA = tmpl.Id();
    root.LinkB = RscId("MISSING");
    root.Translation[0] = 5;
    root.Rotation[3] = 1;
    root.Scale = 2;
    root.WorldScale = 3;
    root.InvWorldScale = 0.25f;
    root.Flags = 0x10000000;
    root.GridWord = 77;
    root.Color[1] = 0.5f;
    root.Sphere[3] = 6;
    root.DisplayRect[2] = 4;
    root.CollisionRect[3] = 9;
    root.World[12] = 5;
    root.World[0] = 2;
    root.InvWorld[0] = 0.5f;
    root.RotRows[1][2] = 0.25f;
    root.InvRotRows[2][0] = 0.75f;
    root.CollisionEntry = 11;
    root.DisplayEntry = 12;
    root.WorldId = 2;
    root.SoundNear = 1.5f;
    root.SoundFar = 30;
    son.Parent = RscId("ROOT");
    son.Flags = 0x4000000;
    ResourceRecord rootRec = NodeRecord("ROOT", root);
    ASSERT_EQ(rootRec.Data().Size(), Node_Z::DataSize);
    const auto made = LoadRecords({obj, tmpl, text, rootRec, NodeRecord("SON", son)});
    ASSERT_EQ(made.size(), 5u);
    Node_Z* r = static_cast<Node_Z*>(made[3].GetPtr());
    Node_Z* s = static_cast<Node_Z*>(made[4].GetPtr());
    EXPECT_EQ(r->GetHeadSon(), s);
    EXPECT_EQ(s->GetParent(), r);
    EXPECT_EQ(r->GetObject(), made[0].GetPtr());
    EXPECT_EQ(r->GetObject(true), made[0].GetPtr());
    EXPECT_EQ(r->GetUserDefine(), made[2].GetPtr());
    EXPECT_EQ(r->GetLinkA(), made[1].GetPtr());
    EXPECT_EQ(r->GetLinkB(), nullptr);  // names nothing loaded
    EXPECT_EQ(r->GetNext(), nullptr);
    EXPECT_FLOAT_EQ(r->GetTranslation().x, 5.0f);
    EXPECT_FLOAT_EQ(r->GetScale(), 2.0f);
    EXPECT_FLOAT_EQ(r->GetWorldScale(), 3.0f);
    EXPECT_FLOAT_EQ(r->GetInvWorldScale(), 0.25f);
    EXPECT_EQ(r->GetFlag(), 0x10000000u);  // replaces the constructor's 0x4000000
    EXPECT_EQ(r->GetGridWord(), 77u);
    EXPECT_FLOAT_EQ(r->GetDfltColor().g, 0.5f);
    // The object's update after the load carried its sphere (radius 1) by the world matrix (scale 2).
    EXPECT_FLOAT_EQ(r->GetWorldBSphere().Radius, 2.0f);
    EXPECT_FLOAT_EQ(s->GetWorldBSphere().Radius, -1.0f);
    EXPECT_EQ(r->GetDisplayGridRect().X1, 4);
    EXPECT_EQ(r->GetCollisionGridRect().Z1, 9);
    EXPECT_FLOAT_EQ(r->GetMatRotInWorld().m[1][2], 0.25f);
    EXPECT_FLOAT_EQ(r->GetWorldMatrix().m[3][0], 5.0f);
    EXPECT_FLOAT_EQ(r->GetWorldMatrix().m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(r->GetWorldTranslation().x, 5.0f);
    // The spare words of the image never reach these fields.
    EXPECT_EQ(r->GetCollisionGridEntry(), 11);
    EXPECT_EQ(r->GetDisplayGridEntry(), 12);
    EXPECT_EQ(r->GetWorldId(), 2);
    EXPECT_FLOAT_EQ(r->GetSoundNear(), 1.5f);
    EXPECT_FLOAT_EQ(r->GetSoundFar(), 30.0f);
    EXPECT_EQ(r->GetWorldMatrixPtr(), gData.MatrixBuffer->GetMatrix(r->GetMatrixId()));
    EXPECT_NE(r->GetMatrixId(), 0x6666);
    // The caches as stored.
    EXPECT_FLOAT_EQ(r->GetInverseMatRotInWorld().m[2][0], 0.75f);
    EXPECT_FLOAT_EQ(r->GetInverseWorldMatrix().m[0][0], 0.5f);
    // After the load: its own instance data, a clone of the object's template.
    ASSERT_NE(r->GetObjectDatas(), nullptr);
    EXPECT_NE(r->GetObjectDatas(), made[1].GetPtr());
    EXPECT_TRUE(r->GetObjectDatas()->GetFlags() & ODATA_CLONE);
    // The tree is kept alive from its root, with its object, text and links.
    gData.ClassMgr->MarkHandles(made[3]);
    for (int i : {0, 1, 2, 4}) EXPECT_TRUE(gData.ClassMgr->IsMarked(made[i])) << i;
}

TEST_F(NodeLoadTest, FlagNoInstanceDataGivesNoInstanceData) {
    ResourceRecord tmpl("TestData", "TMPL");
    tmpl.ResourceLinks().InstanceBlock(0);
    ResourceRecord obj("TestObject", "OBJ");
    obj.ObjectLinks(ObjectImage(), tmpl.Id());
    NodeBlock n;
    n.Object = obj.Id();
    n.Flags = NODE_NO_INSTANCE_DATA;
    const auto made = LoadRecords({tmpl, obj, NodeRecord("N", n)});
    ASSERT_EQ(made.size(), 3u);
    const Node_Z* node = static_cast<Node_Z*>(made[2].GetPtr());
    EXPECT_EQ(node->GetObject(), made[1].GetPtr());
    EXPECT_EQ(node->GetObjectDatas(), nullptr);
}

TEST_F(NodeLoadTest, IdsOfAnotherClassOrOfNothingGiveNullLinks) {
    ResourceRecord text("UserDefine_Z", "TEXT");
    text.ResourceLinks().Data().U32(0);
    NodeBlock n;
    n.Parent = text.Id();  // not a node
    n.Object = text.Id();  // not an object
    n.HeadSon = RscId("NOBODY");
    const auto made = LoadRecords({text, NodeRecord("N", n)});
    ASSERT_EQ(made.size(), 2u);
    const Node_Z* node = static_cast<Node_Z*>(made[1].GetPtr());
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_EQ(node->GetObject(), nullptr);
    EXPECT_EQ(node->GetHeadSon(), nullptr);
}

// A record cut short: the loader fails its cursor, the class manager reports it once and the
// resource counts as not loaded.
TEST_F(NodeLoadTest, TruncatedRecordsAreReportedAndNotLoaded) {
    NodeBlock block;
    ResourceRecord cutNode = NodeRecord("CUTNODE", block);
    cutNode.CutData(32 + 100);  // inside the image
    ResourceRecord cutImage("TestObject", "CUTOBJ");
    cutImage.ObjectLinks(ObjectImage()).CutLinks(12 + 40);
    ResourceRecord badCount("TestObject", "BADCOUNT");
    badCount.Links().U32(RscId("BADCOUNT")).U32(1000).U32(0);
    ResourceRecord text("UserDefine_Z", "OPENTEXT");
    text.ResourceLinks().Data().U32(0xFFFFFFFFu).Bytes("A;B", 3);
    for (ResourceRecord* r : {&cutNode, &cutImage, &badCount, &text}) {
        AssertCapture asserts;
        const auto made = LoadRecords({*r});
        EXPECT_EQ(asserts.records.size(), 1u) << r->Id();
        EXPECT_TRUE(made.empty()) << r->Id();
        EXPECT_EQ(gData.ClassMgr->IsResourceRef(static_cast<s32>(r->Id())), -1) << r->Id();
    }
}

}  // namespace
