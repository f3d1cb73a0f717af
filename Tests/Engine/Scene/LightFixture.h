// Fixtures of the light, omni and fog tests: the scene fixture with the omni and material classes,
// a system data and a renderer, and small helpers to place nodes and compare vectors.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"

class LightingFixture : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Omni_Z", "Object_Z", Omni_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", []() -> BaseObject_Z* { return new Material_Z; });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        gData.SystemDatas = &systemDatas;
        gData.MainRdr = &renderer;
    }
    void TearDown() override {
        SceneTest::TearDown();  // resets the globals
    }

    // A root node at t with rotation q and scale s, updated.
    Node_Z* Placed(const char* name, const Vec3f& t, const Quat& q = QUAT_NULL, f32 s = 1.0f) {
        Node_Z* n = NewNode(name);
        n->SetTranslation(t);
        n->SetRotation(q);
        n->SetScale(s);
        n->Changed();
        n->Update();
        return n;
    }
    template <class T> T* New(const char* cls, const char* name) {
        return static_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(name)).GetPtr());
    }
    // A material animation showing a new material (or none).
    MaterialAnim_Z* NewAnim(const char* name, bool withMaterial) {
        MaterialAnim_Z* a = New<MaterialAnim_Z>("MaterialAnim_Z", name);
        if (withMaterial) a->SetMaterial(Material_ZHdl(New<Material_Z>("Material_Z", name)->GetHandle()));
        return a;
    }

    SystemDatas_Z systemDatas;
    Renderer_Z renderer;
};

// A quarter turn about +Y: +Z goes onto +X, +X onto -Z.
inline Quat QuarterTurnY() { return Quat(1.5707963f, VEC3F_UP); }

#define EXPECT_VEC3_NEAR(v, X, Y, Z, tol)  \
    do {                                   \
        const Vec3f v_ = (v);              \
        EXPECT_NEAR(v_.x, (X), (tol));     \
        EXPECT_NEAR(v_.y, (Y), (tol));     \
        EXPECT_NEAR(v_.z, (Z), (tol));     \
    } while (0)
