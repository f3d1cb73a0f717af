// World_Z: the stored form (load, resolve, register), refused files, lookups and the culling
// exceptions; WorldManager_Z: slots, ids, the searches and the marking of the registered worlds.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/WorldWriter.h"

namespace {
using World_ZTest = WorldTest;
using WorldManager_ZTest = WorldTest;

// Stands in for the script manager and keeps the handle value of each world announced to it, so a
// test can check both how often a world is announced and which one.
struct ScriptSpy : ABC_ScriptManager {
    std::vector<u32> Added;
    void WorldAdded(const World_ZHdl& w) override { Added.push_back(w.GetValue()); }
};

// A level: ROOT with FLARE (a flare), GLASS (flag 0x800) and ROCK under it, NAMED outside the tree,
// two camera zones, extra object SKY, one sub-level; both grids file the three balls.
struct Level {
    Node_Z *Root, *Flare, *Glass, *Rock, *Named;
    WorldWriter W;
};

// Creates the node through the class registry under a name. The level file stores only name ids,
// so a node must exist under the matching name for the loaded world to find it.
Node_Z* NodeRsc(const char* name) { return Node_ZHdl(gData.ClassMgr->NewResource(Name_Z("Node_Z"), Name_Z(name))); }

Level MakeLevel() {
    Level l;
    l.Root = NodeRsc("ROOT");
    l.Named = NodeRsc("NAMED");
    // Each ball has a sphere of radius 2 centred on its own origin, so its world sphere sits
    // exactly at the translation. FLARE at 15 spans 13 to 17 on x and z, which falls within one
    // grid cell.
    auto ball = [&](const char* name, const Vec3f& p, u16 type) {
        Node_Z* n = NodeRsc(name);
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("ColBall")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 2.0f));
        o->SetType(type);
        n->SetObject(o);
        n->SetTranslation(p);
        l.Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        return n;
    };
    l.Flare = ball("FLARE", Vec3f(15, 0, 15), OBJ_FLARE);
    l.Glass = ball("GLASS", Vec3f(35, 0, 35), OBJ_OBJECT);
    l.Glass->EnableFlag(NODE_NO_OCCLUSION);
    l.Rock = ball("ROCK", Vec3f(55, 0, 55), OBJ_OBJECT);
    l.Root->Update();  // world bounding spheres; no world yet, so nothing is filed
    // The camera zones and SKY are created only so that the ids written below have something to
    // resolve to; the level keeps no pointer to them.
    gData.ClassMgr->NewResource(Name_Z("CameraZone_Z"), Name_Z("CZ1"));
    gData.ClassMgr->NewResource(Name_Z("CameraZone_Z"), Name_Z("CZ2"));
    gData.ClassMgr->NewResource(Name_Z("ColBall"), Name_Z("SKY"));

    WorldWriter& w = l.W;
    w.NamedNodes = {Name_Z("NAMED").GetID()};
    w.Root = Name_Z("ROOT").GetID();
    // Both grids cover 0 to 100 on each axis with 100 cells, 10 units wide. The offsets computed
    // in the refused-file test depend on this cell count.
    w.DisplayGrid = SeadGridWriter::Empty(0, 0, 100, 100, 10, 10);
    w.CollisionGrid = SeadGridWriter::Empty(0, 0, 100, 100, 10, 10);
    for (Node_Z* n : {l.Flare, l.Glass, l.Rock}) {
        const Sphere_Z& s = n->GetWorldBSphere();
        // The file's filing, and the node's own fields that go with it.
        n->GetDisplayGridEntry() = w.DisplayGrid.File(n->GetName().GetID(), s.Center.x, s.Center.z, s.Radius);
        n->GetCollisionGridEntry() = w.CollisionGrid.File(n->GetName().GetID(), s.Center.x, s.Center.z, s.Radius);
        s32 x0, z0, x1, z1;
        // The two grids have the same geometry, so the rectangle from the collision grid serves
        // for both of the node's rectangles.
        w.CollisionGrid.Rect(s.Center.x, s.Center.z, s.Radius, x0, z0, x1, z1);
        Rect_Z r;
        r.X0 = s16(x0), r.Z0 = s16(z0), r.X1 = s16(x1), r.Z1 = s16(z1);
        n->GetDisplayGridRect() = n->GetCollisionGridRect() = r;
    }
    w.CameraZones = {Name_Z("CZ1").GetID(), Name_Z("CZ2").GetID()};
    w.Extra1 = Name_Z("SKY").GetID();
    WorldWriter::SubLevel s;
    // The three values differ, so fields read in the wrong order would show up in the load test.
    s.Kind = 1, s.Word2 = 9, s.Id = 42;
    s.Region.X0 = 0, s.Region.Z0 = 0, s.Region.X1 = 10, s.Region.Z1 = 10;
    s.Region.Outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Two boxes are written, yet the load test expects none in the loaded range: the loader must
    // read past them to reach the block and the lists that follow.
    s.Region.Boxes = 2;
    s.Block = {1, 2, 3};
    s.Neighbours = {3};
    s.NeededWith = {1, 2};
    s.ExcludedBy = {4};
    w.SubLevels.push_back(s);
    return l;
}

// Runs the first two load steps and leaves LoadDone to the caller, so a test can look at the world
// before it is registered. The cursor's state is taken right after Load; EndLoad runs even when
// Load failed, as the refused-file test needs.
World_Z* LoadWorld(const std::vector<uint8_t>& bytes, bool& ok, size_t& left) {
    World_Z* w = World_ZHdl(gData.ClassMgr->NewResource(Name_Z("World_Z"), Name_Z("LEVEL")));
    ReadCursor_Z c(bytes.data(), bytes.size());
    w->Load(c);
    ok = !c.Failed();
    left = c.Remaining();
    w->EndLoad();
    return w;
}
}  // namespace

TEST_F(World_ZTest, LoadEndLoadAndLoadDone) {
    ScriptSpy spy;
    gData.ScriptMgr = &spy;
    Level l = MakeLevel();
    bool ok;
    size_t left;
    // Nothing may be left over: a field read too short or too long anywhere in the file would
    // shift the end.
    World_Z* w = LoadWorld(l.W.Bytes(), ok, left);
    ASSERT_TRUE(ok);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(static_cast<Node_Z*>(w->Root), l.Root);
    ASSERT_EQ(w->CameraZones.GetSize(), 2);
    EXPECT_TRUE(w->CameraZones[1].IsValid());
    EXPECT_TRUE(w->CollisionGrid.Contains(l.Rock));
    // The flare is still filed as the file says at this point; LoadDone is what takes it out of
    // the grids, as checked further down.
    EXPECT_TRUE(w->CollisionGrid.Contains(l.Flare));
    ASSERT_EQ(w->SubWorlds.GetSize(), 1);
    const SubWorldData_Z& s = w->SubWorlds[0];
    EXPECT_EQ(s.Kind, 1);
    EXPECT_EQ(s.Word2, 9);
    EXPECT_EQ(s.Id, 42);
    EXPECT_EQ(s.BlockSize, 3u);
    EXPECT_EQ(s.Block[2], 3);
    EXPECT_EQ(s.Range.Outline.GetSize(), 4);
    EXPECT_EQ(s.Range.Boxes.GetSize(), 0);
    EXPECT_EQ(s.NeededWith.GetSize(), 2);
    EXPECT_EQ(s.ExcludedBy[0], 4);
    EXPECT_EQ(s.Neighbours[0], 3);
    // The outline is the square from 0 to 10, so (5, 5) lies inside and (11, 5) is outside by one
    // unit on x.
    EXPECT_TRUE(s.Range.Inside(Vec2f(5, 5)));
    EXPECT_FALSE(s.Range.Inside(Vec2f(11, 5)));
    ASSERT_NE(w->GetExtraNode1(), nullptr);

    // Registers the world. It is the first one, so it takes slot 0, and that slot number is the
    // world id its nodes then report.
    w->LoadDone();
    EXPECT_EQ(gData.WorldMgr->GetWorldPtr(0), w);
    // Comparing the whole list checks for exactly one announcement, carrying this world's handle.
    EXPECT_EQ(spy.Added, std::vector<u32>{w->GetHandle().GetValue()});
    EXPECT_EQ(l.Rock->GetWorldId(), 0);
    // Set for the initial lighting, which spread it and cleared the flag.
    EXPECT_FALSE(l.Root->GetFlag() & NODE_LIGHTING_CHANGED);
    // The flare: unclipped, in neither grid; the glass: unoccluded, in the collision grid only.
    ASSERT_EQ(w->UnclippedNodes.GetSize(), 1);
    EXPECT_EQ(static_cast<Node_Z*>(w->UnclippedNodes[0]), l.Flare);
    EXPECT_FALSE(w->DisplayGrid.Contains(l.Flare) || w->CollisionGrid.Contains(l.Flare));
    EXPECT_EQ(l.Flare->GetFlag() & (NODE_NO_COLLISION_GRID | NODE_NO_DISPLAY_GRID), NODE_NO_COLLISION_GRID | NODE_NO_DISPLAY_GRID);
    ASSERT_EQ(w->UnoccludedNodes.GetSize(), 1);
    EXPECT_EQ(static_cast<Node_Z*>(w->UnoccludedNodes[0]), l.Glass);
    EXPECT_TRUE(w->CollisionGrid.Contains(l.Glass));
    EXPECT_FALSE(w->DisplayGrid.Contains(l.Glass));
    EXPECT_TRUE(w->DisplayGrid.Contains(l.Rock) && w->CollisionGrid.Contains(l.Rock));
    // Names: under the root, then the named list.
    EXPECT_EQ(static_cast<Node_Z*>(w->GetNodeByName(Name_Z("ROCK"))), l.Rock);
    EXPECT_EQ(static_cast<Node_Z*>(w->GetNodeByName(Name_Z("NAMED"))), l.Named);
    EXPECT_FALSE(w->GetNodeByName(Name_Z("NOBODY")).IsValid());
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> flares;
    EXPECT_EQ(w->GetNodesByObjectType(flares, OBJ_FLARE), 1);
    DynArray_Z<Object_ZHdl, 32, 1, 1, 4> objects;
    // The two are the objects of GLASS and ROCK; the flare has its own type.
    EXPECT_EQ(w->GetObjectByType(objects, OBJ_OBJECT), 2);
    // Marking keeps what the world holds.
    EXPECT_TRUE(w->MarkHandles());
    EXPECT_FALSE(w->MarkHandles());
    gData.ScriptMgr = nullptr;
}

TEST_F(World_ZTest, CullingExceptionsListANodeOnce) {
    World_Z* w = NewWorld("W");
    Node_Z* n = Ball(w, Vec3f(15, 0, 15), 2.0f);
    const Node_ZHdl h(n->GetHandle());
    w->NoFrustrumClipping(h, true);
    w->NoFrustrumClipping(h, true);  // again: flags and grids applied again, not listed twice
    EXPECT_EQ(w->UnclippedNodes.GetSize(), 1);
    EXPECT_FALSE(w->CollisionGrid.Contains(n));
    w->NoFrustrumClipping(h, false);
    EXPECT_EQ(w->UnclippedNodes.GetSize(), 0);
    EXPECT_TRUE(n->GetFlag() & NODE_NO_DISPLAY_GRID);  // flags stay
    // Switching the exception off took the node from the list but left its flags set. They are
    // cleared by hand so that the occluder case starts with a node allowed in both grids.
    n->DisableFlag(NODE_NO_COLLISION_GRID | NODE_NO_DISPLAY_GRID);
    w->NoOccluderClipping(h, true);
    w->NoOccluderClipping(h, true);
    EXPECT_EQ(w->UnoccludedNodes.GetSize(), 1);
    EXPECT_TRUE(w->CollisionGrid.Contains(n));
    EXPECT_FALSE(w->DisplayGrid.Contains(n));
    w->NoFrustrumClipping(h, true);
    // The node is in both lists by now, and UnRef must drop it from each; sizes cannot be
    // negative, so a sum of 0 proves both are empty.
    w->UnRef(h);
    EXPECT_EQ(w->UnclippedNodes.GetSize() + w->UnoccludedNodes.GetSize(), 0);
}

TEST_F(World_ZTest, ActivationSwitchesTheGrids) {
    World_Z* w = NewWorld("W");
    w->ActionOnActivate();
    // The sum checks both grids at once: 2 when both are active, 0 when neither is.
    EXPECT_EQ(w->DisplayGrid.Active + w->CollisionGrid.Active, 2);
    w->ActionOnDeactivate();
    EXPECT_EQ(w->DisplayGrid.Active + w->CollisionGrid.Active, 0);
    CameraZoneData_Z data;
    EXPECT_FALSE(w->GetCameraZone(Vec3f(0, 0, 0), data, 3));
    Sphere_Z s(Vec3f(1, 2, 3), 4);
    EXPECT_FALSE(w->GetCameraZoneSphere(s).IsValid());
    // A search that finds no zone must leave the caller's sphere as it was.
    EXPECT_FLOAT_EQ(s.Radius, 4.0f);
}

TEST_F(World_ZTest, FixedSetsKeepEightAndStoredBlocksTwoHundredFiftySix) {
    Level l = MakeLevel();
    // Repeated ids are not merged: CZ1 and eight times CZ2 count as nine, and eight of those are
    // kept.
    for (int i = 0; i < 7; ++i) l.W.CameraZones.push_back(Name_Z("CZ2").GetID());  // 9 in all
    l.W.SubLevels[0].Block.assign(300, 0xAB);
    // Index 255 is the last byte kept of the 300. Its value differs from the fill, so the check
    // below shows that the copy reaches the very end; the other 44 bytes are skipped.
    l.W.SubLevels[0].Block[255] = 7;
    ReportCapture report;
    bool ok;
    size_t left;
    World_Z* w = LoadWorld(l.W.Bytes(), ok, left);
    // Too many entries are reported and cut down, but the file is still accepted, unlike the
    // broken files of the refused-file test.
    EXPECT_TRUE(ok);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(w->CameraZones.GetSize(), 8);
    EXPECT_EQ(w->SubWorlds[0].BlockSize, 256u);
    EXPECT_EQ(w->SubWorlds[0].Block[255], 7);
    EXPECT_EQ(w->SubWorlds[0].NeededWith.GetSize(), 2);  // read on after the skipped bytes
    EXPECT_NE(report.Text().find("9 camera zones, the first 8 kept"), std::string::npos) << report.Text();
    EXPECT_NE(report.Text().find("stored block of 300 bytes"), std::string::npos) << report.Text();
}

TEST_F(World_ZTest, SubLevelRecordsOfTheSmallestSizeLoad) {
    // Six records with no outline, boxes, block or lists: 72 bytes each, then the four last ids.
    WorldWriter ww;
    for (int32_t i = 0; i < 6; ++i) {
        WorldWriter::SubLevel s;
        // The ids count up, so a record read at the wrong size would put a wrong id in the last
        // one.
        s.Id = i;
        ww.SubLevels.push_back(s);
    }
    bool ok;
    size_t left;
    World_Z* w = LoadWorld(ww.Bytes(), ok, left);
    // The records and ids take 6 * 72 + 16 = 448 bytes. A count check that assumed 75 bytes per
    // record would ask for 450 and refuse this valid file.
    ASSERT_TRUE(ok);
    EXPECT_EQ(left, 0u);
    ASSERT_EQ(w->SubWorlds.GetSize(), 6);
    EXPECT_EQ(w->SubWorlds[5].Id, 5);
    EXPECT_FALSE(w->SubWorlds[5].Range.Inside(Vec2f(0, 0)));  // no outline: outside everywhere
}

TEST_F(World_ZTest, ARefusedFileLeavesTheWorldEmpty) {
    Level l = MakeLevel();
    const std::vector<uint8_t> good = l.W.Bytes();
    // Loads one damaged file and checks that it fails with a single assertion, leaves nothing
    // half-filled, and that the world can still go through LoadDone, a collision query and
    // removal.
    auto check = [&](const std::vector<uint8_t>& bytes, const std::string& what) {
        AssertCapture capture;
        bool ok;
        size_t left;
        World_Z* w = LoadWorld(bytes, ok, left);
        EXPECT_FALSE(ok) << what;
        EXPECT_TRUE(w->IsLoadFailed()) << what;
        ASSERT_EQ(capture.records.size(), 1u) << what;
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // message begins with the world's name.
        EXPECT_EQ(capture.records[0].message.rfind(std::string("World ") + w->GetDebugName() + ": ", 0), 0u) << capture.records[0].message;
        EXPECT_FALSE(w->Root.IsValid()) << what;
        EXPECT_EQ(w->CollisionGrid.GetNbEntries() + w->DisplayGrid.GetNbEntries(), 0) << what;
        EXPECT_EQ(w->CameraZones.GetSize() + w->SubWorlds.GetSize() + w->NamedNodes.GetSize(), 0) << what;
        EXPECT_EQ(w->GetExtraNode1(), nullptr) << what;
        w->LoadDone();
        ColLineResult_Z res;
        // The segment runs along the diagonal on which the three balls stand, so a grid that had
        // kept its entries could report a hit.
        EXPECT_FALSE(w->GetCollisionLines(Segment_Z(Vec3f(0, 0, 0), Vec3f(100, 0, 100)), res, 0, 0)) << what;
        // The world leaves the manager's list before its handle is deleted, so the list never
        // refers to a deleted world and the next check can create LEVEL afresh.
        gData.WorldMgr->RemoveWorld(World_ZHdl(w->GetHandle()), false);
        gData.ClassMgr->DeleteHandle(w->GetHandle());
    };
    // Cuts at every byte for the first 300, starting with an empty file, then at every seventh to
    // save time. As 7 is odd, the later cuts still fall at all four positions within a 4-byte
    // word.
    for (size_t n = 0; n < good.size(); n += (n < 300 ? 1 : 7)) check(std::vector<uint8_t>(good.begin(), good.begin() + n), "cut at " + std::to_string(n));
    // Counts past the block, at each count of the file.
    struct Patch {
        const char* what;
        size_t offset;
    };
    // One grid takes 40 + 4 + 400 + 4 + 320 = 768 bytes. The named-node count with its one id (8)
    // and the root id (4) come before the two grids, so the data after them starts at 12 + 1536 =
    // 1548.
    const size_t gridBytes = 40 + 4 + 400 + 4 + 16 * 20;  // 100 cells, 16 entries
    const size_t afterGrids = 8 + 4 + 2 * gridBytes;
    for (const Patch& p : {Patch{"named nodes", 0}, Patch{"animations", afterGrids}, Patch{"camera zones", afterGrids + 4},
                           Patch{"sub-levels", afterGrids + 4 + 12 + 12}}) {
        std::vector<uint8_t> bad = good;
        // Values are stored high byte first, so this turns a count of 1 into 0x7F000001: over two
        // billion but still positive, which makes it a test of the size limit and not of the sign.
        bad[p.offset] = 0x7F;
        check(bad, p.what);
    }
    // A bad link inside the collision grid.
    std::vector<uint8_t> bad = good;
    // The collision grid is the second one, so its entries start at 12 + 768 + 448 = 1228. Byte 3
    // of an entry is the low byte of its link, and 64 points past the 16 entries stored.
    const size_t entries = 8 + 4 + gridBytes + 40 + 4 + 400 + 4;
    bad[entries + 3] = 0x40;  // entry 0's next: 64
    check(bad, "bad link");
}

TEST_F(WorldManager_ZTest, SlotsIdsAndNames) {
    World_Z* a = NewWorld("A");
    World_Z* b = NewWorld("B");
    World_Z* c = NewWorld("C");
    EXPECT_EQ(a->Root->GetWorldId(), 0);
    EXPECT_EQ(b->Root->GetWorldId(), 1);
    EXPECT_EQ(c->Root->GetWorldId(), 2);
    WorldManager_Z& m = *gData.WorldMgr;
    // Removal leaves a hole at slot 1 and does not move C down, because nodes carry their world's
    // slot number as an id.
    m.RemoveWorld(World_ZHdl(b->GetHandle()), false);
    EXPECT_EQ(m.GetWorldByName(Name_Z("B")), -1);
    EXPECT_FALSE(m.GetWorld(1).IsValid());
    EXPECT_EQ(m.GetNbWorlds(), 2);
    m.RemoveWorld(World_ZHdl(b->GetHandle()), false);  // not registered: nothing changes
    EXPECT_EQ(m.GetNbWorlds(), 2);
    // D fills the hole left by B, so the slot count stays at 3 instead of growing to 4.
    World_Z* d = NewWorld("D");
    EXPECT_EQ(d->Root->GetWorldId(), 1);
    EXPECT_EQ(m.GetNbWorlds(), 3);
    EXPECT_EQ(m.GetNbSlots(), 3);
    EXPECT_EQ(m.GetWorldByName(Name_Z("D")), 1);
    EXPECT_EQ(m.GetWorldByName(Name_Z("C")), 2);
    EXPECT_EQ(m.GetWorldPtr(2), c);
    // One below the first slot, one past the last and far outside: each gives an invalid handle.
    for (s32 id : {-1, 3, 1000}) EXPECT_FALSE(m.GetWorld(id).IsValid()) << id;
}

// A collection keeps every registered world and the tree under its root (marking stage 2, the world
// manager's), and takes a world that was removed from the list, with its tree.
TEST_F(WorldManager_ZTest, ACollectionKeepsTheRegisteredWorldsAndTheirTrees) {
    // Only stage 2 is filled in, so whatever survives the collection was kept by the world manager
    // alone. The hooks are static because they are installed by address.
    static const CollectionHooks_Z kWorldsOnly = [] {
        CollectionHooks_Z h;
        h.Mark[2] = [] { gData.WorldMgr->MarkHandles(); };
        return h;
    }();
    // The hooks are shared by the whole process, so the previous ones are put back at the end for
    // the tests that follow.
    const CollectionHooks_Z* before = HandleManager_Z::GetCollectionHooks();
    HandleManager_Z::SetCollectionHooks(&kWorldsOnly);
    World_Z* a = NewWorld("A");
    World_Z* b = NewWorld("B");
    World_Z* c = NewWorld("C");
    // A clone-like son added last (the head of the root's sons) and one below another son.
    Node_Z* first = FileInWorld(a, NewNode("FIRST"), Vec3f(10, 0, 10));
    Node_Z* hero = FileInWorld(a, NewNode("PLAYER00"), Vec3f(20, 0, 20));
    Node_Z* below = NewNode("BELOW");
    // BELOW hangs two levels under the root, so it survives only if marking goes down into the
    // sons of sons.
    first->AddSon(Node_ZHdl(below->GetHandle()), false, true);
    Node_Z* gone = FileInWorld(b, NewNode("GONE"), Vec3f(30, 0, 30));
    const BaseObject_ZHdl kept[] = {a->GetHandle(), a->Root->GetHandle(), first->GetHandle(), hero->GetHandle(),
                                    below->GetHandle(), c->GetHandle(), c->Root->GetHandle()};
    // Handles are noted before the collection because the raw pointers to these objects are no
    // good afterwards; looking a handle up gives null once its object is gone.
    const BaseObject_ZHdl taken[] = {b->GetHandle(), b->Root->GetHandle(), gone->GetHandle()};
    gData.WorldMgr->RemoveWorld(World_ZHdl(b->GetHandle()), false);
    // The three taken are world B, its root and GONE. Removing B from the list deleted nothing by
    // itself; it only left B's tree unmarked.
    EXPECT_EQ(gData.ClassMgr->CheckHandles(), 3);
    for (const BaseObject_ZHdl& h : kept) EXPECT_NE(gData.ClassMgr->GetPtr(h), nullptr) << h.GetIndex();
    for (const BaseObject_ZHdl& h : taken) EXPECT_EQ(gData.ClassMgr->GetPtr(h), nullptr) << h.GetIndex();
    EXPECT_EQ(hero->GetParent(), a->Root);
    // Nothing left unreferenced: a second collection takes nothing.
    EXPECT_EQ(gData.ClassMgr->CheckHandles(), 0);
    HandleManager_Z::SetCollectionHooks(before);
}
