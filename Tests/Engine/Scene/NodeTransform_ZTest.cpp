// Node transforms: world matrices from local transforms, the deferred update, the set-from-world
// operations, lazy inverses and local-space conversion.
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/SceneFixture.h"

namespace {

class NodeTransformTest : public SceneTest {};

void ExpectRow(const Mat4x4& m, int r, float a, float b, float c, float d) {
    EXPECT_FLOAT_EQ(m.m[r][0], a) << "row " << r;
    EXPECT_FLOAT_EQ(m.m[r][1], b) << "row " << r;
    EXPECT_FLOAT_EQ(m.m[r][2], c) << "row " << r;
    EXPECT_FLOAT_EQ(m.m[r][3], d) << "row " << r;
}

TEST_F(NodeTransformTest, ARootWithScaleTwoAndASonOneAlong) {
    Node_Z* root = NewNode("ROOT");
    root->SetScale(2.0f);
    root->SetTranslation(Vec3f(1, 0, 0));
    root->Changed();
    Node_Z* son = NewNode("SON", root);
    son->SetTranslation(Vec3f(1, 0, 0));
    son->Changed();
    root->Update();
    const Mat4x4& w = root->GetWorldMatrix();
    ExpectRow(w, 0, 2, 0, 0, 0);
    ExpectRow(w, 1, 0, 2, 0, 0);
    ExpectRow(w, 2, 0, 0, 2, 0);
    ExpectRow(w, 3, 1, 0, 0, 1);
    EXPECT_FLOAT_EQ(root->GetWorldScale(), 2.0f);
    EXPECT_FLOAT_EQ(root->GetInvWorldScale(), 0.5f);
    const Vec3f p = son->GetWorldTranslation();
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(son->GetWorldScale(), 2.0f);
    EXPECT_EQ(son->GetFlag() & (NODE_MOVED | NODE_SON_CHANGED), 0u);
    EXPECT_EQ(root->GetFlag() & (NODE_MOVED | NODE_SON_CHANGED), 0u);
}

TEST_F(NodeTransformTest, TheWorldRotationComposesTheParentsFirst) {
    Node_Z* root = NewNode("ROOT");
    const Quat quarter(1.5707964f, Vec3f(0, 1, 0));
    root->SetRotation(quarter);
    root->Changed();
    Node_Z* son = NewNode("SON", root);
    son->SetTranslation(Vec3f(0, 0, 1));
    son->SetRotation(quarter);
    son->Changed();
    root->Update();
    // A quarter turn about y takes +z to +x.
    const Vec3f p = son->GetWorldTranslation();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    const Quat q = son->GetRotInWorld();
    EXPECT_NEAR(q.w, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-5f);
    EXPECT_NEAR(son->GetMatRotInWorld().m[0][0], -1.0f, 1e-5f);
}

TEST_F(NodeTransformTest, ChangedStopsAtTheFirstAncestorAlreadyFlagged) {
    Node_Z* a = NewNode("A");
    Node_Z* b = NewNode("B", a);
    Node_Z* c = NewNode("C", b);
    a->Update();
    b->EnableFlag(NODE_SON_CHANGED);
    c->Changed();
    EXPECT_TRUE(c->GetFlag() & NODE_MOVED);
    EXPECT_FALSE(a->GetFlag() & NODE_SON_CHANGED);
    c->Changed(NODE_OBJECT_CHANGED);
    EXPECT_TRUE(c->GetFlag() & NODE_OBJECT_CHANGED);
}

TEST_F(NodeTransformTest, AnUpdateWithOnlyTheSonFlagLeavesTheNodeAndItsGridsAlone) {
    Node_Z* root = InWorld(NewNode("ROOT"));
    root->SetObject(NewObject("TestObject", "OBJ"));
    Node_Z* son = NewNode("SON", root);
    root->Update();
    World()->DisplayGrid.UnRef(root->GetDisplayGridEntry(), root->GetDisplayGridRect());
    root->SetTranslation(Vec3f(9, 9, 9));  // stored, not marked
    son->SetTranslation(Vec3f(0, 1, 0));
    son->Changed();
    ASSERT_EQ(root->GetFlag() & (NODE_MOVED | NODE_SON_CHANGED), NODE_SON_CHANGED);
    const s32 updates = static_cast<TestObject*>(root->GetObject())->Updates;
    root->Update();
    EXPECT_FLOAT_EQ(root->GetWorldTranslation().x, 0.0f);
    EXPECT_FLOAT_EQ(son->GetWorldTranslation().y, 1.0f);
    EXPECT_FALSE(World()->DisplayGrid.Contains(root));
    EXPECT_EQ(static_cast<TestObject*>(root->GetObject())->Updates, updates);
    EXPECT_EQ(root->GetFlag() & NODE_SON_CHANGED, 0u);
}

TEST_F(NodeTransformTest, AnObjectChangeUpdatesTheObjectWithoutANewTransform) {
    Node_Z* n = InWorld(NewNode("N"));
    TestObject* o = NewObject("TestObject", "OBJ", 2.0f);
    n->SetObject(o);
    n->Update();
    n->SetTranslation(Vec3f(4, 0, 0));
    n->Changed(NODE_OBJECT_CHANGED);
    n->Update();
    EXPECT_EQ(o->Updates, 2);
    EXPECT_FLOAT_EQ(n->GetWorldTranslation().x, 0.0f);
    EXPECT_FLOAT_EQ(n->GetWorldBSphere().Radius, 2.0f);
    EXPECT_TRUE(World()->CollisionGrid.Contains(n));
}

TEST_F(NodeTransformTest, SetFromWorldKeepsATranslationWithinTheThresholdButMarks) {
    Node_Z* root = NewNode("ROOT");
    root->SetTranslation(Vec3f(1, 2, 3));
    root->Changed();
    Node_Z* son = NewNode("SON", root);
    son->SetTranslation(Vec3f(0.5f, 0, 0));
    son->Changed();
    root->Update();
    const Vec3f here = son->GetWorldTranslation();
    son->SetFromWorldTrans(here + Vec3f(0.00005f, 0, 0));  // 2.5e-9 squared: kept
    EXPECT_FLOAT_EQ(son->GetTranslation().x, 0.5f);
    EXPECT_TRUE(son->GetFlag() & NODE_MOVED);
    son->SetFromWorldTrans(Vec3f(5, 2, 3));
    EXPECT_FLOAT_EQ(son->GetTranslation().x, 4.0f);
    root->Update();
    EXPECT_FLOAT_EQ(son->GetWorldTranslation().x, 5.0f);
}

TEST_F(NodeTransformTest, SetFromWorldScaleAndRotationUnderAParent) {
    Node_Z* root = NewNode("ROOT");
    root->SetScale(4.0f);
    root->SetRotation(Quat(0.70710677f, 0.0f, 0.70710677f, 0.0f));
    root->Changed();
    Node_Z* son = NewNode("SON", root);
    root->Update();
    son->SetFromWorldScale(2.0f);
    EXPECT_FLOAT_EQ(son->GetScale(), 0.5f);
    son->SetFromWorldTransRotScale(Vec3f(0, 0, 0), Quat(1, 0, 0, 0), 4.0f);
    root->Update();
    EXPECT_NEAR(son->GetRotInWorld().w, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(son->GetWorldScale(), 4.0f);
}

TEST_F(NodeTransformTest, SetFromWorldOnARootSetsTheLocalTransformDirectly) {
    Node_Z* root = NewNode("ROOT");
    const Quat q(0.8f, 0.6f, 0.0f, 0.0f);
    root->SetFromWorldTransRotScale(Vec3f(7, 8, 9), q, 3.0f);
    EXPECT_FLOAT_EQ(root->GetTranslation().z, 9.0f);
    EXPECT_FLOAT_EQ(root->GetRotation().x, q.x);
    EXPECT_FLOAT_EQ(root->GetScale(), 3.0f);
    root->Update();
    EXPECT_FLOAT_EQ(root->GetWorldTranslation().y, 8.0f);
}

TEST_F(NodeTransformTest, InversesAreComputedOnlyOnDemandAndOncePerChange) {
    Node_Z* n = NewNode("N");
    n->SetTranslation(Vec3f(2, 0, 0));
    n->SetScale(2.0f);
    n->Changed();
    const u32 before = Node_Z::InverseCount;
    n->Update();
    EXPECT_EQ(Node_Z::InverseCount, before);
    const Mat4x4& inv = n->GetInverseWorldMatrix();
    n->GetInverseWorldMatrix();
    EXPECT_EQ(Node_Z::InverseCount, before + 1);
    EXPECT_FLOAT_EQ(inv.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(inv.m[3][0], -1.0f);
    n->GetInverseMatRotInWorld();
    n->GetInverseMatRotInWorld();
    EXPECT_EQ(Node_Z::InverseCount, before + 2);
    n->Changed();
    n->Update();
    n->GetInverseWorldMatrix();
    EXPECT_EQ(Node_Z::InverseCount, before + 3);
}

TEST_F(NodeTransformTest, GetLocalCarriesQueryVolumesIntoTheNodesSpace) {
    Node_Z* n = NewNode("N");
    n->SetTranslation(Vec3f(10, 0, 0));
    n->SetScale(2.0f);
    n->SetRotation(Quat(0.70710677f, 0.0f, 0.70710677f, 0.0f));
    n->Changed();
    n->Update();
    Sphere_Z s;
    n->GetLocal(Sphere_Z(Vec3f(12, 0, 0), 4.0f), s);
    EXPECT_NEAR(s.Center.z, 1.0f, 1e-5f);
    EXPECT_NEAR(s.Center.x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.Radius, 2.0f);
    Capsule_Z k;
    n->GetLocal(Capsule_Z(Vec3f(10, 0, 0), Vec3f(1, 0, 0), 6.0f, 2.0f), k);
    EXPECT_NEAR(k.Direction.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(k.Length, 3.0f);
    EXPECT_FLOAT_EQ(k.Radius, 1.0f);
}

TEST_F(NodeTransformTest, InitNodeComputesEveryNodeButFilesNone) {
    Node_Z* root = InWorld(NewNode("ROOT"));
    root->SetObject(NewObject("TestObject", "OBJ"));
    Node_Z* son = NewNode("SON", root);
    son->SetTranslation(Vec3f(0, 3, 0));
    root->InitNode(false);
    EXPECT_FLOAT_EQ(son->GetWorldTranslation().y, 3.0f);
    EXPECT_FALSE(World()->DisplayGrid.Contains(root));
    EXPECT_EQ(root->GetFlag() & (NODE_MOVED | NODE_SON_CHANGED), 0u);
}

}  // namespace

namespace {
// The update's rules walked over a copy of the marks: which nodes get a new transform, and the
// marks each node is left with.
void ExpectedUpdate(Node_Z* n, bool forced, std::map<Node_Z*, u32>& marks, std::set<Node_Z*>& moved) {
    const u32 f = marks[n] | (forced ? NODE_MOVED : 0u);
    if (f & NODE_MOVED) {
        moved.insert(n);
        for (Node_Z* s = n->GetHeadSon(); s; s = s->GetNext()) ExpectedUpdate(s, true, marks, moved);
        marks[n] = 0;
    } else if (f & (NODE_OBJECT_CHANGED | NODE_SON_CHANGED)) {
        for (Node_Z* s = n->GetHeadSon(); s; s = s->GetNext())
            if (marks[s]) ExpectedUpdate(s, false, marks, moved);
        marks[n] = f & NODE_OBJECT_CHANGED ? 0u : f & ~NODE_SON_CHANGED;
    }
}
}  // namespace

// The update visits only listed sons; on random trees reshaped between frames (changes, bare
// flag sets and clears, subtrees moved with and without a change) it recomputes exactly the
// nodes and leaves exactly the marks that a walk over every son does.
TEST_F(NodeTransformTest, TheUpdateMatchesAWalkOverEverySonOnRandomTrees) {
    const unsigned seed = 2512;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    std::vector<Node_Z*> nodes{NewNode("PROOT")};
    for (int i = 1; i < 150; ++i) {
        const std::string name = "PN" + std::to_string(i);
        nodes.push_back(NewNode(name.c_str(), nodes[rng() % nodes.size()]));
    }
    Node_Z* root = nodes[0];
    root->Changed();
    root->Update();
    for (int frame = 0; frame < 300; ++frame) {
        const int ops = 1 + int(rng() % 12);
        for (int k = 0; k < ops; ++k) {
            Node_Z* n = nodes[1 + rng() % (nodes.size() - 1)];
            switch (rng() % 8) {
                case 0: case 1: case 2: n->Changed(); break;
                case 3: n->Changed(NODE_OBJECT_CHANGED); break;
                case 4: n->EnableFlag(rng() % 2 ? NODE_MOVED : NODE_SON_CHANGED); break;
                case 5: n->DisableFlag(NODE_UPDATE_MARKS); break;
                default: {
                    // A subtree moved under a node outside it.
                    Node_Z* to = nodes[rng() % nodes.size()];
                    bool inside = false;
                    for (Node_Z* p = to; p; p = p->GetParent()) inside = inside || p == n;
                    if (inside) break;
                    n->Remove(true, false);
                    to->AddSon(Node_ZHdl(n->GetHandle()), false, rng() % 2 == 0);
                }
            }
        }
        std::map<Node_Z*, u32> marks;
        std::map<Node_Z*, u32> counts;
        for (Node_Z* n : nodes) marks[n] = n->GetFlag() & NODE_UPDATE_MARKS, counts[n] = n->GetTransformCount();
        std::set<Node_Z*> moved;
        ExpectedUpdate(root, false, marks, moved);
        root->Update();
        for (Node_Z* n : nodes) {
            ASSERT_EQ(n->GetTransformCount() - counts[n], moved.count(n) ? 1u : 0u) << "seed " << seed << " frame " << frame;
            ASSERT_EQ(n->GetFlag() & NODE_UPDATE_MARKS, marks[n]) << "seed " << seed << " frame " << frame;
        }
    }
}
