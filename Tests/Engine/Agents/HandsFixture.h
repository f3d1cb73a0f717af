// Fixtures of the character's hands: a character on a Lod with a body sphere "DURL" (0.5 above
// the feet, radius 0.4) and a "COLLECT" sphere, and a skeleton whose hand bones (5, 6) and carry
// bone (17) the test places; patch-surface ledges from SurfaceWriter::Ledge with a collision
// material; an axis-aligned block that counts its queries; a throwable agent that answers the
// interaction question as told and logs its category calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/Throwable_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/World/ColSurfaceCache_Z.h"
#include "Engine/World/ColTriangleCache_Z.h"
#include "Tests/Engine/Agents/ThrowFixture.h"
#include "Tests/Support/SurfaceWriter.h"

// A box between Lo and Hi: segments hit its faces (slab test), spheres touch it when they reach
// into it. Counts the queries of each kind.
struct Block : Object_Z {
    static BaseObject_Z* New() { return new Block; }
    Vec3f Lo{0, 0, 0}, Hi{0, 0, 0};
    s32 Lines = 0, Spheres = 0;
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        ++Lines;
        f32 t0 = 0.0f, t1 = s.Length;
        const f32 o[3] = {s.Origin.x, s.Origin.y, s.Origin.z}, d[3] = {s.Direction.x, s.Direction.y, s.Direction.z};
        const f32 lo[3] = {Lo.x, Lo.y, Lo.z}, hi[3] = {Hi.x, Hi.y, Hi.z};
        int axis = -1;  // the face entered; a segment starting inside or on the box meets nothing
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(d[a]) < 1e-9f) {
                if (o[a] < lo[a] || o[a] > hi[a]) return false;
                continue;
            }
            f32 ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
            if (ta > tb) std::swap(ta, tb);
            if (ta > t0) t0 = ta, axis = a;
            if (tb < t1) t1 = tb;
            if (t0 > t1) return false;
        }
        if (axis < 0 || (res.Hit && !(t0 < res.Dist))) return false;
        const Vec3f p = s.Origin + s.Direction * t0;
        Vec3f n(0, 0, 0);
        if (axis == 0) n.x = d[0] > 0 ? -1.0f : 1.0f;
        if (axis == 1) n.y = d[1] > 0 ? -1.0f : 1.0f;
        if (axis == 2) n.z = d[2] > 0 ? -1.0f : 1.0f;
        res.Hit = true;
        res.Dist = t0;
        res.Pos = Vec4f(p.x, p.y, p.z, 1.0f);
        res.Normal = Vec4f(n.x, n.y, n.z, 0.0f);
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        res.Index = 0;
        res.Flags = 0x2;
        return true;
    }
    bool GetCollisionSphere(Node_Z* node, ObjectDatas_Z*, const Sphere_Z& s, ColSphereResultArray_Z& out, u64, u64) override {
        ++Spheres;
        const Vec3f c = s.Center;
        const Vec3f q(Min(Max(c.x, Lo.x), Hi.x), Min(Max(c.y, Lo.y), Hi.y), Min(Max(c.z, Lo.z), Hi.z));
        const f32 d = (c - q).GetNorm();
        if (!(d < s.Radius)) return false;
        ColSphereResult_Z& r = out[out.Add()];
        r.Pos = q;
        r.Dist = d;
        r.Normal = d > 0 ? (c - q) * (1.0f / d) : Vec3f(0, 1, 0);
        r.Node = node;
        r.Flags = 0x2;
        r.Index = 0;
        return true;
    }
};

// A skeleton whose bones the test places by hand.
struct HandSkel : Skel_Z {
    static BaseObject_Z* New() { return new HandSkel; }
    void AddBone(BoneNode_Z* b) { Bones.Add(b); }
};

// A throwable agent (no mover of its own making) with a settable interaction answer, which logs
// "+c" for every ActivateCategory(c) together with whether its throw check was active then.
struct HandAgent : Throwable_Z {
    static BaseObject_Z* New() { return new HandAgent; }
    HandAgent() { AgentFlags &= ~AGENT_FLAG_OBJECT_THROW; }
    u64 Answer = 2;
    std::vector<u64> Asked;
    std::vector<std::string> Log;
    Agent_ZHdl Named;  // what UnLinked answers when set
    u64 AuthorizeInteractionWith(Agent_ZHdl&, u64 flags) override {
        Asked.push_back(flags);
        return Answer;
    }
    void ActivateCategory(int c) override {
        const ABC_Behavior* b = GetBehavior(ABC_BEHAVIOR_FN(Throwable_Z::CheckThrown));
        Log.push_back("+" + std::to_string(c) + (b && b->IsActive() ? " on" : " off"));
        Throwable_Z::ActivateCategory(c);
    }
    Agent_ZHdl UnLinked() override { return Named.IsValid() ? Named : Throwable_Z::UnLinked(); }
};

class HandsTest : public ThrowTest {
protected:
    void SetUp() override {
        ThrowTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LodMove_Z", "ObjectThrow_Z", LodMove_Z::NewObject);
        c.RegisterClass("Block", "Object_Z", Block::New);
        c.RegisterClass("HandSkel", "ObjectDatas_Z", HandSkel::New);
        c.RegisterClass("HandAgent", "Agent_Z", HandAgent::New);
        c.RegisterClass("Surface_Z", "Object_Z", Surface_Z::NewObject);
        cache = new ColSurfaceCache_Z;
        triangles = new ColTriangleCache_Z;
        gData.ColSurfaceCache = cache;
        gData.ColTriangleCache = triangles;
        triangles->Flush();
        material.CollisionFlags = 0x3;
        Throwable_Z::InitClass();
    }
    void TearDown() override {
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr) gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        Throwable_Z::ShutClass();
        ThrowTest::TearDown();
        for (BoneNode_Z* b : bones) delete b;
        bones.clear();
        delete cache;
        delete triangles;
    }

    // A bone of the skeleton at p (the skeleton's frame), turned by q.
    BoneNode_Z* Bone(HandSkel* skel, const Vec3f& p, const Quat& q = Quat(1, 0, 0, 0)) {
        BoneNode_Z* b = new BoneNode_Z;
        bones.push_back(b);
        b->TakeWorldMatrix();
        q.GetMatrix(*b->GetWorldMatrixPtr());
        b->GetWorldMatrixPtr()->SetMatrixTrans(p);
        b->SetRotInWorld(q);
        skel->AddBone(b);
        return b;
    }
    // A character with feet at p: hands (bones 5 and 6) 0.1 either side of its axis, hands high,
    // the carry bone 17 at carry; its agent is a HandAgent; not filed in the world's grids.
    LodMove_Z* Character(const Vec3f& p, f32 hands = 1.0f, const Vec3f& carry = Vec3f(0, 1.5f, 0.3f),
                         HandAgent** agent = nullptr, const char* cls = "LodMove_Z") {
        Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject("Lod_Z").GetPtr());
        SphereCol_Z body, collect;
        body.Sphere = Sphere_Z(Vec3f(0, 0.5f, 0), 0.4f);
        body.Name = Name_Z("DURL");
        collect.Sphere = Sphere_Z(Vec3f(0, 0.5f, 0.5f), 0.5f);
        collect.Name = Name_Z("COLLECT");
        lod->GetColSpheres().Add(body);
        lod->GetColSpheres().Add(collect);
        Node_Z* n = NewNode("HERO");
        n->SetObject(lod);
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        HandSkel* skel = static_cast<HandSkel*>(gData.ClassMgr->NewObject("HandSkel").GetPtr());
        for (s32 i = 0; i <= 17; ++i)
            Bone(skel, i == 5 ? Vec3f(-0.1f, hands, 0) : i == 6 ? Vec3f(0.1f, hands, 0) : i == 17 ? carry : Vec3f(0, 0, 0));
        LodMove_Z* m = NewMover<LodMove_Z>(cls);
        HandAgent* a = static_cast<HandAgent*>(gData.ClassMgr->NewObject("HandAgent").GetPtr());
        a->SetObjectMove(BaseObject_ZHdl(m->GetHandle()));
        Node_ZHdl h = H(n);
        a->UseNode(h);
        m->SkelObject = Skel_ZHdl(skel->GetHandle());
        m->EnableFlag(LOD_FLAG_COLLIDE);
        if (agent) *agent = a;
        return m;
    }
    // A ledge surface in the world at p (its cling edges along z = p.z from p.x + x0 to p.x + x1,
    // its top top above p), its patch on the material.
    Node_Z* LedgeAt(const Vec3f& p, const std::vector<SurfaceWriter::ClingEdgeShape>& edges, f32 side = 2.0f, f32 top = 0.0f) {
        const auto bytes = SurfaceWriter::Ledge(side, top, edges).Bytes();
        Surface_Z* s = static_cast<Surface_Z*>(gData.ClassMgr->NewObject("Surface_Z").GetPtr());
        ReadCursor_Z c(bytes.data(), bytes.size());
        s->Load(c);
        EXPECT_FALSE(c.Failed());
        Surface_Z::Patch& patch = s->Patches[0];
        patch.Material = &material;
        const f32 h = side / 2;
        patch.BSphere = Sphere_Z(Vec3f(h, top, h), side);
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) patch.BBox.Axes.m[r][k] = r == k ? 1.0f : 0.0f;
        patch.BBox.SetCenter(Vec3f(h, top, h));
        patch.BBox.Extents = Vec3f(h, 0.05f, h);
        patch.BBox.Radius = side;
        s->SetBSphere(Sphere_Z(Vec3f(h, 0, h), 2 * side + std::fabs(top)));
        return InWorld(s, p, "LEDGE");
    }
    Block* BlockAt(const Vec3f& lo, const Vec3f& hi, Node_Z** node = nullptr) {
        Block* b = static_cast<Block*>(gData.ClassMgr->NewObject("Block").GetPtr());
        b->Lo = lo;
        b->Hi = hi;
        const Vec3f c = (lo + hi) * 0.5f;
        b->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), (hi - lo).GetNorm()));
        Node_Z* n = InWorld(b, c, "BLOCK");
        if (node) *node = n;
        return b;
    }
    static u32 CollideBits(Node_Z* n) { return n->GetFlag() & (NODE_COLLIDES | MOVE_NODE_COLLIDE_KEPT); }
    static Vec3f Hands(LodMove_Z* m) {
        Node_Z* n = m->Node;
        Skel_Z* s = m->SkelObject;
        return (n->GetWorldMatrix() * s->GetBoneNode(5)->GetWorldTranslation() +
                n->GetWorldMatrix() * s->GetBoneNode(6)->GetWorldTranslation()) *
               0.5f;
    }

    ColSurfaceCache_Z* cache = nullptr;
    ColTriangleCache_Z* triangles = nullptr;
    Material_Z material;
    std::vector<BoneNode_Z*> bones;
};
