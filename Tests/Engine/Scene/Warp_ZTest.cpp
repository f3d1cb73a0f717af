// Warp_Z: the record with its faces, root and animations, the cached face materials, the first
// update and the node list, the animation passes, the face test against a frustum, the scene's
// drawing with the camera given back, and refused records.
#include "Engine/Scene/Warp_Z.h"

#include <optional>
#include <vector>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Tests/Support/SceneAnimRecord.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/ResourceRecord.h"

namespace {

struct WarpBlock {
    uint32_t Flags = 0;
    float Corners[8][3] = {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    float Values[3] = {2, 3, 4};
    uint32_t Faces[6] = {};
    uint32_t Root = 0;
    std::vector<uint32_t> Anims;
    std::optional<uint32_t> AnimCount;
    void Write(ByteWriter& w) const {
        w.U32(Flags);
        for (const auto& c : Corners) w.F32(c[0]).F32(c[1]).F32(c[2]);
        for (float v : Values) w.F32(v);
        for (uint32_t f : Faces) w.U32(f);
        w.U32(Root);
        w.U32(AnimCount ? *AnimCount : static_cast<uint32_t>(Anims.size()));
        for (uint32_t a : Anims) w.U32(a);
    }
};

// Counts the draws that reach it.
struct DrawnObject : TestObject {
    static BaseObject_Z* New() { return new DrawnObject; }
    void Draw(DrawInfo_Z& di, ObjectDatas_Z*) override {
        ++Draws;
        Pass = di.Pass;
        Omnis = di.OmniFrusts.GetSize();
    }
    int Draws = 0;
    s32 Pass = -1;
    s32 Omnis = -1;
};

// A renderer that only counts its transparent flushes and their pass.
struct FlushCounter : Renderer_Z {
    void DrawTransparent(DrawInfo_Z& di) override {
        ++Flushes;
        Pass = di.Pass;
    }
    int Flushes = 0;
    s32 Pass = -1;
};

class Warp_ZTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Warp_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Warp_Z); });
        c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", CountingSceneAnim::New);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("DrawnObject", "Object_Z", DrawnObject::New);
        gData.SystemDatas = &systemDatas;
    }
    void TearDown() override {
        gData.SystemDatas = nullptr;
        SceneTest::TearDown();
    }
    // A camera on its own node, updated.
    Camera_Z* NewCamera(Node_Z*& camNode) {
        camNode = NewNode("CAM");
        Camera_Z* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("C")).GetPtr());
        camNode->SetObject(cam);
        camNode->Changed();
        camNode->Update();
        return cam;
    }
    // A full-screen viewport drawing into rdr through the camera of camNode, its frustum up to date.
    static void Watch(Viewport_Z& vp, Renderer_Z& rdr, Node_Z* camNode) {
        vp.SetRenderer(&rdr);
        vp.SetPosAndSize(0, 0, 640, 480);
        vp.SetCamera(H(camNode));
        vp.UpdateFrustrum();
    }
    Warp_Z* LoadWarp(const WarpBlock& b, std::vector<ResourceRecord> others = {}) {
        ResourceRecord r("Warp_Z", "WARP");
        r.ResourceLinks();
        r.DataBlock(b);
        others.push_back(r);
        LoadRecords(others);
        return dynamic_cast<Warp_Z*>(gData.ClassMgr->GetResourceObject("WARP").GetPtr());
    }
    SystemDatas_Z systemDatas;
};

TEST_F(Warp_ZTest, TheRecordLinksFacesRootAndAnimationsAndCachesTheFaceMaterials) {
    std::vector<ResourceRecord> others;
    for (int k = 0; k < 5; ++k) {
        const std::string mat = "MAT" + std::to_string(k), anim = "FACE" + std::to_string(k);
        ResourceRecord m("Material_Z", mat);
        m.ResourceLinks();
        m.DataBlock(MaterialBlock());
        ResourceRecord a("MaterialAnim_Z", anim);
        a.ResourceLinks();
        MaterialAnimBlock ab;
        ab.Material = RscId(mat);
        a.DataBlock(ab);
        others.push_back(m);
        others.push_back(a);
    }
    ResourceRecord root("Node_Z", "ROOT");
    root.ResourceLinks();
    root.Node(NodeBlock());
    ResourceRecord anim("AnimFrame_Z", "ANIM");
    anim.ResourceLinks();
    anim.DataBlock(SceneAnimBlock());
    others.push_back(root);
    others.push_back(anim);
    WarpBlock b;
    b.Flags = 0x104;
    for (int k = 0; k < 5; ++k) b.Faces[k] = RscId("FACE" + std::to_string(k));
    b.Faces[5] = RscId("NOWHERE");
    b.Root = RscId("ROOT");
    b.Anims = {RscId("ANIM"), RscId("ANIM")};
    Warp_Z* w = LoadWarp(b, others);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Flags, 0x104u);
    EXPECT_EQ(w->Corners[6].x, 1.0f);
    EXPECT_EQ(w->Corners[6].z, -1.0f);
    EXPECT_EQ(w->Values[2], 4.0f);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(w->FaceMaterials[k].GetPtr(), gData.ClassMgr->GetResourceObject(("MAT" + std::to_string(k)).c_str()).GetPtr()) << k;
    }
    EXPECT_FALSE(w->FaceMaterials[5].IsValid());
    EXPECT_EQ(static_cast<Node_Z*>(w->Root), gData.ClassMgr->GetResourceObject("ROOT").GetPtr());
    ASSERT_EQ(w->Anims.GetSize(), 2);
    // LoadDone lit the root with the default light and collected its nodes.
    Node_Z* r = w->Root;
    EXPECT_FALSE(r->GetFlag() & NODE_LIGHTING_CHANGED);
    EXPECT_EQ(w->SceneNodes.GetSize(), 1);
    // Animations: every message pass before any evaluation; reset.
    auto* a = static_cast<CountingSceneAnim*>(static_cast<AnimFrame_Z*>(w->Anims[0]));
    w->UpdateAnims(0.5f);
    EXPECT_EQ(a->Messages, 2);
    EXPECT_EQ(a->Updates, 2);
    EXPECT_EQ(a->LastStep, 0.5f);
    w->ResetAnimFrames();
    EXPECT_EQ(a->Resets, 2);
}

TEST_F(Warp_ZTest, UpdateRefreshesTheNodeListOnlyWhenTheTreeChanged) {
    Warp_Z w;
    Node_Z* root = NewNode("ROOT");
    w.Root = H(root);
    root->EnableFlag(NODE_LIGHTING_CHANGED | NODE_SON_CHANGED);
    w.Update();
    EXPECT_EQ(w.SceneNodes.GetSize(), 1);
    NewNode("SON", root);
    root->DisableFlag(NODE_SON_CHANGED);
    w.Update();
    EXPECT_EQ(w.SceneNodes.GetSize(), 1);  // no change reported: the list stays
    root->EnableFlag(NODE_SON_CHANGED);
    w.Update();
    EXPECT_EQ(w.SceneNodes.GetSize(), 2);
    // Without a root nothing happens.
    Warp_Z empty;
    empty.Update();
    EXPECT_EQ(empty.SceneNodes.GetSize(), 0);
    empty.LoadDone();
    EXPECT_EQ(empty.SceneNodes.GetSize(), 0);
    // LoadDone marks a quiet root for lighting and collection: the root takes the system's default
    // light (no fog) and the list is filled, and both marks are used up.
    LightData_Z* light = static_cast<LightData_Z*>(gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z("DFLT")).GetPtr());
    systemDatas.DefaultLightData = LightData_ZHdl(light->GetHandle());
    Warp_Z fresh;
    Node_Z* quiet = NewNode("QUIET");
    NewNode("QUIETSON", quiet);
    quiet->Update();
    quiet->DisableFlag(NODE_LIGHTING_CHANGED | NODE_SON_CHANGED);
    fresh.Root = H(quiet);
    ASSERT_EQ(quiet->GetLight(), nullptr);
    fresh.LoadDone();
    EXPECT_EQ(quiet->GetLight(), light);
    EXPECT_EQ(quiet->GetHFog(), nullptr);
    EXPECT_EQ(fresh.SceneNodes.GetSize(), 2);
    EXPECT_FALSE(quiet->GetFlag() & (NODE_LIGHTING_CHANGED | NODE_SON_CHANGED));
}

TEST_F(Warp_ZTest, AFaceIsTestedAgainstTheSidePlanesAndTheNearDistance) {
    Frustrum_Z f;
    f.Near = 1.0f;
    Mat4x4 world;
    world.SetIdentity();
    // A 90-degree view along +z: side planes x = +-z, y = +-z.
    f.Planes.BuildFrustrum(world, Vec3f(0, 0, 0), 1.0f, 1.0f, 1.0f, 100.0f);
    Mat4x4 view;
    view.SetIdentity();
    Warp_Z w;
    auto face = [&](std::initializer_list<Vec3f> c) {
        int i = 0;
        for (const Vec3f& p : c) w.Corners[Warp_Z::Faces[0][i++]] = p;
        return w.TestFaceVsFrustrum(f, world, view, 0);
    };
    EXPECT_TRUE(face({Vec3f(-1, 1, 10), Vec3f(1, 1, 10), Vec3f(1, -1, 10), Vec3f(-1, -1, 10)}));
    // All four nearer than the near distance.
    EXPECT_FALSE(face({Vec3f(-0.1f, 0.1f, 0.5f), Vec3f(0.1f, 0.1f, 0.5f), Vec3f(0.1f, -0.1f, 0.5f), Vec3f(-0.1f, -0.1f, 0.5f)}));
    // Across the right side plane: drawn; wholly outside it: not.
    EXPECT_TRUE(face({Vec3f(5, 1, 10), Vec3f(15, 1, 10), Vec3f(15, -1, 10), Vec3f(5, -1, 10)}));
    EXPECT_FALSE(face({Vec3f(11, 1, 10), Vec3f(15, 1, 10), Vec3f(15, -1, 10), Vec3f(11, -1, 10)}));
    // The box travels with the camera: the place's translation is added, its rotation ignored.
    Mat4x4 place;
    place.SetIdentity();
    place.m[3][0] = 100.0f;
    Mat4x4 viewAt = view;
    viewAt.m[3][0] = -100.0f;
    const bool across = face({Vec3f(5, 1, 10), Vec3f(15, 1, 10), Vec3f(15, -1, 10), Vec3f(5, -1, 10)});
    EXPECT_EQ(w.TestFaceVsFrustrum(f, place, viewAt, 0), across);
    place.m[3][0] = 200.0f;  // the camera moved on, the view did not follow: outside
    EXPECT_FALSE(w.TestFaceVsFrustrum(f, place, viewAt, 0));
    EXPECT_FALSE(w.TestFaceVsFrustrum(f, world, view, 6));
}

TEST_F(Warp_ZTest, TheSceneIsDrawnInPassEightWithoutOmnisAndTheCameraIsGivenBack) {
    // A camera with near 0.5, far 80, occluded far 40 on viewport 0.
    Node_Z* camNode = nullptr;
    Camera_Z* cam = NewCamera(camNode);
    cam->SetNearClip(0.5f);
    cam->SetFarClip(80.0f);
    FlushCounter rdr;
    Viewport_Z vp;
    Watch(vp, rdr, camNode);
    cam->SetOccludedFarClip(40.0f);
    cam->Frustrum.XZMin = Vec2f(-3, -4);
    cam->Frustrum.XZMax = Vec2f(5, 6);

    Warp_Z w;
    Node_Z* root = NewNode("ROOT");
    DrawnObject* seen = NewObject<DrawnObject>("DrawnObject", "SEEN");
    seen->EnableFlag(0x20);
    Node_Z* a = NewNode("A", root);
    a->SetObject(seen);
    a->SetTranslation(Vec3f(0, 0, 150));  // beyond the camera's far 80, within the scene's 300
    Node_Z* hidden = NewNode("B", root);
    hidden->SetObject(seen);
    hidden->EnableFlag(NODE_HIDDEN);
    w.Root = H(root);
    root->EnableFlag(NODE_SON_CHANGED);
    w.Update();
    ASSERT_EQ(w.SceneNodes.GetSize(), 3);

    DrawInfo_Z di;
    di.Cam = cam;
    di.Vp = &vp;
    di.Pass = 4;
    di.NbVp = 1;
    di.ViewMatrix = cam->GetMatrixInv();
    OmniFrust_Z omni;
    di.OmniFrusts.Add(&omni);
    w.DrawScene(di);
    EXPECT_EQ(seen->Draws, 1);
    EXPECT_EQ(seen->Pass, 8);
    EXPECT_EQ(seen->Omnis, 0);
    EXPECT_EQ(rdr.Flushes, 1);
    EXPECT_EQ(rdr.Pass, 8);
    EXPECT_EQ(di.Pass, 4);
    EXPECT_EQ(cam->GetNearClip(), 0.5f);
    EXPECT_EQ(cam->GetFarClip(), 80.0f);
    EXPECT_EQ(cam->GetOccludedFarClip(), 40.0f);
    EXPECT_EQ(cam->Frustrum.XZMin.x, -3.0f);
    EXPECT_EQ(cam->Frustrum.XZMax.y, 6.0f);
    // Flag 0x100 keeps the scene out, the flush still runs.
    w.Flags = WARP_NO_SCENE;
    w.DrawScene(di);
    EXPECT_EQ(seen->Draws, 1);
    EXPECT_EQ(rdr.Flushes, 2);
}

namespace {
// Instance data that draws itself (flag 0x100) and counts its draws.
struct DrawnData : ObjectDatas_Z {
    static BaseObject_Z* New() { return new DrawnData; }
    DrawnData() { Flags |= 0x100; }
    void Draw(DrawInfo_Z&) override { ++Draws; }
    int Draws = 0;
};
// The per-viewport extra drawing object, with the viewports it was drawn for.
struct User3D : WarpUser3D_Z {
    void Draw(u32 viewport) override { Viewports.push_back(viewport); }
    std::vector<u32> Viewports;
};
struct Warp3D : Warp_Z {
    WarpUser3D_Z* GetUser3D(u32 viewport) override {
        Asked.push_back(viewport);
        return &User;
    }
    User3D User;
    std::vector<u32> Asked;
};
}  // namespace

TEST_F(Warp_ZTest, TheSceneSkipsNodesMaskedForTheViewportAndNodesWithoutAnObject) {
    gData.ClassMgr->RegisterClass("DrawnData", "ResourceObject_Z", DrawnData::New);
    Node_Z* camNode = nullptr;
    Camera_Z* cam = NewCamera(camNode);
    FlushCounter rdr;
    Viewport_Z vp;
    Watch(vp, rdr, camNode);

    Warp3D w;
    Node_Z* root = NewNode("ROOT");
    // One node per rule, each with its own object and data, all in front of the camera.
    struct Thing {
        DrawnObject* object;
        DrawnData* data;
        Node_Z* node;
    };
    auto make = [&](const char* name, bool withObject, u32 nodeFlags, u32 dataFlags, bool objectDraws) {
        Node_Z* n = NewNode(name, root);
        n->SetTranslation(Vec3f(0, 0, 20));
        DrawnObject* o = nullptr;
        if (withObject) {
            o = NewObject<DrawnObject>("DrawnObject", name);
            if (objectDraws) o->EnableFlag(0x20);
            else o->DisableFlag(0x20);
            n->SetObject(o);
        }
        DrawnData* d = static_cast<DrawnData*>(gData.ClassMgr->NewObject(Name_Z("DrawnData"), Name_Z(name)).GetPtr());
        d->EnableFlag(dataFlags);
        n->SetObjectDatas(ObjectDatas_ZHdl(d->GetHandle()));
        n->EnableFlag(nodeFlags);
        return Thing{o, d, n};
    };
    const Thing plain = make("PLAIN", true, 0, 0, true);
    const Thing twoVps = make("TWOVPS", true, 0x100000 << 1, 0, true);  // hidden while shown in 2 viewports
    const Thing vp1 = make("VP1", true, 0, 0x1000 << 1, true);          // its data hides it in viewport 1
    const Thing dataHidden = make("DATAHID", true, 0, 0x2, true);
    const Thing bare = make("BARE", false, 0, 0, false);                // data that draws, no object
    const Thing dataOnly = make("DATAONLY", true, 0, 0, false);         // the object does not draw itself
    w.Root = H(root);
    root->EnableFlag(NODE_SON_CHANGED);
    root->Changed();
    w.Update();

    const struct {
        s32 nbVp, vp;
        // Object draws, then data draws of: plain, twoVps, vp1, dataHidden, bare, dataOnly.
        int objects[6], datas[6];
    } cases[] = {
        {1, 0, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 1}},
        {2, 0, {1, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 1}},
        {2, 1, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1}},
        {0, 1, {1, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 1}},
        {40, 2, {1, 1, 1, 0, 0, 0}, {1, 1, 1, 0, 0, 1}},  // a count past the flag word masks no node
    };
    const Thing* things[6] = {&plain, &twoVps, &vp1, &dataHidden, &bare, &dataOnly};
    for (const auto& c : cases) {
        for (const Thing* t : things) {
            if (t->object) t->object->Draws = 0;
            t->data->Draws = 0;
        }
        DrawInfo_Z di;
        di.Cam = cam;
        di.Vp = &vp;
        di.NbVp = c.nbVp;
        di.VpIndex = c.vp;
        di.ViewMatrix = cam->GetMatrixInv();
        w.Asked.clear();
        w.User.Viewports.clear();
        w.DrawScene(di);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(things[i]->object ? things[i]->object->Draws : 0, c.objects[i]) << i << " in " << c.nbVp << "/" << c.vp;
            EXPECT_EQ(things[i]->data->Draws, c.datas[i]) << i << " in " << c.nbVp << "/" << c.vp;
        }
        // The extra drawing object is asked for and drawn with the viewport index.
        EXPECT_EQ(w.Asked, std::vector<u32>{u32(c.vp)});
        EXPECT_EQ(w.User.Viewports, std::vector<u32>{u32(c.vp)});
    }
}

TEST_F(Warp_ZTest, ACountPastTheBlockIsReportedAndTheWarpNotLoaded) {
    WarpBlock b;
    b.Anims = {1, 2};
    b.AnimCount = 1000;
    AssertCapture reports;
    EXPECT_EQ(LoadWarp(b), nullptr);
    EXPECT_FALSE(reports.records.empty());
    // Cut at every byte: never loaded, never a crash.
    WarpBlock good;
    good.Anims = {1};
    ResourceRecord r("Warp_Z", "CUT");
    r.ResourceLinks();
    r.DataBlock(good);
    const size_t full = r.Bytes().size();
    for (size_t cut = 1; cut < 148; ++cut) {
        ResourceRecord c("Warp_Z", "CUT");
        c.ResourceLinks();
        c.DataBlock(good);
        c.CutData(cut);
        LoadRecords({c});
        EXPECT_FALSE(gData.ClassMgr->GetResourceObject("CUT").IsValid()) << cut << " of " << full;
    }
}

}  // namespace
