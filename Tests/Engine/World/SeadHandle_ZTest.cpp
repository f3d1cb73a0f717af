// SeadHandle_Z: cell rectangles, filing and refiling, the entry pool, the stored form and its checks.
#include <cmath>
#include <limits>
#include <random>

#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/WorldWriter.h"

namespace {
using SeadHandle_ZTest = WorldTest;

// X1 and Z1 are exclusive: R(0, 0, 1, 1) is the single cell in column 0, row 0, and R(0, 0, 10,
// 10) covers a whole grid of 10 x 10.
Rect_Z R(s16 x0, s16 z0, s16 x1, s16 z1) {
    Rect_Z r;
    r.X0 = x0, r.Z0 = z0, r.X1 = x1, r.Z1 = z1;
    return r;
}

// The entries of a node's chain, from its first.
std::vector<s32> Chain(const SeadHandle_Z& g, s32 first) {
    // The limit ends the walk if a faulty chain loops, so the test fails on the size instead of
    // hanging. Free entries are linked through NextOfNode too, so this also walks the free list.
    std::vector<s32> out;
    for (s32 e = first; e >= 0 && out.size() < 100000; e = g.Entries[e].NextOfNode) out.push_back(e);
    return out;
}
}  // namespace

TEST_F(SeadHandle_ZTest, GridRectangles) {
    // A grid without Init has no cells, so even a huge box must give no rectangle.
    SeadHandle_Z empty;
    Rect_Z r;
    EXPECT_FALSE(empty.GetGridRect(Vec2f(-1e9f, -1e9f), Vec2f(1e9f, 1e9f), r));

    SeadHandle_Z g;
    ASSERT_TRUE(g.Init(Vec2f(0, 0), Vec2f(100, 50), 10, 5));  // cells of 10 x 10
    const f32 inf = std::numeric_limits<f32>::infinity(), nan = std::numeric_limits<f32>::quiet_NaN();
    // A coordinate is divided by the cell size and cut toward zero: -5 gives -0.5 and so column 0,
    // while -10 gives -1 and lies outside. From 15 to 25 the columns are 1 and 2, which makes the
    // exclusive end 3. Values too large for an integer have to be limited before they are
    // converted, and a NaN refuses the box.
    struct Case {
        Vec2f lo, hi;
        bool ok;
        Rect_Z rect;
    } cases[] = {
        {{-5, 0}, {-5, 0}, true, R(0, 0, 1, 1)},        // half a cell below the origin: column 0
        {{15, 12}, {25, 12}, true, R(1, 1, 3, 2)},
        {{-10, -10}, {-10.5f, -10}, false, {}},         // a cell or more below: outside
        {{95, 45}, {200, 200}, true, R(9, 4, 10, 5)},   // clamped to the grid
        {{101, 0}, {120, 0}, false, {}},                // past the last column
        {{-1e30f, -1e30f}, {1e30f, 1e30f}, true, R(0, 0, 10, 5)},  // far off: clamped, never wrapped
        {{-inf, -inf}, {inf, inf}, true, R(0, 0, 10, 5)},
        {{1e30f, 0}, {2e30f, 10}, false, {}},
        {{-3e9f, 0}, {-2e9f, 10}, false, {}},
        {{nan, 0}, {10, 10}, false, {}},
        {{0, 0}, {10, nan}, false, {}},
    };
    for (const Case& c : cases) {
        // The rectangle is only compared on success, so its content after a refusal is left open.
        Rect_Z out = R(7, 7, 7, 7);
        EXPECT_EQ(g.GetGridRect(c.lo, c.hi, out), c.ok) << c.lo.x << " " << c.hi.x;
        if (c.ok) {
            EXPECT_EQ(out, c.rect) << c.lo.x << " " << c.hi.x << " " << out.X0 << " " << out.Z0 << " " << out.X1 << " " << out.Z1;
        }
    }
}

TEST_F(SeadHandle_ZTest, FilingFollowsTheSquareOfTheSphere) {
    World_Z* w = NewWorld("W");  // 10 x 10 cells of 10
    // A sphere of radius 0 is not filed at all: no entry, an empty rectangle and no growth of the
    // pool.
    Node_Z* zero = Ball(w, Vec3f(50, 0, 50), 0.0f);
    EXPECT_EQ(zero->GetCollisionGridEntry(), -1);
    EXPECT_TRUE(zero->GetCollisionGridRect().IsEmpty());
    EXPECT_EQ(w->CollisionGrid.GetNbEntries(), 0);

    Node_Z* big = Ball(w, Vec3f(50, 0, 50), 500.0f);
    EXPECT_EQ(big->GetCollisionGridRect(), R(0, 0, 10, 10));
    EXPECT_EQ(Chain(w->CollisionGrid, big->GetCollisionGridEntry()).size(), 100u);
    // Walks each cell's own list through Next, which checks the second set of links. The node must
    // be there exactly once, as a double filing would make queries meet it twice.
    for (s32 c = 0; c < 100; ++c) {
        s32 n = 0;
        for (s32 e = w->CollisionGrid.Cells[c]; e >= 0; e = w->CollisionGrid.Entries[e].Next) n += w->CollisionGrid.Entries[e].Node == big;
        EXPECT_EQ(n, 1) << c;
    }
    // The chain runs from the last filed cell back to the first, rows outer and columns inner.
    const std::vector<s32> chain = Chain(w->CollisionGrid, big->GetCollisionGridEntry());
    // Each new entry goes to the front of the node's chain, so the last filed cell comes first.
    // With ten columns, cell 99 is row 9, column 9, and 98 is its left neighbour.
    EXPECT_EQ(w->CollisionGrid.Entries[chain.front()].Cell, 99);
    EXPECT_EQ(w->CollisionGrid.Entries[chain.back()].Cell, 0);
    EXPECT_EQ(w->CollisionGrid.Entries[chain[1]].Cell, 98);
}

TEST_F(SeadHandle_ZTest, AnUnchangedRectangleKeepsItsEntriesAndTheOccluderWordIsReset) {
    World_Z* w = NewWorld("W");
    Node_Z* n = Ball(w, Vec3f(15, 0, 15), 2.0f);
    const s32 first = n->GetCollisionGridEntry();
    const std::vector<s32> chain = Chain(w->CollisionGrid, first);
    ASSERT_EQ(chain.size(), 1u);
    // The head and the count of the free list are kept because taking the node out and filing it
    // again would disturb them, even if the cells came out the same.
    const s32 freeHead = w->CollisionGrid.FreeHead, freeCount = w->CollisionGrid.FreeCount;
    n->GetGridWord() = 77;
    n->SetTranslation(Vec3f(16, 0, 14));  // still inside cell (1, 1)
    n->Changed();
    // The sphere now covers 14 to 18 in x and 12 to 16 in z, still cell (1, 1). The entries stay
    // as they are, yet the word goes from 77 to 0.
    w->Root->Update();
    EXPECT_EQ(n->GetCollisionGridEntry(), first);
    EXPECT_EQ(Chain(w->CollisionGrid, first), chain);
    EXPECT_EQ(w->CollisionGrid.FreeHead, freeHead);
    EXPECT_EQ(w->CollisionGrid.FreeCount, freeCount);
    EXPECT_EQ(n->GetGridWord(), 0u);

    n->SetTranslation(Vec3f(25, 0, 15));  // across into (2, 1): refiled
    n->Changed();
    w->Root->Update();
    EXPECT_EQ(n->GetCollisionGridRect(), R(2, 1, 3, 2));
    // The cell index is row * columns + column, so (2, 1) is 1 * 10 + 2 = 12. The cell left behind
    // was 1 * 10 + 1 = 11 and must be empty again.
    EXPECT_EQ(w->CollisionGrid.Entries[n->GetCollisionGridEntry()].Cell, 12);
    EXPECT_EQ(w->CollisionGrid.Cells[11], -1);
    EXPECT_EQ(w->CollisionGrid.GetNbNodes(), 1);

    // Moved off the grid: it keeps its old cells.
    n->SetTranslation(Vec3f(500, 0, 500));
    n->Changed();
    w->Root->Update();
    // A sphere off the grid yields no rectangle, and the node stays filed where it was last found.
    // It can therefore still be met through cell 12 although it has moved away.
    EXPECT_EQ(n->GetCollisionGridRect(), R(2, 1, 3, 2));
    EXPECT_EQ(w->CollisionGrid.Cells[12], n->GetCollisionGridEntry());
}

TEST_F(SeadHandle_ZTest, ADetachedNodeIsRefiledInItsRememberedRectangle) {
    World_Z* w = NewWorld("W");
    Node_Z* n = Ball(w, Vec3f(35, 0, 45), 6.0f);  // cells (2..4, 3..5)
    // A copy is taken here because the test has to put the rectangle back after UnRef. The sphere
    // spans 29 to 41 in x and 39 to 51 in z, which gives three columns and three rows.
    const Rect_Z rect = n->GetCollisionGridRect();
    EXPECT_EQ(rect, R(2, 3, 5, 6));
    // Taken out of the grid, it keeps its rectangle and its word (as a node taken off the tree does).
    n->UnRef();
    EXPECT_EQ(w->CollisionGrid.GetNbNodes(), 0);
    EXPECT_EQ(n->GetCollisionGridEntry(), -1);
    n->GetCollisionGridRect() = rect;
    n->GetGridWord() = 5;
    // Attached again without its sphere recomputed: filed in the same rectangle at once.
    n->SetWorldBSphere(Sphere_Z(Vec3f(90, 0, 90), 1.0f));
    // Ref files by the rectangle it is given and does not look at the sphere, which now lies near
    // (90, 90). Nine entries and the old cells prove that, and the word of 5 is left alone.
    w->CollisionGrid.Ref(n->GetCollisionGridEntry(), n, n->GetCollisionGridRect());
    EXPECT_EQ(n->GetCollisionGridRect(), rect);
    EXPECT_EQ(Chain(w->CollisionGrid, n->GetCollisionGridEntry()).size(), 9u);
    EXPECT_EQ(n->GetGridWord(), 5u);
}

TEST_F(SeadHandle_ZTest, ANodeTakenOffTheTreeKeepsItsRectanglesAndIsRefiledInThemWhenAttachedAgain) {
    World_Z* w = NewWorld("W");
    Node_Z* n = Ball(w, Vec3f(35, 0, 45), 6.0f);  // cells (2..4, 3..5) in both grids
    const Rect_Z rect = R(2, 3, 5, 6);
    ASSERT_EQ(n->GetCollisionGridRect(), rect);
    ASSERT_EQ(n->GetDisplayGridRect(), rect);
    n->GetGridWord() = 5;
    // The second argument decides whether the node leaves the world. When it does, the entries are
    // released but the rectangles and the word stay on the node for a later return.
    n->Remove(true, true);
    // Out of both grids and the world, with the rectangles and the word it had.
    EXPECT_EQ(w->CollisionGrid.GetNbNodes(), 0);
    EXPECT_EQ(w->DisplayGrid.GetNbNodes(), 0);
    EXPECT_EQ(n->GetCollisionGridEntry(), -1);
    EXPECT_EQ(n->GetDisplayGridEntry(), -1);
    EXPECT_EQ(n->GetWorldId(), -1);
    EXPECT_EQ(n->GetCollisionGridRect(), rect);
    EXPECT_EQ(n->GetDisplayGridRect(), rect);
    EXPECT_EQ(n->GetGridWord(), 5u);

    // Attached again somewhere else: the first filing uses the remembered cells and keeps the word.
    n->SetTranslation(Vec3f(85, 0, 85));
    n->Changed();
    w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
    w->Root->Update();
    // The node was moved to (85, 85) before it was attached, so these cells are the remembered
    // ones and not those of its sphere. Both grids must treat the first filing in the same way.
    EXPECT_EQ(n->GetCollisionGridRect(), rect);
    EXPECT_EQ(n->GetDisplayGridRect(), rect);
    EXPECT_EQ(Chain(w->CollisionGrid, n->GetCollisionGridEntry()).size(), 9u);
    EXPECT_EQ(Chain(w->DisplayGrid, n->GetDisplayGridEntry()).size(), 9u);
    EXPECT_EQ(n->GetGridWord(), 5u);
    // The next update files it where it is.
    n->Changed();
    w->Root->Update();
    // A radius of 6 around 85 spans 79 to 91, so columns and rows 7 to 9. This filing goes by the
    // sphere, which is why the word is reset now and was not at the first one.
    EXPECT_EQ(n->GetCollisionGridRect(), R(7, 7, 10, 10));
    EXPECT_EQ(n->GetDisplayGridRect(), R(7, 7, 10, 10));
    EXPECT_EQ(n->GetGridWord(), 0u);

    // Without leaving the world the rectangles are not kept.
    n->Remove(true, false);
    // With false as the second argument the rectangles are emptied, so a later filing has to start
    // from the sphere.
    EXPECT_TRUE(n->GetCollisionGridRect().IsEmpty());
    EXPECT_TRUE(n->GetDisplayGridRect().IsEmpty());
    EXPECT_EQ(w->CollisionGrid.GetNbNodes(), 0);
}

TEST_F(SeadHandle_ZTest, TheCollisionFilingLeavesTheOccluderWordTheDisplayFilingSet) {
    World_Z* w = NewWorld("W");
    Node_Z* n = Ball(w, Vec3f(35, 0, 45), 6.0f);
    n->Remove(true, true);
    // Remembered in the display grid only (as a node that was kept out of the collision grid).
    n->GetCollisionGridRect().SetEmpty();
    // The word is set by hand after the removal, so a later value of 5 shows that neither filing
    // wrote to it.
    n->GetGridWord() = 5;
    w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
    // The display grid still has its remembered rectangle and so keeps the word. The collision
    // grid has none and files from the sphere, which must not reset the word the display filing
    // has just kept.
    w->Root->Update();
    EXPECT_EQ(n->GetDisplayGridRect(), R(2, 3, 5, 6));
    EXPECT_EQ(n->GetCollisionGridRect(), R(2, 3, 5, 6));  // filed from its sphere
    EXPECT_TRUE(w->CollisionGrid.Contains(n));
    EXPECT_EQ(n->GetGridWord(), 5u);

    // The other way round the display filing resets the word, and the collision filing keeps 0.
    n->Remove(true, true);
    // Now only the collision rectangle is remembered. The display filing starts from the sphere
    // and clears the word, so the reset belongs to the display side alone.
    n->GetDisplayGridRect().SetEmpty();
    n->GetGridWord() = 5;
    w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
    w->Root->Update();
    EXPECT_TRUE(w->DisplayGrid.Contains(n));
    EXPECT_EQ(n->GetGridWord(), 0u);
}

TEST_F(SeadHandle_ZTest, ThePoolGrowsByASixteenEntryStep) {
    SeadHandle_Z g;
    ASSERT_TRUE(g.Init(Vec2f(0, 0), Vec2f(16, 16), 16, 16));
    EXPECT_EQ(g.GetNbEntries(), 0);
    // The pool starts empty. The first request adds entries 0 to 15, hands out 0 and leaves 15
    // free.
    EXPECT_EQ(g.GetFreeEntry(), 0);
    EXPECT_EQ(g.GetNbEntries(), 16);
    EXPECT_EQ(g.FreeCount, 15);
    for (s32 i = 1; i < 15; ++i) EXPECT_EQ(g.GetFreeEntry(), i);
    EXPECT_EQ(g.GetNbEntries(), 16);
    // Taking the last free entry grows the pool at once.
    EXPECT_EQ(g.GetFreeEntry(), 15);
    // Growing when the last free entry is taken, and not at the next request, means a free entry
    // is left after each request here.
    EXPECT_EQ(g.GetNbEntries(), 32);
    EXPECT_EQ(g.FreeHead, 16);
    EXPECT_EQ(g.FreeCount, 16);
    // The new free entries are chained upwards through NextOfNode, from 16 to 31, and the last one
    // ends the list with -1. A free entry has no cell, which its Cell of -1 marks.
    for (s32 i = 16; i < 31; ++i) EXPECT_EQ(g.Entries[i].NextOfNode, i + 1);
    EXPECT_EQ(g.Entries[31].NextOfNode, -1);
    EXPECT_EQ(g.Entries[20].Cell, -1);
}

TEST_F(SeadHandle_ZTest, TakingOutBridgesTheCellListsAndFreesEveryEntry) {
    World_Z* w = NewWorld("W");
    Node_Z* a = Ball(w, Vec3f(15, 0, 15), 1.0f);
    // This sphere spans 6 to 24, so it covers nine cells and shares cell 11 with the two small
    // ones. As it is filed between them, it sits in the middle of that cell's list, where taking
    // it out has to join both neighbours.
    Node_Z* b = Ball(w, Vec3f(15, 0, 15), 9.0f);  // (0..2, 0..2)
    Node_Z* c = Ball(w, Vec3f(16, 0, 16), 1.0f);
    SeadHandle_Z& g = w->CollisionGrid;
    const s32 before = g.FreeCount;
    b->UnRef();
    // One entry per covered cell returns to the free list, so the count rises by nine.
    EXPECT_EQ(g.FreeCount, before + 9);
    EXPECT_EQ(g.FreeHead, Chain(g, g.FreeHead).front());
    // Cell 11 holds c then a, linked both ways.
    const s32 head = g.Cells[11];
    ASSERT_GE(head, 0);
    // New entries go to the front of a cell's list, so the node filed last is the head. The links
    // are checked in both directions because the removal has to repair Next of one neighbour and
    // Previous of the other.
    EXPECT_EQ(g.Entries[head].Node, c);
    EXPECT_EQ(g.Entries[head].Previous, -1);
    const s32 next = g.Entries[head].Next;
    ASSERT_GE(next, 0);
    EXPECT_EQ(g.Entries[next].Node, a);
    EXPECT_EQ(g.Entries[next].Previous, head);
    EXPECT_EQ(g.Entries[next].Next, -1);
    // The other eight cells held only the removed node, so their heads must be back at -1.
    for (s32 cell : {0, 1, 2, 10, 12, 20, 21, 22}) EXPECT_EQ(g.Cells[cell], -1) << cell;
    EXPECT_FALSE(g.Contains(b));
}

TEST_F(SeadHandle_ZTest, AStoredGridEqualsTheFilingOfTheSameSpheres) {
    std::mt19937 rng(44);
    std::uniform_real_distribution<f32> pos(-20.0f, 220.0f), rad(0.0f, 30.0f);
    SeadGridWriter file = SeadGridWriter::Empty(0, 0, 200, 200, 12, 9);
    World_Z* w = NewWorld("W", 0, 0, 200, 200, 12, 9);
    std::vector<Node_Z*> nodes;
    for (int i = 0; i < 60; ++i) {
        // The centres reach 20 units past the grid on each side and each seventh radius is 0, so
        // clamped, outside and unfiled nodes occur together.
        const f32 x = pos(rng), z = pos(rng), r = i % 7 == 0 ? 0.0f : rad(rng);
        Node_Z* n = Ball(w, Vec3f(x, 3, z), r);
        // The writer takes the node's computed world sphere, not x, z and r, so both sides file
        // from the very same floats.
        file.File(n->GetName().GetID(), n->GetWorldBSphere().Center.x, n->GetWorldBSphere().Center.z, n->GetWorldBSphere().Radius);
        nodes.push_back(n);
    }
    ByteWriter bytes;
    file.Write(bytes);
    SeadHandle_Z loaded;
    ReadCursor_Z c(bytes.Data(), bytes.Size());
    ASSERT_TRUE(loaded.Load(c));
    // Nothing may be left over, as data that follows the grid would otherwise be read from the
    // wrong place.
    EXPECT_EQ(c.Remaining(), 0u);
    const SeadHandle_Z& built = w->CollisionGrid;
    // The comparison goes index by index, so it asks for the same order of filing and the same
    // growth of the pool, not merely for the same nodes in each cell.
    ASSERT_EQ(loaded.GetNbEntries(), built.GetNbEntries());
    EXPECT_EQ(loaded.FreeHead, built.FreeHead);
    EXPECT_EQ(loaded.FreeCount, built.FreeCount);
    for (s32 i = 0; i < loaded.Cells.GetSize(); ++i) EXPECT_EQ(loaded.Cells[i], built.Cells[i]) << i;
    for (s32 i = 0; i < loaded.GetNbEntries(); ++i) {
        const SeadEntry_Z &l = loaded.Entries[i], &b = built.Entries[i];
        EXPECT_EQ(l.Next, b.Next) << i;
        EXPECT_EQ(l.Previous, b.Previous) << i;
        EXPECT_EQ(l.NextOfNode, b.NextOfNode) << i;
        EXPECT_EQ(l.Cell, b.Cell) << i;
        // Before EndLoad a loaded entry only knows the id of its node, while the built grid holds
        // the pointer. Free entries have 0 on both sides.
        EXPECT_EQ(l.NodeId, b.Node ? b.Node->GetName().GetID() : 0u) << i;
    }
}

TEST_F(SeadHandle_ZTest, EndLoadTurnsNodeIdsIntoNodes) {
    Node_ZHdl n = gData.ClassMgr->NewResource(Name_Z("Node_Z"), Name_Z("GRID_NODE"));
    BaseObject_ZHdl other = gData.ClassMgr->NewResource(Name_Z("ColBall"), Name_Z("NOT_A_NODE"));
    ASSERT_TRUE(other.IsValid());
    SeadGridWriter file = SeadGridWriter::Empty(0, 0, 10, 10, 2, 2);
    // The cells are 5 x 5 and each sphere fits into one, so the three nodes take entries 0, 1 and
    // 2 in this order.
    file.File(Name_Z("GRID_NODE").GetID(), 2, 2, 1);
    file.File(Name_Z("NOT_A_NODE").GetID(), 7, 7, 1);
    file.File(Name_Z("UNKNOWN").GetID(), 7, 2, 1);
    ByteWriter bytes;
    file.Write(bytes);
    SeadHandle_Z g;
    ReadCursor_Z c(bytes.Data(), bytes.Size());
    ASSERT_TRUE(g.Load(c));
    // Only an id that belongs to a loaded node becomes a pointer. An object of another class and
    // an unknown name both end as null, so users of the entries have to accept null.
    g.EndLoad();
    EXPECT_EQ(g.Entries[0].Node, static_cast<Node_Z*>(n));
    EXPECT_EQ(g.Entries[1].Node, nullptr);
    EXPECT_EQ(g.Entries[2].Node, nullptr);
    EXPECT_EQ(g.Entries[3].Node, nullptr);  // a free entry
}

TEST_F(SeadHandle_ZTest, AGridThatDoesNotHoldTogetherIsRefusedAndLeftEmpty) {
    auto base = [] {
        SeadGridWriter g = SeadGridWriter::Empty(0, 0, 10, 10, 2, 2);
        // The sphere spans 2 to 8 and takes entries 0 to 3. The second node takes entry 4 and
        // becomes the head of cell 0, in front of entry 0. That leaves 5 to 15 free, and the
        // changes below rely on these numbers.
        g.File(1, 5, 5, 3);  // all four cells
        g.File(2, 2, 2, 1);
        return g;
    };
    // Each case spoils one rule of the good grid. For instance, entry 4 is the head of cell 0, so
    // setting its Next to Cells[0] makes it point to itself, and the Next of 16 is the first index
    // past the pool.
    struct Case {
        const char* what;
        void (*change)(SeadGridWriter&);
        bool cutCount;
    } cases[] = {
        {"good", [](SeadGridWriter&) {}, false},
        {"cell count not columns x rows", [](SeadGridWriter& g) { g.Cells.push_back(-1); }, false},
        {"negative columns", [](SeadGridWriter& g) { g.Columns = -2; }, false},
        {"columns without rows", [](SeadGridWriter& g) { g.Rows = 0, g.Cells.clear(); }, false},
        {"cell head past the entries", [](SeadGridWriter& g) { g.Cells[0] = 99; }, false},
        {"cell head below -1", [](SeadGridWriter& g) { g.Cells[1] = -2; }, false},
        {"next link past the entries", [](SeadGridWriter& g) { g.Entries[0].Next = 16; }, false},
        {"previous link wrong", [](SeadGridWriter& g) { g.Entries[4].Previous = 1; }, false},
        {"node link past the entries", [](SeadGridWriter& g) { g.Entries[2].NextOfNode = 1000; }, false},
        {"entry cell past the cells", [](SeadGridWriter& g) { g.Entries[3].Cell = 4; }, false},
        {"entry in a cell it is not listed in", [](SeadGridWriter& g) { g.Entries[5].Cell = 2; }, false},
        {"cell list loops", [](SeadGridWriter& g) { g.Entries[4].Next = g.Cells[0]; }, false},
        {"free head not free", [](SeadGridWriter& g) { g.FreeHead = 0; }, false},
        {"free count too high", [](SeadGridWriter& g) { g.FreeCount += 1; }, false},
        {"free count negative", [](SeadGridWriter& g) { g.FreeCount = -1; }, false},
        {"free entry with a node", [](SeadGridWriter& g) { g.Entries[10].NodeId = 7; }, false},
        {"entry count past the block", [](SeadGridWriter&) {}, true},
    };
    for (const Case& k : cases) {
        SeadGridWriter g = base();
        k.change(g);
        ByteWriter bytes;
        g.Write(bytes);
        std::vector<uint8_t> v = bytes.Vector();
        if (k.cutCount) {
            // The entry count follows a header of 40 bytes, the cell count and 4 bytes per cell.
            // It is stored with the high byte first, so 0x10 in its first byte turns 16 into
            // 0x10000010, far more entries than the block can hold.
            const size_t at = 40 + 4 + 4 * g.Cells.size();
            v[at] = 0x10;  // 0x10000010 entries
        }
        SeadHandle_Z grid;
        ReadCursor_Z c(v.data(), v.size());
        const char* why = nullptr;
        const bool good = std::string(k.what) == "good";
        EXPECT_EQ(grid.Load(c, &why), good) << k.what;
        // A refusal also marks the cursor as failed, so a caller that goes on reading can notice
        // it.
        EXPECT_EQ(c.Failed(), !good) << k.what;
        if (!good) {
            EXPECT_NE(why, nullptr) << k.what;
            // A refused grid is left as if it had not been set up, with no half-read cells or
            // entries that a query could follow.
            EXPECT_EQ(grid.Columns, 0) << k.what;
            EXPECT_EQ(grid.GetNbEntries(), 0) << k.what;
            Rect_Z r;
            EXPECT_FALSE(grid.GetGridRect(Vec2f(0, 0), Vec2f(10, 10), r)) << k.what;
        }
    }
    // Cut at every byte: refused, never read past the block.
    SeadGridWriter g = base();
    ByteWriter bytes;
    g.Write(bytes);
    // Runs over each length from 0 to one byte short of the whole. The cut copy has its exact
    // size, so the cursor's end is the end of the data.
    for (size_t n = 0; n < bytes.Size(); ++n) {
        std::vector<uint8_t> cut(bytes.Data(), bytes.Data() + n);
        SeadHandle_Z grid;
        ReadCursor_Z c(cut.data(), cut.size());
        EXPECT_FALSE(grid.Load(c)) << n;
        EXPECT_EQ(grid.GetNbEntries(), 0) << n;
    }
}
