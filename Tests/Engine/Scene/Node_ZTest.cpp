// Scene-graph nodes: the tree, the finders, world ids and flags, hiding and grid membership,
// lighting links, copies, instance data and marking.
#include "Engine/Scene/Node_Z.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Fixture for the node tests, built on the scene that SceneTest sets up. Its helpers turn nodes
// into one-letter strings, so the order of a son list or of a search result can be checked with a
// single string compare, such as "BA" for B ahead of A.
class NodeTest : public SceneTest {
protected:
    // The names of a node's sons, head first.
    static std::string Sons(const Node_Z* n) {
        // Walks from the head son along the next links, so a node without sons gives the empty
        // string.
        std::string out;
        for (const Node_Z* s = n->GetHeadSon(); s; s = s->GetNext()) out += Label(s);
        return out;
    }
    // Compares the names as Name_Z values and gives "?" for a name outside its list. Q is not in
    // the list: the tests that use Q compare pointers or go through Shape instead. A test that
    // checks a new letter through Sons or Labels has to add it here.
    static std::string Label(const Node_Z* n) {
        for (const char* name : {"A", "B", "C", "D", "E", "P", "N", "R", "S", "T"})
            if (n->GetName() == Name_Z(name)) return name;
        return "?";
    }
    static std::string Labels(const DynArray_Z<Node_ZHdl, 32, 1, 1, 4>& list) {
        std::string out;
        for (int i = 0; i < list.GetSize(); ++i) out += Label(list[i]);
        return out;
    }
};

TEST_F(NodeTest, ANewNodeHasTheDefaults) {
    Node_Z* n = NewNode("N");
    EXPECT_EQ(n->GetFlag(), NODE_COLLIDES);
    EXPECT_EQ(n->GetWorldId(), -1);
    // A node holds a real matrix slot from the start, and id 0 is never expected for one. The next
    // check ties the id to the buffer: the node's world matrix pointer must be the address the
    // buffer gives for that id.
    EXPECT_NE(n->GetMatrixId(), 0);
    EXPECT_EQ(n->GetWorldMatrixPtr(), gData.MatrixBuffer->GetMatrix(n->GetMatrixId()));
    EXPECT_EQ(n->GetCollisionGridEntry(), -1);
    EXPECT_EQ(n->GetDisplayGridEntry(), -1);
    EXPECT_TRUE(n->GetDisplayGridRect().IsEmpty());
    EXPECT_FLOAT_EQ(n->GetWorldBSphere().Radius, -1.0f);
    EXPECT_FLOAT_EQ(n->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(n->GetDfltColor().a, 1.0f);
    EXPECT_EQ(n->GetObject(), nullptr);
    // The destructor gives the id back.
    const u16 id = n->GetMatrixId();
    // The id is copied beforehand because n dangles after this call. The check that follows
    // expects the id just freed to be the very next one handed out.
    gData.ClassMgr->DeleteHandle(n->GetHandle());
    EXPECT_EQ(gData.MatrixBuffer->GetNewMatrix(), id);
}

// NewNode with a parent attaches the node as the new head son, so creation order is the reverse of
// list order: A is made first and B second, which reads "BA". The other tests rely on this when
// they build their trees.
TEST_F(NodeTest, AddSonPutsTheNewSonFirst) {
    Node_Z* p = NewNode("P");
    Node_Z* a = NewNode("A", p);
    Node_Z* b = NewNode("B", p);
    EXPECT_EQ(Sons(p), "BA");
    EXPECT_EQ(a->GetPrevious(), b);
    EXPECT_EQ(b->GetPrevious(), nullptr);
    EXPECT_EQ(a->GetParent(), p);
    EXPECT_TRUE(a->IsSon(H(p)));
    EXPECT_FALSE(p->IsSon(H(a)));
    EXPECT_EQ(a->GetRoot(), H(p));
}

TEST_F(NodeTest, AddSonThatWouldBreakTheTreeIsReportedAndChangesNothing) {
    Node_Z* p = NewNode("P");
    Node_Z* a = NewNode("A", p);
    Node_Z* b = NewNode("B", a);
    // The capture starts after the tree is built, so its records hold just the reports of the
    // three refused calls below, one each. The shape checks then show that no link was changed
    // before a refusal.
    AssertCapture asserts;
    p->AddSon(Node_ZHdl(), false, true);   // no node
    a->AddSon(H(a), false, true);          // itself
    b->AddSon(H(p), false, true);          // its ancestor: a cycle
    EXPECT_EQ(asserts.records.size(), 3u);
    EXPECT_EQ(Sons(p), "A");
    EXPECT_EQ(Sons(a), "B");
    EXPECT_EQ(Sons(b), "");
    EXPECT_EQ(p->GetParent(), nullptr);
}

// The tree below n as "N(sons)", sons head first; a link that disagrees with the walk (a son whose
// parent or previous brother is not the one the walk came from) shows as "!", and the walk gives
// up with "..." past 64 nodes, so that a loop fails the test instead of hanging it.
std::string Shape(const Node_Z* n, int& budget) {
    // This set is separate from the one in Label: it has Q but lacks E, N, S and T, which would
    // show as "?".
    static const char* const kLabels[] = {"A", "B", "C", "D", "P", "Q", "R"};
    std::string out = "?";
    for (const char* name : kLabels)
        if (n->GetName() == Name_Z(name)) out = name;
    if (!n->GetHeadSon()) return out;
    out += "(";
    const Node_Z* previous = nullptr;
    for (const Node_Z* s = n->GetHeadSon(); s; previous = s, s = s->GetNext()) {
        // The budget is shared by reference through the whole recursion and drops by one for each
        // son visited. Once it is below zero, the enclosing calls also stop at their next son, so
        // a loop unwinds quickly. The caller must set it afresh before each walk.
        if (--budget < 0) return out + "...";
        // Since previous starts as null, this also checks that the head son has no previous
        // brother. The mark comes before the son's own label, so it shows which link is wrong.
        if (s->GetParent() != n || s->GetPrevious() != previous) out += "!";
        out += Shape(s, budget);
    }
    return out + ")";
}

// Runs each move on a fresh copy of the same seven-node tree and compares the whole shape
// afterwards. A refused move must return false, report once and leave the shape as it was; an
// accepted one must return true, report nothing and put the son at the head of its new list.
TEST_F(NodeTest, AddSonOfANodeThatHasAParentMovesItWithItsSubtreeAndRefusesALoop) {
    struct Case {
        const char* parent;
        const char* son;
        bool attached;
        const char* shape;
    };
    // Every case starts from R(QP(A(D)BC)).
    const Case cases[] = {
        {"P", "A", true, "R(QP(A(D)BC))"},    // added again as the head son it already is
        {"P", "B", true, "R(QP(BA(D)C))"},    // added again from the middle of the list
        {"P", "C", true, "R(QP(CA(D)B))"},    // added again from the end of the list
        {"Q", "B", true, "R(Q(B)P(A(D)C))"},  // moved to another parent
        {"Q", "A", true, "R(Q(A(D))P(BC))"},  // moved with its son
        {"A", "C", true, "R(QP(A(CD)B))"},    // moved under its brother
        {"D", "B", true, "R(QP(A(D(B))C))"},  // moved under its brother's son
        {"R", "D", true, "R(DQP(ABC))"},      // moved up to its great-grandparent
        {"R", "P", true, "R(P(A(D)BC)Q)"},    // added again to the root, with its subtree
        {"A", "A", false, "R(QP(A(D)BC))"},   // under itself
        {"D", "A", false, "R(QP(A(D)BC))"},   // under its son
        {"D", "P", false, "R(QP(A(D)BC))"},   // under its grandson
        {"A", "R", false, "R(QP(A(D)BC))"},   // the root under its grandson
    };
    for (const Case& c : cases) {
        // gtest has already called SetUp before the test body and calls TearDown after it. Tearing
        // down first and setting up again keeps those calls paired and gives each case an empty
        // scene.
        TearDown();
        SetUp();
        // Built back to front, because each new son goes to the head. P then Q under R reads "QP",
        // and C, B, A under P reads "ABC". D hangs below A, which gives R(QP(A(D)BC)).
        Node_Z* r = NewNode("R");
        Node_Z* p = NewNode("P", r);
        NewNode("Q", r);
        NewNode("C", p);
        NewNode("B", p);
        NewNode("D", NewNode("A", p));
        int budget = 64;
        ASSERT_EQ(Shape(r, budget), "R(QP(A(D)BC))");
        Node_Z* parent = r->FindNodeByName(c.parent);
        Node_Z* son = r->FindNodeByName(c.son);
        ASSERT_TRUE(parent && son) << c.parent << " " << c.son;
        AssertCapture asserts;
        EXPECT_EQ(parent->AddSon(H(son), false, true), c.attached) << c.parent << " " << c.son;
        // The message count is checked as well as the return value, so a move that succeeds but
        // still raises a report fails the case.
        EXPECT_EQ(asserts.records.size(), c.attached ? 0u : 1u) << c.parent << " " << c.son;
        // The walk above has used up part of the budget, so it is filled again before the second
        // one.
        budget = 64;
        // (A loop stops the case here: the walks below would not end.)
        ASSERT_EQ(Shape(r, budget), c.shape) << c.parent << " " << c.son;
        EXPECT_EQ(r->GetParent(), nullptr);
        // The whole tree is still walked once, node by node, and updates to the end.
        s32 count = 0;
        // The count includes the node it starts from: R, Q, P, A, B, C and D make seven. A subtree
        // lost or reached twice would change the number.
        r->GetSonsCount(count, false);
        EXPECT_EQ(count, 7) << c.parent << " " << c.son;
        r->Update();
    }
}

// Moves A from P, at x 10, to Q, at z -4 with scale 2, once keeping the world place and once
// keeping the local values. To stay at world (11, 0, 0) with scale 1, A needs the local place
// (5.5, 0, 2) and scale 0.5 under Q.
TEST_F(NodeTest, AMovedSonKeepsItsWorldPlaceOrItsLocalOneAsAsked) {
    for (const bool keepWorld : {true, false}) {
        TearDown();
        SetUp();
        Node_Z* r = NewNode("R");
        Node_Z* p = NewNode("P", r);
        Node_Z* q = NewNode("Q", r);
        Node_Z* a = NewNode("A", p);
        p->SetTranslation(Vec3f(10, 0, 0));
        p->Changed();
        q->SetTranslation(Vec3f(0, 0, -4));
        q->SetScale(2.0f);
        q->Changed();
        a->SetTranslation(Vec3f(1, 0, 0));
        a->Changed();
        // Brings the world matrices up to date before the move, so that A really stands at 10 + 1
        // = 11 when AddSon is asked to keep that place.
        r->Update();
        ASSERT_FLOAT_EQ(a->GetWorldTranslation().x, 11.0f);
        EXPECT_TRUE(q->AddSon(H(a), keepWorld, true));
        r->Update();
        EXPECT_EQ(p->GetHeadSon(), nullptr);
        EXPECT_EQ(a->GetParent(), q);
        const Vec3f w = a->GetWorldTranslation();
        if (keepWorld) {
            EXPECT_NEAR(w.x, 11.0f, 1e-4f);
            EXPECT_NEAR(w.z, 0.0f, 1e-4f);
            EXPECT_NEAR(a->GetWorldScale(), 1.0f, 1e-3f);
        } else {
            EXPECT_NEAR(w.x, 2.0f, 1e-4f);   // its local (1, 0, 0) under Q's scale 2
            EXPECT_NEAR(w.z, -4.0f, 1e-4f);
            EXPECT_NEAR(a->GetWorldScale(), 2.0f, 1e-3f);
        }
    }
}

// Moves N, with its son S, from a tree in the fixture's world to a tree in a second world. Leaving
// the old grids is checked straight after AddSon, while entering the new ones is checked after the
// next update of the new tree.
TEST_F(NodeTest, ASonMovedIntoAnotherWorldsTreeLeavesTheGridsOfItsFormerWorld) {
    Node_Z* r = InWorld(NewNode("R"));
    Node_Z* n = NewNode("N", r);
    Node_Z* s = NewNode("S", n);
    n->SetObject(NewObject("TestObject", "OBJ"));
    s->SetObject(n->GetObject());
    r->Update();
    ASSERT_TRUE(World()->DisplayGrid.Contains(n));
    ASSERT_TRUE(World()->CollisionGrid.Contains(s));
    World_ZHdl second = gData.ClassMgr->NewObject(Name_Z("World_Z"), Name_Z("OTHER"));
    const s32 id = gData.WorldMgr->AddWorld(second);
    // Id 0 belongs to the fixture's own world. A second world with the same id would make the
    // later check on the world id of S meaningless.
    ASSERT_NE(id, 0);
    World_Z* other = second;
    other->DisplayGrid.Init(Vec2f(-1000, -1000), Vec2f(1000, 1000), 16, 16);
    other->CollisionGrid.Init(Vec2f(-1000, -1000), Vec2f(1000, 1000), 16, 16);
    Node_Z* t = NewNode("T");
    // T gets its world id before the move, because N and S are expected to take over the id of the
    // tree they join.
    t->SetWorldId(static_cast<s16>(id), false);
    EXPECT_TRUE(t->AddSon(H(n), false, true));
    EXPECT_EQ(r->GetHeadSon(), nullptr);
    EXPECT_FALSE(World()->DisplayGrid.Contains(n));
    EXPECT_FALSE(World()->CollisionGrid.Contains(n));
    EXPECT_FALSE(World()->CollisionGrid.Contains(s));
    EXPECT_EQ(s->GetWorldId(), id);
    t->Update();
    EXPECT_TRUE(other->DisplayGrid.Contains(n));
    EXPECT_TRUE(other->CollisionGrid.Contains(s));
    EXPECT_FALSE(World()->DisplayGrid.Contains(s));
}

TEST_F(NodeTest, AddSonKeepingTheWorldTransform) {
    Node_Z* p = NewNode("P");
    p->SetScale(2.0f);
    p->SetTranslation(Vec3f(1, 0, 0));
    p->Changed();
    p->Update();
    Node_Z* s = NewNode("S");
    s->SetTranslation(Vec3f(5, 0, 0));
    s->Changed();
    s->Update();
    p->AddSon(H(s), true, true);
    // The new local values undo the parent's transform: (5 - 1) / 2 = 2 for x and 1 / 2 = 0.5 for
    // the scale. After the update, 1 + 2 * 2 gives world x 5 again.
    EXPECT_FLOAT_EQ(s->GetTranslation().x, 2.0f);
    EXPECT_NEAR(s->GetScale(), 0.5f, 1e-6f);
    p->Update();
    EXPECT_FLOAT_EQ(s->GetWorldTranslation().x, 5.0f);
    EXPECT_NEAR(s->GetWorldScale(), 1.0f, 1e-6f);
}

// Removing N alone moves its sons up to R. N stood ahead of T, and A and B take that place in
// their old order, giving "ABT". Attaching them one by one from the head would have turned them
// round, since each new son goes first.
TEST_F(NodeTest, RemoveWithoutSonsHandsThemToTheParentInOrderKeepingTheirPlace) {
    Node_Z* r = InWorld(NewNode("R"));
    NewNode("T", r);
    Node_Z* n = NewNode("N", r);
    Node_Z* b = NewNode("B", n);
    Node_Z* a = NewNode("A", n);  // sons of N: A, B
    n->SetTranslation(Vec3f(0, 0, 5));
    n->Changed();
    a->SetTranslation(Vec3f(1, 0, 0));
    a->Changed();
    b->SetTranslation(Vec3f(2, 0, 0));
    b->Changed();
    r->Update();
    // With false as the first argument the sons stay behind in the tree, whereas the tests that
    // pass true take the whole subtree out. Here N alone loses its world id, and A keeps id 0.
    n->Remove(false, false);
    EXPECT_EQ(Sons(r), "ABT");
    EXPECT_EQ(Sons(n), "");
    EXPECT_EQ(n->GetParent(), nullptr);
    EXPECT_EQ(n->GetWorldId(), -1);
    EXPECT_EQ(a->GetWorldId(), 0);
    r->Update();
    EXPECT_FLOAT_EQ(a->GetWorldTranslation().x, 1.0f);
    // A had local (1, 0, 0) under N at z 5. Its world place must still be (1, 0, 5) although N's
    // offset is no longer above it.
    EXPECT_FLOAT_EQ(a->GetWorldTranslation().z, 5.0f);
    EXPECT_FLOAT_EQ(b->GetWorldTranslation().x, 2.0f);
}

TEST_F(NodeTest, RemoveWithoutSonsKeepsEveryOneOfFortySons) {
    Node_Z* r = NewNode("R");
    Node_Z* n = NewNode("N", r);
    std::vector<Node_Z*> sons;
    for (int i = 0; i < 40; ++i) sons.push_back(NewNode("S", n));
    n->Remove(false, false);
    // Head first: the last added is the first son.
    Node_Z* s = r->GetHeadSon();
    // The forty sons share one name, so they are compared by pointer. The list must run from
    // sons[39] down to sons[0]. The step guards against a list that ends early, and the null check
    // after the loop catches one that is too long.
    for (int i = 39; i >= 0; --i, s = s ? s->GetNext() : nullptr) ASSERT_EQ(s, sons[i]) << i;
    EXPECT_EQ(s, nullptr);
}

TEST_F(NodeTest, RemoveOnARootChangesNothingAndTurnsTheWorldIntoTheLocal) {
    Node_Z* r = NewNode("R");
    // R has no parent to leave. A new node starts with NODE_COLLIDES as its one flag, so a
    // NODE_MOVED bit seen here could only have come from this call.
    r->Remove(false, false);
    EXPECT_EQ(r->GetFlag() & NODE_MOVED, 0u);
    r->SetScale(2.0f);
    r->Changed();
    Node_Z* n = NewNode("N", r);
    r->Update();
    n->Remove(true, false);
    // N had local scale 1 under a parent of scale 2. Once it is a root there is nothing above it
    // to supply that factor, so its local scale must become 2 for the world scale to stay 2.
    EXPECT_NEAR(n->GetScale(), 2.0f, 1e-6f);
    EXPECT_NEAR(n->GetWorldScale(), 2.0f, 1e-6f);
    EXPECT_TRUE(n->GetFlag() & NODE_MOVED);
    EXPECT_EQ(r->GetHeadSon(), nullptr);
}

TEST_F(NodeTest, RemoveTakesTheNodesOutOfTheGridsAndTheWorld) {
    Node_Z* r = InWorld(NewNode("R"));
    Node_Z* n = NewNode("N", r);
    Node_Z* s = NewNode("S", n);
    n->SetObject(NewObject("TestObject", "OBJ"));
    s->SetObject(n->GetObject());
    r->Update();
    ASSERT_TRUE(World()->DisplayGrid.Contains(n));
    ASSERT_TRUE(World()->CollisionGrid.Contains(s));
    n->Remove(true, true);
    EXPECT_FALSE(World()->DisplayGrid.Contains(n));
    EXPECT_FALSE(World()->CollisionGrid.Contains(s));
    EXPECT_EQ(s->GetWorldId(), -1);
    // The cast relies on the fixture's world being a RecordingWorld, which lists the handle values
    // of the nodes taken out of it. The exact size of two shows that N and S were each released
    // once.
    const auto& unrefs = static_cast<RecordingWorld*>(World())->UnRefs;
    ASSERT_EQ(unrefs.size(), 2u);
    EXPECT_EQ(unrefs[0], s->GetHandle().GetValue());  // the subtree from its last node back
    EXPECT_EQ(unrefs[1], n->GetHandle().GetValue());
}

// Uses the tree R(A(D)B(C)). The walk goes down before it goes sideways, so from R it reads
// "RADBC". Started from A, GetAllSons stays within the subtree and gives "AD", whereas GetAllNodes
// goes on to the brother B and gives "ADBC"; neither climbs to R.
TEST_F(NodeTest, FindersWalkTheNodeItsSonsThenItsBrothers) {
    Node_Z* r = NewNode("R");
    Node_Z* b = NewNode("B", r);
    NewNode("C", b);
    Node_Z* a = NewNode("A", r);  // sons of R: A, B; B has C
    NewNode("D", a);
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> all;
    r->GetAllSons(all, false);
    EXPECT_EQ(Labels(all), "RADBC");
    all.Empty();
    a->GetAllSons(all, false);
    EXPECT_EQ(Labels(all), "AD");
    all.Empty();
    a->GetAllNodes(all);
    EXPECT_EQ(Labels(all), "ADBC");
    s32 count = 0;
    // With true the count goes on to the brothers that follow: A, D, B and C make four.
    a->GetSonsCount(count, true);
    EXPECT_EQ(count, 4);
    Node_Z* leaf = a->GetHeadSon();
    all.Empty();
    leaf->GetAllSons(all, false);
    EXPECT_EQ(Labels(all), "D");

    a->EnableFlag(0x8, false);
    b->EnableFlag(0x8 | 0x4, false);
    all.Empty();
    // The first mask must be present and the second absent. A has 0x8 and is taken; B has 0x8 as
    // well but is dropped because it also has 0x4.
    r->GetNodesFromFlag(all, 0x8, 0x4, false);
    EXPECT_EQ(Labels(all), "A");
    Object_Z* o = NewObject("TestObject", "OBJ");
    o->SetType(OBJ_MESH);
    b->SetObject(o);
    leaf->SetObject(o);
    all.Empty();
    r->GetByObjectType(all, OBJ_MESH, false);
    // D comes before B because the subtree of A is finished before its brother is visited,
    // whatever order the objects were set in.
    EXPECT_EQ(Labels(all), "DB");
}

TEST_F(NodeTest, GetByNameFindsTheFirstInWalkOrderAndStopsAtALiveResult) {
    Node_Z* r = NewNode("R");
    Node_Z* b = NewNode("B", r);
    Node_Z* c1 = NewNode("C", b);
    Node_Z* a = NewNode("A", r);
    Node_Z* c0 = NewNode("C", a);  // walk: R A C0 B C1
    Node_ZHdl found;
    r->GetByName(Name_Z("C"), found, false);
    EXPECT_EQ(found, H(c0));
    // A handle that still points to a live node counts as a result already found. It is kept even
    // though B is not named C.
    Node_ZHdl kept = H(b);
    r->GetByName(Name_Z("C"), kept, false);
    EXPECT_EQ(kept, H(b));
    Node_ZHdl inTree = H(c1);
    // Flipping one bit leaves a value that is not zero but no longer stands for the live node.
    // This separates a stale handle from an empty one, and the search must replace it with the
    // first match, C under A, not the C it was made from.
    inTree.SetValue(inTree.GetValue() ^ 0x01000000u);  // a stale handle: the search goes on
    r->GetByName(Name_Z("C"), inTree, false);
    EXPECT_EQ(inTree, H(c0));
    Node_ZHdl missing;
    r->GetByName(Name_Z("Z"), missing, false);
    EXPECT_EQ(missing.GetValue(), 0u);
    // Started from A, this search goes on to its brother B, so it is not limited to the subtree of
    // the node it is called on.
    EXPECT_EQ(a->FindNodeByName("B"), H(b));
    EXPECT_EQ(r->FindNodeByName(Name_Z("Z")).GetValue(), 0u);
    Object_Z* o = NewObject("TestObject", "LAMP");
    b->SetObject(o);
    Node_ZHdl byObject;
    // Matches the name of the object a node carries, so the result is B although no node is called
    // LAMP.
    r->GetByObjectName(Name_Z("LAMP"), byObject, false);
    EXPECT_EQ(byObject, H(b));
}

TEST_F(NodeTest, FindNodeByNameWithNoTextLooksForTheNullName) {
    Node_Z* r = NewNode("R");
    Node_ZHdl unnamed = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z());
    r->AddSon(unnamed, false, false);
    // The cast selects the text version of the call with a null pointer. Such a pointer is treated
    // as the name Name_Z() and so finds the unnamed son.
    EXPECT_EQ(r->FindNodeByName(static_cast<const char*>(nullptr)), unnamed);
}

// A is the head son and B follows it, so a recursive SetWorldId started at A covers C and then B,
// but not the parent R. The recursive flag calls go down to C and leave B alone.
TEST_F(NodeTest, SetWorldIdReachesBrothersButEnableFlagDoesNot) {
    Node_Z* r = NewNode("R");
    Node_Z* b = NewNode("B", r);
    Node_Z* a = NewNode("A", r);
    Node_Z* c = NewNode("C", a);
    a->SetWorldId(3, true);
    EXPECT_EQ(a->GetWorldId(), 3);
    EXPECT_EQ(c->GetWorldId(), 3);
    EXPECT_EQ(b->GetWorldId(), 3);
    EXPECT_EQ(r->GetWorldId(), -1);
    a->EnableFlag(0x10000000, true);
    EXPECT_TRUE(c->GetFlag() & 0x10000000);
    EXPECT_FALSE(b->GetFlag() & 0x10000000);
    a->DisableFlag(0x10000000, true);
    EXPECT_FALSE(c->GetFlag() & 0x10000000);
}

// Uses the chain N, S, T, with one object on all three, so that hiding one node can be told apart
// from hiding what lies below it. The display grid is checked next to the flag, because the two
// must change together.
TEST_F(NodeTest, HideAndUnHideFollowTheTable) {
    Object_Z* o = NewObject("TestObject", "OBJ");
    Node_Z* n = InWorld(NewNode("N"));
    Node_Z* s = NewNode("S", n);
    Node_Z* t = NewNode("T", s);
    n->SetObject(o);
    s->SetObject(o);
    t->SetObject(o);
    n->Update();
    OccludedSeadHandle_Z& grid = World()->DisplayGrid;
    ASSERT_TRUE(grid.Contains(n) && grid.Contains(s) && grid.Contains(t));

    s->Hide(false);  // the node alone
    EXPECT_TRUE(s->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(grid.Contains(s));
    EXPECT_TRUE(grid.Contains(t));
    s->Hide(false);  // hidden already: its sons stay visible
    EXPECT_TRUE(grid.Contains(t));
    n->Hide(true);  // the whole subtree, also below a hidden son
    EXPECT_FALSE(grid.Contains(n) || grid.Contains(t));
    EXPECT_TRUE(t->GetFlag() & NODE_HIDDEN);

    // T comes back into the grid while S and N above it are still hidden: a hidden parent does not
    // keep a shown son out.
    t->UnHide(false);
    EXPECT_TRUE(grid.Contains(t));
    EXPECT_FALSE(grid.Contains(s));
    n->UnHide(true);
    EXPECT_TRUE(grid.Contains(n) && grid.Contains(s) && grid.Contains(t));
    EXPECT_EQ((n->GetFlag() | s->GetFlag() | t->GetFlag()) & NODE_HIDDEN, 0u);

    n->HideSons();
    EXPECT_TRUE(grid.Contains(n));
    EXPECT_FALSE(grid.Contains(s) || grid.Contains(t));
    EXPECT_FALSE(n->GetFlag() & NODE_HIDDEN);
}

// Runs five flag combinations through three ways of entering the grids, fifteen rounds in all. A
// flag on the node and the same kind of flag on its object must have the same effect, and each
// must close just its own grid.
TEST_F(NodeTest, NodeAndObjectFlagsKeepNodesOutOfTheirGrids) {
    struct Case {
        u32 nodeFlags, objectFlags;
        bool display, collision;
    } cases[] = {
        {0, 0, true, true},
        {NODE_NO_COLLISION_GRID, 0, true, false},
        {0, OBJ_FLAG_NO_COLLISION_GRID, true, false},
        {NODE_NO_DISPLAY_GRID, 0, false, true},
        {0, OBJ_FLAG_NO_DISPLAY_GRID, false, true},
    };
    for (const Case& c : cases) {
        for (int way = 0; way < 3; ++way) {  // the update, UnHide, Ref
            Object_Z* o = NewObject("TestObject", "OBJ");
            o->EnableFlag(c.objectFlags);
            Node_Z* n = InWorld(NewNode("N"));
            n->SetObject(o);
            n->EnableFlag(c.nodeFlags);
            if (way == 0) {
                n->Update();
            } else {
                n->InitNode(false);
                // The hidden flag is set by hand so that UnHide has something to lift. The Ref way
                // must still file the node, although the flag was set just before.
                n->EnableFlag(NODE_HIDDEN);
                if (way == 1) n->UnHide(false);
                else n->Ref(World(), o);
            }
            EXPECT_EQ(World()->DisplayGrid.Contains(n), c.display) << c.nodeFlags << " " << c.objectFlags << " " << way;
            EXPECT_EQ(World()->CollisionGrid.Contains(n), c.collision) << c.nodeFlags << " " << c.objectFlags << " " << way;
            // UnRef must take the node out of both grids and reset its collision entry to -1,
            // whichever way it got in. It also keeps this round's node from staying in the grids
            // during the next one.
            n->UnRef();
            EXPECT_FALSE(World()->DisplayGrid.Contains(n) || World()->CollisionGrid.Contains(n));
            EXPECT_EQ(n->GetCollisionGridEntry(), -1);
        }
    }
}

// The cells a grid holds the node in, from the grid's own entries.
std::set<s32> FiledCells(const SeadHandle_Z& grid, const Node_Z* n) {
    std::set<s32> cells;
    // Reads the entry table itself instead of asking Contains, so the result does not depend on
    // what the node believes about its own filing. Entries with a negative cell are passed over.
    for (s32 i = 0; i < grid.Entries.GetSize(); ++i)
        if (grid.Entries[i].Cell >= 0 && grid.Entries[i].Node == n) cells.insert(grid.Entries[i].Cell);
    return cells;
}
// The cells a sphere covers in a grid, from the grid's rectangle of its box.
std::set<s32> CoveredCells(const SeadHandle_Z& grid, const Sphere_Z& s) {
    std::set<s32> cells;
    Rect_Z r;
    // The grids lie in the x-z plane, so the sphere's height plays no part. When the grid gives no
    // rectangle for the box, the sphere covers no cells and the set stays empty.
    if (!grid.GetGridRect(Vec2f(s.Center.x - s.Radius, s.Center.z - s.Radius), Vec2f(s.Center.x + s.Radius, s.Center.z + s.Radius), r))
        return cells;
    // The far edges Z1 and X1 are exclusive, and cells are numbered row by row. With 16 columns, x
    // 2 in row 3 is cell 3 * 16 + 2 = 50.
    for (s32 z = r.Z0; z < r.Z1; ++z)
        for (s32 x = r.X0; x < r.X1; ++x) cells.insert(z * grid.Columns + x);
    return cells;
}

TEST_F(NodeTest, ARefilingHoldsTheNodeInExactlyTheCellsItsSphereCoversFrameAfterFrame) {
    // A node pulsing and sliding over cell borders (the update and the turn in place), in grids
    // sharing their cells and in a collision grid of other cells, under each grid flag: after
    // every update each grid it files in holds it in the cells its sphere covers, once each, and
    // the occluder word is cleared; a grid it does not file in never holds it.
    struct Case {
        const char* name;
        bool otherCells;
        u32 nodeFlags, objectFlags;
    } cases[] = {
        {"shared cells", false, 0, 0},
        {"other collision cells", true, 0, 0},
        {"no display grid", false, NODE_NO_DISPLAY_GRID, 0},
        {"no collision grid", true, 0, OBJ_FLAG_NO_COLLISION_GRID},
    };
    for (const Case& c : cases) {
        // The 23 by 19 layout has cells of about 87 by 105 units against 125 by 125, so the two
        // grids cross their borders at different moments. The other branch puts the matching
        // layout back after a case that changed it.
        if (c.otherCells) World()->CollisionGrid.Init(Vec2f(-997, -1003), Vec2f(1001, 999), 23, 19);
        else World()->CollisionGrid.Init(Vec2f(-1000, -1000), Vec2f(1000, 1000), 16, 16);
        Object_Z* o = NewObject("TestObject", "OBJ", 20.0f);
        o->EnableFlag(c.objectFlags);
        Node_Z* n = InWorld(NewNode("N"));
        n->SetObject(o);
        n->EnableFlag(c.nodeFlags);
        // With 125-unit cells there are borders at x 0 and z 125. At z 110 the box reaches over
        // the z border once the radius passes 15, and the slide from x -30 up to x 49 carries the
        // node across the x border.
        n->SetTranslation(Vec3f(-30, 0, 110));
        n->Changed();
        n->Update();
        // The shortcut holds because the node flag in this table concerns just the display grid
        // and the object flag just the collision grid. A case with another flag would need its
        // expectations spelled out.
        const bool display = !c.nodeFlags, collision = !c.objectFlags;
        int moves = 0;
        for (int f = 0; f < 160; ++f) {
            const f32 t = static_cast<f32>(f) / 50.0f;
            // Filled with a nonzero value before each step, so that the zero expected afterwards
            // must come from this frame's filing and not from an earlier one.
            n->GetGridWord() = 0xABCDu;
            if (f % 2) {
                // The scale swings between 0.1 and 1.9, which takes the radius of 20 from about 2
                // to 38. Odd frames use this direct path and even frames a full update, so each
                // has to pick up from the filing the other left.
                n->TurnAndScaleInPlace(Quat(2.0f * t, Vec3f(0, 1, 0)), 1.0f + 0.9f * O_Sin(5.0f * t));
            } else {
                n->SetTranslation(Vec3f(-30.0f + 0.5f * static_cast<f32>(f), 0, 110));
                n->Changed();
                n->Update();
            }
            const std::string where = std::string(c.name) + " frame " + std::to_string(f);
            const Sphere_Z& s = n->GetWorldBSphere();
            EXPECT_EQ(FiledCells(World()->DisplayGrid, n), display ? CoveredCells(World()->DisplayGrid, s) : std::set<s32>()) << where;
            EXPECT_EQ(FiledCells(World()->CollisionGrid, n), collision ? CoveredCells(World()->CollisionGrid, s) : std::set<s32>()) << where;
            EXPECT_EQ(n->GetGridWord(), 0u) << where;
            // Counts the frames in which the sphere spans more than one display cell, from the
            // sphere alone, so it also works in the case that keeps the node out of that grid. The
            // bounds after the loop make sure that both situations occurred.
            moves += CoveredCells(World()->DisplayGrid, s).size() > 1 ? 1 : 0;
        }
        // The sphere did reach over borders (and came back to one cell).
        EXPECT_GT(moves, 0) << c.name;
        EXPECT_LT(moves, 160) << c.name;
        n->UnRef();
        EXPECT_TRUE(FiledCells(World()->DisplayGrid, n).empty());
        EXPECT_TRUE(FiledCells(World()->CollisionGrid, n).empty());
    }
}

TEST_F(NodeTest, ARefilingAsksTheGridsAgainOnceAGridIsLaidOutAgainOrAGridFlagIsLifted) {
    // Pulsed in place long enough for its filing to be kept over a range of radii.
    Object_Z* o = NewObject("TestObject", "OBJ", 20.0f);
    Node_Z* n = InWorld(NewNode("N"));
    n->SetObject(o);
    n->EnableFlag(NODE_NO_DISPLAY_GRID);
    n->SetTranslation(Vec3f(-30, 0, 110));
    n->Changed();
    n->Update();
    auto pulse = [&] {
        // The scale stays between 0.50 and 0.56, so the radius is 10 to 11.2. Around (-30, 110)
        // that never leaves one 125-unit cell, so the movement alone gives no reason to file the
        // node elsewhere; just the changed grid or flag does.
        for (int f = 0; f < 40; ++f) n->TurnAndScaleInPlace(Quat(0.1f * static_cast<f32>(f), Vec3f(0, 1, 0)), 0.5f + 0.01f * static_cast<f32>(f % 7));
    };
    pulse();
    EXPECT_FALSE(World()->DisplayGrid.Contains(n));
    EXPECT_EQ(FiledCells(World()->CollisionGrid, n), CoveredCells(World()->CollisionGrid, n->GetWorldBSphere()));
    // The collision grid made again with other cells: the next turn files the node in them.
    World()->CollisionGrid.Init(Vec2f(-40, 60), Vec2f(40, 140), 40, 40);
    pulse();
    EXPECT_EQ(FiledCells(World()->CollisionGrid, n), CoveredCells(World()->CollisionGrid, n->GetWorldBSphere()));
    // The new cells are 2 units wide, so a sphere of radius about 10 must cover many of them. This
    // rules out a pass in which both sets are empty.
    EXPECT_GT(FiledCells(World()->CollisionGrid, n).size(), 1u);
    // The display flag lifted: the next turn files it in the display grid too.
    n->DisableFlag(NODE_NO_DISPLAY_GRID);
    pulse();
    EXPECT_EQ(FiledCells(World()->DisplayGrid, n), CoveredCells(World()->DisplayGrid, n->GetWorldBSphere()));
    EXPECT_EQ(FiledCells(World()->CollisionGrid, n), CoveredCells(World()->CollisionGrid, n->GetWorldBSphere()));
    n->UnRef();
}

TEST_F(NodeTest, ANodeWithoutASphereIsFiledOnlyByTheRectangleItWasGivenBack) {
    // No sphere: an update files nothing and leaves the occluder word; a node given back its
    // rectangle with no entry (attached again) is filed there by its next update all the same.
    Object_Z* o = NewObject("TestObject", "OBJ", 0.0f);
    Node_Z* n = InWorld(NewNode("N"));
    n->SetObject(o);
    // A nonzero mark that must survive both the update and the turn, in contrast to a node with a
    // sphere, whose word is cleared when it is filed.
    n->GetGridWord() = 7;
    n->Changed();
    n->Update();
    n->TurnAndScaleInPlace(Quat(0.5f, Vec3f(0, 1, 0)), 1.5f);
    EXPECT_FALSE(World()->DisplayGrid.Contains(n));
    EXPECT_FALSE(World()->CollisionGrid.Contains(n));
    EXPECT_EQ(n->GetGridWord(), 7u);
    // Both rectangles are written through the references the getters return, while the node still
    // has no entry in either grid. The sphere would give no cells, so what the next turn files can
    // come just from these.
    n->GetDisplayGridRect() = Rect_Z{2, 3, 4, 5};
    n->GetCollisionGridRect() = Rect_Z{6, 6, 7, 7};
    n->TurnAndScaleInPlace(Quat(0.7f, Vec3f(0, 1, 0)), 1.2f);
    // The rectangle spans x 2 to 3 and z 3 to 4 with its far edges left out, which gives cells 50,
    // 51, 66 and 67. The collision rectangle covers the single cell 102.
    EXPECT_EQ(FiledCells(World()->DisplayGrid, n), (std::set<s32>{3 * 16 + 2, 3 * 16 + 3, 4 * 16 + 2, 4 * 16 + 3}));
    EXPECT_EQ(FiledCells(World()->CollisionGrid, n), (std::set<s32>{6 * 16 + 6}));
    n->UnRef();
}

// Uses the tree R(A(C(D))B), with a light on A and a fog on C. Lighting set on R flows down until
// such a node replaces it for its sons. A itself keeps the sky and passes on lampData; C gets no
// fog from its own object, but D does.
TEST_F(NodeTest, SetLightingHandsALightsDataToItsSons) {
    Light_Z* lamp = NewObject<Light_Z>("Light_Z", "LAMP");
    lamp->EnableFlag(LIGHT_LIGHTS_SONS);
    LightData_Z* lampData = static_cast<LightData_Z*>(gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z("LD")).GetPtr());
    lampData->LightFlags = LIGHT_LIGHTS_SONS;
    LightData_Z* sky = static_cast<LightData_Z*>(gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z("SKY")).GetPtr());
    sky->LightFlags = 0;  // lights no sons
    HFog_Z* fogObj = NewObject<HFog_Z>("HFog_Z", "FOG");
    fogObj->Mode = 1;
    HFogData_Z* fogData = static_cast<HFogData_Z*>(gData.ClassMgr->NewObject(Name_Z("HFogData_Z"), Name_Z("FD")).GetPtr());
    fogData->Mode = 2;

    Node_Z* r = NewNode("R");
    Node_Z* b = NewNode("B", r);
    Node_Z* a = NewNode("A", r);
    Node_Z* c = NewNode("C", a);
    Node_Z* d = NewNode("D", c);
    a->SetObject(lamp);
    a->SetObjectDatas(lampData->GetHandle());
    c->SetObject(fogObj);
    c->SetObjectDatas(fogData->GetHandle());
    r->SetLighting(sky, nullptr, false);
    EXPECT_EQ(r->GetLight(), sky);
    EXPECT_EQ(a->GetLight(), sky);
    EXPECT_EQ(b->GetLight(), sky);
    EXPECT_EQ(c->GetLight(), lampData);
    EXPECT_EQ(d->GetLight(), lampData);
    EXPECT_EQ(d->GetHFog(), fogData);
    EXPECT_EQ(c->GetHFog(), nullptr);

    d->SetLighting(sky, nullptr, true);  // only where empty
    // D already has lampData, so a call that fills empty places leaves it alone.
    EXPECT_EQ(d->GetLight(), lampData);

    EXPECT_EQ(d->GetUpperDLight(), lampData);
    EXPECT_EQ(b->GetUpperDLight(), nullptr);  // no light above, no system data
    EXPECT_EQ(d->GetUpperHFog(), fogData);
    EXPECT_EQ(a->GetUpperHFog(), nullptr);
    // The first-light and first-fog searches look downwards from the node, while the upper ones
    // above look towards the root. R therefore finds the data of A and C, and B, with nothing
    // below it, finds none.
    EXPECT_EQ(r->GetFirstDLight(), lampData);
    EXPECT_EQ(b->GetFirstDLight(), nullptr);
    EXPECT_EQ(r->GetFirstHFog(), fogData);

    d->LightingChanged();
    // The change is recorded on the root of the tree and not on the node that reported it.
    EXPECT_TRUE(r->GetFlag() & NODE_LIGHTING_CHANGED);
    EXPECT_FALSE(d->GetFlag() & NODE_LIGHTING_CHANGED);
}

TEST_F(NodeTest, CloneSharesOrBuildsTheInstanceData) {
    TestObject* o = NewObject("TestObject", "OBJ", 3.0f);
    TestData* tmpl = static_cast<TestData*>(gData.ClassMgr->NewObject(Name_Z("TestData"), Name_Z("TMPL")).GetPtr());
    tmpl->SetDfltColor(Color(0.5f, 0.5f, 0.5f, 0.5f));
    o->SetNonShared(tmpl->GetHandle());
    Node_Z* n = NewNode("N");
    n->SetObject(o);
    n->SetDfltColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    n->SetTranslation(Vec3f(1, 2, 3));
    n->EnableFlag(NODE_NO_INSTANCE_DATA | 0x10000000);
    n->Changed();
    n->Update();
    // The flag is lifted for the one call that builds N's data and then set again, so that the
    // clones can be seen to drop it while keeping the other bit.
    n->DisableFlag(NODE_NO_INSTANCE_DATA);
    n->BuildNonShared(false, false);
    ASSERT_NE(n->GetObjectDatas(), nullptr);
    n->EnableFlag(NODE_NO_INSTANCE_DATA);

    Node_ZHdl shared, own;
    n->Clone(shared, false);
    // With false the clone points to the same instance data as N; with true it gets data of its
    // own, built for the same object.
    n->Clone(own, true);
    ASSERT_TRUE(shared.IsValid() && own.IsValid());
    EXPECT_EQ(shared->GetObjectDatas(), n->GetObjectDatas());
    EXPECT_EQ(shared->GetName(), n->GetName());
    EXPECT_EQ(shared->GetFlag() & NODE_NO_INSTANCE_DATA, 0u);
    EXPECT_TRUE(shared->GetFlag() & 0x10000000);
    // Passes when at least one of the three bits is set; it does not require all of them.
    EXPECT_TRUE(shared->GetFlag() & (NODE_INVERSE_STALE | NODE_INVROT_STALE | NODE_MOVED));
    EXPECT_EQ(shared->GetParent(), nullptr);
    EXPECT_EQ(shared->GetWorldId(), -1);
    EXPECT_FLOAT_EQ(shared->GetWorldTranslation().z, 3.0f);  // the world matrix copied
    // The clone has the same world values but its own matrix slot, so moving it cannot write into
    // N's matrix.
    EXPECT_NE(shared->GetWorldMatrixPtr(), n->GetWorldMatrixPtr());
    TestData* data = dynamic_cast<TestData*>(own->GetObjectDatas());
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, n->GetObjectDatas());
    // The green value 0.2 is N's default colour. The template holds 0.5, so a plain copy of the
    // template would fail here.
    EXPECT_FLOAT_EQ(data->GetDfltColor().g, 0.2f);
    EXPECT_TRUE(data->GetFlags() & ODATA_CLONE);
    EXPECT_EQ(data->Of, o);
    EXPECT_EQ(own->GetObject(), o);
}

TEST_F(NodeTest, BuildNonSharedWithAFailingCloneIsReportedAndLeavesNoData) {
    TestObject* o = NewObject("TestObject", "OBJ");
    Node_Z* n = NewNode("N");
    n->SetObject(o);
    n->BuildNonShared(false, false);  // no template: nothing, quietly
    EXPECT_EQ(n->GetObjectDatas(), nullptr);
    ObjectDatas_Z* wrong = static_cast<ObjectDatas_Z*>(gData.ClassMgr->NewObject(Name_Z("WrongData"), Name_Z("W")).GetPtr());
    o->SetNonShared(wrong->GetHandle());
    // Started after the build without a template, so the single record belongs to the template of
    // the wrong class. The count is asserted because the next line reads the first record.
    AssertCapture asserts;
    n->BuildNonShared(false, false);
    EXPECT_EQ(n->GetObjectDatas(), nullptr);
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_NE(asserts.records[0].message.find("another class"), std::string::npos);
}

TEST_F(NodeTest, BuildNonSharedRecursiveReachesSonsAndBrothers) {
    TestObject* o = NewObject("TestObject", "OBJ");
    o->SetNonShared(gData.ClassMgr->NewObject(Name_Z("TestData"), Name_Z("T")));
    Node_Z* r = NewNode("R");
    Node_Z* b = NewNode("B", r);
    Node_Z* a = NewNode("A", r);
    Node_Z* c = NewNode("C", a);
    for (Node_Z* n : {r, a, b, c}) n->SetObject(o);
    // Goes down from A to C and leaves the brother B without data. The later call on R reaches B
    // as one of its sons.
    a->BuildNonShared(true, false);
    EXPECT_NE(a->GetObjectDatas(), nullptr);
    EXPECT_NE(c->GetObjectDatas(), nullptr);
    EXPECT_EQ(b->GetObjectDatas(), nullptr);
    r->BuildNonShared(true, true);
    EXPECT_NE(b->GetObjectDatas(), nullptr);
}

TEST_F(NodeTest, ATreeStaysAliveFromItsRootDown) {
    TestObject* o = NewObject("TestObject", "OBJ");
    Node_Z* r = NewNode("R");
    Node_Z* a = NewNode("A", r);
    Node_Z* b = NewNode("B", r);
    a->SetObject(o);
    const Node_ZHdl hr = H(r), ha = H(a), hb = H(b);
    const Object_ZHdl ho(o->GetHandle());
    // Marks from the root handle alone. Both sons and the object that A carries must be reached
    // through the links, or a live tree could lose parts of itself.
    gData.ClassMgr->MarkHandles(hr);
    EXPECT_TRUE(gData.ClassMgr->IsMarked(ha));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(hb));
    EXPECT_TRUE(gData.ClassMgr->IsMarked(ho));
}

TEST_F(NodeTest, GetObjectRecheckSeesADeletedObject) {
    TestObject* o = NewObject("TestObject", "OBJ");
    Node_Z* n = NewNode("N");
    n->SetObject(o);
    EXPECT_EQ(n->GetObject(true), o);
    gData.ClassMgr->DeleteHandle(o->GetHandle());
    // After the deletion o is dangling, so the test compares with null and no longer touches o.
    // Passing true makes the node check that its object still exists instead of returning the old
    // pointer.
    EXPECT_EQ(n->GetObject(true), nullptr);
}

}  // namespace
