// Fixture of the physics scenes: a game whose world holds ground objects of fixed world-space
// boxes, spheres and triangles (GroundShapes: they record the masks they are asked with and count
// the ground rays), a physics world declared to that game, and falling bodies (gravity as the
// physics items add it). Shared by the contact tests and the physics benchmark.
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
#include "Tests/Support/WorldBuild.h"

namespace physfix {

// A ground object: world-space primitives appended whole by the collecting queries (the physics
// culls them itself); a ray hits the top of a box or the plane of a triangle under its start.
struct GroundShapes : Object_Z {
    static BaseObject_Z* New() { return new GroundShapes; }
    std::vector<FastBox_Z> Boxes;
    std::vector<Sphere_Z> Spheres;
    std::vector<CollisionFastTriangle_Z> Triangles;
    u32 PrimitiveFlags = 0x2;
    // The masks of the last queries, and the rays asked.
    u64 BoxMasks[2] = {0, 0}, SphereMasks[2] = {0, 0}, TriangleMasks[2] = {0, 0}, LineMasks[2] = {0, 0};
    s32 Lines = 0;
    Segment_Z LastLine{Vec3f(0, 0, 0), Vec3f(0, -1, 0), 0.0f};

    s32 GetCollisionBoxes(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, DynArray_Z<BoxFlag_Z, 32, 0, 0, 4>& out, u64 in,
                          u64 ex) override {
        BoxMasks[0] = in;
        BoxMasks[1] = ex;
        for (const FastBox_Z& b : Boxes) {
            BoxFlag_Z& x = out[out.Add()];
            x.Box = b;
            x.Flags = PrimitiveFlags;
        }
        return static_cast<s32>(Boxes.size());
    }
    s32 GetCollisionSpheres(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, DynArray_Z<SphereFlag_Z, 32, 0, 0, 4>& out, u64 in,
                            u64 ex) override {
        SphereMasks[0] = in;
        SphereMasks[1] = ex;
        for (const Sphere_Z& s : Spheres) {
            SphereFlag_Z& x = out[out.Add()];
            x.Sphere = s;
            x.Flags = PrimitiveFlags;
        }
        return static_cast<s32>(Spheres.size());
    }
    s32 GetCollisionTriangles(Node_Z*, ObjectDatas_Z*, const Sphere_Z&, DynArray_Z<TriangleFlag_Z, 32, 0, 0, 4>& out, u64 in,
                              u64 ex) override {
        TriangleMasks[0] = in;
        TriangleMasks[1] = ex;
        for (const CollisionFastTriangle_Z& t : Triangles) {
            TriangleFlag_Z& x = out[out.Add()];
            x.Triangle = t;
            x.Flags = PrimitiveFlags;
        }
        return static_cast<s32>(Triangles.size());
    }
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z*, const Segment_Z& s, ColLineResult_Z& res, u64 in, u64 ex) override {
        ++Lines;
        LastLine = s;
        LineMasks[0] = in;
        LineMasks[1] = ex;
        for (const FastBox_Z& b : Boxes) {
            if (std::fabs(s.Origin.x - b.Center.x) > b.Extents.x || std::fabs(s.Origin.z - b.Center.z) > b.Extents.z) continue;
            const f32 t = s.Origin.y - (b.Center.y + b.Extents.y);
            if (t < 0.0f || t > s.Length) continue;
            res.Hit = true;
            res.Dist = t;
            res.Node = node;
            return true;
        }
        for (const CollisionFastTriangle_Z& tr : Triangles) {
            f32 lo[2] = {Min(Min(tr.V0.x, tr.V1.x), tr.V2.x), Min(Min(tr.V0.z, tr.V1.z), tr.V2.z)};
            f32 hi[2] = {Max(Max(tr.V0.x, tr.V1.x), tr.V2.x), Max(Max(tr.V0.z, tr.V1.z), tr.V2.z)};
            if (s.Origin.x < lo[0] || s.Origin.x > hi[0] || s.Origin.z < lo[1] || s.Origin.z > hi[1]) continue;
            const f32 t = s.Origin.y - tr.V0.y;
            if (t < 0.0f || t > s.Length) continue;
            res.Hit = true;
            res.Dist = t;
            res.Node = node;
            return true;
        }
        return false;
    }
};

inline FastBox_Z GroundBox(const Vec3f& centre, const Vec3f& half, const Quat& q = QUAT_NULL) {
    FastBox_Z f;
    f = MakeBox(centre, q, half);
    return f;
}

inline CollisionFastTriangle_Z GroundTriangle(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    CollisionFastTriangle_Z t;
    std::memset(static_cast<void*>(&t), 0, sizeof(t));
    t.Set(Vec4f(a.x, a.y, a.z, 1.0f), Vec4f(b.x, b.y, b.z, 1.0f), Vec4f(c.x, c.y, c.z, 1.0f));
    return t;
}

// A flat patch of n x n cells of 1 m (two triangles each, facing up) from corner (x0, y, z0).
inline void AddPatch(GroundShapes& g, f32 x0, f32 y, f32 z0, s32 n) {
    for (s32 i = 0; i < n; ++i)
        for (s32 j = 0; j < n; ++j) {
            const f32 x = x0 + static_cast<f32>(i), z = z0 + static_cast<f32>(j);
            g.Triangles.push_back(GroundTriangle(Vec3f(x, y, z), Vec3f(x, y, z + 1), Vec3f(x + 1, y, z)));
            g.Triangles.push_back(GroundTriangle(Vec3f(x + 1, y, z), Vec3f(x, y, z + 1), Vec3f(x + 1, y, z + 1)));
        }
}

}  // namespace physfix

// A body falling under gravity (as the physics items add it).
struct FallingBody : PhysicObj_G {
    static BaseObject_Z* New() { return new FallingBody; }
    void GetForces() override {
        AddForce(State, Forces, State.Pos, Vec4f(Gravity.x * Mass, Gravity.y * Mass, Gravity.z * Mass, 1.0f));
    }
};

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
        c.RegisterClass("GroundShapes", "Object_Z", physfix::GroundShapes::New);
        c.RegisterClass("FallingBody", "PhysicObj_G", FallingBody::New);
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
                         const Quat& q = QUAT_NULL) {
        Lod_Z* lod = ShapesLod("SHAPES", spheres, boxes);
        Node_Z* n = InWorld(BodyNode("BODY", lod, t, q));
        PhysicObj_G* b = NewBody<PhysicObj_G>(n, "FallingBody");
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
