// Fixtures of the thrown-object tests: a flat wall of any normal whose swept-sphere answers are
// exact (the sphere centre at first contact, as the engine's queries give it), a wall that catches
// every sweep at its start, a thrown mover that counts its hooks, an agent with settable contact
// messages, the move pass of one mover as the game's move container runs it, and a reader of the
// messages (number and sender) queued for an agent.
#pragma once

#include <utility>
#include <vector>

#include "Engine/Agents/ObjectThrow_Z.h"
#include "Tests/Engine/Agents/MoveFixture.h"

// An infinite plane through its node's position with a unit normal; a sweeping sphere touches it
// when its centre comes within the radius on the normal's side. Asked, the last masks and the
// surface flags are kept.
struct Wall : Object_Z {
    static BaseObject_Z* New() { return new Wall; }
    Vec3f N{0, 1, 0};
    u64 SurfaceFlags = 0x2;
    s32 Asked = 0;
    u64 LastInclude = 0, LastExclude = 0;
    bool GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z* data, const Capsule_Z& k, ColLineResult_Z& res,
                                  u64 include, u64 exclude) override {
        ++Asked;
        LastInclude = include;
        LastExclude = exclude;
        const Vec3f p = node->GetWorldTranslation();
        const f32 s0 = (k.Origin - p) * N - k.Radius;
        const f32 dn = k.Direction * N;
        if (!(dn < 0.0f) || s0 < -k.Radius) return false;  // moving away, or behind the plane
        f32 t = s0 > 0.0f ? s0 / -dn : 0.0f;
        if (!(t >= 0.0f && t <= k.Length) || (res.Hit && !(t < res.Dist))) return false;
        const Vec3f c = k.Origin + k.Direction * t;
        res.Hit = true;
        res.Dist = t;
        res.Pos = Vec4f(c.x, c.y, c.z, 1.0f);
        res.Normal = Vec4f(N.x, N.y, N.z, 0.0f);
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        res.Index = 0;
        res.Flags = SurfaceFlags;
        return true;
    }
};

// Catches every sweep where it begins, facing back along it.
struct Trap : Object_Z {
    static BaseObject_Z* New() { return new Trap; }
    s32 Asked = 0;
    Vec3f LastOrigin{0, 0, 0};
    bool GetCollisionMovingSphere(Node_Z* node, ObjectDatas_Z*, const Capsule_Z& k, ColLineResult_Z& res, u64, u64) override {
        ++Asked;
        LastOrigin = k.Origin;
        if (res.Hit) return false;
        res.Hit = true;
        res.Dist = 0.0f;
        res.Pos = Vec4f(k.Origin.x, k.Origin.y, k.Origin.z, 1.0f);
        res.Normal = Vec4f(-k.Direction.x, -k.Direction.y, -k.Direction.z, 0.0f);
        res.Node = node;
        res.Flags = 0x2;
        return true;
    }
};

// A thrown mover that counts its hooks; Bounce answers BounceAnswer.
struct CountThrow : ObjectThrow_Z {
    static BaseObject_Z* New() { return new CountThrow; }
    void EndLiveTimeObject() override { ++LiveEnds; }
    void UpdateCollisionCarrying(SeadZone_Z&, const Vec3f&, const Vec3f&) override { ++Carryings; }
    void SetNodeDepl(const Vec3f&, f32) override { ++Depls; }
    bool Bounce(const ColLineResult_Z&) override { return BounceAnswer; }
    s32 LiveEnds = 0, Carryings = 0, Depls = 0;
    bool BounceAnswer = true;
};

// An agent with contact messages of its own.
struct ContactAgent : MoveAgent {
    static BaseObject_Z* New() { return new ContactAgent; }
    int GetCollisionMessageContactActive(int& m) override {
        if (!Active) return 0;
        m = Active;
        return 1;
    }
    int GetCollisionMessageContactPassive(int& m) override {
        if (!Passive) return 0;
        m = Passive;
        return 1;
    }
    int Active = 0, Passive = 0;
};

// Number and sender of every message queued for an agent, in arrival order.
inline std::vector<std::pair<int, BaseObject_Z*>> Mail(const ABC_Agent* a) {
    std::vector<std::pair<int, BaseObject_Z*>> out;
    for (const ABC_Message* m : {a->GetCurrentMessages(), a->GetIncomingMessages()})
        for (; m; m = m->Next) out.push_back({m->Msg, m->Sender.GetPtr()});
    return out;
}

class ThrowTest : public MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("ObjectThrow_Z", "ObjectMove_Z", ObjectThrow_Z::NewObject);
        c.RegisterClass("CountThrow", "ObjectThrow_Z", CountThrow::New);
        c.RegisterClass("Wall", "Object_Z", Wall::New);
        c.RegisterClass("Trap", "Object_Z", Trap::New);
        c.RegisterClass("ContactAgent", "Agent_Z", ContactAgent::New);
    }

    // A thrown mover bound to a free ball of radius r at p (with its agent).
    CountThrow* Thrown(const Vec3f& p, f32 r = 0.5f, MoveAgent** agent = nullptr) {
        Node_Z* n = Body(p, r, agent);
        CountThrow* m = NewMover<CountThrow>("CountThrow");
        m->SetNodeObject(H(n), 0);
        return m;
    }
    // A wall through p facing n, in the world.
    Node_Z* WallAt(const Vec3f& p, const Vec3f& n, u64 flags = 0x2) {
        Wall* w = static_cast<Wall*>(gData.ClassMgr->NewObject("Wall").GetPtr());
        w->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 60.0f));
        w->N = n;
        w->SurfaceFlags = flags;
        return InWorld(w, p, "WALL");
    }
    Node_Z* InWorld(Object_Z* o, const Vec3f& p, const char* name) {
        Node_Z* n = NewNode(name);
        n->SetObject(o);
        n->SetTranslation(p);
        n->Changed();
        world->Root->AddSon(H(n), false, true);
        n->SetWorldId(world->Root->GetWorldId(), false);
        world->Root->Update();
        return n;
    }
    static Wall* WallOf(Node_Z* n) { return static_cast<Wall*>(n->GetObject()); }

    // The mover's part of one frame: its own Update (group 6), then its move as the game's move
    // container runs it.
    void Frame(ObjectMove_Z* m, f32 dt) {
        m->Update(dt);
        Pass(m, dt);
    }
    void Pass(ObjectMove_Z* m, f32 dt) {
        const Vec3f cur = m->GetPos(0);
        Vec3f next, dir;
        m->ComputeNewPos(cur, next, dir, dt, 0);
        Vec3f front = next + dir;
        m->DisableCollision(world, dt, 0);
        TestZone z(world);
        m->BeforeUpdateCollision(z.Zone, cur);
        m->UpdateCollision(z.Zone, cur, next, front, dir, dt, 0);
        m->Update(z.Zone, cur, next, front, dt, 0);
        if (Node_Z* n = m->Node) n->Update();
        m->RestoreCollision(z.Zone, 0);
    }
};
