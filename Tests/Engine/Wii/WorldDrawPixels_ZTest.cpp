// World_Z drawing seen in pixels: a small world of test objects drawn through the console renderer
// and the graphics stand-in. Each object draws a square at its node's projected centre; the nodes
// the frustum culls, hidden nodes and nodes in occluded zones leave the screen untouched.
#include <memory>
#include <vector>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Engine/Wii/GCRendererTestFixture.h"
#include "Tests/Support/OccluderRecord.h"

namespace {

constexpr s32 kHalf = 3;  // the square is 7 x 7 pixels

// Draws a flat square over the node's projected centre (view-space sphere centre of the draw).
struct SquareObject : Object_Z {
    static BaseObject_Z* New() { return new SquareObject; }
    SquareObject() { ObjFlags = (ObjFlags | 0x20) & ~0x10u; }
    void Draw(DrawInfo_Z& di, ObjectDatas_Z*) override {
        auto* r = dynamic_cast<GCRenderer_Z*>(gData.MainRdr);
        const Vec3f c = di.ClipSphere.Center;
        if (!r || !(c.z > 0.0f)) return;
        const f32 sx = di.X + 0.5f * di.W * (1.0f + c.x / (c.z * di.HRatio));
        const f32 sy = di.Y + 0.5f * di.H * (1.0f - c.y / (c.z * di.VRatio));
        r->SetActiveMaterial(nullptr);
        r->SetRenderContext(RC_2D);
        r->DrawState(0x0C);
        const f32 x0 = f32(s32(sx)) - kHalf, y0 = f32(s32(sy)) - kHalf;
        r->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(x0, y0), Vec2f(x0 + 2 * kHalf + 1, y0 + 2 * kHalf + 1),
                        Vec2f(1, 1), Colour, 0.5f);
    }
    Color Colour = Color(0.0f, 0.0f, 0.0f, 1.0f);
};

class WorldDrawPixels_ZTest : public GCRenderer_ZTest {
protected:
    void SetUp() override {
        GCRenderer_ZTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("World_Z", nullptr, World_Z::NewObject);
        c.RegisterClass("SquareObject", nullptr, &SquareObject::New);
        c.RegisterClass("ZoneOccluder_Z", nullptr, Occluder_Z::NewObject);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        gData.MainRdr = R.get();
        World_ZHdl h = c.NewObject(Name_Z("World_Z"), Name_Z("W"));
        world = h;
        world->CollisionGrid.Init(Vec2f(0, 0), Vec2f(100, 100), 10, 10);
        world->DisplayGrid.Init(Vec2f(0, 0), Vec2f(100, 100), 10, 10);
        world->Root = c.NewObject(Name_Z("Node_Z"), Name_Z("W"));
        gData.WorldMgr->AddWorld(h);
        camNode = NewNode("CAM");
        cam = static_cast<Camera_Z*>(c.NewObject(Name_Z("Camera_Z")).GetPtr());
        camNode->SetObject(cam);
        Viewport_Z& vp = R->Viewports[0];
        vp.SetRenderer(R.get());
        vp.SetPosAndSize(0, 0, 640, 480);
        vp.SetCamera(Node_ZHdl(camNode->GetHandle()));
    }
    void TearDown() override {
        gData.DebugFlags = 0;
        EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
        SeadZone_Z::SeadZonesCount = 0;
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.WorldMgr;
        gData.WorldMgr = nullptr;
        GCRenderer_ZTest::TearDown();
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
    }
    Node_Z* NewNode(const char* name) { return Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name))); }
    // A square-drawing node of radius 0.5 at p, its colour byte v (red), under the world's root.
    Node_Z* Square(const Vec3f& p, u8 v) {
        SquareObject* o = static_cast<SquareObject*>(gData.ClassMgr->NewObject(Name_Z("SquareObject")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 0.5f));
        o->Colour = Color(f32(v) / 255.0f, 0.25f, 0.0f, 1.0f);
        Node_Z* n = NewNode("SQUARE");
        n->SetObject(o);
        n->SetTranslation(p);
        n->Changed();
        world->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        n->SetWorldId(world->Root->GetWorldId(), false);
        world->Root->Update();
        squares.push_back({n, v});
        return n;
    }
    void Look(const Vec3f& pos, const Vec3f& target) {
        cam->SetTarget(target);
        cam->SetNearClip(0.5f);
        cam->SetFarClip(100.0f);
        camNode->SetTranslation(pos);
        camNode->Changed();
        camNode->Update();
        R->Viewports[0].UpdateFrustrum();
    }
    // A black screen, then the world in viewport 0.
    void DrawFrame() {
        R->Draw(0, 0.0f);
        R->SetActiveMaterial(nullptr);
        R->SetRenderContext(RC_2D);
        R->DrawState(0x0C);
        R->ImmediatQuad(Vec2f(0, 0), Vec2f(1, 1), Vec2f(0, 0), Vec2f(640, 480), Vec2f(1, 1), Color(0.0f, 0.0f, 0.0f, 1.0f),
                        0.5f);
        Viewport_Z& vp = R->Viewports[0];
        DrawInfo_Z di;
        di.Vp = &vp;
        di.VpIndex = 0;
        di.NbVp = 1;
        di.Cam = cam;
        di.CamNode = camNode;
        di.Pass = 4;
        di.X = 0, di.Y = 0, di.W = 640, di.H = 480;
        di.HRatio = vp.GetHRatio();
        di.VRatio = vp.GetVRatio();
        world->Draw(di);
    }
    // Where the test expects a node's square: its world centre through the camera's view matrix and
    // the viewport's ratios.
    Vec2f Projected(const Node_Z* n) const {
        const Vec3f v = cam->GetMatrixInv() * n->GetWorldTranslation();
        const Viewport_Z& vp = R->Viewports[0];
        return Vec2f(320.0f * (1.0f + v.x / (v.z * vp.GetHRatio())), 240.0f * (1.0f - v.y / (v.z * vp.GetVRatio())));
    }
    // The colour a square of red byte v reads back (the vertex-colour context doubles the colour).
    static GXColor Shown(u8 v) {
        auto q6 = [](u32 x) { return u8(((x >> 2) << 2) | (x >> 6)); };
        return GXColor{q6(std::min(255u, 2u * v)), q6(2u * 63u), 0, 0};
    }
    static bool Same(GXColor a, GXColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
    // Pixels that are not black.
    static s32 Lit() {
        s32 n = 0;
        for (u32 y = 0; y < 480; ++y)
            for (u32 x = 0; x < 640; ++x) {
                const GXColor c = GXHostPeekColor(x, y);
                n += (c.r | c.g | c.b) != 0;
            }
        return n;
    }
    // The square of node n is where the test projects it, within a pixel.
    void ExpectSquareAt(const Node_Z* n, u8 v) {
        const Vec2f p = Projected(n);
        const s32 x = s32(p.x), y = s32(p.y);
        for (s32 dy = -(kHalf - 1); dy <= kHalf - 1; ++dy)
            for (s32 dx = -(kHalf - 1); dx <= kHalf - 1; ++dx)
                EXPECT_TRUE(Same(GXHostPeekColor(u32(x + dx), u32(y + dy)), Shown(v))) << v << " at " << dx << "," << dy;
        for (s32 d : {-(kHalf + 2), kHalf + 2}) {
            EXPECT_FALSE(Same(GXHostPeekColor(u32(x + d), u32(y)), Shown(v))) << v << " beyond " << d;
            EXPECT_FALSE(Same(GXHostPeekColor(u32(x), u32(y + d)), Shown(v))) << v << " beyond " << d;
        }
    }

    World_Z* world = nullptr;
    Node_Z* camNode = nullptr;
    Camera_Z* cam = nullptr;
    struct Placed {
        Node_Z* Node;
        u8 V;
    };
    std::vector<Placed> squares;
};

}  // namespace

TEST_F(WorldDrawPixels_ZTest, VisibleNodesShowTheirSquaresAndCulledOnesLeaveThePixelsAlone) {
    Look(Vec3f(50, 2, 10), Vec3f(50, 2, 90));
    Node_Z* seen[] = {Square(Vec3f(50, 2, 30), 40), Square(Vec3f(44, 4, 40), 50), Square(Vec3f(58, -1, 50), 60),
                      Square(Vec3f(40, 6, 70), 70), Square(Vec3f(62, 0, 90), 80)};
    // Behind the camera, beyond the far clip, outside a side plane, and hidden.
    Square(Vec3f(50, 2, 5), 90);
    Square(Vec3f(50, 2, 130), 100);
    Square(Vec3f(95, 2, 30), 110);
    Square(Vec3f(52, 2, 35), 120)->EnableFlag(NODE_HIDDEN);
    world->Root->Update();
    DrawFrame();
    for (size_t i = 0; i < 5; ++i) ExpectSquareAt(seen[i], squares[i].V);
    // Nothing else was drawn: five whole squares of 7 x 7 pixels.
    EXPECT_EQ(Lit(), 5 * 49);
    // Turned round, the squares behind the camera are culled and the one behind is seen.
    Look(Vec3f(50, 2, 10), Vec3f(50, 2, -90));
    DrawFrame();
    ExpectSquareAt(squares[5].Node, squares[5].V);
    EXPECT_EQ(Lit(), 49);
}

TEST_F(WorldDrawPixels_ZTest, NodesInOccludedZonesLeaveThePixelsAlone) {
    // Two rooms: A [0,10] x [0,10] and B beyond a portal at z = 10. Zone lists: index 1 lists zone
    // 0, index 3 lists zone 1 (kept set while occlusion is in force), index 5 is an empty list.
    OccluderLevel level;
    level.AddRect(0, 0, 10, 10);
    const int a = level.Find(0, 10), b = level.Find(10, 10);
    const int c = level.AddCorner(10, 20, 10.0f), d = level.AddCorner(0, 20, 10.0f);
    level.AddZone({a, d, c, b});
    level.Table = {0, 1, 0, 1, 1, 0};
    const std::vector<u8> bytes = level.Bytes();
    Occluder_Z* occ = static_cast<Occluder_Z*>(gData.ClassMgr->NewObject(Name_Z("ZoneOccluder_Z"), Name_Z("OCC")).GetPtr());
    ReadCursor_Z cursor(bytes.data(), bytes.size());
    occ->Load(cursor);
    ASSERT_FALSE(cursor.Failed());
    world->DisplayGrid.Init(Vec2f(0, 0), Vec2f(10, 20), 10, 20);

    Look(Vec3f(5, 2, 1), Vec3f(5, 2, 20));
    Node_Z* zone0 = Square(Vec3f(4, 2, 6), 40);
    Node_Z* zone1 = Square(Vec3f(6, 2, 7), 50);
    Node_Z* none = Square(Vec3f(5, 3, 8), 60);
    Node_Z* empty = Square(Vec3f(3, 1, 9), 70);
    zone0->OccluderZoneList = 1;
    zone1->OccluderZoneList = 3;
    empty->OccluderZoneList = 5;
    world->Root->Update();
    // Without occlusion every square shows.
    DrawFrame();
    EXPECT_EQ(Lit(), 4 * 49);
    // With it, the nodes listed under zone 1 or under an empty list are hidden; zone 0 and no
    // list are drawn.
    gData.DebugFlags |= DEBUG_OCCLUSION;
    cam->DoOcclusion(Occluder_ZHdl(occ->GetHandle()));
    ASSERT_TRUE(cam->GetOccluder().IsValid());
    DrawFrame();
    ExpectSquareAt(zone0, 40);
    ExpectSquareAt(none, 60);
    EXPECT_EQ(Lit(), 2 * 49);
}
