// LevelWorld: the level tool's world block, read back through the world loader: the stored grids
// hold every node where the engine files it, a loaded node finds itself filed (no refiling on the
// first update), the world answers queries, and bad descriptions are refused with a message.
#include <random>

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tools/MakeLevel/LevelWorld.h"

namespace {
using LevelWorld = WorldTest;

// Ball i has the same index in Nodes, in Desc.Nodes and in the Filing that BuildLevelWorld
// returns. StoreFiling and the tests pair the three by that index alone, so nothing may be sorted
// or dropped in between.
struct Level {
    Node_Z* Root = nullptr;
    std::vector<Node_Z*> Nodes;
    LevelWorldDesc Desc;
};

// ROOT with n balls at seeded positions; every third collision-only, every fifth display-only.
Level MakeLevel(int n, uint32_t seed) {
    Level l;
    l.Root = Node_ZHdl(gData.ClassMgr->NewResource(Name_Z("Node_Z"), Name_Z("ROOT")));
    std::mt19937 rng(seed);
    // Positions span 80 units along x and z. The height takes a tenth of the same range, -3 to 5,
    // so the balls lie in a flat slab and spread over the grid's cells.
    std::uniform_real_distribution<f32> pos(-30.0f, 50.0f), rad(0.3f, 6.0f);
    for (int i = 0; i < n; ++i) {
        const std::string name = "BALL" + std::to_string(i);
        Node_Z* node = Node_ZHdl(gData.ClassMgr->NewResource(Name_Z("Node_Z"), Name_Z(name.c_str())));
        ColBall* o = static_cast<ColBall*>(gData.ClassMgr->NewObject(Name_Z("ColBall")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), rad(rng)));
        node->SetObject(o);
        node->SetTranslation(Vec3f(pos(rng), pos(rng) * 0.1f, pos(rng)));
        l.Root->AddSon(Node_ZHdl(node->GetHandle()), false, true);
        l.Nodes.push_back(node);
    }
    l.Root->Update();  // world bounding spheres; no world yet, so nothing is filed
    l.Desc.Root = "ROOT";
    // The description is filled in a second pass because it copies world spheres, which are ready
    // only after the root's update has placed the balls.
    for (int i = 0; i < n; ++i) {
        const Sphere_Z& s = l.Nodes[size_t(i)]->GetWorldBSphere();
        LevelWorldNode wn;
        wn.Name = "BALL" + std::to_string(i);
        wn.X = s.Center.x, wn.Y = s.Center.y, wn.Z = s.Center.z, wn.Radius = s.Radius;
        // Ball 3 stays out of the display grid and ball 5 out of the collision grid. Balls 0, 15
        // and 30 meet both conditions and are in neither, so the unfiled case is covered too.
        wn.InDisplayGrid = i % 3 != 0;
        wn.InCollisionGrid = i % 5 != 0;
        // The nodes get the same exclusions as flags. If flags and description disagreed, the
        // engine's own filing could not match the one the tool computed.
        if (!wn.InDisplayGrid) l.Nodes[size_t(i)]->EnableFlag(NODE_NO_DISPLAY_GRID);
        if (!wn.InCollisionGrid) l.Nodes[size_t(i)]->EnableFlag(NODE_NO_COLLISION_GRID);
        l.Desc.Nodes.push_back(wn);
    }
    return l;
}

// What the node records carry: the filing's fields for each grid.
void StoreFiling(Level& l, const LevelWorldResult& r) {
    for (size_t i = 0; i < l.Nodes.size(); ++i) {
        // Writes through the references the node's getters return. The four numbers run X0, Z0,
        // X1, Z1: both minimums first, then both maximums.
        auto put = [](const LevelGridFields& f, s32& entry, Rect_Z& rect) {
            entry = f.Entry;
            rect.X0 = f.Rect[0], rect.Z0 = f.Rect[1], rect.X1 = f.Rect[2], rect.Z1 = f.Rect[3];
        };
        put(r.Filing[i].Display, l.Nodes[i]->GetDisplayGridEntry(), l.Nodes[i]->GetDisplayGridRect());
        put(r.Filing[i].Collision, l.Nodes[i]->GetCollisionGridEntry(), l.Nodes[i]->GetCollisionGridRect());
    }
}

// The nodes must exist before this runs, since the loaded world's root is expected to be the one
// MakeLevel made. The world is returned even when the read failed, so a caller can look at what is
// left in it and must then delete it.
World_Z* Load(const std::vector<uint8_t>& bytes, bool& ok) {
    World_Z* w = World_ZHdl(gData.ClassMgr->NewResource(Name_Z("World_Z"), Name_Z("LEVEL")));
    ReadCursor_Z c(bytes.data(), bytes.size());
    w->Load(c);
    // Bytes left over count as a failure just as a short read does: the block has to be used up
    // exactly.
    ok = !c.Failed() && c.Remaining() == 0;
    w->EndLoad();
    return w;
}
}  // namespace

TEST_F(LevelWorld, TheLoadedWorldHoldsEveryNodeWhereTheEngineFilesIt) {
    Level l = MakeLevel(40, 7);
    LevelWorldResult r;
    std::string error;
    ASSERT_TRUE(BuildLevelWorld(l.Desc, r, error)) << error;
    ASSERT_EQ(r.Filing.size(), l.Nodes.size());
    // These balls were made in memory and not read from node records, so their filing is copied in
    // by hand before the world loads.
    StoreFiling(l, r);
    bool ok = false;
    World_Z* w = Load(r.Data, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(static_cast<Node_Z*>(w->Root), l.Root);
    EXPECT_EQ(w->CollisionGrid.Columns, r.Columns);
    EXPECT_EQ(w->DisplayGrid.Rows, r.Rows);
    w->LoadDone();
    for (size_t i = 0; i < l.Nodes.size(); ++i) {
        EXPECT_EQ(w->DisplayGrid.Contains(l.Nodes[i]), l.Desc.Nodes[i].InDisplayGrid) << i;
        EXPECT_EQ(w->CollisionGrid.Contains(l.Nodes[i]), l.Desc.Nodes[i].InCollisionGrid) << i;
    }
    // The first update finds every node already filed: the same entries, nothing taken or freed.
    const s32 freeBefore = w->CollisionGrid.FreeCount, headBefore = w->DisplayGrid.FreeHead;
    std::vector<s32> entries;
    // Two values a ball: the collision entry at 2i and the display entry at 2i + 1, which is how
    // the loop below reads them back.
    for (Node_Z* n : l.Nodes) entries.push_back(n->GetCollisionGridEntry()), entries.push_back(n->GetDisplayGridEntry());
    // The balls are reported as changed though none has moved, so the update has cause to look at
    // their filing again and must arrive at the same result.
    for (Node_Z* n : l.Nodes) n->Changed();
    l.Root->Update();
    EXPECT_EQ(w->CollisionGrid.FreeCount, freeBefore);
    EXPECT_EQ(w->DisplayGrid.FreeHead, headBefore);
    for (size_t i = 0; i < l.Nodes.size(); ++i) {
        EXPECT_EQ(l.Nodes[i]->GetCollisionGridEntry(), entries[2 * i]) << i;
        EXPECT_EQ(l.Nodes[i]->GetDisplayGridEntry(), entries[2 * i + 1]) << i;
    }
    // A short segment down onto the top of a collidable ball hits it; one onto a ball kept out of collision does not.
    for (size_t i : {size_t(1), size_t(5)}) {
        const Sphere_Z& s = l.Nodes[i]->GetWorldBSphere();
        // Set on both balls, so that being in the collision grid or not is what separates their
        // answers.
        l.Nodes[i]->EnableFlag(NODE_COLLIDES);
        // The segment starts 0.01 above the ball's top and is 0.02 long, so it ends 0.01 inside.
        // Being this short, it has little chance of meeting a neighbour first.
        Segment_Z seg(Vec3f(s.Center.x, s.Center.y + s.Radius + 0.01f, s.Center.z), Vec3f(0, -1, 0), 0.02f);
        ColLineResult_Z res;
        const bool hit = w->GetCollisionLines(seg, res, ~0ull, 0);
        // The balls are placed at random and may overlap, so a hit on another ball counts as not
        // hitting this one.
        EXPECT_EQ(hit && res.Node == l.Nodes[i], l.Desc.Nodes[i].InCollisionGrid) << i;
        if (hit && res.Node == l.Nodes[i]) {
            EXPECT_NEAR(res.Pos.y, s.Center.y + s.Radius, 1e-3f);
        }
    }
}

TEST_F(LevelWorld, TheGridCoversTheNodesInWholeCells) {
    LevelWorldDesc d;
    d.Root = "ROOT";
    d.CellSize = 4.0f;
    d.Margin = 1.0f;
    // In x, A reaches down to -11 and B up to 23, and the margin of 1 makes that -12 to 24. In z,
    // B reaches down to -9 and A up to 3, which gives -10 to 4. The third node lies at 500 with
    // radius 0 and must not stretch the grid.
    d.Nodes = {{"A", -10, 0, 2, 1}, {"B", 20, 5, -6, 3}, {"HIDDEN_GROUP", 500, 0, 500, 0}};
    LevelWorldResult r;
    std::string error;
    ASSERT_TRUE(BuildLevelWorld(d, r, error)) << error;
    EXPECT_FLOAT_EQ(r.GridMin[0], -12.0f);
    EXPECT_FLOAT_EQ(r.GridMax[0], 24.0f);
    EXPECT_FLOAT_EQ(r.GridMin[1], -10.0f);
    EXPECT_FLOAT_EQ(r.GridMax[1], 4.0f);
    EXPECT_EQ(r.Columns, 9);  // 36 / 4
    EXPECT_EQ(r.Rows, 4);     // 14 / 4, rounded up
    EXPECT_EQ(r.Filing[2].Collision.Entry, -1);  // radius 0: never filed
    EXPECT_EQ(r.Filing[2].Display.Rect[0], -1);
    EXPECT_EQ(r.Filing[0].Collision.Rect[0], 0);
    // B ends at x = 23, which is 8.75 cells from the grid's edge and so in column 8. The stored 9
    // shows that the rectangle's far side is one past the last column covered.
    EXPECT_EQ(r.Filing[1].Collision.Rect[2], 9);
    // Large levels keep to the cell limit.
    d.Nodes = {{"FAR", 0, 0, 0, 1000}};
    // With the margin the ball is 2002 units wide, which would take 501 cells of size 4 on a side.
    // MaxCells limits each side, not the total.
    d.MaxCells = 16;
    ASSERT_TRUE(BuildLevelWorld(d, r, error)) << error;
    EXPECT_EQ(r.Columns, 16);
    EXPECT_EQ(r.Rows, 16);
}

TEST_F(LevelWorld, BadDescriptionsAreRefusedWithAMessage) {
    struct Case {
        const char* Name;
        void (*Change)(LevelWorldDesc&);
        const char* Says;
    } cases[] = {
        {"no root", [](LevelWorldDesc& d) { d.Root.clear(); }, "no root"},
        {"unnamed node", [](LevelWorldDesc& d) { d.Nodes[0].Name.clear(); }, "no name"},
        {"not finite", [](LevelWorldDesc& d) { d.Nodes[0].X = std::nanf(""); }, "not finite"},
        {"negative radius", [](LevelWorldDesc& d) { d.Nodes[0].Radius = -1; }, "negative radius"},
        {"cell size 0", [](LevelWorldDesc& d) { d.CellSize = 0; }, "grid settings"},
        {"too many entries",
         [](LevelWorldDesc& d) {
             d.CellSize = 0.01f;
             d.MaxCells = 512;
             d.Margin = 0;
             // At this cell size the ball would span 20000 cells a side, which MaxCells cuts to
             // 512. It still covers the whole grid, and 262144 entries for one node are more than
             // the block can hold.
             d.Nodes.push_back({"BIG", 0, 0, 0, 100});  // 512 x 512 entries
         },
         "more entries"},
    };
    for (const Case& c : cases) {
        LevelWorldDesc d;
        d.Root = "ROOT";
        // Each case starts from this valid description and breaks one thing in it, so the message
        // can be tied to that change.
        d.Nodes = {{"A", 0, 0, 0, 1}};
        c.Change(d);
        LevelWorldResult r;
        std::string error;
        EXPECT_FALSE(BuildLevelWorld(d, r, error)) << c.Name;
        EXPECT_NE(error.find(c.Says), std::string::npos) << c.Name << ": " << error;
        // A refusal must leave no partial block behind that a caller could write out.
        EXPECT_TRUE(r.Data.empty()) << c.Name;
    }
}

TEST_F(LevelWorld, EveryCutOfTheBlockIsRefusedAndLeavesTheWorldEmpty) {
    Level l = MakeLevel(6, 3);
    LevelWorldResult r;
    std::string error;
    ASSERT_TRUE(BuildLevelWorld(l.Desc, r, error)) << error;
    // The cuts are an empty block, one on either side of the fourth byte, one in the middle and
    // one a single byte short of the end.
    for (size_t cut : {size_t(0), size_t(3), size_t(4), r.Data.size() / 2, r.Data.size() - 1}) {
        std::vector<uint8_t> bytes(r.Data.begin(), r.Data.begin() + std::ptrdiff_t(cut));
        // Made anew for each cut, before the load, so the count below is of this load's reports
        // alone: one for each cut, not a run of them.
        AssertCapture capture;
        // Starts true, so the false expected below has to come from Load.
        bool ok = true;
        World_Z* w = Load(bytes, ok);
        EXPECT_FALSE(ok) << cut;
        EXPECT_EQ(capture.records.size(), 1u) << cut;
        EXPECT_EQ(w->CollisionGrid.GetNbEntries(), 0) << cut;
        // Load makes its world under the same name each time, so this one is removed before the
        // next cut.
        gData.ClassMgr->DeleteHandle(w->GetHandle());
    }
}
