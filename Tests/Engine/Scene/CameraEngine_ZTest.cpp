// The camera engine base: the viewport accessors, marking, activation and the camera's effects.
#include "Engine/Scene/CameraEngine_Z.h"

#include <gtest/gtest.h>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Tests/Engine/Scene/CameraFixture.h"

namespace {

struct TestEngine : CameraEngine_Z {
    static BaseObject_Z* New() { return new TestEngine; }
    void Update(f32) override {}
};

// An effect agent that records where it was placed.
struct RecordingFx : ParticlesAgent_Z {
    static BaseObject_Z* New() { return new RecordingFx; }
    void SetPosAndRot(const Vec3f& pos, const Quat& rot) override {
        ++Placed;
        Pos = pos;
        Rot = rot;
        ParticlesAgent_Z::SetPosAndRot(pos, rot);
    }
    s32 Placed = 0;
    Vec3f Pos{0, 0, 0};
    Quat Rot{1, 0, 0, 0};
};

class CameraEngine_ZTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("TestEngine", "BaseObject_Z", TestEngine::New);
        c.RegisterClass("RecordingFx", "BaseObject_Z", RecordingFx::New);
        c.RegisterClass("LodMove_Z", "BaseObject_Z", LodMove_Z::NewObject);
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        engine = static_cast<TestEngine*>(c.NewObject(Name_Z("TestEngine"), Name_Z("ENGINE")).GetPtr());
    }
    // A camera node of viewport 0 with its camera agent and n effects.
    Camera_Z* CameraWithEffects(Node_Z*& node, CameraAgent_Z*& agent, std::vector<RecordingFx*>& fx, s32 n) {
        Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 10), &node);
        cam->Frustrum.Planes.BuildFrustrum(node->GetWorldMatrix(), Vec3f(0, 0, 0), 1.0f, 0.5f, cam->GetNearClip(),
                                           cam->GetFarClip());
        agent = static_cast<CameraAgent_Z*>(gData.ClassMgr->NewObject(Name_Z("CameraAgent_Z"), Name_Z("AGENT")).GetPtr());
        node->SetAgent(Agent_ZHdl(agent->GetHandle()));
        for (s32 i = 0; i < n; ++i) {
            RecordingFx* f = static_cast<RecordingFx*>(gData.ClassMgr->NewObject(Name_Z("RecordingFx"), Name_Z("FX")).GetPtr());
            Node_Z* fxNode = NewNode("FXNODE");
            Node_ZHdl fxHdl = H(fxNode);
            f->UseNode(fxHdl);
            agent->GetEffects().Add(ParticlesAgent_ZHdl(f->GetHandle()));
            fx.push_back(f);
        }
        Show(node);
        engine->Viewport = 0;
        return cam;
    }
    TestEngine* engine = nullptr;
};

TEST_F(CameraEngine_ZTest, AViewportOutsideTheCountGivesNullHandles) {
    Node_Z* n = nullptr;
    NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 1), &n);
    Show(n);
    for (s32 vp : {-1, 1, 6, 7, 1000}) {
        engine->Viewport = vp;
        EXPECT_EQ(engine->GetViewport(), nullptr) << vp;
        EXPECT_FALSE(engine->GetCameraNode().IsValid()) << vp;
        EXPECT_FALSE(engine->GetWorld().IsValid()) << vp;
        engine->ActionOnActivate();
        engine->UpdateFX(0.02f);
    }
    engine->Viewport = 0;
    EXPECT_EQ(engine->GetCameraNode().GetValue(), n->GetHandle().GetValue());
    EXPECT_EQ(engine->GetWorld().GetValue(), world.GetValue());
    // The mover is read and set through its reference.
    LodMove_ZHdl mover(gData.ClassMgr->NewObject(Name_Z("LodMove_Z"), Name_Z("MOVER")));
    engine->GetLodMove() = mover;
    EXPECT_EQ(engine->Mover.GetValue(), mover.GetValue());
}

TEST_F(CameraEngine_ZTest, ActivationRebuildsTheViewportsFrustum) {
    Node_Z* n = nullptr;
    Camera_Z* cam = NewCamera("CAM", Vec3f(0, 0, 0), Vec3f(0, 0, 10), &n);
    Show(n);
    engine->Viewport = 0;
    cam->Frustrum.OccludedFar = 3.0f;
    engine->Activate();
    EXPECT_FLOAT_EQ(cam->GetOccludedFarClip(), cam->GetFarClip());
    // Far corner 2 (lower right) lies at the far clip, right of and below the view axis.
    const Vec3f& c = cam->Frustrum.Corners[6];
    EXPECT_FLOAT_EQ(c.z, cam->GetFarClip());
    EXPECT_LT(c.y, 0.0f);
}

TEST_F(CameraEngine_ZTest, AStaleMoverStillLetsTheGameBeMarked) {
    LodMove_ZHdl mover(gData.ClassMgr->NewObject(Name_Z("LodMove_Z"), Name_Z("MOVER")));
    Game_ZHdl game(gData.ClassMgr->NewObject(Name_Z("Game_Z"), Name_Z("GAME")));
    engine->GetLodMove() = mover;
    engine->SetGame(game);
    gData.ClassMgr->DeleteHandle(mover);
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(engine->MarkHandles());
    EXPECT_NE(gData.ClassMgr->IsMarked(game), 0);
    // Marked once per pass: the second call answers false and marks nothing more.
    EXPECT_FALSE(engine->MarkHandles());
    // With both alive, both are marked.
    LodMove_ZHdl mover2(gData.ClassMgr->NewObject(Name_Z("LodMove_Z"), Name_Z("MOVER2")));
    engine->GetLodMove() = mover2;
    gData.ClassMgr->ClearMark();
    EXPECT_TRUE(engine->MarkHandles());
    EXPECT_NE(gData.ClassMgr->IsMarked(mover2), 0);
    EXPECT_NE(gData.ClassMgr->IsMarked(game), 0);
}

TEST_F(CameraEngine_ZTest, EffectsArePlacedAboveTheLineOfSight) {
    Node_Z* node = nullptr;
    CameraAgent_Z* agent = nullptr;
    std::vector<RecordingFx*> fx;
    Camera_Z* cam = CameraWithEffects(node, agent, fx, 2);
    engine->UpdateFX(0.02f);
    // ty = 0.5: (0, 1 / ty, near + 4) = (0, 2, 4.1), two units higher in the world.
    for (RecordingFx* f : fx) {
        ASSERT_EQ(f->Placed, 1);
        ExpectVec3(f->Pos, 0, 4, cam->GetNearClip() + 4.0f);
        // The emitter's node went there.
        ExpectVec3(static_cast<Node_Z*>(f->GetNode())->GetWorldTranslation(), 0, 4, cam->GetNearClip() + 4.0f);
    }
    // The rotation: a half-turn about z after the yaw toward the camera (here yaw = pi: d points
    // back along -z).
    const Quat want = Quat(0, 0, 0, 1) * Quat(3.14159265f, Vec3f(0, -1, 0));
    const Quat& got = fx[0]->Rot;
    EXPECT_NEAR(std::fabs(got.x * want.x + got.y * want.y + got.z * want.z + got.w * want.w), 1.0f, 1e-3f);
}

TEST_F(CameraEngine_ZTest, APausedFrameMovesNoEffectAndStaleAgentsAreSkipped) {
    Node_Z* node = nullptr;
    CameraAgent_Z* agent = nullptr;
    std::vector<RecordingFx*> fx;
    CameraWithEffects(node, agent, fx, 3);
    engine->UpdateFX(0.0f);
    for (RecordingFx* f : fx) EXPECT_EQ(f->Placed, 0);
    gData.ClassMgr->DeleteHandle(fx[1]->GetHandle());
    engine->UpdateFX(0.02f);
    EXPECT_EQ(fx[0]->Placed, 1);
    EXPECT_EQ(fx[2]->Placed, 1);
}

TEST_F(CameraEngine_ZTest, AFlatBottomPlacesNothing) {
    Node_Z* node = nullptr;
    CameraAgent_Z* agent = nullptr;
    std::vector<RecordingFx*> fx;
    Camera_Z* cam = CameraWithEffects(node, agent, fx, 1);
    // A bottom plane parallel to the line of sight: u . n = 0.
    cam->Frustrum.Planes.CamPlanes[FRUSTRUM_BOTTOM] = Vec4f(0, 1, 0, 1);
    engine->UpdateFX(0.02f);
    EXPECT_EQ(fx[0]->Placed, 0);
}

}  // namespace
