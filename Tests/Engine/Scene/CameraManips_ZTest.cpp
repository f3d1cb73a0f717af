// The per-viewport camera manipulators: occlusion each frame, streaming, the far clip wheel.
#include "Engine/Scene/CameraManips_Z.h"

#include <gtest/gtest.h>

#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Tests/Engine/Scene/CameraFixture.h"

namespace {

// Drives the per-viewport camera manipulators against a renderer with one viewport and reads the
// effect back from the camera shown there. The fixture registers the manipulator classes, Make
// creates them through the class manager, and a test sets Viewport and calls Update or Wheel by
// hand. The occluder double counts its calls, which tells a skipped occlusion from one that ran.
// Tests that need pads put an input manager into the global data and take it out again before they
// end.
struct FreeCamera : CameraUser_Z {
    static BaseObject_Z* New() { return new FreeCamera; }
    void Update(f32) override {}
};

// An input manager with n pads.
struct Pads : InputPlatForm_Z {
    explicit Pads(s32 n) { m_Devices.SetSize(n, false); }
};

class CameraManips_ZTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("CameraOccluder_Z", "BaseObject_Z", CameraOccluder_Z::NewObject);
        c.RegisterClass("CameraStream_Z", "BaseObject_Z", CameraStream_Z::NewObject);
        // The name CameraUser_Z is bound to FreeCamera, so Make<CameraUser_Z> returns the double
        // with the empty Update.
        c.RegisterClass("CameraUser_Z", "BaseObject_Z", FreeCamera::New);
    }
    // The cast is unchecked: T must be the class registered under cls, or a base of it. The class
    // name also serves as the object's name.
    template <class T> T* Make(const char* cls) {
        return static_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(cls)).GetPtr());
    }
};

TEST_F(CameraManips_ZTest, InitChoosesTheGroupsAndFields) {
    CameraOccluder_Z* occ = Make<CameraOccluder_Z>("CameraOccluder_Z");
    CameraStream_Z* stream = Make<CameraStream_Z>("CameraStream_Z");
    CameraUser_Z* user = Make<CameraUser_Z>("CameraUser_Z");
    EXPECT_EQ(user->GetGroup(), 12);
    EXPECT_EQ(occ->GetGroup(), 13);
    EXPECT_EQ(stream->GetGroup(), 14);
    EXPECT_EQ(occ->Viewport, -1);
    EXPECT_EQ(stream->Viewport, -1);
    EXPECT_EQ(user->Pad, 0);
    EXPECT_EQ(user->Viewport, 0);
    EXPECT_EQ(user->Spare, 0);
}

TEST_F(CameraManips_ZTest, AWorldWithoutOccludersClearsTheOcclusionEveryFrame) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 10), &n);
    Show(n);
    OccluderDouble* occluder = NewOccluder();
    occluder->Distance = 20.0f;
    // The zone occluder stays set for the whole test, so a call count that stays at 1 later shows
    // that HasOccluders alone decides.
    World()->ZoneOccluder = Occluder_ZHdl(occluder->GetHandle());
    CameraOccluder_Z* occ = Make<CameraOccluder_Z>("CameraOccluder_Z");
    occ->Viewport = 0;
    // With occluders: the occlusion closes the view at 20.
    World()->HasOccluders = true;
    occ->Update(0.02f);
    EXPECT_EQ(occluder->Calls, 1);
    EXPECT_TRUE(cam->GetOccluder().IsValid());
    EXPECT_FLOAT_EQ(cam->GetOccludedFarClip(), 20.0f);
    // Without: every frame starts again from the far clip and clears the occlusion.
    World()->HasOccluders = false;
    for (int frame = 0; frame < 2; ++frame) {
        occ->Update(0.02f);
        EXPECT_EQ(occluder->Calls, 1);
        EXPECT_FALSE(cam->GetOccluder().IsValid());
        EXPECT_FLOAT_EQ(cam->GetOccludedFarClip(), cam->GetFarClip());
        EXPECT_EQ(cam->GetVisibleZones().FindFirstBit(true, 0), 1);
        EXPECT_EQ(cam->GetVisibleZones().FindFirstBit(true, 2), -1);
    }
}

TEST_F(CameraManips_ZTest, AViewportOutsideTheCountDoesNothing) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 10), &n);
    Show(n);
    World()->HasOccluders = true;
    OccluderDouble* occluder = NewOccluder();
    occluder->Distance = 20.0f;
    World()->ZoneOccluder = Occluder_ZHdl(occluder->GetHandle());
    // With a pad present, a wheel that does nothing can be put down to the viewport index and not
    // to missing input.
    gData.InputMgr = new Pads(1);
    CameraOccluder_Z* occ = Make<CameraOccluder_Z>("CameraOccluder_Z");
    CameraStream_Z* stream = Make<CameraStream_Z>("CameraStream_Z");
    CameraUser_Z* user = Make<CameraUser_Z>("CameraUser_Z");
    // The renderer has one viewport, so 1 is the first index past the count; -1 is the value a new
    // occluder or stream manipulator starts with.
    for (s32 vp : {-1, 1, 6, 7, 99}) {
        occ->Viewport = stream->Viewport = user->Viewport = vp;
        occ->Update(0.02f);
        stream->Update(0.02f);
        user->Wheel(-100.0f);
        EXPECT_EQ(occluder->Calls, 0) << vp;
        EXPECT_FLOAT_EQ(cam->GetFarClip(), 60.0f) << vp;
    }
    delete gData.InputMgr;
    gData.InputMgr = nullptr;
}

TEST_F(CameraManips_ZTest, TheWheelNeverTakesTheFarClipToTenOrBelow) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 10), &n);
    Show(n);
    CameraUser_Z* user = Make<CameraUser_Z>("CameraUser_Z");
    // Without pads nothing happens.
    user->Wheel(100.0f);
    EXPECT_FLOAT_EQ(cam->GetFarClip(), 60.0f);
    gData.InputMgr = new Pads(1);
    const struct Case {
        f32 delta;
        // A tenth of the delta is subtracted, and a result of 10 or less is dropped, not clamped:
        // 60 - 10 = 50, 50 + 5 = 55, 55 - 45 = 10 is refused, 55 - 44.9 = 10.1 passes, 10.1 - 0.1
        // is refused.
        f32 farAfter;
    } cases[] = {{100.0f, 50.0f}, {-50.0f, 55.0f}, {450.0f, 55.0f}, {449.0f, 10.1f}, {1.0f, 10.1f}};
    for (const Case& c : cases) {
        user->Wheel(c.delta);
        EXPECT_NEAR(cam->GetFarClip(), c.farAfter, 1e-4f) << c.delta;
    }
    // A pad index beyond the pads does nothing.
    user->Pad = 1;
    user->Wheel(-100.0f);
    // Had the wheel worked, the far clip would now be 20.1.
    EXPECT_NEAR(cam->GetFarClip(), 10.1f, 1e-4f);
    delete gData.InputMgr;
    gData.InputMgr = nullptr;
}

}  // namespace
