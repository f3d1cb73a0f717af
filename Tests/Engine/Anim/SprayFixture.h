// Fixture of the particle playback tests: the particle fixture with the manipulator manager, the
// player classes, agents that count their follow calls, and effects built in code (elements with
// flat curves, an instance cloned from them, a node carrying both). Frames are stepped with a fixed
// dt through the manipulator manager. The generator is seeded in SetUp.
#pragma once

#include <cmath>

#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/ManipulatorManager_Z.h"
#include "Tests/Engine/Anim/ParticlesFixture.h"

// A particles agent that counts the follow calls (also registered under a foreign class name).
struct FollowCounter : ParticlesAgent_Z {
    static BaseObject_Z* New() { return new FollowCounter; }
    void DoFollow() override { ++Follows; }
    s32 Follows = 0;
};

class SprayTest : public ParticlesTest {
protected:
    static constexpr f32 kDt = 0.25f;

    void SetUp() override {
        ParticlesTest::SetUp();
        gData.ManipulatorMgr = &manips;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("PlayParticles_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("SuperSpray_Z", "PlayParticles_Z", SuperSpray_Z::NewObject);
        c.RegisterClass("Agent_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("ParticlesAgent_Z", "Agent_Z", nullptr);
        c.RegisterClass("FxAgent", "ParticlesAgent_Z", FollowCounter::New);
        c.RegisterClass("MenuAgent", "Agent_Z", FollowCounter::New);
        InitRandom(1234);
    }
    void TearDown() override {
        ParticlesTest::TearDown();
        gData.ManipulatorMgr = nullptr;
    }

    // An element with every curve flat at 1 (gravity over the life at g), looping, emitting
    // `rate` a second, straight up (direction shape, angle 0), no wobble.
    static ParticlesEle_Z Ele(s16 rate, f32 life = 10.0f, s16 capacity = 256, f32 g = 0.0f) {
        ParticlesEle_Z e;
        e.MaxQuantity = capacity;
        e.EmitRate = rate;
        e.Life = life;
        e.EmitRange = 1.0f;
        e.Flag = PARTICLES_ELE_LOOP;
        e.EmitLifeSpeed.AddKey({0.0f, {4096, 4096}});
        e.EmitCurve.AddKey({0.0f, {4096, 4096, 4096, 4096}});
        e.PartSxRVA.AddKey({0.0f, {4096, 4096, 4096, 4096}});
        e.PartSy.AddKey({0.0f, 4096});
        e.PartGravity.AddKey({0.0f, static_cast<s16>(g * 4096.0f)});
        e.EmitColor.AddKey({0.0f, Vec3f(255.0f, 255.0f, 255.0f)});
        e.PartColor.AddKey({0.0f, Vec3f(255.0f, 255.0f, 255.0f)});
        return e;
    }
    Particles_Z* NewParticles(const char* name, std::initializer_list<ParticlesEle_Z> elements) {
        Particles_Z* o = static_cast<Particles_Z*>(gData.ClassMgr->NewObject(Name_Z("Particles_Z"), Name_Z(name)).GetPtr());
        for (const ParticlesEle_Z& e : elements) o->Elements[o->Elements.Add()] = e;
        return o;
    }
    // An instance with one record per element of o (or the given capacities), with pool entries.
    ParticlesData_Z* NewData(const char* name, const Particles_Z* o, std::initializer_list<s16> capacities = {}) {
        ParticlesData_Z* d =
            static_cast<ParticlesData_Z*>(gData.ClassMgr->NewObject(Name_Z("ParticlesData_Z"), Name_Z(name)).GetPtr());
        if (capacities.size() == 0) {
            d->CloneEle(o->Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        } else {
            auto shaped = Object(capacities);
            d->CloneEle(shaped->Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        }
        return d;
    }
    // A node carrying the object and instance, updated.
    Node_Z* NewFxNode(const char* name, Particles_Z* o, ParticlesData_Z* d) {
        Node_Z* n = NewNode(name);
        n->SetObject(o);
        if (d) n->SetObjectDatas(ObjectDatas_ZHdl(d->GetHandle()));
        n->Changed();
        n->Update();
        return n;
    }
    // A player made by class name (which initialises it), active, bound and resumed.
    SuperSpray_Z* NewSpray(Node_Z* n, bool resume = true) {
        SuperSpray_Z* s =
            static_cast<SuperSpray_Z*>(gData.ClassMgr->NewObject(Name_Z("SuperSpray_Z"), Name_Z("SPRAY")).GetPtr());
        s->Activate();
        s->SetNode(H(n));
        if (resume) s->Resume();
        return s;
    }
    void Frames(s32 n, f32 dt = kDt) {
        for (s32 i = 0; i < n; ++i) manips.Update(dt);
    }
    // The live particles of an instance record, in list order.
    std::vector<ParticlesManager_Z::Item*> Live(const ParticlesDataEle_Z& de) {
        std::vector<ParticlesManager_Z::Item*> out;
        ParticlesManager_Z::Entry* e = Pool().GetUsedObjectEntry(de.DataHdl);
        if (!e) return out;
        for (s16 i = e->GetFirst(); i >= 0; i = e->GetArrayPtr()[i].Next) out.push_back(&e->GetArrayPtr()[i]);
        return out;
    }
    static bool Finite(const Sphere_Z& s) {
        return std::isfinite(s.Center.x) && std::isfinite(s.Center.y) && std::isfinite(s.Center.z) && std::isfinite(s.Radius);
    }

    ManipulatorManager_Z manips;
};

// A state bound directly to one element and its record, for the emission and walk tests.
class EleStateTest : public SprayTest {
protected:
    void Bind(const ParticlesEle_Z& e, s16 capacity = 0) {
        object = Object({});
        object->Elements[object->Elements.Add()] = e;
        data = std::make_unique<ParticlesData_Z>();
        auto shaped = Object({capacity > 0 ? capacity : e.MaxQuantity});
        data->CloneEle(shaped->Elements, Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        state = ParticlesEleState_Z();
        state.Ele = &object->Elements[0];
        state.DataEle = &data->DataEles[0];
        state.EmitRange = e.EmitRange;
        world.SetIdentity();
    }
    std::vector<ParticlesManager_Z::Item*> Live() { return SprayTest::Live(data->DataEles[0]); }
    s32 Update(f32 dt = kDt) { return state.Update(dt, world, 1.0f, planes); }
    void TearDown() override {
        data.reset();
        object.reset();
        SprayTest::TearDown();
    }

    std::unique_ptr<Particles_Z> object;
    std::unique_ptr<ParticlesData_Z> data;
    ParticlesEleState_Z state;
    Mat4x4 world;
    DynArray_Z<Vec3f, 8, 0, 0, 4> planes;
};
