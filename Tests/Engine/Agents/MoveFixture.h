// Fixtures of the mover tests: the world fixture with a script manager, the mover classes, an agent
// that records the messages queued for it (and may own a counting animation player), a flat ground
// object, instance data that counts the shadow and lighting calls, and a query zone on the world.
#pragma once

#include <cmath>
#include <vector>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/AssertCapture.h"

// An engine agent whose queued messages say what reached it.
struct MoveAgent : Agent_Z {
    static BaseObject_Z* New() { return new MoveAgent; }
    struct Msg {
        int Number;
        f32 Value;
    };
    std::vector<Msg> Got() const {
        std::vector<Msg> out;
        for (const ABC_Message* m : {GetCurrentMessages(), GetIncomingMessages()})
            for (; m; m = m->Next) out.push_back({m->Msg, m->Param});
        return out;
    }
    s32 CountOf(int number) const {
        s32 n = 0;
        for (const Msg& m : Got()) n += m.Number == number;
        return n;
    }
    void ClearGot() { FlushAllMessages(false); }
    PlayAnim_Z* GetAnimPlayer() override { return Player; }
    PlayAnim_Z* Player = nullptr;
};

// A player that counts the pushes it is given.
struct CountingPlay : PlayAnim_Z {
    static BaseObject_Z* New() { return new CountingPlay; }
    void AddSphericForce(const Sphere_Z& sphere, f32 strength, f32 k) override {
        ++Pushes;
        LastStrength = strength;
        LastK = k;
        LastSphere = sphere;
    }
    s32 Pushes = 0;
    f32 LastStrength = 0.0f, LastK = 0.0f;
    Sphere_Z LastSphere{Vec3f(0, 0, 0), 0.0f};
};

// A horizontal ground at its node's height, as wide as its bounding sphere; segments going down hit
// it, spheres crossing it touch it. Its surface flags are settable.
struct Ground : Object_Z {
    static BaseObject_Z* New() { return new Ground; }
    u64 SurfaceFlags = 0x2;
    s32 Lines = 0;
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        ++Lines;
        const f32 y = node->GetWorldTranslation().y;
        if (!(s.Direction.y < 0.0f)) return false;
        const f32 t = (s.Origin.y - y) / -s.Direction.y;
        if (t < 0.0f || t > s.Length || (res.Hit && !(t < res.Dist))) return false;
        const Vec3f p = s.Origin + s.Direction * t;
        res.Hit = true;
        res.Dist = t;
        res.Pos = Vec4f(p.x, p.y, p.z, 1.0f);
        res.Normal = Vec4f(0, 1, 0, 0);
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        res.Index = 3;
        res.UV = Vec2f(0.25f, 0.75f);
        res.Flags = SurfaceFlags;
        return true;
    }
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, ColSphereResultArray_Z& out, u64, u64) override {
        const f32 y = node->GetWorldTranslation().y;
        const f32 d = s.Center.y - y;
        if (!(std::fabs(d) < s.Radius)) return false;
        ColSphereResult_Z& r = out[out.Add()];
        r.Pos = Vec3f(s.Center.x, y, s.Center.z);
        r.Dist = d;
        r.Normal = Vec3f(0, 1, 0);
        r.Node = node;
        r.Flags = SurfaceFlags;
        r.Index = 0;
        return true;
    }
};

// Lod instance data that counts the placement's calls.
struct CountData : LodData_Z {
    static BaseObject_Z* New() { return new CountData; }
    void SetShadowData(Node_Z*, const Vec3f& p, const ColLineResult_Z& hit, f32 radius) override {
        ++Shadows;
        LastP = p;
        LastHitY = hit.Pos.y;
        LastRadius = radius;
    }
    bool SetLightingData(Node_Z*, Node_Z* lightNode, f32) override {
        ++Lightings;
        LastLightNode = lightNode;
        return true;
    }
    s32 Shadows = 0, Lightings = 0;
    Vec3f LastP{0, 0, 0};
    f32 LastHitY = 0.0f, LastRadius = 0.0f;
    Node_Z* LastLightNode = nullptr;
};

// A query zone on a world, as the move pass opens one.
struct TestZone {
    explicit TestZone(World_Z* w) : Zone(Buffer, 256, NODE_COLLIDES, NODE_HIDDEN) { Zone.SetWorld(w); }
    SeadZoneData_Z Buffer[256];
    SeadZone_Z Zone;
};

class MoveTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        scripts = new ABC_ScriptManager;
        gData.ScriptMgr = scripts;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Manipulator_Z", "BaseObject_Z", nullptr);
        c.RegisterClass("ObjectMove_Z", "Manipulator_Z", ObjectMove_Z::NewObject);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", CountingPlay::New);
        c.RegisterClass("Agent_Z", "BaseObject_Z", MoveAgent::New);
        c.RegisterClass("Ground", "Object_Z", Ground::New);
        c.RegisterClass("Lod_Z", "Object_Z", Lod_Z::NewObject);
        c.RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        c.RegisterClass("LodData_Z", "ResourceObject_Z", CountData::New);
        world = NewWorld("W");
        ObjectMove_Z::ColLineResult.Reset();
    }
    void TearDown() override {
        ObjectMove_Z::ColLineResult.Reset();
        WorldTest::TearDown();  // clears the program's slots: the manager is deleted through our own pointer
        delete scripts;
        scripts = nullptr;
        gData.ScriptMgr = nullptr;
    }

    template <class T = ObjectMove_Z> T* NewMover(const char* cls = "ObjectMove_Z") {
        // (The registry runs Init.)
        return static_cast<T*>(gData.ClassMgr->NewObject(cls).GetPtr());
    }
    MoveAgent* NewAgent() { return static_cast<MoveAgent*>(gData.ClassMgr->NewObject("Agent_Z").GetPtr()); }
    // A node outside the world at p with a ball of radius r (bounding sphere at its origin) and an agent.
    Node_Z* Body(const Vec3f& p, f32 r, MoveAgent** agent = nullptr) {
        Node_Z* n = NewNode("BODY");
        ColBall* o = static_cast<ColBall*>(gData.ClassMgr->NewObject("ColBall").GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        n->SetObject(o);
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        MoveAgent* a = NewAgent();
        Node_ZHdl h(n->GetHandle());
        a->UseNode(h);
        if (agent) *agent = a;
        return n;
    }
    // A ground at height y in the world (son of the root), flags settable through the result.
    Node_Z* GroundAt(f32 y, u64 flags = 0x2, const Vec3f& at = Vec3f(50, 0, 50)) {
        Ground* g = static_cast<Ground*>(gData.ClassMgr->NewObject("Ground").GetPtr());
        g->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 40.0f));
        g->SurfaceFlags = flags;
        Node_Z* n = NewNode("GROUND");
        n->SetObject(g);
        n->SetTranslation(Vec3f(at.x, y, at.z));
        n->Changed();
        world->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        n->SetWorldId(world->Root->GetWorldId(), false);
        world->Root->Update();
        return n;
    }
    static Ground* GroundOf(Node_Z* n) { return static_cast<Ground*>(n->GetObject()); }
    static Node_ZHdl H(Node_Z* n) { return Node_ZHdl(n->GetHandle()); }

    ABC_ScriptManager* scripts = nullptr;
    World_Z* world = nullptr;
};

inline void ExpectVec(const Vec3f& got, const Vec3f& want, f32 tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}
