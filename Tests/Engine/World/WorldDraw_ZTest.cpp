// World_Z drawing: which nodes of the display grid a camera draws (once each, culled by the
// frustum, masked per viewport), the drawn marker, the two exception lists, the "No Occlusion"
// warning, "Lock View", and the drawn set against a brute-force loop on random worlds.
#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Includes/BitArray_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Engine/Scene/OmniFrust_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/SubWorld_Z.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/OccluderRecord.h"

namespace {

constexpr u32 NODE_DRAWN = 0x02000000;

// An object that draws itself (flag 0x20), has no box (flag 0x10 clear) and logs the nodes it was
// drawn for.
struct LoggedObject : Object_Z {
    static BaseObject_Z* New() { return new LoggedObject; }
    LoggedObject() { ObjFlags = (ObjFlags | 0x20) & ~0x10u; }
    void Draw(DrawInfo_Z& di, ObjectDatas_Z*) override { Log->push_back(di.CurNode); }
    void AddFlags(u32 flags) { ObjFlags |= flags; }
    std::vector<Node_Z*>* Log = nullptr;
};

// A drawing object with a box (flag 0x10) of half side 1 about `Centre` (object space); logs the
// nodes it was drawn for and the clip flags it was drawn with.
struct BoxedObject : LoggedObject {
    static BaseObject_Z* New() { return new BoxedObject; }
    void Place(const Vec3f& centre) {
        ObjFlags |= 0x10;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) BBox.Axes.m[r][c] = r == c ? 1.0f : 0.0f;
        BBox.SetCenter(centre);
        BBox.Extents = Vec3f(1, 1, 1);
        BBox.Radius = 1.7320508f;
    }
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* d) override {
        LoggedObject::Draw(di, d);
        Flags = di.ClipSphere.Flags;
    }
    u32 Flags = 0xFF;
};

// A drawing object that also keeps, for its last draw, the nodes of the omni lights the draw
// context listed for it.
struct LitObject : LoggedObject {
    static BaseObject_Z* New() { return new LitObject; }
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* d) override {
        LoggedObject::Draw(di, d);
        Lights.clear();
        for (s32 i = 0; i < di.OmniFrusts.GetSize(); ++i) Lights.push_back(di.OmniFrusts[i]->Node);
    }
    std::vector<Node_Z*> Lights;
};

// Per-instance data that draws itself (flag 0x100) and logs the nodes it was drawn for.
struct LoggedData : ObjectDatas_Z {
    static BaseObject_Z* New() { return new LoggedData; }
    LoggedData() { Flags |= 0x100; }
    void Draw(DrawInfo_Z& di) override { Log->push_back(di.CurNode); }
    std::vector<Node_Z*>* Log = nullptr;
};

struct TextRenderer : Renderer_Z {
    void DrawString(const Vec2f&, const char* text, const Color&, f32, f32) override { Texts.push_back(text); }
    void DrawLine(const Vec2f& a, const Vec2f& b, const Color&, f32) override { Lines.push_back({a, b}); }
    std::vector<std::string> Texts;
    std::vector<std::pair<Vec2f, Vec2f>> Lines;
};

class WorldDraw_ZTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gData.ClassMgr->RegisterClass("LoggedObject", "Object_Z", LoggedObject::New);
        gData.ClassMgr->RegisterClass("BoxedObject", "Object_Z", BoxedObject::New);
        gData.ClassMgr->RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        gData.ClassMgr->RegisterClass("LitObject", "Object_Z", LitObject::New);
        gData.ClassMgr->RegisterClass("LoggedData", "ResourceObject_Z", LoggedData::New);
        gData.ClassMgr->RegisterClass("Omni_Z", "Object_Z", Omni_Z::NewObject);
        gData.ClassMgr->RegisterClass("ZoneOccluder_Z", "ResourceObject_Z", Occluder_Z::NewObject);
    }
    void TearDown() override {
        gGlobals.DebugFlags = 0;
        gGlobals.PlatformFlags = 0;
        SubWorld_Z::SubWorldDisplayID = 0;
        SubWorld_Z::SubWorldDisplaySelection = false;
        WorldTest::TearDown();
    }
    // A drawing node of radius r at p under the world's root.
    Node_Z* Thing(World_Z* w, const Vec3f& p, f32 r) {
        LoggedObject* o = static_cast<LoggedObject*>(gData.ClassMgr->NewObject(Name_Z("LoggedObject")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        o->Log = &log;
        return Hold(w, o, p, "THING");
    }
    // A node of the world's root holding obj at p.
    Node_Z* Hold(World_Z* w, Object_Z* obj, const Vec3f& p, const char* name) {
        Node_Z* n = NewNode(name);
        n->SetObject(obj);
        n->SetTranslation(p);
        n->Changed();
        w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        n->SetWorldId(w->Root->GetWorldId(), false);
        w->Root->Update();
        return n;
    }
    // One rectangle walk of the display grid through the camera's current frustum rectangle: the
    // indices in `row` of the nodes drawn (sorted) and the walk's answer; both lists flushed after.
    s32 WalkCameraRectangle(World_Z* w, const std::vector<Node_Z*>& row, std::vector<int>& got) {
        DrawInfo_Z di;
        di.Cam = cam;
        di.ViewMatrix = cam->GetMatrixInv();
        SeadZoneData_Z drawBuffer[16], hiddenBuffer[16];
        SeadZone_Z drawList(drawBuffer, 16, 0x4000000, 0x40000);
        SeadZone_Z hiddenList(hiddenBuffer, 16, 0x4000000, 0x40000);
        OccludedSeadHandle_Z::OmniArray_Z omnis;
        BitArray_Z visited;
        DynArray_Z<f32, 32, 0, 0, 4> crossings;
        const s32 n = w->DisplayGrid.SetFrustrum(omnis, drawList, hiddenList, di, 0, 0x40000, visited, crossings);
        got.clear();
        for (s32 i = 0; i < drawList.GetCount(); ++i)
            got.push_back(int(std::find(row.begin(), row.end(), drawList[i].Node) - row.begin()));
        std::sort(got.begin(), got.end());
        hiddenList.Flush();
        drawList.Flush();
        return n;
    }
    // A drawing node of radius r at p that keeps the omni lights of its draw.
    std::pair<Node_Z*, LitObject*> Lit(World_Z* w, const Vec3f& p, f32 r) {
        LitObject* o = static_cast<LitObject*>(gData.ClassMgr->NewObject(Name_Z("LitObject")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        o->Log = &log;
        return {Hold(w, o, p, "LIT"), o};
    }
    // An omni light reaching `end` about p (gathered for drawing: flag 0x100000 as constructed).
    Node_Z* Light(World_Z* w, const Vec3f& p, f32 end) {
        Omni_Z* o = static_cast<Omni_Z*>(gData.ClassMgr->NewObject(Name_Z("Omni_Z")).GetPtr());
        o->SetEnd(end);
        return Hold(w, o, p, "OMNI");
    }
    // Viewport 0 through a camera at pos looking at target (far 100), its frustum up to date.
    void Look(const Vec3f& pos, const Vec3f& target, f32 farClip = 100.0f) {
        if (!camNode) {
            camNode = NewNode("CAM");
            cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z")).GetPtr());
            camNode->SetObject(cam);
            vp.SetRenderer(&rdr);
            vp.SetPosAndSize(0, 0, 640, 480);
            vp.SetCamera(Node_ZHdl(camNode->GetHandle()));
        }
        cam->SetTarget(target);
        cam->SetNearClip(0.5f);
        cam->SetFarClip(farClip);
        camNode->SetTranslation(pos);
        camNode->Changed();
        camNode->Update();
        vp.UpdateFrustrum();
    }
    // Draws the world in viewport 0 (1 viewport); answers the nodes drawn in order.
    std::vector<Node_Z*> DrawWorld(World_Z* w, s32 nbVp = 1, s32 vpIndex = 0) {
        log.clear();
        DrawInfo_Z di;
        di.Vp = &vp;
        di.VpIndex = vpIndex;
        di.NbVp = nbVp;
        di.Cam = cam;
        di.CamNode = camNode;
        di.Pass = 4;
        di.X = 0, di.Y = 0, di.W = 640, di.H = 480;
        w->Draw(di);
        return log;
    }
    std::vector<Node_Z*> log;
    Node_Z* camNode = nullptr;
    Camera_Z* cam = nullptr;
    Viewport_Z vp;
    TextRenderer rdr;
};

TEST_F(WorldDraw_ZTest, VisibleNodesAreDrawnOnceAndMarked) {
    World_Z* w = NewWorld("W");
    Node_Z* big = Thing(w, Vec3f(50, 0, 60), 25.0f);  // spans many cells
    Node_Z* ahead = Thing(w, Vec3f(50, 0, 30), 1.0f);
    Node_Z* behind = Thing(w, Vec3f(50, 0, 5), 1.0f);
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    const std::vector<Node_Z*> drawn = DrawWorld(w);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), big), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), ahead), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), behind), 0);
    EXPECT_TRUE(big->GetFlag() & NODE_DRAWN);
    EXPECT_FALSE(behind->GetFlag() & NODE_DRAWN);
    for (Node_Z* n : {big, ahead, behind}) EXPECT_FALSE(n->GetFlag() & (0x2 | 0x8));
    // Hidden nodes, nodes hidden for one viewport, instance masks per viewport.
    auto times = [&](Node_Z* n) { return std::count(log.begin(), log.end(), n); };
    ahead->EnableFlag(NODE_HIDDEN_VP1);
    DrawWorld(w, 1);
    EXPECT_EQ(times(ahead), 0);
    DrawWorld(w, 2);
    EXPECT_EQ(times(ahead), 1);
    ahead->DisableFlag(NODE_HIDDEN_VP1);
    ahead->EnableFlag(NODE_HIDDEN_VP1 << 1);  // hidden while the world shows in 2 viewports
    DrawWorld(w, 2);
    EXPECT_EQ(times(ahead), 0);
    DrawWorld(w, 1);
    EXPECT_EQ(times(ahead), 1);
    ahead->DisableFlag(NODE_HIDDEN_VP1 << 1);
    ahead->EnableFlag(NODE_HIDDEN);
    DrawWorld(w);
    EXPECT_EQ(times(ahead), 0);
    // Not drawn at all when the world is switched off.
    w->WorldFlags |= 1;
    EXPECT_TRUE(DrawWorld(w).empty());
}

// A copy of a node kept out of every world (as the game's pool copies a library object) added to
// the world after its grids were filled: its first update files it in the display grid where it is
// put, a move refiles it, and it is drawn there. A copy whose object keeps out of the display grid
// (flag 0x4) is in no cell and never drawn, however near the camera.
TEST_F(WorldDraw_ZTest, ACopyAddedToTheWorldLaterIsFiledWhereItIsPutAndDrawn) {
    World_Z* w = NewWorld("W");
    Node_Z* first = Thing(w, Vec3f(50, 0, 40), 1.0f);
    auto copyOf = [&](u32 objectFlags) {
        LoggedObject* o = static_cast<LoggedObject*>(gData.ClassMgr->NewObject(Name_Z("LoggedObject")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 0.3f));
        o->Log = &log;
        o->AddFlags(objectFlags);
        Node_Z* tmpl = NewNode("TEMPLATE");
        tmpl->SetObject(o);
        tmpl->SetTranslation(Vec3f(0, -10, 0));
        tmpl->Changed();
        tmpl->Update();  // in no world: filed nowhere
        Node_ZHdl made;
        tmpl->Clone(made, false);
        Node_Z* c = made;
        w->Root->AddSon(made, false, true);
        c->SetTranslation(Vec3f(20, 0, 25));
        c->Changed();
        c->Update();
        return c;
    };
    Node_Z* lent = copyOf(0);
    Node_Z* kept = copyOf(0x4);
    EXPECT_TRUE(w->DisplayGrid.Contains(lent));
    EXPECT_FALSE(w->DisplayGrid.Contains(kept));
    // 5 m before a camera looking along +z.
    Look(Vec3f(20, 1, 20), Vec3f(20, 0, 90));
    std::vector<Node_Z*> drawn = DrawWorld(w);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), lent), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kept), 0);
    EXPECT_TRUE(lent->GetFlag() & NODE_DRAWN);
    EXPECT_FALSE(kept->GetFlag() & NODE_DRAWN);
    // Moved into another cell: refiled, drawn there and not from its old cell.
    lent->SetTranslation(Vec3f(50, 0, 45));
    lent->Changed();
    lent->Update();
    Look(Vec3f(50, 1, 38), Vec3f(50, 0, 90));
    drawn = DrawWorld(w);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), lent), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), first), 1);
    Look(Vec3f(20, 1, 20), Vec3f(20, 0, 90));
    drawn = DrawWorld(w);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), lent), 0);
}

TEST_F(WorldDraw_ZTest, TheExceptionListsAndTheWarning) {
    World_Z* w = NewWorld("W");
    Node_Z* behind = Thing(w, Vec3f(50, 0, 5), 1.0f);
    w->UnclippedNodes.Add(Node_ZHdl(behind->GetHandle()));
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    const std::vector<Node_Z*> drawn = DrawWorld(w);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), behind), 1);
    EXPECT_FALSE(behind->GetFlag() & NODE_DRAWN);
    // A node beyond the occluded far clip but within the far clip: drawn from the unoccluded list,
    // and the occluded far clip is given back.
    Node_Z* far = Thing(w, Vec3f(50, 0, 80), 1.0f);
    w->UnoccludedNodes.Add(Node_ZHdl(far->GetHandle()));
    cam->SetOccludedFarClip(20.0f);
    const std::vector<Node_Z*> again = DrawWorld(w);
    EXPECT_GE(std::count(again.begin(), again.end(), far), 1);
    EXPECT_EQ(cam->GetOccludedFarClip(), 20.0f);
    // "No Occlusion": no occluded frustum, not from the disc, "Occluder On".
    rdr.Texts.clear();
    DrawWorld(w);
    EXPECT_TRUE(rdr.Texts.empty());
    gGlobals.DebugFlags |= 0x4000;
    DrawWorld(w);
    EXPECT_EQ(rdr.Texts, std::vector<std::string>{"No Occlusion"});
}

TEST_F(WorldDraw_ZTest, LockViewFreezesTheSetWhileTheCameraMoves) {
    World_Z* w = NewWorld("W");
    Node_Z* north = Thing(w, Vec3f(50, 0, 80), 1.0f);
    Node_Z* south = Thing(w, Vec3f(50, 0, 20), 1.0f);
    Look(Vec3f(50, 0, 50), Vec3f(50, 0, 90));
    gGlobals.DebugFlags |= 0x8000000;
    EXPECT_EQ(DrawWorld(w), std::vector<Node_Z*>{north});
    // Turned round: the frozen set and camera are drawn.
    Look(Vec3f(50, 0, 50), Vec3f(50, 0, 10));
    EXPECT_EQ(DrawWorld(w), std::vector<Node_Z*>{north});
    // Off again: the next frame culls normally.
    gGlobals.DebugFlags &= ~0x8000000u;
    EXPECT_EQ(DrawWorld(w), std::vector<Node_Z*>{south});
}

TEST_F(WorldDraw_ZTest, LockViewKeepsOneFrozenSetPerViewport) {
    World_Z* w = NewWorld("W");
    Node_Z* north = Thing(w, Vec3f(50, 0, 80), 1.0f);
    Node_Z* south = Thing(w, Vec3f(50, 0, 20), 1.0f);
    gGlobals.DebugFlags |= 0x8000000;
    // The world in two viewports: the first freezes looking north, the second looking south.
    Look(Vec3f(50, 0, 50), Vec3f(50, 0, 90));
    EXPECT_EQ(DrawWorld(w, 2, 0), std::vector<Node_Z*>{north});
    Look(Vec3f(50, 0, 50), Vec3f(50, 0, 10));
    EXPECT_EQ(DrawWorld(w, 2, 1), std::vector<Node_Z*>{south});
    // Whatever the camera now does, each viewport draws its own frozen set.
    Look(Vec3f(50, 0, 50), Vec3f(90, 0, 50));
    EXPECT_EQ(DrawWorld(w, 2, 0), std::vector<Node_Z*>{north});
    EXPECT_EQ(DrawWorld(w, 2, 1), std::vector<Node_Z*>{south});
    // Off: both cull again (nothing lies east).
    gGlobals.DebugFlags &= ~0x8000000u;
    EXPECT_TRUE(DrawWorld(w, 2, 0).empty());
    EXPECT_TRUE(DrawWorld(w, 2, 1).empty());
}

TEST_F(WorldDraw_ZTest, TheSubWorldMapLabelsTheRecordsAndOutlinesTheSelection) {
    World_Z* w = NewWorld("W");
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    gGlobals.DebugFlags |= 0x20000;
    // Without records the map is skipped (the selected record would clamp to -1).
    SubWorld_Z::SubWorldDisplayID = 5;
    SubWorld_Z::SubWorldDisplaySelection = true;
    rdr.Texts.clear();
    DrawWorld(w);
    EXPECT_TRUE(rdr.Texts.empty());
    EXPECT_TRUE(rdr.Lines.empty());
    EXPECT_EQ(SubWorld_Z::SubWorldDisplayID, 5);
    // Records of kind 1 are labelled with their state, the selection mark or the neighbour mark,
    // and their id; a record of another kind is not.
    struct Rec {
        s32 kind, id;
        u8 state;
    } recs[] = {{1, 10, 0x1}, {2, 99, 0x2}, {1, 11, 0x4}, {1, 12, 0x2}, {1, 13, 0}};
    for (const Rec& r : recs) {
        SubWorldData_Z& d = w->SubWorlds[w->SubWorlds.Add()];
        d.Kind = r.kind, d.Id = r.id, d.State = r.state;
        d.Range.Bounds = Vec2fRect_Z{Vec2f(40, 40), Vec2f(60, 60)};
    }
    w->SubWorlds[4].Neighbours.Add(0);
    w->SubWorlds[4].Neighbours.Add(3);
    w->SubWorlds[4].Neighbours.Add(77);  // no such record: not outlined
    SubWorld_Z::SubWorldDisplayID = 7;     // clamped to the last record
    DrawWorld(w);
    EXPECT_EQ(SubWorld_Z::SubWorldDisplayID, 4);
    const std::vector<std::string> labels = {"Loading  >SubWorld 10", "Removing  SubWorld 11", "Loaded   >SubWorld 12",
                                             "        * SubWorld 13"};
    EXPECT_EQ(rdr.Texts, labels);
    // The selected range, its two neighbours' and the camera's 2D frustum.
    Frustrum2D_Z f;
    cam->GetFrustrum2D(f);
    EXPECT_EQ(rdr.Lines.size(), size_t(3 * 4 + f.Count));
    // The eye is at the centre 200 pixels below the viewport's middle, and the view points up.
    const Vec2f centre(320, 440);
    const Vec2f a = rdr.Lines[0].first;  // the selected range's first corner, (40, 40): ahead
    EXPECT_LT(a.y, centre.y);
    const Vec2f eyeOnMap = rdr.Lines.back().second;  // the frustum closes on the eye
    EXPECT_NEAR(eyeOnMap.x, centre.x, 1e-3f);
    EXPECT_NEAR(eyeOnMap.y, centre.y, 1e-3f);
    EXPECT_NEAR(std::abs(a.y - centre.y), 30.0f * SubWorld_Z::SubWorldDisplayScale, 1e-3f);
    // The labels wait for the end of the frame, which empties them.
    w->EndDraw();
    rdr.Texts.clear();
    rdr.Lines.clear();
    SubWorld_Z::SubWorldDisplaySelection = false;
    DrawWorld(w);
    EXPECT_EQ(rdr.Texts, labels);
    EXPECT_TRUE(rdr.Lines.empty());
    // The flag off: no map.
    w->EndDraw();
    rdr.Texts.clear();
    gGlobals.DebugFlags &= ~0x20000u;
    DrawWorld(w);
    EXPECT_TRUE(rdr.Texts.empty());
}

TEST_F(WorldDraw_ZTest, TheCameraRectangleClippedToTheGridGivesTheCellsWalked) {
    // Ten cells of 1 x 1 in a row; a small node in the middle of each.
    World_Z* w = NewWorld("W", 0, 0, 10, 10, 10, 10);
    std::vector<Node_Z*> row;
    for (int i = 0; i < 10; ++i) row.push_back(Thing(w, Vec3f(0.5f + f32(i), 0, 0.5f), 0.1f));
    Look(Vec3f(5, 0, -20), Vec3f(5, 0, 10));
    struct Row {
        f32 x0, x1;
        std::vector<int> cells;
    } rows[] = {
        {0.0f, 1.0f, {0}},                // 1 + 0.99999988 stays below 2
        {0.0f, 1.00000012f, {0, 1}},      // the next float above reaches the next cell
        {0.3f, 0.6f, {0}},                //
        {2.5f, 2.5f, {2}},                // an empty width still walks one column
        {9.5f, 50.0f, {9}},               // clipped to the grid's far side
        {-5.0f, 0.5f, {0}},               // and to its origin
        {-5.0f, 3.0f, {0, 1, 2, 3}},      // 3 + 0.99999988 rounds to 4 in single precision
        {20.0f, 30.0f, {}},               // beyond the grid
        {-5.0f, -2.0f, {}},               // before it
        {-5.0f, -1.0f, {0}},              // -1 + 0.99999988 truncates to 0: column 0
    };
    for (const Row& r : rows) {
        cam->Frustrum.XZMin = Vec2f(r.x0, 0.2f);
        cam->Frustrum.XZMax = Vec2f(r.x1, 0.8f);
        std::vector<int> got;
        const s32 n = WalkCameraRectangle(w, row, got);
        EXPECT_EQ(got, r.cells) << r.x0 << ".." << r.x1;
        EXPECT_EQ(n, s32(r.cells.size()));
        for (Node_Z* node : row) EXPECT_FALSE(node->GetFlag() & (0x2 | 0x8));
    }
}

// An inverted camera rectangle (minimum beyond maximum, both inside the grid) gives a negative
// column count i1 - i0; only a zero count becomes 1, so no cell is walked.
TEST_F(WorldDraw_ZTest, AnInvertedCameraRectangleWalksNoCell) {
    World_Z* w = NewWorld("W", 0, 0, 10, 10, 10, 10);
    std::vector<Node_Z*> row;
    for (int i = 0; i < 10; ++i) row.push_back(Thing(w, Vec3f(0.5f + f32(i), 0, 0.5f), 0.1f));
    Look(Vec3f(5, 0, -20), Vec3f(5, 0, 10));
    for (const Vec2f& x : {Vec2f(6.5f, 3.5f), Vec2f(9.5f, 0.5f)}) {
        cam->Frustrum.XZMin = Vec2f(x.x, 0.2f);
        cam->Frustrum.XZMax = Vec2f(x.y, 0.8f);
        std::vector<int> got;
        EXPECT_EQ(WalkCameraRectangle(w, row, got), 0) << x.x << ".." << x.y;
        EXPECT_TRUE(got.empty());
    }
}

TEST_F(WorldDraw_ZTest, ARectangleMissingTheGridStillDrawsBothExceptionListsAndAFrameAllocatesNothing) {
    World_Z* w = NewWorld("W");
    Node_Z* grid = Thing(w, Vec3f(50, 0, 50), 1.0f);
    Node_Z* unclipped = Thing(w, Vec3f(50, 0, 60), 1.0f);
    Node_Z* unoccluded = Thing(w, Vec3f(50, 0, 70), 1.0f);
    w->UnclippedNodes.Add(Node_ZHdl(unclipped->GetHandle()));
    w->UnoccludedNodes.Add(Node_ZHdl(unoccluded->GetHandle()));
    // Far outside the grid, looking away from it; the unoccluded node is moved in front of the
    // camera (outside the grid too).
    Look(Vec3f(500, 0, 500), Vec3f(900, 0, 500));
    unoccluded->SetTranslation(Vec3f(520, 0, 500));
    unoccluded->Changed();
    w->Root->Update();
    std::vector<Node_Z*> drawn = DrawWorld(w);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), grid), 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), unclipped), 1);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), unoccluded), 1);
    EXPECT_FALSE(unoccluded->GetFlag() & NODE_DRAWN);
    // The second frame of a world allocates nothing on the engine heap.
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    DrawWorld(w);
    const u32 before = MemManager.GetFrameNbAlloc();
    drawn = DrawWorld(w);
    EXPECT_EQ(MemManager.GetFrameNbAlloc(), before);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), grid), 1);
}

TEST_F(WorldDraw_ZTest, EndDrawEmptiesTheDebugListsAndSceneDrawsAreListedOnce) {
    World_Z* w = NewWorld("W");
    w->DebugLines.Add();
    w->DebugTriangles.Add();
    w->DebugTexts3D.Add();
    w->DebugTexts2D.Add();
    w->EndDraw();
    EXPECT_EQ(w->DebugLines.GetSize() + w->DebugTriangles.GetSize() + w->DebugTexts3D.GetSize() + w->DebugTexts2D.GetSize(),
              0);
    const ManipulatorSceneDraw_ZHdl a(w->Root->GetHandle()), b(w->GetHandle());
    w->AddManipulatorSceneDraw(a);
    w->AddManipulatorSceneDraw(b);
    w->AddManipulatorSceneDraw(a);
    ASSERT_EQ(w->SceneDraws.GetSize(), 2);
    EXPECT_TRUE(w->SceneDraws[0] == a);
    EXPECT_TRUE(w->SceneDraws[1] == b);
}

TEST_F(WorldDraw_ZTest, TheBoxRefinesOnlyNodesWhoseSphereCrossesAndAnInsideBoxClearsTheClipFlags) {
    World_Z* w = NewWorld("W");
    auto boxed = [&](const Vec3f& p, f32 r, const Vec3f& boxCentre) {
        BoxedObject* o = static_cast<BoxedObject*>(gData.ClassMgr->NewObject(Name_Z("BoxedObject")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        o->Place(boxCentre);
        o->Log = &log;
        Node_Z* n = NewNode("BOXED");
        n->SetObject(o);
        n->SetTranslation(p);
        n->Changed();
        w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        n->SetWorldId(w->Root->GetWorldId(), false);
        w->Root->Update();
        return std::pair{n, o};
    };
    // A sphere across the side planes with its box inside: drawn without clipping. The same sphere
    // with its box wholly outside one side: not drawn. A sphere inside the view with a box outside:
    // the box is not looked at.
    auto [across, acrossObj] = boxed(Vec3f(50, 0, 40), 20.0f, Vec3f(0, 0, 0));
    auto [outside, outsideObj] = boxed(Vec3f(50, 0, 45), 20.0f, Vec3f(35, 0, 0));
    auto [inside, insideObj] = boxed(Vec3f(50, 0, 50), 1.0f, Vec3f(35, 0, 0));
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    const std::vector<Node_Z*> drawn = DrawWorld(w);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), across), 1);
    EXPECT_EQ(acrossObj->Flags, 0u);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), outside), 0);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), inside), 1);
    EXPECT_EQ(insideObj->Flags, 0u);
    EXPECT_FALSE(outside->GetFlag() & NODE_DRAWN);
    (void)outsideObj;
    // Without its box the crossing sphere keeps its side flag.
    acrossObj->DisableFlag(0x10);
    DrawWorld(w);
    EXPECT_TRUE(acrossObj->Flags & CLIP_SIDE);
}

TEST_F(WorldDraw_ZTest, TheDrawnSetEqualsABruteForceLoopOnRandomWorlds) {
    World_Z* w = NewWorld("W", 0, 0, 640, 640, 64, 64);
    std::mt19937 g(5150);
    std::uniform_real_distribution<float> u(0.0f, 640.0f), rr(0.2f, 6.0f), y(-5.0f, 5.0f);
    std::vector<Node_Z*> nodes;
    for (int i = 0; i < 10000; ++i) nodes.push_back(Thing(w, Vec3f(u(g), y(g), u(g)), rr(g)));
    for (int c = 0; c < 12; ++c) {
        const Vec3f eye(u(g), 2.0f, u(g));
        Look(eye, Vec3f(u(g), 0.0f, u(g)), 120.0f);
        std::vector<Node_Z*> drawn = DrawWorld(w);
        std::set<Node_Z*> got(drawn.begin(), drawn.end());
        EXPECT_EQ(got.size(), drawn.size()) << "a node drawn twice";
        std::set<Node_Z*> want;
        // Every node whose XZ square meets the camera's rectangle (the grid's prefilter: the sphere
        // test alone also passes some spheres just outside the view's corners) and that passes
        // the sphere test.
        DrawInfo_Z di;
        di.ViewMatrix = cam->GetMatrixInv();
        const Vec2f lo = cam->Frustrum.XZMin, hi = cam->Frustrum.XZMax;
        for (Node_Z* n : nodes) {
            const Sphere_Z& s = n->GetWorldBSphere();
            if (s.Center.x + s.Radius < lo.x || s.Center.x - s.Radius > hi.x || s.Center.z + s.Radius < lo.y ||
                s.Center.z - s.Radius > hi.y)
                continue;
            if (SphereVsFrustrum(cam->Frustrum, di, n)) want.insert(n);
        }
        EXPECT_EQ(got, want) << "camera " << c;

    }
}

TEST_F(WorldDraw_ZTest, OmniLightsOutsideTheViewLightNothingAndFlag0x400TakesNone) {
    World_Z* w = NewWorld("W");
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    auto [a, aObj] = Lit(w, Vec3f(50, 0, 40), 1.0f);
    auto [b, bObj] = Lit(w, Vec3f(52, 0, 40), 1.0f);
    b->EnableFlag(0x400);
    // Crosses the near plane (drawn); the light behind it reaches it but is wholly behind the near
    // plane.
    auto [c, cObj] = Lit(w, Vec3f(50, 0, 9), 3.0f);
    Node_Z* seen = Light(w, Vec3f(51, 0, 42), 4.0f);
    Node_Z* behind = Light(w, Vec3f(50, 0, 4), 2.5f);
    (void)behind;
    const std::vector<Node_Z*> drawn = DrawWorld(w);
    ASSERT_EQ(std::set<Node_Z*>(drawn.begin(), drawn.end()), (std::set<Node_Z*>{a, b, c}));
    EXPECT_EQ(aObj->Lights, std::vector<Node_Z*>{seen});
    EXPECT_TRUE(bObj->Lights.empty());  // it takes no omni light although one reaches it
    EXPECT_TRUE(cObj->Lights.empty());  // the light that reaches it is out of view
    // Lights are collected, never drawn, and carry no drawn marker.
    EXPECT_FALSE(seen->GetFlag() & NODE_DRAWN);
    for (Node_Z* n : {seen, behind}) EXPECT_FALSE(n->GetFlag() & (0x2 | 0x8));
    // A light without the gathering flag is not collected: nothing lights the node.
    static_cast<Object_Z*>(seen->GetObject())->DisableFlag(0x100000);
    DrawWorld(w);
    EXPECT_TRUE(aObj->Lights.empty());
}

TEST_F(WorldDraw_ZTest, TheSixtyFifthVisibleOmniTakesTheLastSlotAndANodeListsAtMostSixtyFour) {
    // One light in each of the first 65 cells of a 10 x 10 grid, in the rectangle scan's order
    // (rows, then columns), all in view and all reaching one large node.
    World_Z* w = NewWorld("W");
    Look(Vec3f(50, 0, -200), Vec3f(50, 0, 50), 400.0f);
    auto [big, bigObj] = Lit(w, Vec3f(50, 0, 50), 80.0f);
    std::vector<Node_Z*> lights;
    for (int k = 0; k < 65; ++k) lights.push_back(Light(w, Vec3f(5.0f + 10.0f * f32(k % 10), 0, 5.0f + 10.0f * f32(k / 10)), 0.4f));
    const std::vector<Node_Z*> drawn = DrawWorld(w);
    ASSERT_EQ(drawn, std::vector<Node_Z*>{big});
    // Slots 0 to 62 hold the first 63 lights; slot 63 was taken by the 64th and then by the 65th.
    std::vector<Node_Z*> want(lights.begin(), lights.begin() + 63);
    want.push_back(lights[64]);
    EXPECT_EQ(bigObj->Lights, want);
    // With 64 lights the array is just full: the node lists them all.
    for (int k = 0; k < 65; ++k) lights[size_t(k)]->EnableFlag(k == 64 ? NODE_HIDDEN : 0);
    DrawWorld(w);
    EXPECT_EQ(bigObj->Lights, std::vector<Node_Z*>(lights.begin(), lights.begin() + 64));
}

TEST_F(WorldDraw_ZTest, PerInstanceMasksApplyPerViewportAndNoViewportCountMasksNoNode) {
    World_Z* w = NewWorld("W");
    Node_Z* n = Thing(w, Vec3f(50, 0, 40), 1.0f);
    LoggedData* data = static_cast<LoggedData*>(gData.ClassMgr->NewObject(Name_Z("LoggedData")).GetPtr());
    data->Log = &log;
    n->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    // The object and its instance data both draw (the object first).
    EXPECT_EQ(DrawWorld(w), (std::vector<Node_Z*>{n, n}));
    struct Case {
        u32 dataFlags;
        s32 nbVp, vp;
        size_t draws;
    } cases[] = {
        {0x1000, 2, 0, 0}, {0x1000, 2, 1, 2}, {0x2000, 2, 0, 2}, {0x2000, 2, 1, 0},
        {0x8000, 4, 3, 0}, {0x8000, 4, 2, 2}, {0x2, 1, 0, 0},    {0x2, 2, 1, 0},
    };
    for (const Case& k : cases) {
        data->DisableFlag(0xF002);
        data->EnableFlag(k.dataFlags);
        EXPECT_EQ(DrawWorld(w, k.nbVp, k.vp).size(), k.draws) << std::hex << k.dataFlags << " in viewport " << k.vp;
    }
    data->DisableFlag(0xF002);
    // Only the instance data draws when the object does not (flag 0x20 clear), and nothing when
    // neither does.
    static_cast<Object_Z*>(n->GetObject())->DisableFlag(0x20);
    EXPECT_EQ(DrawWorld(w), std::vector<Node_Z*>{n});
    data->DisableFlag(0x100);
    n->DisableFlag(NODE_DRAWN);
    EXPECT_TRUE(DrawWorld(w).empty());
    EXPECT_FALSE(n->GetFlag() & NODE_DRAWN);
    static_cast<Object_Z*>(n->GetObject())->EnableFlag(0x20);
    // A world counted in no viewport masks only hidden nodes: the per-count bits are all ignored.
    n->EnableFlag(NODE_HIDDEN_VP1 | (NODE_HIDDEN_VP1 << 1) | (NODE_HIDDEN_VP1 << 2) | (NODE_HIDDEN_VP1 << 3));
    EXPECT_EQ(DrawWorld(w, 0).size(), 1u);
    EXPECT_TRUE(DrawWorld(w, 1).empty());
}

TEST_F(WorldDraw_ZTest, ANodeWithoutAnObjectIsNeverDrawnNotEvenByItsInstanceData) {
    World_Z* w = NewWorld("W");
    Node_Z* n = NewNode("BARE");
    n->SetTranslation(Vec3f(50, 0, 40));
    n->Changed();
    w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
    n->SetWorldId(w->Root->GetWorldId(), false);
    w->Root->Update();
    LoggedData* data = static_cast<LoggedData*>(gData.ClassMgr->NewObject(Name_Z("LoggedData")).GetPtr());
    data->Log = &log;
    n->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
    Node_Z* seen = Thing(w, Vec3f(50, 0, 42), 1.0f);
    // In the grid, in the list drawn without frustum test and in the list never occluded.
    w->UnclippedNodes.Add(Node_ZHdl(n->GetHandle()));
    w->UnoccludedNodes.Add(Node_ZHdl(n->GetHandle()));
    Look(Vec3f(50, 0, 10), Vec3f(50, 0, 90));
    EXPECT_EQ(DrawWorld(w), std::vector<Node_Z*>{seen});
    EXPECT_FALSE(n->GetFlag() & NODE_DRAWN);
    EXPECT_FALSE(n->GetFlag() & (0x2 | 0x8));
    EXPECT_TRUE(seen->GetFlag() & NODE_DRAWN);
}

TEST_F(WorldDraw_ZTest, NodesAFullDrawListDropsAreReleasedAndDrawnInTheNextFrame) {
    // 3,000 nodes in one cell of row 2 and 100 in one cell of row 7: the walk takes rows in order,
    // so the draw list (3,072 records) fills with row 2 and the first 72 of row 7.
    World_Z* w = NewWorld("W");
    std::vector<Node_Z*> near, far;
    for (int k = 0; k < 3000; ++k) near.push_back(Thing(w, Vec3f(51.0f + 8.0f * f32(k % 60) / 60.0f, 0, 21.0f + 8.0f * f32(k / 60) / 50.0f), 0.01f));
    for (int k = 0; k < 100; ++k) far.push_back(Thing(w, Vec3f(51.0f + 0.8f * f32(k % 10), 0, 71.0f + 0.8f * f32(k / 10)), 0.01f));
    Look(Vec3f(55, 0, -50), Vec3f(55, 0, 100), 200.0f);
    const std::vector<Node_Z*> first = DrawWorld(w);
    EXPECT_EQ(first.size(), 3072u);
    EXPECT_EQ(std::set<Node_Z*>(first.begin(), first.end()).size(), 3072u);
    s32 flagged = 0;
    for (const auto* list : {&near, &far})
        for (Node_Z* n : *list) flagged += (n->GetFlag() & (0x2 | 0x8)) != 0;
    EXPECT_EQ(flagged, 0);
    // Seen alone, the 100 of row 7 are all drawn, the 28 dropped last frame too.
    Look(Vec3f(55, 0, 60), Vec3f(55, 0, 100), 30.0f);
    const std::vector<Node_Z*> second = DrawWorld(w);
    EXPECT_EQ(std::set<Node_Z*>(second.begin(), second.end()), std::set<Node_Z*>(far.begin(), far.end()));
}

// A zone occluder of two rooms: A (0, 0)..(10, 10) and B beyond a portal at z = 10, up to z = 20.
class WorldDrawOcclusion_ZTest : public WorldDraw_ZTest {
protected:
    void SetUp() override {
        WorldDraw_ZTest::SetUp();
        OccluderLevel level;
        level.AddRect(0, 0, 10, 10);
        const int a = level.Find(0, 10), b = level.Find(10, 10);
        const int c = level.AddCorner(10, 20, 10.0f), d = level.AddCorner(0, 20, 10.0f);
        level.AddZone({a, d, c, b});
        level.Table = {0, 1, 0, 1, 1, 0};
        bytes = level.Bytes();
        occ = static_cast<Occluder_Z*>(gData.ClassMgr->NewObject(Name_Z("ZoneOccluder_Z"), Name_Z("OCC")).GetPtr());
        ReadCursor_Z cursor(bytes.data(), bytes.size());
        occ->Load(cursor);
        ASSERT_FALSE(cursor.Failed());
    }
    // The camera's occlusion pass with the occluder, then its rectangle set to the given bounds.
    void Occlude(const Vec2f& lo, const Vec2f& hi) {
        gData.DebugFlags |= DEBUG_OCCLUSION;
        cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
        cam->Frustrum.XZMin = lo;
        cam->Frustrum.XZMax = hi;
    }
    // The grid walk alone: the nodes it collects for drawing, in order, and the visited bits set.
    std::vector<Node_Z*> Walk(World_Z* w, s32& bitsSet, s32& bits) {
        DrawInfo_Z di;
        di.Cam = cam;
        di.ViewMatrix = cam->GetMatrixInv();
        cam->GetOccluded(di);
        SeadZoneData_Z drawBuffer[32], hiddenBuffer[32];
        SeadZone_Z drawList(drawBuffer, 32, 0x4000000, 0x40000);
        SeadZone_Z hiddenList(hiddenBuffer, 32, 0x4000000, 0x40000);
        OccludedSeadHandle_Z::OmniArray_Z omnis;
        BitArray_Z visited;
        DynArray_Z<f32, 32, 0, 0, 4> crossings;
        w->DisplayGrid.SetFrustrum(omnis, drawList, hiddenList, di, 0, 0x40000, visited, crossings);
        std::vector<Node_Z*> got;
        for (s32 i = 0; i < drawList.GetCount(); ++i) got.push_back(drawList[i].Node);
        bits = visited.GetSize();
        bitsSet = 0;
        for (s32 i = 0; i < bits; ++i) bitsSet += visited.GetBit(i) != 0;
        return got;
    }
    std::vector<u8> bytes;
    Occluder_Z* occ = nullptr;
};

TEST_F(WorldDrawOcclusion_ZTest, ATraceThatTouchesNoCellFallsBackToTheRectangleScanWhichSkipsRejectedCells) {
    // Cells of 100 x 100: no grid line meets the outline, which lies within the middle cell.
    World_Z* w = NewWorld("W", -150, -150, 150, 150, 3, 3);
    std::vector<Node_Z*> cells;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            cells.push_back(Thing(w, i == 1 && j == 1 ? Vec3f(5, 0, 5) : Vec3f(-100.0f + 100.0f * f32(i), 0, -100.0f + 100.0f * f32(j)), 1.0f));
    Look(Vec3f(5, 2, 1), Vec3f(5, 2, 20));
    Occlude(Vec2f(-150, -150), Vec2f(150, 150));
    ASSERT_TRUE(cam->GetOccludedFrustum().Clipped);
    for (s32 i = 0; i <= cam->GetOccludedFrustum().Count; ++i) {
        const Vec2f p = cam->GetOccludedFrustum().Points[i];
        ASSERT_TRUE(p.x > -50 && p.x < 50 && p.y > -50 && p.y < 50) << "outline point " << i;
    }
    s32 set = -1, bits = -1;
    // The trace set no bit of its 3 x 3 cells; the scan then walked only the cell the outline is in.
    EXPECT_EQ(Walk(w, set, bits), std::vector<Node_Z*>{cells[4]});
    EXPECT_EQ(bits, 9);
    EXPECT_EQ(set, 0);
    // The outline rejects each other cell.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Vec2f lo(-150.0f + 100.0f * f32(i), -150.0f + 100.0f * f32(j));
            EXPECT_EQ(Occluder_Z::IsOccludedRect(cam->GetOccludedFrustum(), lo, lo + Vec2f(100, 100)), i != 1 || j != 1);
        }
    // Through the whole draw, only that node; "No Occlusion" is not shown while occlusion is in
    // force, even with "Occluder On".
    gGlobals.DebugFlags |= 0x4000;
    rdr.Texts.clear();
    EXPECT_EQ(DrawWorld(w), std::vector<Node_Z*>{cells[4]});
    EXPECT_TRUE(rdr.Texts.empty());
    for (Node_Z* n : cells) EXPECT_FALSE(n->GetFlag() & (0x2 | 0x8));
    // On a grid of unit cells the same outline is traced: bits are set and the scan is not used.
    World_Z* fine = NewWorld("FINE", 0, 0, 10, 20, 10, 20);
    Node_Z* inside = Thing(fine, Vec3f(5, 0, 5), 0.2f);
    Node_Z* outside = Thing(fine, Vec3f(9.5f, 0, 0.5f), 0.2f);  // beside the eye, outside the view
    Look(Vec3f(5, 2, 1), Vec3f(5, 2, 20));
    Occlude(Vec2f(0, 0), Vec2f(10, 20));
    EXPECT_EQ(Walk(fine, set, bits), std::vector<Node_Z*>{inside});
    EXPECT_GT(set, 0);
    (void)outside;
}

TEST_F(WorldDrawOcclusion_ZTest, ACameraOutsideEveryZoneUsesTheRectangleScanAndRejectsNoCell) {
    World_Z* w = NewWorld("W", -150, -150, 150, 150, 3, 3);
    std::vector<Node_Z*> cells;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) cells.push_back(Thing(w, Vec3f(-100.0f + 100.0f * f32(i), 0, -100.0f + 100.0f * f32(j)), 1.0f));
    Look(Vec3f(-120, 2, -120), Vec3f(100, 2, 100), 400.0f);
    Occlude(Vec2f(-150, -150), Vec2f(150, 150));
    DrawInfo_Z di;
    cam->GetOccluded(di);
    EXPECT_FALSE(di.Occluded);
    EXPECT_EQ(di.Occluder, nullptr);
    s32 set = -1, bits = -1;
    // Every cell, in row order; no visited bits were sized (no trace).
    EXPECT_EQ(Walk(w, set, bits), cells);
    EXPECT_EQ(bits, 0);
    // Drawn: the nodes the frustum keeps, none lost to the occluder; "No Occlusion" shows with
    // "Occluder On" and not when the files come from the disc.
    gGlobals.DebugFlags |= 0x4000;
    rdr.Texts.clear();
    Occlude(Vec2f(-150, -150), Vec2f(150, 150));
    const std::vector<Node_Z*> drawn = DrawWorld(w);
    std::vector<Node_Z*> want;
    DrawInfo_Z probe;
    probe.ViewMatrix = cam->GetMatrixInv();
    for (Node_Z* n : cells)
        if (SphereVsFrustrum(cam->Frustrum, probe, n)) want.push_back(n);
    EXPECT_GE(want.size(), 5u);
    EXPECT_EQ(drawn, want);
    EXPECT_EQ(rdr.Texts, std::vector<std::string>{"No Occlusion"});
    gGlobals.PlatformFlags |= 0x800;
    rdr.Texts.clear();
    DrawWorld(w);
    EXPECT_TRUE(rdr.Texts.empty());
}

}  // namespace

// The walk over the camera's rectangle (packed cells, dropped nodes left unflagged and listed for
// the release) against the plain walk of each cell's chain in row order with the release of the
// rows from the one where a list filled: the same lists in the same order, the same omni lights,
// the same count, and every node's flags equal after the flushes and the release. Lists that fill
// (either one), a release list too small (the cells are released instead), nodes already carrying
// the zone flag, hidden nodes and lights; between rounds nodes move, so cells are remade.
TEST_F(WorldDraw_ZTest, TheRectangleWalkMatchesThePlainChainWalkWhenListsFillAndNodesMove) {
    World_Z* w = NewWorld("W", 0, 0, 10, 10, 10, 10);
    std::mt19937 rng(4801);
    std::uniform_real_distribution<f32> at(0.0f, 10.0f), radius(0.05f, 1.2f);
    std::vector<Node_Z*> nodes;
    for (int k = 0; k < 400; ++k) nodes.push_back(Thing(w, Vec3f(at(rng), 0, at(rng)), radius(rng)));
    for (int k = 0; k < 12; ++k) nodes.push_back(Light(w, Vec3f(at(rng), 0, at(rng)), 1.5f));
    for (int k = 0; k < 30; ++k) nodes[size_t(k * 13)]->EnableFlag(0x40000);
    const std::vector<Node_Z*> preFlagged{nodes[5], nodes[77], nodes[150], nodes[222], nodes[333], nodes[405]};
    Look(Vec3f(5, 2, -6), Vec3f(5, 0, 6), 60.0f);
    OccludedSeadHandle_Z& grid = w->DisplayGrid;

    struct Outcome {
        std::vector<Node_Z*> draw, hidden;
        std::vector<f32> omnis;
        s32 count = 0;
        std::vector<u32> flags;
    };
    struct Case {
        s32 drawCap, hiddenCap, releaseCap;
    } cases[] = {{500, 500, 500}, {60, 500, 500}, {60, 2, 500}, {25, 500, 1}, {7, 3, 0}, {500, 1, 500}};
    auto run = [&](const Case& c, s32 ci0, s32 cj0, s32 ci1, s32 cj1, bool plain) {
        for (Node_Z* n : preFlagged) n->EnableFlag(0x2);
        cam->Frustrum.XZMin = Vec2f(f32(ci0) + 0.5f, f32(cj0) + 0.5f);
        cam->Frustrum.XZMax = Vec2f(f32(ci1) - 0.5f, f32(cj1) - 0.5f);
        DrawInfo_Z di;
        di.Cam = cam;
        di.ViewMatrix = cam->GetMatrixInv();
        std::vector<SeadZoneData_Z> drawBuffer(size_t(c.drawCap)), hiddenBuffer(size_t(c.hiddenCap));
        std::vector<Node_Z*> released(size_t(c.releaseCap) + 1);
        Outcome out;
        {
            SeadZone_Z drawList(drawBuffer.data(), c.drawCap, 0x4000000, 0x40000);
            SeadZone_Z hiddenList(hiddenBuffer.data(), c.hiddenCap, 0x4000000, 0x40000);
            OccludedSeadHandle_Z::OmniArray_Z omnis;
            OccludedSeadHandle_Z::ZoneFlagRelease_Z release;
            release.Nodes = released.data();
            release.Capacity = c.releaseCap;
            s32 fillRow = -1;
            if (plain) {
                for (s32 j = cj0; j < cj1; ++j)
                    for (s32 i = ci0; i < ci1; ++i) {
                        const s32 head = grid.Cells[j * 10 + i];
                        if (head < 0) continue;
                        grid.SetFrustrumForSeadEntry(head, omnis, drawList, hiddenList, di, 0, 0x40000 | 0x2);
                        if (fillRow < 0 && (drawList.GetCount() >= c.drawCap || hiddenList.GetCount() >= c.hiddenCap))
                            fillRow = j;
                    }
                out.count = drawList.GetCount();
            } else {
                BitArray_Z visited;
                DynArray_Z<f32, 32, 0, 0, 4> crossings;
                out.count = grid.SetFrustrum(omnis, drawList, hiddenList, di, 0, 0x40000, visited, crossings, release);
            }
            for (s32 i = 0; i < drawList.GetCount(); ++i) out.draw.push_back(drawList[i].Node);
            for (s32 i = 0; i < hiddenList.GetCount(); ++i) out.hidden.push_back(hiddenList[i].Node);
            for (s32 i = 0; i < omnis.GetSize(); ++i)
                for (f32 v : {omnis[i].Sphere.Center.x, omnis[i].Sphere.Center.z, omnis[i].Sphere.Radius}) out.omnis.push_back(v);
            hiddenList.Flush();
            drawList.Flush();
            if (plain) {
                Rect_Z rows;
                rows.X0 = s16(ci0), rows.Z0 = s16(fillRow), rows.X1 = s16(ci1), rows.Z1 = s16(cj1);
                if (fillRow >= 0) grid.ReleaseZoneFlag(rows, 0x2);
            } else {
                grid.ReleaseZoneFlag(release, 0x2);
            }
        }
        for (Node_Z* n : nodes) out.flags.push_back(n->GetFlag());
        for (Node_Z* n : preFlagged) n->DisableFlag(0x2);
        return out;
    };
    s32 filled = 0, released = 0;
    for (int round = 0; round < 3; ++round) {
        for (int r = 0; r < 8; ++r) {
            const s32 ci0 = s32(rng() % 5), cj0 = s32(rng() % 5), ci1 = ci0 + 2 + s32(rng() % 4), cj1 = cj0 + 2 + s32(rng() % 4);
            for (const Case& c : cases) {
                const Outcome a = run(c, ci0, cj0, ci1, cj1, true);
                const Outcome b = run(c, ci0, cj0, ci1, cj1, false);
                const std::string at = std::to_string(round) + "/" + std::to_string(r) + " caps " + std::to_string(c.drawCap) +
                                       "," + std::to_string(c.hiddenCap) + "," + std::to_string(c.releaseCap);
                EXPECT_EQ(a.draw, b.draw) << at;
                EXPECT_EQ(a.hidden, b.hidden) << at;
                EXPECT_EQ(a.omnis, b.omnis) << at;
                EXPECT_EQ(a.count, b.count) << at;
                EXPECT_EQ(a.flags, b.flags) << at;
                filled += s32(a.draw.size()) == c.drawCap || s32(a.hidden.size()) == c.hiddenCap;
                for (Node_Z* n : preFlagged) released += !(a.flags[size_t(std::find(nodes.begin(), nodes.end(), n) - nodes.begin())] & 0x2);
            }
        }
        // A third of the nodes move: their cells' chains change.
        for (size_t k = 0; k < nodes.size(); k += 3) {
            nodes[k]->SetTranslation(Vec3f(at(rng), 0, at(rng)));
            nodes[k]->Changed();
        }
        w->Root->Update();
    }
    // The cases did fill lists and release nodes that carried the flag before the walk.
    EXPECT_GT(filled, 40);
    EXPECT_GT(released, 0);
}
