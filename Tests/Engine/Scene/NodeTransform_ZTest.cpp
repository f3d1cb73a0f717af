// Node transforms: world matrices from local transforms, the deferred update, the set-from-world
// operations, lazy inverses and local-space conversion.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Engine/Scene/SceneFixture.h"

namespace {

class NodeTransformTest : public SceneTest {};

// Row r of a world matrix: rows 0 to 2 hold the turned and scaled axes, row 3 the translation. The
// four checks are non-fatal, so one run shows every wrong column of the row.
void ExpectRow(const Mat4x4& m, int r, float a, float b, float c, float d) {
    EXPECT_FLOAT_EQ(m.m[r][0], a) << "row " << r;
    EXPECT_FLOAT_EQ(m.m[r][1], b) << "row " << r;
    EXPECT_FLOAT_EQ(m.m[r][2], c) << "row " << r;
    EXPECT_FLOAT_EQ(m.m[r][3], d) << "row " << r;
}

// The son's local offset is carried by the parent's scale before the parent's position is added: 1
// + 2 * 1 = 3 along x. The scales multiply down the tree, 2 * 1 = 2 for the son.
TEST_F(NodeTransformTest, ARootWithScaleTwoAndASonOneAlong) {
    Node_Z* root = NewNode("ROOT");
    root->SetScale(2.0f);
    root->SetTranslation(Vec3f(1, 0, 0));
    // The setters store the local value without marking anything. Changed sets the mark that makes
    // the next Update recompute the world matrix, so it has to follow them.
    root->Changed();
    Node_Z* son = NewNode("SON", root);
    son->SetTranslation(Vec3f(1, 0, 0));
    son->Changed();
    // Updating the root is enough: the son's Changed has marked the way up, and the update follows
    // those marks down again.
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

// Two quarter turns about y add up to a half turn. Its quaternion has w = cos(90 degrees) = 0 and
// y = 1 or -1, both signs being the same rotation, hence the fabs. The first matrix element is
// cos(180 degrees) = -1.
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

// Changed climbs from the node and marks ancestors until it meets one already marked, taking the
// rest of the way up as marked too. Here B gets its mark by a bare EnableFlag, which tells nobody
// above, so the climb from C ends at B and A stays unmarked. Code that sets the flag by hand must
// therefore mark the ancestors itself if an update from the root is to reach the node.
TEST_F(NodeTransformTest, ChangedStopsAtTheFirstAncestorAlreadyFlagged) {
    Node_Z* a = NewNode("A");
    Node_Z* b = NewNode("B", a);
    Node_Z* c = NewNode("C", b);
    // Clears the marks left by building the tree, so that a mark found on A later could have come
    // only from C's Changed.
    a->Update();
    b->EnableFlag(NODE_SON_CHANGED);
    c->Changed();
    EXPECT_TRUE(c->GetFlag() & NODE_MOVED);
    EXPECT_FALSE(a->GetFlag() & NODE_SON_CHANGED);
    // The mark passed in is set on the node itself even though the climb has nothing left to do.
    c->Changed(NODE_OBJECT_CHANGED);
    EXPECT_TRUE(c->GetFlag() & NODE_OBJECT_CHANGED);
}

TEST_F(NodeTransformTest, AnUpdateWithOnlyTheSonFlagLeavesTheNodeAndItsGridsAlone) {
    Node_Z* root = InWorld(NewNode("ROOT"));
    root->SetObject(NewObject("TestObject", "OBJ"));
    Node_Z* son = NewNode("SON", root);
    root->Update();
    // Taken out of the display grid by hand: if the update wrongly treated the root as moved it
    // would file it again, and the Contains check below would show it.
    World()->DisplayGrid.UnRef(root->GetDisplayGridEntry(), root->GetDisplayGridRect());
    root->SetTranslation(Vec3f(9, 9, 9));  // stored, not marked
    son->SetTranslation(Vec3f(0, 1, 0));
    son->Changed();
    // The case under test needs the son mark alone. With NODE_MOVED also set, the root would be
    // recomputed and the checks below would mean nothing.
    ASSERT_EQ(root->GetFlag() & (NODE_MOVED | NODE_SON_CHANGED), NODE_SON_CHANGED);
    const s32 updates = static_cast<TestObject*>(root->GetObject())->Updates;
    root->Update();
    EXPECT_FLOAT_EQ(root->GetWorldTranslation().x, 0.0f);
    EXPECT_FLOAT_EQ(son->GetWorldTranslation().y, 1.0f);
    EXPECT_FALSE(World()->DisplayGrid.Contains(root));
    EXPECT_EQ(static_cast<TestObject*>(root->GetObject())->Updates, updates);
    EXPECT_EQ(root->GetFlag() & NODE_SON_CHANGED, 0u);
}

// NODE_OBJECT_CHANGED refreshes the object and the node's world sphere but keeps the old world
// matrix. The translation of 4 is stored and stays unseen, so the world x is still 0. The object
// counts two updates, one for each Update call.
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
    // The set-from-world calls work out a local value from the parent's world transform, so the
    // parent must be up to date before they are used.
    root->Update();
    const Vec3f here = son->GetWorldTranslation();
    son->SetFromWorldTrans(here + Vec3f(0.00005f, 0, 0));  // 2.5e-9 squared: kept
    EXPECT_FLOAT_EQ(son->GetTranslation().x, 0.5f);
    // The mark is set even when the translation is kept, so a caller can rely on the next update
    // visiting the node.
    EXPECT_TRUE(son->GetFlag() & NODE_MOVED);
    son->SetFromWorldTrans(Vec3f(5, 2, 3));
    // The parent stands at x = 1 with no scale or turn, so world 5 becomes local 5 - 1 = 4.
    EXPECT_FLOAT_EQ(son->GetTranslation().x, 4.0f);
    root->Update();
    EXPECT_FLOAT_EQ(son->GetWorldTranslation().x, 5.0f);
}

// The local value is the world value with the parent's share taken out: a world scale of 2 under a
// parent of 4 gives 2 / 4 = 0.5. Asking for no world rotation makes the son's local rotation undo
// the parent's quarter turn.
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

// Without a parent, world and local space are the same, so the values go straight into the local
// transform and no earlier update is needed.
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

// The inverses are cached, and the counter goes up when one is really computed. The world matrix
// maps x to 2x + 2, so its inverse maps x to 0.5x - 1, which gives the 0.5 and the -1 checked
// below.
TEST_F(NodeTransformTest, InversesAreComputedOnlyOnDemandAndOncePerChange) {
    Node_Z* n = NewNode("N");
    n->SetTranslation(Vec3f(2, 0, 0));
    n->SetScale(2.0f);
    n->Changed();
    // The counter is shared by all nodes, so the checks compare with its value at this point and
    // not with zero.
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
    // The rotation inverse has a cache of its own: its first call adds one to the count, the
    // second adds nothing.
    EXPECT_EQ(Node_Z::InverseCount, before + 2);
    // A recomputed world matrix makes the cached inverse stale, so the next request computes it
    // once more.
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
    // The centre is 12 - 10 = 2 along world x. Undoing the quarter turn about y takes +x to +z,
    // and dividing by the scale gives z = 1. The radius becomes 4 / 2 = 2.
    n->GetLocal(Sphere_Z(Vec3f(12, 0, 0), 4.0f), s);
    EXPECT_NEAR(s.Center.z, 1.0f, 1e-5f);
    EXPECT_NEAR(s.Center.x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.Radius, 2.0f);
    Capsule_Z k;
    // Length and radius are divided by the scale, 6 / 2 = 3 and 2 / 2 = 1. The direction is turned
    // but not scaled, so it keeps its unit length.
    n->GetLocal(Capsule_Z(Vec3f(10, 0, 0), Vec3f(1, 0, 0), 6.0f, 2.0f), k);
    EXPECT_NEAR(k.Direction.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(k.Length, 3.0f);
    EXPECT_FLOAT_EQ(k.Radius, 1.0f);
}

// InitNode reaches the son and clears the marks as an update does. The root has an object and is
// in a world, which is what Update needs to file it in the grids, yet it stays out of the display
// grid here.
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
    // A son of a recomputed node counts as moved whatever its own marks say, because its world
    // transform is built on its parent's.
    const u32 f = marks[n] | (forced ? NODE_MOVED : 0u);
    if (f & NODE_MOVED) {
        moved.insert(n);
        // Every son is walked here, marked or not, while the branch below enters marked sons only.
        for (Node_Z* s = n->GetHeadSon(); s; s = s->GetNext()) ExpectedUpdate(s, true, marks, moved);
        marks[n] = 0;
    } else if (f & (NODE_OBJECT_CHANGED | NODE_SON_CHANGED)) {
        for (Node_Z* s = n->GetHeadSon(); s; s = s->GetNext())
            if (marks[s]) ExpectedUpdate(s, false, marks, moved);
        // An object change clears all the marks of the node. With the son mark alone, just that
        // one is taken off. A node with none of the three marks matches neither branch, so marks
        // stranded further down stay as they are.
        marks[n] = f & NODE_OBJECT_CHANGED ? 0u : f & ~NODE_SON_CHANGED;
    }
}
}  // namespace

// The update visits only listed sons; on random trees reshaped between frames (changes, bare
// flag sets and clears, subtrees moved with and without a change) it recomputes exactly the
// nodes and leaves exactly the marks that a walk over every son does.
TEST_F(NodeTransformTest, TheUpdateMatchesAWalkOverEverySonOnRandomTrees) {
    // The fixed seed repeats the same run each time, and the failure messages carry it along with
    // the frame. Plain remainders of the generator's output are used because the standard
    // library's distributions may differ between platforms.
    const unsigned seed = 2512;
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    std::vector<Node_Z*> nodes{NewNode("PROOT")};
    for (int i = 1; i < 150; ++i) {
        const std::string name = "PN" + std::to_string(i);
        // The parent is drawn from the nodes made so far, so the result is one tree under the
        // first node, with no cycles.
        nodes.push_back(NewNode(name.c_str(), nodes[rng() % nodes.size()]));
    }
    Node_Z* root = nodes[0];
    // Marking the root as moved forces the whole tree through one update, so the first frame
    // starts with every node computed and unmarked.
    root->Changed();
    root->Update();
    for (int frame = 0; frame < 300; ++frame) {
        const int ops = 1 + int(rng() % 12);
        for (int k = 0; k < ops; ++k) {
            // Index 0 is left out: the root is the node that gets updated, so it must not be
            // marked directly or moved under another node. It can still be chosen as the new
            // parent below.
            Node_Z* n = nodes[1 + rng() % (nodes.size() - 1)];
            switch (rng() % 8) {
                case 0: case 1: case 2: n->Changed(); break;
                case 3: n->Changed(NODE_OBJECT_CHANGED); break;
                // Set without telling the ancestors, so the mark may lie where an update from the
                // root cannot reach it. The expected walk must then leave it in place too.
                case 4: n->EnableFlag(rng() % 2 ? NODE_MOVED : NODE_SON_CHANGED); break;
                // Clearing the marks of a middle node can cut off marked nodes beneath it, which
                // is another case both walks must agree on.
                case 5: n->DisableFlag(NODE_UPDATE_MARKS); break;
                default: {
                    // A subtree moved under a node outside it.
                    Node_Z* to = nodes[rng() % nodes.size()];
                    bool inside = false;
                    // Climbs from the new parent to the root. Meeting n on the way means the
                    // target is n itself or lies under it, and linking them would close a cycle,
                    // so the move is skipped.
                    for (Node_Z* p = to; p; p = p->GetParent()) inside = inside || p == n;
                    if (inside) break;
                    n->Remove(true, false);
                    to->AddSon(Node_ZHdl(n->GetHandle()), false, rng() % 2 == 0);
                }
            }
        }
        // The marks are copied before the update because the update clears them. The expected walk
        // works on this copy and reads only the links of the real nodes.
        std::map<Node_Z*, u32> marks;
        std::map<Node_Z*, u32> counts;
        for (Node_Z* n : nodes) marks[n] = n->GetFlag() & NODE_UPDATE_MARKS, counts[n] = n->GetTransformCount();
        std::set<Node_Z*> moved;
        ExpectedUpdate(root, false, marks, moved);
        root->Update();
        for (Node_Z* n : nodes) {
            // Compares the number of recomputations, so a node computed twice in one frame fails
            // as well as one missed or computed needlessly. The check is fatal because later
            // frames build on this state.
            ASSERT_EQ(n->GetTransformCount() - counts[n], moved.count(n) ? 1u : 0u) << "seed " << seed << " frame " << frame;
            ASSERT_EQ(n->GetFlag() & NODE_UPDATE_MARKS, marks[n]) << "seed " << seed << " frame " << frame;
        }
    }
}

namespace {
// The world matrix as it is defined: the local matrix built in memory (rotation, times the
// uniform scale, then the translation) followed by the parent's world matrix.
Mat4x4 DefinedWorld(const Node_Z* n) {
    Mat4x4 local;
    n->GetRotation().GetMatrix(local);
    // The scale goes on the upper 3x3 part alone, before the translation is written, so the
    // position is not scaled by the node's own scale.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) local.m[r][c] *= n->GetScale();
    local.m[3][0] = n->GetTranslation().x;
    local.m[3][1] = n->GetTranslation().y;
    local.m[3][2] = n->GetTranslation().z;
    local.m[3][3] = 1.0f;
    if (!n->GetParent()) return local;
    Mat4x4 out;
    // Uses the parent's stored world matrix, so the parent must have been updated first. The
    // parent is the first argument although its transform is applied to a point last.
    ConcatMat4x4(n->GetParent()->GetWorldMatrix(), local, out);
    return out;
}

// Stricter than comparing values: 0.0 and -0.0 count as different here, while the == used by
// ExpectSameValues takes them as equal.
bool SameBits(const Mat4x4& a, const Mat4x4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Uses exact equality, since EXPECT_FLOAT_EQ would let results a few units in the last place apart
// pass. The where text names the case and step, as the callers run in loops.
void ExpectSameValues(const Mat4x4& a, const Mat4x4& b, const std::string& where) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m[r][c], b.m[r][c]) << where << " [" << r << "][" << c << "]";
}
void ExpectSameValues(const Mat3x3& a, const Mat3x3& b, const std::string& where) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a.m[r][c], b.m[r][c]) << where << " [" << r << "][" << c << "]";
}
void ExpectSameValues(const Quat& a, const Quat& b, const std::string& where) {
    EXPECT_EQ(a.x, b.x) << where;
    EXPECT_EQ(a.y, b.y) << where;
    EXPECT_EQ(a.z, b.z) << where;
    EXPECT_EQ(a.w, b.w) << where;
}

// Parents a son is placed under: none turned, turned about two axes, moved and scaled.
struct ParentCase {
    const char* Name;
    Quat Rot;
    Vec3f At;
    f32 Scale;
};
// The first rows change one thing at a time and the last two combine turn, move and scale. Quat
// takes either w, x, y, z or an angle in radians and a unit axis, so (1, 0, 0, 0) is no rotation.
const ParentCase kParents[] = {
    {"unturned", Quat(1, 0, 0, 0), Vec3f(0, 0, 0), 1.0f},
    {"moved", Quat(1, 0, 0, 0), Vec3f(3.5f, -1.25f, 7.0f), 1.0f},
    {"scaled", Quat(1, 0, 0, 0), Vec3f(-2, 0.5f, 1), 2.5f},
    {"turned", Quat(0.7f, Vec3f(0.6f, 0.0f, 0.8f)), Vec3f(1, 2, 3), 0.75f},
    {"upside", Quat(3.1f, Vec3f(1, 0, 0)), Vec3f(-4, 0, 9), 1.5f},
};
}  // namespace

TEST_F(NodeTransformTest, TheWorldMatrixIsTheLocalMatrixFollowedByTheParentsToTheBit) {
    // Turns about the vertical (a spinning pick-up) and about a slanted axis, at many angles.
    for (const ParentCase& pc : kParents) {
        Node_Z* parent = NewNode(pc.Name);
        parent->SetRotation(pc.Rot);
        parent->SetTranslation(pc.At);
        parent->SetScale(pc.Scale);
        parent->Changed();
        Node_Z* son = NewNode("SON", parent);
        parent->Update();
        for (int k = 0; k < 64; ++k) {
            // Runs from -7 to about 7.5 radians, more than a full turn each way.
            const f32 a = -7.0f + 0.23f * static_cast<f32>(k);
            const Quat q = k % 2 ? Quat(a, Vec3f(0, 1, 0)) : Quat(a, Vec3f(0.48f, 0.6f, 0.64f));
            son->SetRotation(q);
            // The scale repeats every 7 steps and the z offset every 5, so the same pair comes
            // back only after 35 steps, with another angle.
            son->SetScale(1.0f + 0.1f * static_cast<f32>(k % 7));
            son->SetTranslation(Vec3f(0.1f * static_cast<f32>(k), 0.5f, -0.3f * static_cast<f32>(k % 5)));
            son->Changed();
            parent->Update();
            const std::string where = std::string(pc.Name) + " step " + std::to_string(k);
            EXPECT_TRUE(SameBits(son->GetWorldMatrix(), DefinedWorld(son))) << where;
            // The parent is a root here, so its defined world matrix is just its local one.
            EXPECT_TRUE(SameBits(parent->GetWorldMatrix(), DefinedWorld(parent))) << where;
            // The world rotation is the parent's followed by the son's, its matrix that rotation's.
            const Quat world = parent->GetRotInWorld() * son->GetRotation();
            ExpectSameValues(son->GetRotInWorld(), world, where);
            Mat3x3 rot;
            world.GetMatrix(rot);
            ExpectSameValues(son->GetMatRotInWorld(), rot, where);
            Mat3x3 parentRot;
            parent->GetRotation().GetMatrix(parentRot);
            ExpectSameValues(parent->GetMatRotInWorld(), parentRot, where);
        }
    }
}

TEST_F(NodeTransformTest, TurningInPlaceGivesWhatSettingFromTheWorldAndUpdatingGives) {
    // Two same trees in the world, one turned and pulsed through the full path (set from the world
    // at its own position, then updated), the other in place, frame after frame: the same local and
    // world transforms, object updates, world spheres and grid rectangles. The object's sphere
    // (0.15 under a scale from 1 to 1.6) crosses a cell border of both grids at x = 0 and back.
    for (const ParentCase& pc : kParents) {
        // In each pair, index 0 takes the full path and index 1 is turned in place.
        Node_Z* nodes[2] = {};
        TestObject* objects[2] = {};
        Node_Z* parents[2] = {};
        Node_Z* withSon[2] = {};
        Node_Z* sons[2] = {};
        for (int t = 0; t < 2; ++t) {
            Node_Z* root = InWorld(NewNode(t ? "ROOT_B" : "ROOT_A"));
            parents[t] = NewNode(t ? "P_B" : "P_A", root);
            parents[t]->SetRotation(pc.Rot);
            parents[t]->SetTranslation(pc.At);
            parents[t]->SetScale(pc.Scale);
            parents[t]->Changed();
            nodes[t] = NewNode(t ? "N_B" : "N_A", parents[t]);
            objects[t] = NewObject("TestObject", t ? "OBJ_B" : "OBJ_A", 0.15f);
            nodes[t]->SetObject(objects[t]);
            // A node with a son takes the full path in both trees.
            withSon[t] = NewNode(t ? "W_B" : "W_A", parents[t]);
            // One object is shared by the three nodes of a tree, so its Updates count covers the
            // node, the node with a son and the son together.
            withSon[t]->SetObject(objects[t]);
            withSon[t]->SetTranslation(Vec3f(2, 0, 2));
            sons[t] = NewNode(t ? "S_B" : "S_A", withSon[t]);
            sons[t]->SetObject(objects[t]);
            sons[t]->SetTranslation(Vec3f(0, 1, 0));
            root->Update();
            // Its world position 0.2 to the left of the border at x = 0: the sphere reaches over it
            // from a scale of 4/3 on.
            nodes[t]->SetFromWorldTrans(Vec3f(-0.2f, 0.5f, 0.3f));
            // Updating the node alone is enough, as the root's update above has already brought
            // its parent's world transform up to date.
            nodes[t]->Update();
        }
        bool crossed = false, back = false;
        for (int f = 0; f < 120; ++f) {
            const f32 time = static_cast<f32>(f) / 50.0f;
            const Quat q(2.0f * time, Vec3f(0, 1, 0));
            // The sphere's radius is 0.15 * s and passes the 0.2 to the border when s exceeds 4/3.
            // At frame 1, s is about 1.33 and the radius 0.1995, still left of it; at frame 2,
            // about 1.36 and 0.204, over it. Near frame 31 it is back, and a whole swing takes
            // about 63 frames.
            const f32 s = 1.3f + 0.3f * O_Sin(5.0f * time);
            // The node's current world position is passed back in, so only rotation and scale
            // change, as in the call on the other tree.
            nodes[0]->SetFromWorldTransRotScale(nodes[0]->GetWorldTranslation(), q, s);
            nodes[0]->Update();
            withSon[0]->SetFromWorldTransRotScale(withSon[0]->GetWorldTranslation(), q, s);
            withSon[0]->Update();
            nodes[1]->TurnAndScaleInPlace(q, s);
            withSon[1]->TurnAndScaleInPlace(q, s);
            const std::string where = std::string(pc.Name) + " frame " + std::to_string(f);
            // The sons are compared too although no call is made on them: turning their parent in
            // place has to carry them along.
            for (Node_Z* const* pair : {nodes, withSon, sons}) {
                const Node_Z* a = pair[0];
                const Node_Z* b = pair[1];
                ExpectSameValues(a->GetWorldMatrix(), b->GetWorldMatrix(), where);
                ExpectSameValues(a->GetRotation(), b->GetRotation(), where);
                ExpectSameValues(a->GetRotInWorld(), b->GetRotInWorld(), where);
                ExpectSameValues(a->GetMatRotInWorld(), b->GetMatRotInWorld(), where);
                EXPECT_EQ(a->GetTranslation().x, b->GetTranslation().x) << where;
                EXPECT_EQ(a->GetTranslation().y, b->GetTranslation().y) << where;
                EXPECT_EQ(a->GetTranslation().z, b->GetTranslation().z) << where;
                EXPECT_EQ(a->GetScale(), b->GetScale()) << where;
                EXPECT_EQ(a->GetWorldScale(), b->GetWorldScale()) << where;
                EXPECT_EQ(a->GetInvWorldScale(), b->GetInvWorldScale()) << where;
                EXPECT_EQ(a->GetWorldBSphere().Center.x, b->GetWorldBSphere().Center.x) << where;
                EXPECT_EQ(a->GetWorldBSphere().Center.z, b->GetWorldBSphere().Center.z) << where;
                EXPECT_EQ(a->GetWorldBSphere().Radius, b->GetWorldBSphere().Radius) << where;
                Node_Z* ma = const_cast<Node_Z*>(a);
                Node_Z* mb = const_cast<Node_Z*>(b);
                EXPECT_TRUE(ma->GetDisplayGridRect() == mb->GetDisplayGridRect()) << where;
                EXPECT_TRUE(ma->GetCollisionGridRect() == mb->GetCollisionGridRect()) << where;
                EXPECT_EQ(World()->DisplayGrid.Contains(a), World()->DisplayGrid.Contains(b)) << where;
                EXPECT_EQ(World()->CollisionGrid.Contains(a), World()->CollisionGrid.Contains(b)) << where;
                // Neither path may leave a mark behind, or a later update would compute the node a
                // second time.
                EXPECT_EQ(a->GetFlag() & NODE_UPDATE_MARKS, 0u) << where;
                EXPECT_EQ(b->GetFlag() & NODE_UPDATE_MARKS, 0u) << where;
            }
            EXPECT_EQ(objects[0]->Updates, objects[1]->Updates) << where;
            EXPECT_TRUE(SameBits(nodes[1]->GetWorldMatrix(), DefinedWorld(nodes[1]))) << where;
            // The border: one cell while the sphere stays left of x = 0, two once it reaches over.
            const Rect_Z& r = nodes[1]->GetDisplayGridRect();
            // X1 is one past the last cell, so the difference is the number of cells covered along
            // x.
            if (r.X1 - r.X0 == 2) crossed = true;
            // Counts only after a crossing, because the first frames are one cell wide as well.
            if (crossed && r.X1 - r.X0 == 1) back = true;
        }
        // Without a crossing both ways, the equal rectangles above would say nothing about
        // refiling a node whose cells change.
        EXPECT_TRUE(crossed) << pc.Name;
        EXPECT_TRUE(back) << pc.Name;
        // A later full update has nothing left to do on either tree.
        const u32 before = nodes[1]->GetTransformCount();
        nodes[1]->GetParent()->GetParent()->Update();
        EXPECT_EQ(nodes[1]->GetTransformCount(), before) << pc.Name;
    }
}

TEST_F(NodeTransformTest, AWatchedByteDropsWhenTheWorldTransformChangesOrTheNodeGoes) {
    // The node keeps the byte's address and writes to it later, even when it is deleted. Static
    // storage keeps the address valid until the fixture has cleaned up after the test body.
    static u8 bytes[3] = {};
    Node_Z* parent = NewNode("P");
    Node_Z* n = NewNode("N", parent);
    parent->Update();
    // The watcher sets the byte itself; the node's part is to clear it. A watch lasts for one
    // change, so each step below sets the byte and asks for the watch again.
    bytes[0] = bytes[1] = 1;
    ASSERT_TRUE(n->WatchMoves(&bytes[0]));
    // One watch at a time: a second byte is refused, the same byte again accepted.
    EXPECT_FALSE(n->WatchMoves(&bytes[1]));
    EXPECT_TRUE(n->WatchMoves(&bytes[0]));
    // Marks alone change nothing; the recomputation does, and drops the watch.
    n->Changed();
    EXPECT_EQ(bytes[0], 1);
    parent->Update();
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(n->GetMovesWatch(), nullptr);
    // The parent moved: the son's world transform is recomputed with it.
    bytes[0] = 1;
    ASSERT_TRUE(n->WatchMoves(&bytes[0]));
    parent->SetTranslation(Vec3f(1, 0, 0));
    parent->Changed();
    // N carries no mark of its own here; it is recomputed because its parent moved.
    parent->Update();
    EXPECT_EQ(bytes[0], 0);
    // A turn in place, and a world matrix written by the node's object.
    bytes[0] = 1;
    ASSERT_TRUE(n->WatchMoves(&bytes[0]));
    n->TurnAndScaleInPlace(Quat(0.5f, Vec3f(0, 1, 0)), 1.0f);
    EXPECT_EQ(bytes[0], 0);
    bytes[0] = 1;
    ASSERT_TRUE(n->WatchMoves(&bytes[0]));
    Mat4x4 m;
    m.SetIdentity();
    // Like the turn in place, this writes the world matrix at once, so the byte drops without any
    // Update.
    n->SetWorldMatrixFrom(m);
    EXPECT_EQ(bytes[0], 0);
    // Unwatching another byte leaves the watch; unwatching its own drops it.
    bytes[0] = 1;
    ASSERT_TRUE(n->WatchMoves(&bytes[0]));
    // The address must match the watched one, so a caller whose watch was refused cannot drop
    // somebody else's.
    n->UnwatchMoves(&bytes[1]);
    EXPECT_EQ(n->GetMovesWatch(), &bytes[0]);
    n->UnwatchMoves(&bytes[0]);
    EXPECT_EQ(n->GetMovesWatch(), nullptr);
    // The node goes.
    bytes[2] = 1;
    ASSERT_TRUE(n->WatchMoves(&bytes[2]));
    n->Remove(true, false);
    // The watched byte is cleared by the time the node is gone, so its owner can see from the byte
    // alone that what it stored about the node no longer holds.
    gData.ClassMgr->DeleteHandle(n->GetHandle());
    EXPECT_EQ(bytes[2], 0);
}
