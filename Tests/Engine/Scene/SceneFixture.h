// Fixtures of the scene-graph tests: a registry with the scene classes, the matrix pool, a world
// manager with one world, and small object and instance classes that record what reaches them.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Support/ProgramState.h"

// A concrete object: counts its updates and the segments asked of it.
struct TestObject : Object_Z {
    static BaseObject_Z* New() { return new TestObject; }
    void UpdateObject(Node_Z* node, ObjectDatas_Z* data) override {
        ++Updates;
        Object_Z::UpdateObject(node, data);
    }
    bool GetCollisionLines(Node_Z*, ObjectDatas_Z*, const Segment_Z& s, ColLineResult_Z&, u64 inc, u64 exc) override {
        Asked.push_back(s);
        Include = inc;
        Exclude = exc;
        return true;
    }
    s32 Updates = 0;
    std::vector<Segment_Z> Asked;
    u64 Include = 0, Exclude = 0;
};

// A concrete instance data (the base's clone makes one of its class); counts UpdatePointers.
struct TestData : ObjectDatas_Z {
    static BaseObject_Z* New() { return new TestData; }
    void UpdatePointers(Object_Z* o, s32) override { Of = o; }
    Object_Z* Of = nullptr;
};

// An instance data whose clone is of another class.
struct WrongData : ObjectDatas_Z {
    static BaseObject_Z* New() { return new WrongData; }
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override {
        result = gData.ClassMgr->NewObject(Name_Z("TestData"), GetName());
        ObjectDatas_Z::Clone(result, object);
    }
};

// A world that records the nodes taken out of it.
struct RecordingWorld : World_Z {
    static BaseObject_Z* New() { return new RecordingWorld; }
    void UnRef(const Node_ZHdl& n) override { UnRefs.push_back(n.GetValue()); }
    std::vector<u32> UnRefs;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("ObjectData_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", RecordingWorld::New);
        c.RegisterClass("TestObject", "Object_Z", TestObject::New);
        c.RegisterClass("TestData", "ObjectData_Z", TestData::New);
        c.RegisterClass("WrongData", "ObjectData_Z", WrongData::New);
        c.RegisterClass("Light_Z", "Object_Z", Light_Z::NewObject);
        c.RegisterClass("LightData_Z", "ObjectData_Z", LightData_Z::NewObject);
        c.RegisterClass("HFog_Z", "Object_Z", HFog_Z::NewObject);
        c.RegisterClass("HFogData_Z", "ObjectData_Z", HFogData_Z::NewObject);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        world = c.NewObject(Name_Z("World_Z"), Name_Z("LEVEL"));
        gData.WorldMgr->AddWorld(world);
        // Grids over the whole test area, so that the nodes are filed.
        world->DisplayGrid.Init(Vec2f(-1000, -1000), Vec2f(1000, 1000), 16, 16);
        world->CollisionGrid.Init(Vec2f(-1000, -1000), Vec2f(1000, 1000), 16, 16);
    }
    void TearDown() override {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.WorldMgr;
        delete gData.MatrixBuffer;
        delete gData.ClassMgr;
        gData.WorldMgr = nullptr;
        gData.MatrixBuffer = nullptr;
        gData.ClassMgr = nullptr;
        ResetProgramState();
    }

    Node_Z* NewNode(const char* name, Node_Z* parent = nullptr) {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        if (parent) parent->AddSon(h, false, true);
        return n;
    }
    template <class T = TestObject> T* NewObject(const char* cls, const char* name, f32 radius = 1.0f) {
        T* o = static_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z(name)).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), radius));
        return o;
    }
    static Node_ZHdl H(const Node_Z* n) { return Node_ZHdl(n->GetHandle()); }
    World_Z* World() { return world; }
    // A node of the world's tree: world id 0.
    Node_Z* InWorld(Node_Z* n) {
        n->SetWorldId(0, false);
        return n;
    }

    World_ZHdl world;
};
