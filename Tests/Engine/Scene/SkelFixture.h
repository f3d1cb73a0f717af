// Fixtures of the bone, skeleton and skin tests: the scene fixture with the animation manager and
// the skeleton, skin, material, user-define and mesh-instance classes registered, and helpers
// that build bone arrays by hand.
#pragma once

#include <string>
#include <vector>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Skin_Z.h"
#include "Tests/Engine/Scene/SceneFixture.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/SkelRecord.h"

// The per-instance data of a mesh of a skin: clones into its own class.
struct TestPointsData : PointsData_Z {
    static BaseObject_Z* New() { return new TestPointsData; }
};
struct TestPoints : Points_Z {
    static BaseObject_Z* New() { return new TestPoints; }
};

class SkelTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("PointsData_Z", "ObjectData_Z", TestPointsData::New);
        c.RegisterClass("Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        c.RegisterClass("Skin_Z", "Object_Z", Skin_Z::NewObject);
        c.RegisterClass("Points_Z", "Object_Z", TestPoints::New);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new Material_Z); });
        gData.AnimationMgr = new AnimationManager_Z;
    }
    void TearDown() override {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.AnimationMgr;
        gData.AnimationMgr = nullptr;
        SceneTest::TearDown();
    }

    AnimationManager_Z& Anims() { return *gData.AnimationMgr; }
    s32 Std(const char* name) { return Anims().GetNodeByName(Name_Z(name)); }

    // Loads one skeleton record; null when it was not loaded.
    Skel_Z* LoadSkel(const std::string& name, const SkelBlock& block, uint32_t flags = 0) {
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource(name, block, flags)});
        return made.empty() ? nullptr : dynamic_cast<Skel_Z*>(made[0].GetPtr());
    }
    // A linked object (mesh instance data) named name.
    PointsData_Z* NewLinked(const char* name) {
        return static_cast<PointsData_Z*>(gData.ClassMgr->NewObject(Name_Z("PointsData_Z"), Name_Z(name)).GetPtr());
    }
};
