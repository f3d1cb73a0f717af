// Fixtures of the game-object container tests: a game on the mover tests' world with its move
// container and activity clipper, a trigger volume that touches what overlaps its node's sphere, a
// volume agent recording its hooks (and able to delete itself, the mover or the mover's agent), an
// agent with collision messages, a mover recording the steps of its move, and animated characters
// with bone spheres for the skeleton hits.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Agents/ObjectsGameClip_Z.h"
#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Tests/Engine/Agents/MoveFixture.h"

// A volume touched by every sphere overlapping its node's world sphere; its messages settable.
struct TestVol : CollisionVol_Z {
    static BaseObject_Z* New() { return new TestVol; }
    void SetMessages(s32 in, s32 out) {
        InMessage = in;
        OutMessage = out;
    }
    s32 GetCollisions(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, const Vec3f&, f32, ColLineResult_Z* res, s32 max,
                      u64 include, u64) override {
        if (max < 1 || !((include >> 32) & COL_KIND_VOLUME)) return 0;
        const Sphere_Z& b = node->GetWorldBSphere();
        const f32 r = b.Radius + s.Radius;
        if (!((s.Center - b.Center).GetNorm2() < r * r)) return 0;
        res[0].Reset();
        res[0].Hit = true;
        res[0].Node = node;
        res[0].Object = this;
        res[0].Flags = static_cast<u64>(COL_KIND_VOLUME) << 32;
        return 1;
    }
};

// An object with a bounding sphere and no collision of its own (the movers' bodies).
struct PlainObj : Object_Z {
    static BaseObject_Z* New() { return new PlainObj; }
    void SetFade(f32 size) { FadeDist = size; }
};

// What a volume agent was told, in order ("Entering 12" names the agent handle's value).
inline std::vector<std::string>& VolumeLog() {
    static std::vector<std::string> log;
    return log;
}

struct RecVol : VolumeAgent_Z {
    static BaseObject_Z* New() { return new RecVol; }
    void Note(const char* what, const Agent_ZHdl& a) {
        VolumeLog().push_back(std::string(what) + " " + std::to_string(a.GetValue()));
    }
    void Entering(const Agent_ZHdl& a) override {
        Note("Entering", a);
        Act(DeleteOnEnter);
    }
    void Inside(const Agent_ZHdl& a) override { Note("Inside", a); }
    void Exiting(const Agent_ZHdl& a) override {
        Note("Exiting", a);
        Act(DeleteOnExit);
    }
    void Staying(const Agent_ZHdl& a) override { Note("Staying", a); }
    // The object deleted by the hook (itself when it names its own handle).
    void Act(const BaseObject_ZHdl& h) {
        if (h.IsValid()) gData.ClassMgr->DeleteHandle(h);
    }
    std::vector<int> Numbers() const {
        std::vector<int> out;
        for (const ABC_Message* m : {GetCurrentMessages(), GetIncomingMessages()})
            for (; m; m = m->Next) out.push_back(m->Msg);
        return out;
    }
    BaseObject_ZHdl DeleteOnEnter, DeleteOnExit;
};

// An agent with its own collision-in and collision-out messages (0: none).
struct CollAgent : MoveAgent {
    static BaseObject_Z* New() { return new CollAgent; }
    int GetCollisionMessageIn(int& m) override { return In ? (m = In, 1) : 0; }
    int GetCollisionMessageOut(int& m) override { return Out ? (m = Out, 1) : 0; }
    int GetCollisionMessageAction(int& m) override { return Action ? (m = Action, 1) : 0; }
    int In = 0, Out = 0, Action = 0;
};

// A mover that writes each step of its move into a shared log, with its name.
inline std::vector<std::string>& MoveLog() {
    static std::vector<std::string> log;
    return log;
}

struct RecMove : ObjectMove_Z {
    static BaseObject_Z* New() { return new RecMove; }
    void Step(const char* what) { MoveLog().push_back(Tag + what); }
    Vec3f GetPos(s32 i) override {
        Step("GetPos");
        return ObjectMove_Z::GetPos(i);
    }
    void ComputeNewPos(const Vec3f& cur, Vec3f& newPos, Vec3f& dir, f32 dt, s32 i) override {
        Step("ComputeNewPos");
        LastDt = dt;
        ObjectMove_Z::ComputeNewPos(cur, newPos, dir, dt, i);
    }
    void DisableCollision(World_Z* w, f32 dt, s32 i) override {
        Step("DisableCollision");
        ObjectMove_Z::DisableCollision(w, dt, i);
    }
    void BeforeUpdateCollision(SeadZone_Z& zone, const Vec3f& cur) override {
        Step("BeforeUpdateCollision");
        ZoneCount = zone.GetCount();
        ObjectMove_Z::BeforeUpdateCollision(zone, cur);
    }
    void UpdateCollision(SeadZone_Z& zone, const Vec3f& cur, Vec3f& newPos, Vec3f& front, Vec3f& dir, f32 dt, s32 i) override {
        Step("UpdateCollision");
        ObjectMove_Z::UpdateCollision(zone, cur, newPos, front, dir, dt, i);
    }
    void Update(SeadZone_Z& zone, const Vec3f& o, const Vec3f& n, const Vec3f& f, f32 dt, s32 i) override {
        Step("Update");
        ObjectMove_Z::Update(zone, o, n, f, dt, i);
    }
    void UpdateShadow(SeadZone_Z& zone, f32 dt, s32 i) override {
        Step("UpdateShadow");
        ObjectMove_Z::UpdateShadow(zone, dt, i);
    }
    void RestoreCollision(SeadZone_Z& zone, s32 i) override {
        Step("RestoreCollision");
        ObjectMove_Z::RestoreCollision(zone, i);
    }
    // A mover of a subclass that keeps its volume flag through a reset.
    void Reset() override {
        ObjectMove_Z::Reset();
        if (KeepVolumes) EnableFlag(MOVE_FLAG_VOLUMES);
    }
    bool KeepVolumes = false;
    std::string Tag;
    f32 LastDt = -1.0f;
    s32 ZoneCount = -1;
};

class ContainerTest : public MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        VolumeLog().clear();
        MoveLog().clear();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("ObjectGame_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("ObjectsGame_Z", "ObjectGame_Z", ObjectsGame_Z::NewObject);
        c.RegisterClass("ObjectsGameClip_Z", "ObjectGame_Z", ObjectsGameClip_Z::NewObject);
        c.RegisterClass("RecMove", "ObjectMove_Z", RecMove::New);
        c.RegisterClass("TestVol", "Object_Z", TestVol::New);
        c.RegisterClass("PlainObj", "Object_Z", PlainObj::New);
        c.RegisterClass("VolumeAgent_Z", "Agent_Z", RecVol::New);
        c.RegisterClass("CollAgent", "Agent_Z", CollAgent::New);
        game = Game_ZHdl(c.NewObject("Game_Z"));
        game->SetGameWorld(World_ZHdl(world->GetHandle()), "W");
        objects = game->Objects;
        clip = static_cast<ObjectsGameClip_Z*>(static_cast<ObjectGame_Z*>(game->ObjectGames[0]));
    }
    void TearDown() override {
        VolumeLog().clear();
        MoveLog().clear();
        MoveTest::TearDown();
    }

    // A node in the world at p showing a sphere of radius r (also its COLLECT sphere).
    Node_Z* Ball(const Vec3f& p, f32 r, const char* name = "BALL") {
        Node_Z* n = NewNode(name);
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject("PlainObj").GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        n->SetObject(o);
        n->SetTranslation(p);
        n->Changed();
        world->Root->AddSon(H(n), false, true);
        n->SetWorldId(world->Root->GetWorldId(), false);
        world->Root->Update();
        return n;
    }
    // A volume node of radius r at p with its recording agent.
    Node_Z* Volume(const Vec3f& p, f32 r, RecVol** agent = nullptr, s32 in = 0, s32 out = 0) {
        Node_Z* n = NewNode("VOL");
        TestVol* v = static_cast<TestVol*>(gData.ClassMgr->NewObject("TestVol").GetPtr());
        v->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        v->SetMessages(in, out);
        n->SetObject(v);
        n->SetTranslation(p);
        n->Changed();
        n->EnableFlag(NODE_COLLIDES);
        world->Root->AddSon(H(n), false, true);
        n->SetWorldId(world->Root->GetWorldId(), false);
        world->Root->Update();
        RecVol* a = static_cast<RecVol*>(gData.ClassMgr->NewObject("VolumeAgent_Z").GetPtr());
        Node_ZHdl h = H(n);
        a->UseNode(h);
        if (agent) *agent = a;
        return n;
    }
    // A mover of the class on a ball node at p with an agent of the class.
    template <class M = ObjectMove_Z, class A = MoveAgent>
    M* Mover(const Vec3f& p, std::type_identity_t<A>** agent = nullptr, const char* cls = "ObjectMove_Z", const char* agentCls = "Agent_Z") {
        Node_Z* n = Ball(p, 0.5f, "BODY");
        A* a = static_cast<A*>(gData.ClassMgr->NewObject(agentCls).GetPtr());
        Node_ZHdl h = H(n);
        a->UseNode(h);
        M* m = NewMover<M>(cls);
        m->SetNodeObject(h, 0);
        if (agent) *agent = a;
        return m;
    }
    static void MoveTo(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        n->Update();
    }
    static ObjectMove_ZHdl MH(ObjectMove_Z* m) { return ObjectMove_ZHdl(m->GetHandle()); }

    Game_ZHdl game;
    ObjectsGame_Z* objects = nullptr;
    ObjectsGameClip_Z* clip = nullptr;
};
