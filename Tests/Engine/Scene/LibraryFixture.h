// Fixture of the system-data, library, bank and cutscene tests: a registry with the classes they
// load and build, the matrix pool, the material manager, a second memory bank for the built-in
// textures, and the system data itself (made once the classes are registered).
#pragma once

#include <gtest/gtest.h>

#include "Engine/Anim/Animation_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/GameObj_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialManager_Z.h"
#include "Engine/Scene/MaterialObj_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Tests/Support/CutsceneRecord.h"
#include "Tests/Support/ProgramState.h"

// An object whose geometry type the test chooses.
struct TypedObject : Object_Z {
    static BaseObject_Z* New() { return new TypedObject; }
};

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        ASSERT_TRUE(aram.Init());
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("ObjectData_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("Bitmap_Z", "Object_Z", Bitmap_Z::NewObject);
        c.RegisterClass("Material_Z", "ResourceObject_Z", [] () -> BaseObject_Z* { return new Material_Z; });
        c.RegisterClass("MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject);
        c.RegisterClass("LightData_Z", "ObjectData_Z", LightData_Z::NewObject);
        c.RegisterClass("GameObj_Z", "Object_Z", GameObj_Z::NewObject);
        c.RegisterClass("MaterialObj_Z", "ResourceObject_Z", MaterialObj_Z::NewObject);
        c.RegisterClass("Rtc_Z", "ResourceObject_Z", Rtc_Z::NewObject);
        c.RegisterClass("Fonts_Z", "ResourceObject_Z", Fonts_Z::NewObject);
        c.RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
        c.RegisterClass("Sound_Z", "ResourceObject_Z", Sound_Z::NewObject);
        c.RegisterClass("TypedObject", "Object_Z", TypedObject::New);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.MaterialMgr = new MaterialManager_Z;
        gData.SystemDatas = new SystemDatas_Z;
    }
    void TearDown() override {
        delete gData.SystemDatas;
        gData.SystemDatas = nullptr;
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.MaterialMgr;
        delete gData.MatrixBuffer;
        delete gData.ClassMgr;
        gData.MaterialMgr = nullptr;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }

    SystemDatas_Z& Sys() { return *gData.SystemDatas; }
    // A node resource: library and cutscene links resolve to it by its name.
    Node_ZHdl NewNode(const char* name) { return gData.ClassMgr->NewResource(Name_Z("Node_Z"), Name_Z(name)); }
    // A node carrying an object of geometry type `type`.
    Node_ZHdl NewNodeOfType(const char* name, u16 type) {
        Node_ZHdl n = NewNode(name);
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z("TypedObject"), Name_Z(name)).GetPtr());
        o->SetType(type);
        static_cast<Node_Z*>(n)->SetObject(o);
        return n;
    }
    // Loads one record and runs the end-of-load passes; the new object, or null when refused.
    static BaseObject_ZHdl Load(const ResourceRecord& r) {
        const std::vector<BaseObject_ZHdl> made = LoadRecords({r});
        return made.empty() ? BaseObject_ZHdl() : made[0];
    }

    AramManager_Z aram;
};
