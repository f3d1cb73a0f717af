// InGameObjects_Z and InGameObjectsManipulator_Z: the camera the object makes, the pixel rectangle
// and projection values, the shared turning angle, and the draw of the node tree (lights carried
// by nodes, hide bits, omni records, the viewport's camera given back).
#include "Engine/Render/InGameObjects_Z.h"

#include <array>
#include <cmath>
#include <vector>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/InGameObjectsManipulator_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Tests/Engine/Render/DescFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// What one draw of a counting object saw.
struct SeenDraw {
    Node_Z* node;
    LightData_Z* light;
    ObjectDatas_Z* datas;
    s32 omnis;
    f32 start2;
    Camera_Z* cam;
};
// The class manager makes the counting objects through a factory without arguments, so they reach
// the fixture's vector through this pointer. While it is null a draw records nothing.
std::vector<SeenDraw>* Seen = nullptr;

struct CountingObject : Object_Z {
    static BaseObject_Z* New() { return new CountingObject; }
    // Copies the draw state at the moment of the call, because the same DrawInfo_Z goes on to
    // later nodes with other values. A start2 of -1 means that no omni record was present, which
    // no squared distance can give.
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* datas) override {
        if (Seen)
            Seen->push_back({di.CurNode, di.Light, datas, di.OmniFrusts.GetSize(),
                             di.OmniFrusts.GetSize() ? di.OmniFrusts[0]->Start2 : -1.0f, di.Cam});
    }
};

class InGameObjects_ZTest : public DescTest {
protected:
    // The classes are registered before the InGameObjects_Z is made: its camera already exists
    // before any Init call, so Camera_Z must be known by then. The 640 x 480 size is the base of
    // the pixel values in the tests.
    void SetUp() override {
        DescTest::SetUp();
        rdr.SetSize(640, 480);
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("Omni_Z", "Object_Z", Omni_Z::NewObject);
        c.RegisterClass("CountingObject", "Object_Z", CountingObject::New);
        c.RegisterClass("InGameObjects_Z", "Manipulator_Z", [] () -> BaseObject_Z* { return new InGameObjects_Z; });
        Seen = &seen;
        hud = InGameObjects_ZHdl(c.NewObject("InGameObjects_Z"));
        obj = hud;
    }
    // Seen points into a member of this fixture, which dies with the test, so it is cleared before
    // the base tears the engine down.
    void TearDown() override {
        Seen = nullptr;
        DescTest::TearDown();
    }
    // A node carrying a counting object, the son of parent when given.
    Node_Z* Drawn(const char* name, Node_Z* parent) {
        Node_ZHdl h = NewNode(name);
        Node_Z* n = h;
        n->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject("CountingObject").GetPtr()));
        if (parent) parent->AddSon(h, false, true);
        return n;
    }
    LightData_Z* NewLight() { return static_cast<LightData_Z*>(gData.ClassMgr->NewObject("LightData_Z").GetPtr()); }

    // Plain pointer to the object that hud refers to, for direct access to its members.
    InGameObjects_Z* obj = nullptr;
    InGameObjects_ZHdl hud;
    std::vector<SeenDraw> seen;
};

TEST_F(InGameObjects_ZTest, TheObjectMakesItsCameraAndTakesGroup19) {
    EXPECT_EQ(obj->GetViewport(), 0);
    Node_Z* node = obj->GetCameraNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(gData.ClassMgr->GetHandleName(obj->CameraNode), Name_Z("InGameCameraNode"));
    EXPECT_EQ(gData.ClassMgr->GetHandleName(obj->Camera), Name_Z("InGameCamera"));
    ASSERT_NE(obj->GetCamera(), nullptr);
    EXPECT_EQ(node->GetObject(), obj->GetCamera());
    EXPECT_FLOAT_EQ(obj->GetCamera()->GetNearClip(), 0.1f);
    EXPECT_FLOAT_EQ(obj->GetCamera()->GetFarClip(), 20.0f);
    obj->Init();
    EXPECT_EQ(obj->GetGroup(), 19);
    EXPECT_FALSE(obj->LoadDataDesc("ANY"));
}

// On the 640 x 480 screen the default rectangle starts at a tenth and spans three tenths: 0.1 *
// 640 = 64, 0.1 * 480 = 48, 0.3 * 640 = 192 and 0.3 * 480 = 144.
TEST_F(InGameObjects_ZTest, RectangleAndProjectionValues) {
    const Viewport_Z* vp = rdr.GetViewport(6);
    s32 x, y, w, h;
    f32 hr, vr, xs, ys;
    ASSERT_TRUE(obj->GetInGameVpDrawParams(vp, x, y, w, h, hr, vr, xs, ys));
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 48);
    EXPECT_EQ(w, 192);
    EXPECT_EQ(h, 144);
    EXPECT_EQ(obj->Ratio, 1.0f);
    // Every projection value comes from the tangent of half the field of view. The rectangle is
    // wider than high here, so the vertical value is only divided by 4/3, while the horizontal one
    // takes the screen ratio over the x scale factor.
    const f32 t = std::tan(obj->GetCamera()->GetFov() / 2.0f);
    EXPECT_FLOAT_EQ(vr, t / (4.0f / 3.0f));
    EXPECT_FLOAT_EQ(hr, Renderer_Z::GetScreenRatio() / rdr.GetXScaleFactor() * t);
    EXPECT_FLOAT_EQ(ys, 192.0f / (2.0f * t));

    // 0.001 * 640 is 0.64 of a pixel, yet the width comes out as 1 and not 0. With a height of 240
    // the rectangle is now higher than wide, which brings the screen ratio into the vertical value
    // too.
    obj->SetPosAndSize(0.0f, 0.0f, 0.001f, 0.5f);
    ASSERT_TRUE(obj->GetInGameVpDrawParams(vp, x, y, w, h, hr, vr, xs, ys));
    EXPECT_EQ(w, 1);
    EXPECT_FLOAT_EQ(vr, t * Renderer_Z::GetScreenRatio() / rdr.GetXScaleFactor() / (4.0f / 3.0f)) << "W <= H";
    // Each rectangle breaks one rule: 0.8 + 0.3 = 1.1 passes the right edge, -0.1 starts left of
    // the screen, 0.8 + 0.3 passes the bottom, and NaN fails every ordered comparison, so a check
    // written as "reject if below or above" would let it through.
    for (const auto& r : {std::array<f32, 4>{0.8f, 0.1f, 0.3f, 0.3f}, std::array<f32, 4>{-0.1f, 0.1f, 0.3f, 0.3f},
                          std::array<f32, 4>{0.1f, 0.8f, 0.3f, 0.3f}, std::array<f32, 4>{NAN, 0.1f, 0.3f, 0.3f}}) {
        obj->SetPosAndSize(r[0], r[1], r[2], r[3]);
        EXPECT_FALSE(obj->GetInGameVpDrawParams(vp, x, y, w, h, hr, vr, xs, ys)) << r[0] << " " << r[1];
    }
    EXPECT_FALSE(obj->GetInGameVpDrawParams(nullptr, x, y, w, h, hr, vr, xs, ys));
}

TEST_F(InGameObjects_ZTest, AFovOutsideTheRangeKeepsThePreviousOne) {
    ASSERT_TRUE(obj->SetFov(1.0f));
    // Collects the asserts raised by the two refused values, so that the test can require at least
    // one. It has to exist before those calls.
    AssertCapture asserts;
    EXPECT_FALSE(obj->SetFov(3.0f));
    EXPECT_FALSE(obj->SetFov(0.0f));
    EXPECT_FALSE(asserts.records.empty());
    s32 x, y, w, h;
    f32 hr, vr, xs, ys;
    ASSERT_TRUE(obj->GetInGameVpDrawParams(rdr.GetViewport(6), x, y, w, h, hr, vr, xs, ys));
    EXPECT_FLOAT_EQ(obj->Fov, 1.0f);
    // Half of the kept angle 1.0 gives tan(0.5), so neither refused value reached the projection.
    EXPECT_FLOAT_EQ(vr, std::tan(0.5f) / (4.0f / 3.0f));
}

TEST_F(InGameObjects_ZTest, TwoTurningManipulatorsShareOneAngle) {
    InGameObjects_Z* o = hud;
    ASSERT_NE(o, nullptr);
    Node_ZHdl root = NewNode("ROOT");
    o->SetRoot(root);
    InGameObjectsManipulator_Z a, b;
    // The angle is static and outlives a test, so it is set to zero here and again at the end.
    InGameObjectsManipulator_Z::SharedAngle() = 0.0f;
    a.Update(1.0f);  // no target: the angle stays
    EXPECT_FLOAT_EQ(InGameObjectsManipulator_Z::SharedAngle(), 0.0f);
    a.SetTarget(hud);
    b.SetTarget(hud);
    // Update first sets the root's rotation from the current angle and then advances it. The first
    // call therefore leaves the root unturned (w = 1) although the angle is already pi / 2
    // afterwards.
    a.Update(1.5f);
    EXPECT_NEAR(static_cast<Node_Z*>(root)->GetRotation().w, 1.0f, 1e-6f);
    b.Update(1.5f);
    // Two steps of a quarter turn each: the second manipulator set a quarter turn.
    const Quat& q = static_cast<Node_Z*>(root)->GetRotation();
    // A quaternion holds half the turn, so a quarter turn about y gives the sine and cosine of pi
    // / 4. The angle itself is one step ahead at pi: 1.5 + 1.5 seconds at pi / 3 per second.
    EXPECT_NEAR(q.y, std::sin(3.14159265f / 4.0f), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(3.14159265f / 4.0f), 1e-5f);
    EXPECT_NEAR(InGameObjectsManipulator_Z::SharedAngle(), 3.14159265f, 1e-5f);
    a.Update(3.0f);  // exactly a whole turn: kept
    EXPECT_NEAR(InGameObjectsManipulator_Z::SharedAngle(), 2.0f * 3.14159265f, 1e-5f);
    a.Update(0.3f);  // past it: 2 pi is taken off
    EXPECT_NEAR(InGameObjectsManipulator_Z::SharedAngle(), 0.1f * 3.14159265f, 1e-5f);
    InGameObjectsManipulator_Z::SharedAngle() = 0.0f;
}

TEST_F(InGameObjects_ZTest, DrawLightsHideBitsAndOmnis) {
    InGameObjects_Z* o = hud;
    // Each node is the son of the one before, so the tree is a single chain from R to L. That
    // makes the draw order unique and shows whether the sons of a skipped node are still visited.
    Node_Z* root = Drawn("R", nullptr);
    Node_Z* a = Drawn("A", root);
    Node_Z* b = Drawn("B", a);
    Node_Z* c = Drawn("C", b);
    Node_Z* hidden = Drawn("H", c);
    Node_Z* masked = Drawn("M", hidden);
    Node_Z* everywhere = Drawn("E", masked);
    Node_Z* last = Drawn("L", everywhere);
    LightData_Z* own = NewLight();
    b->SetLight(own);
    hidden->EnableFlag(NODE_HIDDEN);
    LightData_Z* hideVp = NewLight();
    // This bit is shifted by the viewport number; the draw below goes to viewport 2, so it applies
    // to node M.
    hideVp->EnableFlag(4096u << 2);
    masked->SetObjectDatas(ObjectDatas_ZHdl(hideVp->GetHandle()));
    LightData_Z* hideAll = NewLight();
    // This hide bit takes no viewport shift, unlike the one on M.
    hideAll->EnableFlag(2);
    everywhere->SetObjectDatas(ObjectDatas_ZHdl(hideAll->GetHandle()));
    // Light 0 carries the directional light; light 1 an omni of start distance 2 at scale 3.
    Node_ZHdl l0 = NewNode("L0"), l1 = NewNode("L1"), none;
    LightData_Z* sun = NewLight();
    static_cast<Node_Z*>(l0)->SetObjectDatas(ObjectDatas_ZHdl(sun->GetHandle()));
    Omni_Z* omni = static_cast<Omni_Z*>(gData.ClassMgr->NewObject("Omni_Z").GetPtr());
    omni->SetStart(2.0f);
    static_cast<Node_Z*>(l1)->SetScale(3.0f);
    static_cast<Node_Z*>(l1)->SetObject(omni);
    // The node is updated once its scale is set, before the draw reads it. The expected start2 is
    // the scaled distance squared: (2 * 3) * (2 * 3) = 36.
    static_cast<Node_Z*>(l1)->Update();
    o->SetLights(l0, l1, none, none);
    Node_ZHdl rootHdl(root->GetHandle());
    o->SetRoot(rootHdl);
    // Fills Nodes from the tree below the root, so it comes after SetRoot. All eight nodes are
    // collected, hidden ones included; the hide bits are applied by the draw.
    o->GetAllNodes();
    ASSERT_EQ(o->Nodes.GetSize(), 8);

    Viewport_Z* vp = rdr.GetViewport(2);
    Node_ZHdl own_camera = NewNode("VPCAM");
    // Gives the viewport a camera of its own, so that the check after the draw can tell it from
    // the object's camera.
    vp->Camera = own_camera;
    o->Draw(vp);
    EXPECT_TRUE(seen.empty()) << "inactive: nothing drawn";
    o->ActivateDatas(2);
    o->Draw(vp);
    // Eight nodes less H, M and E. L is drawn although its three nearest ancestors are not, so
    // hiding a node does not hide its sons.
    ASSERT_EQ(seen.size(), 5u);
    const Node_Z* order[] = {root, a, b, c, last};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].node, order[i]);
        EXPECT_EQ(seen[i].cam, o->GetCamera());
        EXPECT_EQ(seen[i].omnis, 1);
        EXPECT_FLOAT_EQ(seen[i].start2, 36.0f);
    }
    EXPECT_EQ(seen[0].light, sun);
    EXPECT_EQ(seen[2].light, sun) << "a node's own light is not its own";
    EXPECT_EQ(seen[3].light, own) << "but lights the nodes after it";
    // B's light still holds at L, past the three nodes that were not drawn.
    EXPECT_EQ(seen[4].light, own);
    EXPECT_EQ(static_cast<const Node_Z*>(vp->GetCamera()), static_cast<Node_Z*>(own_camera))
        << "the viewport's camera is given back";
    o->DeactivateDatas();
    EXPECT_FALSE(o->IsActive());
}

}  // namespace
