// Fixtures of the world tests: a registry with the node and world classes, the matrix pool, the world
// manager, and ColBall, an object that collides as the ball of its node's bounding sphere (and can be
// told to answer fixed results), so that the world's queries can be checked against a brute-force loop.
#pragma once

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/WorldBuild.h"

// A ball: the node's world bounding sphere. Every query it answers is exact for that ball; Asked counts
// the calls of each slot.
struct ColBall : Object_Z {
    static BaseObject_Z* New() { return new ColBall; }
    s32 AskedLines = 0, AskedSphere = 0, AskedMoving = 0, AskedCling = 0, AskedCollisions = 0;
    u64 ContactFlags = 0x1;
    // Extra contacts appended as they are by GetCollisionSphere (in place of the ball's own when set).
    std::vector<ColSphereResult_Z> Fixed;

    static bool Ray(const Sphere_Z& b, const Vec3f& o, const Vec3f& d, f32 len, f32 r, f32& t) {
        const Vec3f m = o - b.Center;
        const f32 R = b.Radius + r;
        const f32 bb = m * d, c = m * m - R * R;
        const f32 disc = bb * bb - c;
        if (!(disc >= 0.0f) || (c > 0.0f && bb > 0.0f)) return false;  // misses, or outside and moving away
        t = -bb - std::sqrt(disc);
        if (t < 0.0f) t = 0.0f;
        return t >= 0.0f && t <= len;
    }
    void Fill(Node_Z* node, ObjectDatas_Z* data, const Vec3f& p, const Vec3f& n, f32 t, ColLineResult_Z& res) {
        res.Hit = true;
        res.Dist = t;
        res.Pos = Vec4f(p.x, p.y, p.z, 1.0f);
        res.Normal = Vec4f(n.x, n.y, n.z, 0.0f);
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        res.Index = 0;
        res.Flags = ContactFlags;
    }
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        ++AskedLines;
        f32 t;
        const Sphere_Z& b = node->GetWorldBSphere();
        if (!Ray(b, s.Origin, s.Direction, s.Length, 0.0f, t) || (res.Hit && !(t < res.Dist))) return false;
        const Vec3f p = s.Origin + s.Direction * t;
        Fill(node, data, p, (p - b.Center) * (1.0f / b.Radius), t, res);
        return true;
    }
    bool GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* data, const Capsule_Z& k, ColLineResult_Z& res, u64, u64) override {
        ++AskedMoving;
        f32 t;
        const Sphere_Z& b = node->GetWorldBSphere();
        if (!Ray(b, k.Origin, k.Direction, k.Length, k.Radius, t) || (res.Hit && !(t < res.Dist))) return false;
        const Vec3f c = k.Origin + k.Direction * t;
        const Vec3f n = (c - b.Center) * (1.0f / (b.Radius + k.Radius));
        Fill(node, data, b.Center + n * b.Radius, n, t, res);
        return true;
    }
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, ColSphereResultArray_Z& out, u64, u64) override {
        ++AskedSphere;
        if (!Fixed.empty()) {
            for (const ColSphereResult_Z& c : Fixed) {
                ColSphereResult_Z& r = out[out.Add()];
                r = c;
                r.Node = node;
            }
            return true;
        }
        const Sphere_Z& b = node->GetWorldBSphere();
        const Vec3f d = s.Center - b.Center;
        const f32 l = std::sqrt(d * d);
        if (!(l < b.Radius + s.Radius) || !(l > 0.0f)) return false;
        ColSphereResult_Z& r = out[out.Add()];
        r.Normal = d * (1.0f / l);
        r.Pos = b.Center + r.Normal * b.Radius;
        r.Dist = l - b.Radius;
        r.Node = node;
        r.Flags = ContactFlags;
        r.Index = 0;
        return true;
    }
    bool GetClingLines(Node_Z* node, ObjectDatas_Z*, const Segment_Z& s, ClingLineResult_Z& res) override {
        ++AskedCling;
        const Sphere_Z& b = node->GetWorldBSphere();
        const f32 dx = b.Center.x - s.Origin.x, dz = b.Center.z - s.Origin.z;
        const f32 d = std::sqrt(dx * dx + dz * dz);
        if (!(d < s.Length) || (res.Hit && !(d < res.Dist))) return false;
        res.Hit = true;
        res.Dist = d;
        res.Pos = b.Center;
        res.Node = node;
        res.Edge = 0;
        return true;
    }
    s32 GetCollisions(Node_Z* node, ObjectDatas_Z* data, const Sphere_Z& s, const Vec3f& dir, f32 dist, ColLineResult_Z* out,
                      s32 room, u64, u64) override {
        ++AskedCollisions;
        if (room <= 0) return 0;
        f32 t;
        if (!Ray(node->GetWorldBSphere(), s.Center, dir, dist, s.Radius, t)) return 0;
        out[0].Reset();
        Fill(node, data, s.Center + dir * t, Vec3f(0, 1, 0), t, out[0]);
        return 1;
    }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        MathInitTables();
        gData.ClassMgr = new ClassManager_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
        c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("ColBall", "Object_Z", ColBall::New);
        c.RegisterClass("Flare_Z", "Object_Z", ColBall::New);
        c.RegisterClass("CameraZone_Z", "Object_Z", CameraZone_Z::NewObject);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
    }
    void TearDown() override {
        EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
        SeadZone_Z::SeadZonesCount = 0;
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

    // A registered world with both grids columns x rows over (x0, z0)..(x1, z1), and an empty root.
    World_Z* NewWorld(const char* name, f32 x0 = 0, f32 z0 = 0, f32 x1 = 100, f32 z1 = 100, s32 columns = 10, s32 rows = 10) {
        return NewGridWorld(name, x0, z0, x1, z1, columns, rows);
    }
    Node_Z* NewNode(const char* name) { return Node_ZHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name))); }
    // A ball of radius r at p, a son of the world's root, updated (filed in the grids).
    Node_Z* Ball(World_Z* w, const Vec3f& p, f32 r, const char* cls = "ColBall") {
        ColBall* o = static_cast<ColBall*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        return NewWorldNode(w, o, p, "BALL");
    }
    static ColBall* BallOf(Node_Z* n) { return static_cast<ColBall*>(n->GetObject()); }
};
