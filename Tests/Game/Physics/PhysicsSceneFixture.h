// Fixture of the physics scenes: a game whose world holds ground objects of fixed world-space
// boxes, spheres and triangles (GroundShapes of Tests/Support/PhysicsScene.h), a physics world
// declared to that game, and falling bodies on nodes carrying Lods of their shapes.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/World/BoxFlag_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Tests/Game/Physics/PhysicsBodyFixture.h"
#include "Tests/Support/PhysicsScene.h"
#include "Tests/Support/WorldBuild.h"

namespace physfix {
using physscene::AddPatch;
using physscene::GroundBox;
using physscene::GroundShapes;
using physscene::GroundTriangle;
}  // namespace physfix

// An agent whose kind flags a test sets (marks ground nodes, tags bodies' owners).
struct FlagAgent : Agent_Z {
    static BaseObject_Z* New() { return new FlagAgent; }
};

class PhysicsSceneTest : public PhysicsBodyTest {
protected:
    void SetUp() override {
        PhysicsBodyTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("PhysicWorld_G", "ObjectGame_Z", PhysicWorld_G::NewObject);
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("GroundShapes", "Object_Z", physscene::GroundShapes::New);
        c.RegisterClass("FallingBody", "PhysicObj_G", FallingBody::New);
        c.RegisterClass("LooseBody", "FallingBody", LooseBody::New);
        c.RegisterClass("Agent_Z", "ABC_Agent", nullptr);
        c.RegisterClass("FlagAgent", "Agent_Z", FlagAgent::New);
        c.RegisterClass("BaseAgent_G", "Agent_Z", nullptr);
        c.RegisterClass("IT_DYNBASE_G", "BaseAgent_G", IT_DYNBASE_G::NewObject);
        // The level world's grids over the test area and its root (registered at id 0).
        BuildWorldGrids(World(), "LEVEL", -200, -200, 200, 200, 16, 16, false);
        game = Game_ZHdl(c.NewObject(Name_Z("Game_Z")));
        game->World = world;
        phys = static_cast<PhysicWorld_G*>(c.NewObject(Name_Z("PhysicWorld_G")).GetPtr());
        phys->SetGame(game);
        phys->Reset();
        savedPlayer = PhysicWorld_G::PlayerPos;
        PhysicWorld_G::PlayerPos = &NoPlayer;
    }
    void TearDown() override {
        PhysicWorld_G::PlayerPos = savedPlayer;
        CurrentWorld = nullptr;
        Dyn_Stabilization = 0;
        PhysicsBodyTest::TearDown();
    }
    static bool NoPlayer(Vec3f&) { return false; }

    // A ground object filed in the world (its node at the origin, its bounding sphere of radius r).
    physfix::GroundShapes* Ground(f32 r = 100.0f, const Vec3f& at = Vec3f(0, 0, 0)) {
        auto* g = static_cast<physfix::GroundShapes*>(gData.ClassMgr->NewObject(Name_Z("GroundShapes")).GetPtr());
        g->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        lastGroundNode = NewWorldNode(World(), g, at, "GROUND");
        return g;
    }
    // A falling body of spheres and boxes at t, registered with the world, its node in the world.
    PhysicObj_G* Falling(std::initializer_list<SphereSpec> spheres, std::initializer_list<BoxSpec> boxes, const Vec3f& t,
                         const Quat& q = QUAT_NULL, const char* bodyClass = "FallingBody") {
        Lod_Z* lod = ShapesLod("SHAPES", spheres, boxes);
        Node_Z* n = InWorld(BodyNode("BODY", lod, t, q));
        PhysicObj_G* b = NewBody<PhysicObj_G>(n, bodyClass);
        if (b) phys->AddPWObj(b);
        return b;
    }
    PhysicObj_G* Ball(const Vec3f& t, f32 r) { return Falling({{Vec3f(0, 0, 0), r}}, {}, t); }
    PhysicObj_G* Cube(const Vec3f& t, f32 h, const Quat& q = QUAT_NULL) {
        return Falling({}, {{physfix::MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(h, h, h))}}, t, q);
    }
    // A physics item agent (a body's owner) with no node.
    IT_DYNBASE_G* OwnerAgent() {
        return static_cast<IT_DYNBASE_G*>(gData.ClassMgr->NewObject(Name_Z("IT_DYNBASE_G")).GetPtr());
    }
    // Frames of the physics step at the frame time.
    void Run(s32 frames, f32 dt) {
        for (s32 i = 0; i < frames; ++i) phys->Update(dt);
    }

    Game_ZHdl game;
    PhysicWorld_G* phys = nullptr;
    Node_Z* lastGroundNode = nullptr;
    bool (*savedPlayer)(Vec3f&) = nullptr;
};
