// The islands' collision pre-computation: the world queries and their masks, the answer of
// InitObjectInfo, the marked primitives, the triangle plane test, the neighbour lists and the
// single-sphere shortcut of the sub-step's contacts.
#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsSceneFixture.h"

namespace {

class GatherTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        island.World = phys;
        CurrentWorld = phys;
    }
    void TearDown() override {
        island.Objects.Clear();
        PhysicsSceneTest::TearDown();
    }
    // The island of the bodies, in this order, each with a penetration buffer, shapes in the world.
    void Island(std::initializer_list<PhysicObj_G*> bodies) {
        for (PhysicObj_G* b : bodies) {
            b->InitPhysics();
            b->LocalizeDynDur();
            b->PenetrationBegin = b->PenetrationEnd = phys->GetNextPenetrationList();
            b->PenetrationCount = 0;
        }
        // The island lists its bodies newest first: add them in the reverse order.
        std::vector<PhysicObj_G*> v(bodies);
        for (auto it = v.rbegin(); it != v.rend(); ++it) island.AddObj(*it);
        island.ObjArray.Empty();
        for (u16 i = island.Objects.GetHead(); i; i = island.Objects.GetNext(i)) island.ObjArray.Add(island.Objects[i].Obj);
        island.ObjBegin = island.ObjArray.GetArrayPtr();
        island.ObjEnd = island.ObjBegin + island.ObjArray.GetSize();
    }
    // Marks the ground node: its agent carries the kind flag 0x2.
    void MarkGround() {
        auto* a = static_cast<FlagAgent*>(gData.ClassMgr->NewObject(Name_Z("FlagAgent")).GetPtr());
        a->EnableKindFlag(0x2);
        lastGroundNode->SetAgent(Agent_ZHdl(a->GetHandle()));
    }
    PWorldGroup island;
};

TEST_F(GatherTest, TheQueriesGetTheirMasksAndTheAnswerCountsPrimitivesAndBodies) {
    physfix::GroundShapes* g = Ground(5.0f);
    PhysicObj_G* a = Ball(Vec3f(50, 1, 50), 0.3f);
    Island({a});
    // One body, no primitive near (the ground node lies outside the island's square).
    EXPECT_FALSE(island.InitObjectInfo());
    EXPECT_EQ(g->BoxMasks[0], 0u);
    // The ground near: every query asked with its masks.
    a->State.Pos = Vec4f(0, 1, 0, 1);
    island.UpdateBounding();
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(2, 0.5f, 2)));
    EXPECT_TRUE(island.InitObjectInfo());
    EXPECT_EQ(g->BoxMasks[0], 0x0000024000000002ull);
    EXPECT_EQ(g->BoxMasks[1], 0x8ull);
    EXPECT_EQ(g->SphereMasks[0], 0x0000048000000002ull);
    EXPECT_EQ(g->SphereMasks[1], 0x8ull);
    EXPECT_EQ(g->TriangleMasks[0], 0x0000048000000002ull);
    EXPECT_EQ(g->TriangleMasks[1], 0x808ull);
    EXPECT_EQ(phys->OwnerOf(&phys->CandidateBoxes[0]), lastGroundNode);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
    // Two bodies far apart, no primitive: contacts expected all the same.
    island.Objects.Clear();
    PhysicObj_G* b = Ball(Vec3f(60, 1, 50), 0.3f);
    PhysicObj_G* c = Ball(Vec3f(90, 1, 90), 0.3f);
    Island({b, c});
    EXPECT_TRUE(island.InitObjectInfo());
    EXPECT_FALSE(b->HasNeighbours);
}

TEST_F(GatherTest, MarkedPrimitivesAreOnlyForBodiesThatCollideWithThem) {
    physfix::GroundShapes* g = Ground(5.0f);
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(2, 0.5f, 2)));
    g->Spheres.push_back(Sphere_Z(Vec3f(0.5f, 0.2f, 0), 0.3f));
    MarkGround();
    PhysicObj_G* plain = Ball(Vec3f(0, 0.25f, 0), 0.3f);
    PhysicObj_G* marked = Ball(Vec3f(0.2f, 0.25f, 0), 0.3f);
    marked->CollideMarked = 1;
    Island({plain, marked});
    island.InitObjectInfo();
    ASSERT_EQ(phys->CandidateBoxes.GetSize(), 1);
    EXPECT_EQ(phys->CandidateBoxes[0].Flags & 0x2u, 0x2u);
    EXPECT_EQ(plain->GroundBoxes.GetSize(), 0u);
    EXPECT_EQ(plain->GroundSpheres.GetSize(), 0u);
    EXPECT_EQ(plain->HitNow, 0);
    EXPECT_EQ(marked->GroundBoxes.GetSize(), 1u);
    EXPECT_EQ(marked->GroundSpheres.GetSize(), 1u);
    EXPECT_EQ(marked->HitNow, 1);
    // Unmarked: the mark bit of the primitive's own flags is cleared.
    island.Objects.Clear();
    lastGroundNode->SetAgent(Agent_ZHdl());
    Island({plain});
    island.InitObjectInfo();
    EXPECT_EQ(phys->CandidateBoxes[0].Flags & 0x2u, 0u);
    EXPECT_EQ(plain->GroundBoxes.GetSize(), 1u);
}

TEST_F(GatherTest, ATriangleWithTheSphereWhollyInFrontIsNoCandidate) {
    physfix::GroundShapes* g = Ground(5.0f);
    g->Triangles.push_back(physfix::GroundTriangle(Vec3f(-1, 0, -1), Vec3f(-1, 0, 1), Vec3f(1, 0, -1)));
    PhysicObj_G* a = Ball(Vec3f(-0.5f, 1, -0.5f), 0.3f);
    Island({a});
    const f32 r = a->InteractionRadius;
    struct Row {
        f32 y;
        u32 candidates;
    } rows[] = {{r, 0u}, {r - 0.001f, 1u}, {r + 0.001f, 0u}};
    for (const Row& row : rows) {
        a->State.Pos = Vec4f(-0.5f, row.y, -0.5f, 1);
        island.UpdateBounding();
        island.InitObjectInfo();
        EXPECT_EQ(a->GroundTriangles.GetSize(), row.candidates) << row.y;
        EXPECT_EQ(a->HasGroundTriangles, row.candidates ? 1 : 0);
    }
}

TEST_F(GatherTest, EveryTouchingPairIsListedOnceByTheFirstBody) {
    PhysicObj_G* p = Ball(Vec3f(0, 5, 0), 0.3f);
    PhysicObj_G* q = Ball(Vec3f(0.4f, 5, 0), 0.3f);
    PhysicObj_G* r = Ball(Vec3f(0.2f, 5.3f, 0), 0.3f);
    Island({p, q, r});
    ASSERT_EQ(island.ObjArray[0], p);
    island.InitObjectInfo();
    ASSERT_EQ(p->Neighbours.GetSize(), 2u);
    EXPECT_EQ(p->Neighbours[0], q);
    EXPECT_EQ(p->Neighbours[1], r);
    ASSERT_EQ(q->Neighbours.GetSize(), 1u);
    EXPECT_EQ(q->Neighbours[0], r);
    EXPECT_EQ(r->Neighbours.GetSize(), 0u);
    EXPECT_EQ(r->HasNeighbours, 0);
    // Interaction spheres that exactly touch are no neighbours.
    island.Objects.Clear();
    PhysicObj_G* s = Ball(Vec3f(0, 5, 0), 0.3f);
    PhysicObj_G* t = Ball(Vec3f(0, 5, 0), 0.3f);
    Island({s, t});
    t->State.Pos.x = s->InteractionRadius + t->InteractionRadius;
    island.InitObjectInfo();
    EXPECT_EQ(s->Neighbours.GetSize(), 0u);
    t->State.Pos.x -= 0.01f;
    island.InitObjectInfo();
    EXPECT_EQ(s->Neighbours.GetSize(), 1u);
}

TEST_F(GatherTest, SingleSpheresInContactRecordOnceWhileTheBufferHasRoom) {
    PhysicObj_G* a = Ball(Vec3f(0, 5, 0), 0.3f);
    PhysicObj_G* b = Ball(Vec3f(0.5f, 5, 0), 0.3f);
    a->GroundContactParams = Vec4f(1, 0.3f, 10, 0.9f);
    b->GroundContactParams = Vec4f(2, 0.6f, 5, 0.2f);
    Island({a, b});
    ASSERT_EQ(a->SingleSphere, 1);
    island.InitObjectInfo();
    island.UpdateInteractionInfo(true);
    ASSERT_EQ(a->PenetrationCount, 1);
    const PENETRATION& rec = *a->PenetrationBegin;
    EXPECT_EQ(rec.OtherObj, b);
    EXPECT_NEAR(rec.Depth, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(rec.Friction, 0.3f);
    EXPECT_FLOAT_EQ(rec.EnergyLoss, 0.2f);
    EXPECT_FLOAT_EQ(rec.Param0, 1.0f);
    EXPECT_FLOAT_EQ(rec.Param2, 5.0f);
    EXPECT_EQ(b->PenetrationCount, 0);
    EXPECT_EQ(a->TouchedNow + b->TouchedNow + a->ContactNow + b->ContactNow, 4);
    // The first body's buffer filled by its ground contacts: the pair is skipped whole.
    island.Objects.Clear();
    physfix::GroundShapes* g = Ground(5.0f, Vec3f(10, 0, 0));
    for (int i = 0; i < PHYS_PENETRATION_RECORDS + 6; ++i) g->Spheres.push_back(Sphere_Z(Vec3f(10, 4.55f, 0), 0.3f));
    PhysicObj_G* c = Ball(Vec3f(10, 5, 0), 0.3f);
    PhysicObj_G* d = Ball(Vec3f(10.5f, 5, 0), 0.3f);
    Island({c, d});
    island.InitObjectInfo();
    ASSERT_TRUE(c->HasNeighbours);
    island.UpdateInteractionInfo(true);
    EXPECT_EQ(c->PenetrationCount, PHYS_PENETRATION_RECORDS);
    for (const PENETRATION* p = c->PenetrationBegin; p != c->PenetrationEnd; ++p) EXPECT_EQ(p->OtherObj, nullptr);
    EXPECT_EQ(d->PenetrationCount, 0);
    EXPECT_EQ(c->TouchedNow + d->TouchedNow + c->ContactNow + d->ContactNow, 0);
}

TEST_F(GatherTest, NodesOfPhysicsBodiesAreNoGround) {
    physfix::GroundShapes* g = Ground(5.0f);
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(2, 0.5f, 2)));
    IT_DYNBASE_G* owner = OwnerAgent();
    lastGroundNode->SetAgent(Agent_ZHdl(owner->GetHandle()));
    PhysicObj_G* a = Ball(Vec3f(0, 0.25f, 0), 0.3f);
    Island({a});
    island.InitObjectInfo();
    EXPECT_EQ(a->GroundBoxes.GetSize(), 1u);
    // The ground node's agent owns a registered body: its primitives are left out.
    PhysicObj_G* body = Ball(Vec3f(50, 5, 50), 0.3f);
    phys->RemovePWObj(body);
    *body->GetAgent() = Agent_ZHdl(owner->GetHandle());
    body->AgentCache = nullptr;
    phys->AddPWObj(body);
    EXPECT_NE(owner->ScriptFlags() & AGENT_FLAG_PHYSICS_BODY, 0u);
    EXPECT_FALSE(island.InitObjectInfo());
    EXPECT_EQ(a->GroundBoxes.GetSize(), 0u);
}

// The current game's world: through the installed hook's handle, null without hook or world.
const BaseObject_ZHdl* gTestWorldHandle = nullptr;
const BaseObject_ZHdl* TestWorldHandle() { return gTestWorldHandle; }

TEST_F(GatherTest, TheCurrentWorldComesThroughTheScriptManagersHandle) {
    const BaseObject_ZHdl* (*saved)() = PhysicWorld_G::WorldHandleHook;
    PhysicWorld_G::WorldHandleHook = nullptr;
    EXPECT_EQ(GetCurrentPhysicsWorldPtr(), nullptr);
    PhysicWorld_G::WorldHandleHook = &TestWorldHandle;
    EXPECT_EQ(GetCurrentPhysicsWorldPtr(), nullptr);
    BaseObject_ZHdl h(phys->GetHandle());
    gTestWorldHandle = &h;
    EXPECT_EQ(GetCurrentPhysicsWorldPtr(), phys);
    // A handle to something else, or one that no longer resolves.
    BaseObject_ZHdl other(lastGroundNode ? lastGroundNode->GetHandle() : Ground()->GetHandle());
    gTestWorldHandle = &other;
    EXPECT_EQ(GetCurrentPhysicsWorldPtr(), nullptr);
    PhysicWorld_G* gone = static_cast<PhysicWorld_G*>(gData.ClassMgr->NewObject(Name_Z("PhysicWorld_G")).GetPtr());
    BaseObject_ZHdl stale(gone->GetHandle());
    gData.ClassMgr->DeleteHandle(gone->GetHandle());
    gTestWorldHandle = &stale;
    EXPECT_EQ(GetCurrentPhysicsWorldPtr(), nullptr);
    gTestWorldHandle = nullptr;
    PhysicWorld_G::WorldHandleHook = saved;
}

}  // namespace
