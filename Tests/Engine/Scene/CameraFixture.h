// Fixtures of the camera tests: the scene fixture with the camera classes, a renderer with one
// player viewport, a camera node, and an occluder double that answers a chosen distance and
// outline.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Flare_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Tree_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"

// An occluder that answers a chosen distance and writes a chosen outline and zone bits.
struct OccluderDouble : Occluder_Z {
    static BaseObject_Z* New() { return new OccluderDouble; }
    s32 GetNbZones() const override { return Zones; }
    f32 Occlusion(const Camera_ZHdl& camera, OccludedFrustum_Z& frustum, BitArray_Z& zones) override {
        ++Calls;
        Asked = camera;
        frustum.Count = static_cast<s32>(Outline.size());
        for (size_t i = 0; i < Outline.size() && i < size_t(OccludedFrustum_Z::MaxPoints); ++i) frustum.Points[i] = Outline[i];
        frustum.Clipped = Clipped;
        for (s32 z : Seen) zones.SetBit(z);
        return Distance;
    }
    s32 Zones = 3;
    f32 Distance = -1.0f;
    std::vector<Vec2f> Outline;
    std::vector<s32> Seen;
    u8 Clipped = 1;
    s32 Calls = 0;
    Camera_ZHdl Asked;
};

class CameraTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("Occluder_Z", "Object_Z", OccluderDouble::New);
        c.RegisterClass("Flare_Z", "Object_Z", [] () -> BaseObject_Z* { return new Flare_Z; });
        c.RegisterClass("Tree_Z", "Object_Z", Tree_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] () -> BaseObject_Z* { return new Material_Z; });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        c.RegisterClass("CameraAgent_Z", "BaseObject_Z", CameraAgent_Z::NewObject);
        c.RegisterClass("ParticlesAgent_Z", "BaseObject_Z", ParticlesAgent_Z::NewObject);
        gData.MainRdr = &renderer;
        renderer.InitViewport(1);
        gData.DebugFlags |= DEBUG_OCCLUSION;
    }
    void TearDown() override {
        gData.MainRdr = nullptr;
        SceneTest::TearDown();
    }

    // A camera node at pos looking at target, updated.
    Camera_Z* NewCamera(const char* name, const Vec3f& pos, const Vec3f& target, Node_Z** nodeOut = nullptr) {
        Camera_Z* cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject(Name_Z("Camera_Z"), Name_Z(name)).GetPtr());
        cam->SetTarget(target);
        Node_Z* n = NewNode(name);
        n->SetTranslation(pos);
        n->SetObject(cam);
        n->Update();
        if (nodeOut) *nodeOut = n;
        return cam;
    }
    // Viewport 0 shows the camera node in the world.
    Viewport_Z& Show(Node_Z* node) {
        Viewport_Z& vp = renderer.Viewports[0];
        vp.SetCamera(H(node));
        vp.SetWorld(world);
        return vp;
    }
    OccluderDouble* NewOccluder() {
        return static_cast<OccluderDouble*>(gData.ClassMgr->NewObject(Name_Z("Occluder_Z"), Name_Z("OCC")).GetPtr());
    }

    Renderer_Z renderer;
};

inline void ExpectVec3(const Vec3f& v, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}
