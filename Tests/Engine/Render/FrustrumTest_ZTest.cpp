// The viewport's projection values and view volume (Viewport_Z::UpdateFrustrum, SetCamera,
// FitOnObject) and the four sphere-versus-frustum tests.
#include "Engine/Render/FrustrumTest_Z.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Frustrum_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"

namespace {

// Absolute tolerance. Checks on larger values, such as pixel sizes or far extents, pass 1e-3f
// instead because float rounding grows with magnitude.
constexpr f32 kTol = 1e-4f;

class ViewportFrustrumTest : public SceneTest {
protected:
    // The base SetUp runs first because the lines after it use gData.ClassMgr. Camera_Z must be
    // registered before CameraNode can create one by name.
    void SetUp() override {
        SceneTest::SetUp();
        gData.ClassMgr->RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        rdr.Init(640, 448);
        rdr.InitViewport(1);
    }
    // A 90-degree camera at p looking down +z.
    Node_Z* CameraNode(const Vec3f& p) {
        // The field of view is pi/2, so the tangent of the half angle is 1 and the expected values
        // below stay simple. The target lies one unit ahead of p on z, which gives the +z view
        // direction. The member cam is overwritten on each call, so it refers to the camera made
        // last.
        Node_Z* n = NewNode("CAM");
        cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z("C")).GetPtr());
        cam->SetFov(1.5707964f);
        cam->SetTarget(p + Vec3f(0, 0, 1));
        n->SetObject(cam);
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        return n;
    }
    Renderer_Z rdr;
    Camera_Z* cam = nullptr;
};

void ExpectVec(const Vec3f& a, const Vec3f& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, kTol) << what;
    EXPECT_NEAR(a.y, b.y, kTol) << what;
    EXPECT_NEAR(a.z, b.z, kTol) << what;
}

// An identity camera at the origin with 45-degree half angles, near 1 and far 10.
Frustrum_Z TestFrustum() {
    // With both half-angle tangents at 1, the side planes lie at x = ±z and y = ±z: at depth 5 the
    // volume spans -5 to 5. Just the distances and the planes are set here, so tests using this
    // volume must not read its corners or boxes.
    Frustrum_Z f;
    Mat4x4 id;
    id.SetIdentity();
    f.Near = 1.0f;
    f.Far = f.OccludedFar = 10.0f;
    f.Planes.BuildFrustrum(id, Vec3f(0, 0, 0), 1.0f, 1.0f, f.Near, f.Far);
    return f;
}

}  // namespace

TEST_F(ViewportFrustrumTest, ProjectionValuesAndVolumeOfAWideViewport) {
    // Three different non-zero coordinates, so that a swapped axis or a forgotten eye position
    // shows up in the corners and boxes.
    const Vec3f p(1, 2, 3);
    Viewport_Z& vp = rdr.Viewports[0];
    vp.SetCamera(H(CameraNode(p)));
    vp.UpdateFrustrum();
    // The viewport's aspect relative to 4:3: 1.42857 / 1.33333 = 1.0714.
    const f32 ratio = (640.0f / 448.0f) / (4.0f / 3.0f);
    EXPECT_NEAR(vp.GetTang(), 1.0f, kTol);
    // Half the width divided by the tangent: 320 / 1.
    EXPECT_NEAR(vp.GetFov(), 320.0f, 1e-3f);
    EXPECT_NEAR(vp.GetRatio(), 1.0714f, kTol);
    EXPECT_NEAR(vp.GetHRatio(), 1.0714f, kTol);
    EXPECT_NEAR(vp.GetVRatio(), 0.75f, kTol);
    EXPECT_NEAR(vp.GetHSize(), 320.0f / ratio, 1e-3f);
    EXPECT_NEAR(vp.GetVSize(), 320.0f / ratio, 1e-3f);
    // 0.69813174 radians is 40 degrees, so this expects tan(20°), about 0.364, whatever the
    // camera's own 90 degrees.
    EXPECT_NEAR(vp.GetInvDTang(), std::tan(0.5f * 0.69813174f), kTol);
    EXPECT_NEAR(vp.GetWideHRatio(), ratio * 4000.0f / 640.0f, 1e-3f);
    EXPECT_FLOAT_EQ(vp.GetHCenter(), 320.0f);
    EXPECT_FLOAT_EQ(vp.GetVCenter(), 224.0f);

    const Frustrum_Z& f = cam->Frustrum;
    // hx and vy are the half extents per unit of depth. A corner is therefore the eye plus its
    // direction times the near or far distance.
    const f32 hx = ratio, vy = 0.75f, n = f.Near, fa = f.Far;
    // Corner order is left top, left bottom, right bottom, right top. The four near corners come
    // first and the far ones follow in the same order, at index 4 + i.
    const Vec3f dirs[4] = {Vec3f(-hx, vy, 1), Vec3f(-hx, -vy, 1), Vec3f(hx, -vy, 1), Vec3f(hx, vy, 1)};
    for (int i = 0; i < 4; ++i) {
        ExpectVec(f.Corners[i], p + dirs[i] * n, "near corner");
        ExpectVec(f.Corners[4 + i], p + dirs[i] * fa, "far corner");
    }
    EXPECT_NEAR(f.FarHalfWidth, hx * fa, 1e-3f);
    EXPECT_NEAR(f.FarHalfHeight, hx * fa, 1e-3f);  // far c1 - far c2: also the horizontal extent
    EXPECT_FLOAT_EQ(f.BoxFar, fa);
    // The box starts at the near plane, not at the eye, so its lowest z is 3 + n. Its x and y
    // limits come from the far corners, which are the widest.
    ExpectVec(f.BoxMin, Vec3f(1 - hx * fa, 2 - vy * fa, 3 + n), "box min");
    ExpectVec(f.BoxMax, Vec3f(1 + hx * fa, 2 + vy * fa, 3 + fa), "box max");
    ExpectVec(vp.GetBoxMin(), f.BoxMin, "viewport box");
    EXPECT_NEAR(f.XZMin.x, 1 - hx * fa, 1e-3f);
    // The XZ bounds are two-dimensional: their y component holds world z.
    EXPECT_NEAR(f.XZMax.y, 3 + fa, 1e-3f);
    EXPECT_FLOAT_EQ(f.OccludedFar, fa);
    ExpectVec(f.Position, p, "position");
    ExpectVec(f.Up, Vec3f(0, 1, 0), "up");
    // The side normals are the main set's first four world planes: left leans toward +x.
    ExpectVec(vp.GetSideNormal(0), Vec3f(1, 0, hx) * (1.0f / std::sqrt(1 + hx * hx)), "left normal");
    // The normal points inwards. Its dot product with the top edge direction (hx, vy, 1) is -vy +
    // vy = 0, and with the view axis it is positive.
    ExpectVec(vp.GetSideNormal(3), Vec3f(0, -1, vy) * (1.0f / std::sqrt(1 + vy * vy)), "top normal");
    // An offset is the inward normal dotted with a point on the plane. The near normal is +z,
    // giving 3 + n; the far normal is -z, giving -(3 + fa).
    EXPECT_NEAR(f.Planes.Offsets[4], 3 + n, kTol);
    EXPECT_NEAR(f.Planes.Offsets[5], -3 - fa, kTol);
}

TEST_F(ViewportFrustrumTest, TallViewportAndTheScreenRatio) {
    Viewport_Z& vp = rdr.Viewports[0];
    vp.SetPosAndSize(0, 0, 200, 400);
    vp.SetCamera(H(CameraNode(Vec3f(0, 0, 0))));
    Renderer_Z::ScreenRatio = 16.0f / 9.0f;
    vp.UpdateFrustrum();
    // ScreenRatio is static and outlives this test, so it goes back to 4:3 as soon as the update
    // has used it.
    Renderer_Z::ScreenRatio = 4.0f / 3.0f;
    // k = 1.3333 is the screen's share and ratio = 0.375 the viewport's. The expected sizes are
    // then 50 / 0.375 = 133.33 across and 177.78 down; k enters the vertical values only.
    const f32 k = (16.0f / 9.0f) / (4.0f / 3.0f), ratio = 0.5f / (4.0f / 3.0f);
    EXPECT_NEAR(vp.GetFov(), 100.0f, 1e-3f);
    EXPECT_NEAR(vp.GetHSize(), 0.5f * 100.0f / ratio, 1e-3f);
    EXPECT_NEAR(vp.GetVSize(), 0.5f * 100.0f * k / ratio, 1e-3f);
    EXPECT_NEAR(vp.GetHRatio(), 2.0f * ratio, kTol);
    EXPECT_NEAR(vp.GetVRatio(), k * 0.75f, kTol);
}

TEST_F(ViewportFrustrumTest, NoCameraOrAZeroSizeChangesNothing) {
    Viewport_Z& vp = rdr.Viewports[0];
    vp.UpdateFrustrum();
    // The value a viewport holds until an update has had a camera to work with.
    EXPECT_FLOAT_EQ(vp.GetFov(), -1.0f);
    vp.SetCamera(H(CameraNode(Vec3f(0, 0, 0))));
    vp.UpdateFrustrum();
    // A copy, not a reference: it has to keep the planes as they were before the bad sizes are
    // tried.
    const Frustrum_Z before = cam->Frustrum;
    const f32 fov = vp.GetFov();
    AssertCapture capture;
    for (s32 h : {0, -5}) {
        vp.SetPosAndSize(0, 0, 640, h);
        vp.UpdateFrustrum();
    }
    vp.SetPosAndSize(0, 0, 0, 448);
    vp.UpdateFrustrum();
    // One record for each bad size: height 0, height -5 and width 0.
    EXPECT_EQ(capture.records.size(), 3u);
    EXPECT_FLOAT_EQ(vp.GetFov(), fov);
    // Compared byte for byte, so even a recalculation that differs by rounding would fail.
    EXPECT_EQ(0, std::memcmp(&before.Planes, &cam->Frustrum.Planes, sizeof before.Planes));
    // One NaN or infinite component is enough to make the sum non-finite, including two infinities
    // of opposite sign, which add up to NaN.
    for (const Vec4f& pl : cam->Frustrum.Planes.WorldPlanes) EXPECT_TRUE(std::isfinite(pl.x + pl.y + pl.z));
}

TEST_F(ViewportFrustrumTest, SetCameraReportsANodeWithoutCameraAndTakesOneSlot) {
    Viewport_Z& vp = rdr.Viewports[2];
    EXPECT_EQ(vp.GetMatrixSlot(), Viewport_Z::NoMatrixSlot);
    Node_Z* plain = NewNode("PLAIN");
    AssertCapture capture;
    vp.SetCamera(H(plain));
    ASSERT_EQ(capture.records.size(), 1u);
    EXPECT_EQ(capture.records[0].message, "Non Valid Node Camera");
    EXPECT_EQ(vp.GetCamera(), H(plain));  // accepted all the same
    // The slot is taken although the node carries no camera, and both of its frames must hold
    // identity matrices from then on.
    const u16 slot = vp.GetMatrixSlot();
    ASSERT_NE(slot, Viewport_Z::NoMatrixSlot);
    for (s16 frame : {0, 1}) {
        const Mat4x4* m = gData.MatrixBuffer->GetMatrix(slot, frame);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(m->m[r][c], r == c ? 1.0f : 0.0f);
    }
    capture.Clear();
    vp.SetCamera(H(CameraNode(Vec3f(0, 0, 0))));
    EXPECT_TRUE(capture.records.empty());
    // The slot belongs to the viewport, not to the camera: setting another camera must not take a
    // second one.
    EXPECT_EQ(vp.GetMatrixSlot(), slot);
    // Compares addresses: the viewport refers to the camera's own inverse matrix rather than
    // holding a copy.
    EXPECT_EQ(vp.GetMatrixInv(), &cam->GetInvMatrix(0));
}

TEST_F(ViewportFrustrumTest, FitOnObjectTurnsAndBacksTheCameraOff) {
    Viewport_Z& vp = rdr.Viewports[0];
    Node_Z* camNode = CameraNode(Vec3f(0, 0, 0));
    // Replaces the helper's target (0, 0, 1), so the check after the unknown name has a value of
    // its own to find.
    cam->SetTarget(Vec3f(0, 0, 10));
    vp.SetCamera(H(camNode));
    vp.SetWorld(world);
    Node_Z* root = InWorld(NewNode("ROOT"));
    // The target node hangs below this root, which is set before FitOnObject is asked for it by
    // name.
    World()->Root = H(root);
    Node_Z* target = InWorld(NewNode("BOX", root));
    target->SetWorldBSphere(Sphere_Z(Vec3f(5, 0, 20), 1.5f));
    vp.FitOnObject(Name_Z("NONE"));
    ExpectVec(cam->GetTarget(), Vec3f(0, 0, 10), "unchanged");
    vp.FitOnObject(Name_Z("BOX"));
    ExpectVec(cam->GetTarget(), Vec3f(5, 0, 20), "target");
    camNode->Update();
    // The distance is 2.5 + 1.5 = 4, so z = 20 - 4 = 16. The camera also moves to x = 5: it backs
    // off along its former +z view direction, not along the line from its old position to the
    // object.
    ExpectVec(camNode->GetWorldTranslation(), Vec3f(5, 0, 16), "backed off by 2.5 + radius");
}

TEST(FrustrumTest_Z, EachSphereAgainstTheFourTests) {
    const Frustrum_Z f = TestFrustum();
    // wIn and wFlags are expected from the world-plane test, cIn and cFlags from the camera-space
    // tests. They are kept apart because the flags differ.
    struct Case {
        const char* what;
        Vec3f c;
        f32 r;
        bool wIn;
        u32 wFlags;
        bool cIn;
        u32 cFlags;
    };
    // A signed distance d below -r rejects, and d below r sets a flag; for example (4.5, 0, 5) is
    // 0.5 / sqrt(2) = 0.35 from the side plane, less than its radius 1. Both comparisons are
    // strict, so radius 0 on a plane is inside without a flag. The world test reports the far
    // plane as CLIP_SIDE. For "outside near" it keeps the CLIP_SIDE found before the near plane
    // rejected the sphere.
    const Case cases[] = {
        {"inside", Vec3f(0, 0, 5), 1.0f, true, 0, true, 0},
        {"across near", Vec3f(0, 0, 1.5f), 0.6f, true, CLIP_NEAR, true, CLIP_NEAR},
        {"across a side", Vec3f(4.5f, 0, 5), 1.0f, true, CLIP_SIDE, true, CLIP_SIDE},
        {"across far", Vec3f(0, 0, 9.5f), 1.0f, true, CLIP_SIDE, true, CLIP_FAR},
        {"near, side and far", Vec3f(0, 0, 1.2f), 9.0f, true, CLIP_NEAR | CLIP_SIDE, true, CLIP_NEAR | CLIP_SIDE | CLIP_FAR},
        {"outside left", Vec3f(-8, 0, 5), 1.0f, false, 0, false, 0},
        {"outside right", Vec3f(8, 0, 5), 1.0f, false, 0, false, 0},
        {"outside bottom", Vec3f(0, -8, 5), 1.0f, false, 0, false, 0},
        {"outside top", Vec3f(0, 8, 5), 1.0f, false, 0, false, 0},
        {"outside near", Vec3f(0, 0, -1), 1.0f, false, CLIP_SIDE, false, 0},
        {"outside far", Vec3f(0, 0, 12), 1.0f, false, 0, false, 0},
        {"radius 0 on the near plane", Vec3f(0, 0, 1), 0.0f, true, 0, true, 0},
        {"radius 0 on a side plane", Vec3f(5, 0, 5), 0.0f, true, 0, true, 0},
    };
    Mat4x4 id;
    id.SetIdentity();
    for (const Case& k : cases) {
        const Sphere_Z s(k.c, k.r);
        // Marker values, so that a test which fails to write its flags is noticed.
        u32 wf = 0xDEAD, cf = 0xDEAD;
        EXPECT_EQ(WSphereVsFrustrum(f, s, wf), k.wIn) << k.what;
        EXPECT_EQ(wf, k.wFlags) << k.what;
        EXPECT_EQ(SphereVsFrustrum(f, s, cf), k.cIn) << k.what;
        // On rejection this form writes 0, while the matrix form below leaves the caller's flags
        // as they were.
        EXPECT_EQ(cf, k.cIn ? k.cFlags : 0u) << k.what;
        ClipSphere_Z out;
        out.Flags = 0xBEEF;
        EXPECT_EQ(SphereVsFrustrum(f, id, s, out, 1.0f), k.cIn) << k.what;
        EXPECT_EQ(out.Flags, k.cIn ? k.cFlags : 0xBEEFu) << k.what;
        EXPECT_EQ(out.Center.z, k.c.z) << k.what;
    }
    // Radius scale 0: the sphere is its centre.
    ClipSphere_Z out;
    // With radius 1 this sphere crosses the side plane, as in the table. Scaled to 0, its centre
    // lies 0.35 inside and no flag remains.
    EXPECT_TRUE(SphereVsFrustrum(f, id, Sphere_Z(Vec3f(4.5f, 0, 5), 1.0f), out, 0.0f));
    EXPECT_EQ(out.Flags, 0u);
    EXPECT_EQ(out.Radius, 0.0f);
}

TEST(FrustrumTest_Z, TheMatrixFormWritesWhatItHasComputed) {
    const Frustrum_Z f = TestFrustum();
    Mat4x4 m;
    m.SetIdentity();
    m.m[3][0] = 1.0f, m.m[3][2] = 2.0f;  // moves the sphere by (1, 0, 2)
    ClipSphere_Z out;
    // Marker values that reveal which fields a rejected sphere has written.
    out.Center = Vec3f(-7, -7, -7);
    out.Flags = 0x77;
    // Behind the near plane: radius and z written, x, y and the flags untouched.
    EXPECT_FALSE(SphereVsFrustrum(f, m, Sphere_Z(Vec3f(0, 0, -4), 1.0f), out, 2.0f));
    // The radius is 1 times the scale 2, and z is -4 + 2 = -2. That is 3 behind the near plane,
    // more than the radius, so the test stops there.
    EXPECT_EQ(out.Radius, 2.0f);
    EXPECT_EQ(out.Center.z, -2.0f);
    EXPECT_EQ(out.Center.x, -7.0f);
    EXPECT_EQ(out.Center.y, -7.0f);
    EXPECT_EQ(out.Flags, 0x77u);
    // Outside a side plane: x and y are written too, the flags are not.
    EXPECT_FALSE(SphereVsFrustrum(f, m, Sphere_Z(Vec3f(-9, 3, 3), 1.0f), out, 1.0f));
    EXPECT_EQ(out.Center.x, -8.0f);
    EXPECT_EQ(out.Center.y, 3.0f);
    EXPECT_EQ(out.Center.z, 5.0f);
    EXPECT_EQ(out.Flags, 0x77u);
    EXPECT_TRUE(SphereVsFrustrum(f, m, Sphere_Z(Vec3f(-1, 0, 7.5f), 1.0f), out, 1.0f));
    // The sphere lands at (0, 0, 9.5), 0.5 from the far plane. The flags are assigned, not merged
    // into the old 0x77.
    EXPECT_EQ(out.Flags, CLIP_FAR);
}

TEST_F(ViewportFrustrumTest, TheNodeFormFillsTheDrawContext) {
    const Frustrum_Z f = TestFrustum();
    Node_Z* n = NewNode("N");
    n->SetTranslation(Vec3f(0, 1, 4));
    n->Changed();
    n->Update();
    // Set after Update, so that the test's own radius is the one in place when the node is tested.
    n->SetWorldBSphere(Sphere_Z(Vec3f(0, 1, 4), 0.5f));
    DrawInfo_Z di;
    di.ViewMatrix.SetIdentity();
    di.ViewMatrix.m[3][0] = 0.25f;  // a camera slightly to the left
    EXPECT_TRUE(SphereVsFrustrum(f, di, n));
    EXPECT_EQ(di.ClipSphere.Flags, 0u);
    EXPECT_FLOAT_EQ(di.ClipSphere.Center.x, 0.25f);
    EXPECT_FLOAT_EQ(di.ClipSphere.Center.z, 4.0f);
    EXPECT_FLOAT_EQ(di.ClipSphere.Radius, 0.5f);
    // The model view combines the node's world position with the view matrix: x is 0 + 0.25, and z
    // stays 4.
    EXPECT_FLOAT_EQ(di.ModelView.m[3][0], 0.25f);
    EXPECT_FLOAT_EQ(di.ModelView.m[3][2], 4.0f);
    n->SetWorldBSphere(Sphere_Z(Vec3f(0, 0, -3), 0.5f));
    // A marker: a rejected node must leave the model view matrix alone.
    di.ModelView.m[3][2] = 99.0f;
    EXPECT_FALSE(SphereVsFrustrum(f, di, n));
    EXPECT_FLOAT_EQ(di.ModelView.m[3][2], 99.0f);
}

TEST(FrustrumTest_Z, CameraSpaceAndWorldPlanesAgreeOnRandomSpheres) {
    // A turned and moved camera: world planes from its matrix, camera-space spheres moved to world.
    // Rows: the images of the camera axes, an exact rotation about a tilted axis; then the eye.
    const f32 ax = 0.3f / std::sqrt(1.13f), ay = 1.0f / std::sqrt(1.13f), az = -0.2f / std::sqrt(1.13f);
    // Rodrigues' rotation formula needs a unit axis. (0.3, 1, -0.2) has squared length 1.13, hence
    // the divisions above.
    const f32 co = std::cos(0.7f), si = std::sin(0.7f), t = 1.0f - co;
    const f32 rot[3][3] = {{t * ax * ax + co, t * ax * ay + si * az, t * ax * az - si * ay},
                           {t * ax * ay - si * az, t * ay * ay + co, t * ay * az + si * ax},
                           {t * ax * az + si * ay, t * ay * az - si * ax, t * az * az + co}};
    Mat4x4 world;
    world.SetIdentity();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) world.m[r][c] = rot[r][c];
    world.SetMatrixTrans(Vec3f(3, -2, 7));
    Frustrum_Z f;
    f.Near = 0.5f;
    f.Far = f.OccludedFar = 40.0f;
    // Unequal tangents, so that exchanging width and height would not go unnoticed.
    const f32 tx = 1.07f, ty = 0.75f;
    f.Planes.BuildFrustrum(world, world.GetMatrixTrans(), tx, ty, f.Near, f.Far);
    std::mt19937 gen(12345);
    std::uniform_real_distribution<f32> xy(-60.0f, 60.0f), z(-10.0f, 60.0f), rad(0.0f, 8.0f);
    const f32 sx = std::sqrt(1 + tx * tx), sy = std::sqrt(1 + ty * ty);
    s32 compared = 0, inside = 0;
    for (int i = 0; i < 100000; ++i) {
        const Sphere_Z view(Vec3f(xy(gen), xy(gen), z(gen)), rad(gen));
        const Vec3f& c = view.Center;
        // Signed distances to the six planes in camera space, positive inside. Dividing by sx and
        // sy normalises the side planes, which makes the distances comparable with the radius.
        const f32 d[6] = {(c.x + tx * c.z) / sx, (-c.x + tx * c.z) / sx, (c.y + ty * c.z) / sy,
                          (-c.y + ty * c.z) / sy, c.z - f.Near, f.Far - c.z};
        bool band = false;
        // Skips spheres that just touch a plane from outside, where e + radius is close to 0 and
        // rounding may decide differently in the two spaces. The margin grows with distance: at e
        // = -5 it is 0.0006.
        for (f32 e : d) band |= std::fabs(e + view.Radius) < 1e-4f * (1.0f + std::fabs(e));
        if (band) continue;
        u32 a, b;
        // Only the results are compared. The flags in a and b differ by design, since the two
        // forms report the far plane differently.
        const bool w = WSphereVsFrustrum(f, Sphere_Z(world * c, view.Radius), a);
        const bool v = SphereVsFrustrum(f, view, b);
        ASSERT_EQ(w, v) << i;
        ++compared;
        inside += v;
    }
    // Agreement proves little if nearly every sphere was skipped or rejected, so both counts need
    // a minimum.
    EXPECT_GT(compared, 99000);
    EXPECT_GT(inside, 10000);
}
