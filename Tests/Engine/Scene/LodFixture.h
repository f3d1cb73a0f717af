// Fixtures of the Lod tests: the skeleton fixture with the Lod classes, a skin whose sphere is set
// by the test, a system data with a default light, and helpers that make Lods, instances, lights
// and lit nodes.
#pragma once

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Tests/Engine/Scene/SkelFixture.h"
#include "Tests/Support/ResourceRecord.h"

// A skin whose sphere for an instance is the one the test gives it; counts the instances asked.
struct SphereSkin : Skin_Z {
    static BaseObject_Z* New() { return new SphereSkin; }
    void UpdateBSphere(const ObjectDatas_ZHdl& data) override {
        ++Asked;
        LastData = data;
        BSphere = Next;
    }
    Sphere_Z Next{Vec3f(0, 0, 0), 1.0f};
    s32 Asked = 0;
    ObjectDatas_ZHdl LastData;
};

class LodTest : public SkelTest {
protected:
    void SetUp() override {
        SkelTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        c.RegisterClass("LodData_Z", "ObjectData_Z", LodData_Z::NewObject);
        c.RegisterClass("SphereSkin", "Skin_Z", SphereSkin::New);
        gData.SystemDatas = &systemDatas;
        defaultLight = NewLight("DEFAULT", Vec3f(0, -1, 0), Vec3f(0.5f, 0.5f, 0.5f), Vec3f(0.1f, 0.1f, 0.1f));
        systemDatas.DefaultLightData = LightData_ZHdl(defaultLight->GetHandle());
    }
    void TearDown() override {
        systemDatas.DefaultLightData = LightData_ZHdl();
        SkelTest::TearDown();
    }

    Lod_Z* NewLod(const char* name, u32 flags = 0) {
        Lod_Z* l = static_cast<Lod_Z*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z(name)).GetPtr());
        l->EnableFlag(flags);
        return l;
    }
    LodData_Z* NewLodData(const char* name) {
        return static_cast<LodData_Z*>(gData.ClassMgr->NewObject(Name_Z("LodData_Z"), Name_Z(name)).GetPtr());
    }
    TestData* NewData(const char* name) {
        return static_cast<TestData*>(gData.ClassMgr->NewObject(Name_Z("TestData"), Name_Z(name)).GetPtr());
    }
    LightData_Z* NewLight(const char* name, const Vec3f& dir, const Vec3f& colour, const Vec3f& ambient, u32 flags = 0,
                          const Vec3f& pos = Vec3f(0, 0, 0)) {
        LightData_Z* l = static_cast<LightData_Z*>(gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z(name)).GetPtr());
        l->SetDir(dir);
        l->SetColor(colour);
        l->SetAmbiant(ambient);
        l->SetPos(pos);
        l->LightFlags = flags;
        return l;
    }
    // A node at t carrying data, updated.
    Node_Z* Placed(const char* name, const Vec3f& t, f32 scale = 1.0f, ObjectDatas_Z* data = nullptr) {
        Node_Z* n = NewNode(name);
        n->SetTranslation(t);
        n->SetScale(scale);
        if (data) n->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
        n->Changed();
        n->Update();
        return n;
    }
    // An actor instance (actor data with the given Lod flags) carried by a node at the origin.
    LodData_Z* NewActor(const char* name, u32 lodFlags = LOD_ACTOR) {
        LodData_Z* d = NewLodData(name);
        ActorData_Z* a = NEW_Z("ActorData_Z") ActorData_Z;
        a->LodFlags = lodFlags;
        d->SetActorData(a);
        return d;
    }
    static Object_ZHdl H(const Object_Z* o) { return Object_ZHdl(o->GetHandle()); }
    static ObjectDatas_ZHdl D(const ObjectDatas_Z* o) { return ObjectDatas_ZHdl(o->GetHandle()); }

    SystemDatas_Z systemDatas;
    LightData_Z* defaultLight = nullptr;
};

#define EXPECT_VEC3_NEAR(v, X, Y, Z, tol)  \
    do {                                   \
        const Vec3f v_ = (v);              \
        EXPECT_NEAR(v_.x, (X), (tol));     \
        EXPECT_NEAR(v_.y, (Y), (tol));     \
        EXPECT_NEAR(v_.z, (Z), (tol));     \
    } while (0)
