// PhysicsScene: physics scenes for the tests and the benchmark: ground objects of fixed
// world-space boxes, spheres and triangles (GroundShapes: they record the masks they are asked
// with and count the ground rays), bodies falling under gravity as the physics items add it
// (FallingBody), and PhysicsSceneRig, a whole scene (registry, a grid world in a game, a physics
// world declared to it) for programs without the test fixtures. Header only.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SphereCol_Z.h"
#include "Engine/World/BoxFlag_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/WorldBuild.h"

namespace physscene {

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

// An oriented box (turned by q about its centre) with its enclosing radius.
inline FastBox_Z GroundBox(const Vec3f& centre, const Vec3f& half, const Quat& q = QUAT_NULL) {
    Mat4x4 m;
    q.GetMatrix(m);
    Box_Z b;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) b.Axes.m[i][j] = m.m[i][j];
    b.SetCenter(centre);
    b.Extents = half;
    b.Radius = half.GetNorm();
    FastBox_Z f;
    f = b;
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

}  // namespace physscene

// A body falling under gravity (as the physics items add it). Dropped bodies start their rest
// timer at 0 (as the physics items do), so they fall before they may sleep.
struct FallingBody : PhysicObj_G {
    static BaseObject_Z* New() { return new FallingBody; }
    void Init() override {
        PhysicObj_G::Init();
        SleepTimer = 0.0f;
    }
    void Reset() override {
        PhysicObj_G::Reset();
        SleepTimer = 0.0f;
    }
    void GetForces() override {
        AddForce(State, Forces, State.Pos, Vec4f(Gravity.x * Mass, Gravity.y * Mass, Gravity.z * Mass, 1.0f));
    }
};

// A loose body as the game's loose objects move: gravity and the body's damping (whose angular
// part, scaled by the mass, is what brings a rolling sphere to rest).
struct LooseBody : FallingBody {
    static BaseObject_Z* New() { return new LooseBody; }
    void GetForces() override {
        FallingBody::GetForces();
        Damping();
    }
};


// A whole scene outside the test fixtures: Up makes the registry, the pools, a grid world over
// (-200, -200)..(200, 200) in a game and a physics world declared to it; Down deletes everything.
struct PhysicsSceneRig {
    void Up() {
        ResetProgramState();
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("ObjectData_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        c.RegisterClass("LodData_Z", "ObjectData_Z", LodData_Z::NewObject);
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("LodMove_Z", "ObjectMove_Z", LodMove_Z::NewObject);
        c.RegisterClass("PhysicObj_G", "LodMove_Z", PhysicObj_G::NewObject);
        c.RegisterClass("FallingBody", "PhysicObj_G", FallingBody::New);
        c.RegisterClass("LooseBody", "FallingBody", LooseBody::New);
        c.RegisterClass("PhysicWorld_G", "ObjectGame_Z", PhysicWorld_G::NewObject);
        c.RegisterClass("GroundShapes", "Object_Z", physscene::GroundShapes::New);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        World = NewGridWorld("LEVEL", -200, -200, 200, 200, 16, 16);
        Game = Game_ZHdl(c.NewObject(Name_Z("Game_Z")));
        Game->World = World_ZHdl(World->GetHandle());
        Phys = static_cast<PhysicWorld_G*>(c.NewObject(Name_Z("PhysicWorld_G")).GetPtr());
        Phys->SetGame(Game);
        Phys->Reset();
        SavedPlayer = PhysicWorld_G::PlayerPos;
        PhysicWorld_G::PlayerPos = [](Vec3f&) { return false; };
    }
    void Down() {
        PhysicWorld_G::PlayerPos = SavedPlayer;
        CurrentWorld = nullptr;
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
    physscene::GroundShapes* Ground(f32 r) {
        auto* g = static_cast<physscene::GroundShapes*>(gData.ClassMgr->NewObject(Name_Z("GroundShapes")).GetPtr());
        g->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        NewWorldNode(World, g, Vec3f(0, 0, 0), "GROUND");
        return g;
    }
    // A falling body of one sphere (r > 0) or one cube of half size -r, at t, registered.
    PhysicObj_G* Body(const Vec3f& t, f32 r, const Quat& q = QUAT_NULL, const char* bodyClass = "FallingBody") {
        Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z("SHAPES")).GetPtr());
        if (r > 0.0f) {
            SphereCol_Z s;
            s.Sphere = Sphere_Z(Vec3f(0, 0, 0), r);
            s.Flag = DYN_DUR_FLAG;
            lod->GetColSpheres().Add(s);
        } else {
            BoxCol_Z b;
            b.Box.SetCenter(Vec3f(0, 0, 0));
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) b.Box.Axes.m[i][j] = i == j ? 1.0f : 0.0f;
            b.Box.Extents = Vec3f(-r, -r, -r);
            b.Box.Radius = b.Box.Extents.GetNorm();
            b.Flag = DYN_DUR_FLAG;
            lod->GetColBoxes().Add(b);
        }
        Node_Z* n = Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("BODY")));
        n->SetTranslation(t);
        n->SetRotation(q);
        n->SetObject(lod);
        n->SetWorldId(0, false);
        n->Changed();
        n->Update();
        auto* b = static_cast<PhysicObj_G*>(gData.ClassMgr->NewObject(Name_Z(bodyClass)).GetPtr());
        b->Init();
        b->SetNodeObject(Node_ZHdl(n->GetHandle()), 0);
        Phys->AddPWObj(b);
        return b;
    }

    World_Z* World = nullptr;
    Game_ZHdl Game;
    PhysicWorld_G* Phys = nullptr;
    bool (*SavedPlayer)(Vec3f&) = nullptr;
};
