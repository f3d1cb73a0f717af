// The mover's collision pass: named spheres, ground following, hit messages, the partner push, the
// contact-free wait, the spring-bone push and the depth probe.
#include "Tests/Engine/Agents/MoveFixture.h"

using ObjectMoveCollision_ZTest = MoveTest;

namespace {
SphereCol_Z Named(const char* name, const Vec3f& c, f32 r) {
    SphereCol_Z s;
    s.Sphere = Sphere_Z(c, r);
    s.Name = Name_Z(name);
    return s;
}

// A mover that records what its depth hooks are told.
struct DepthMover : ObjectMove_Z {
    static BaseObject_Z* New() { return new DepthMover; }
    f32 GetDepthOrigin() override { return Origin; }
    void SetDepthValue(f32 v) override { Values.push_back(v); }
    void SetDepthOrigin(f32 v) override { Origins.push_back(v); }
    void SetNoDepthFound() override { ++NoDepth; }
    f32 Origin = 0.000001f;
    std::vector<f32> Values, Origins;
    s32 NoDepth = 0;
};
}  // namespace

// A Lod node turned a quarter about Y, scaled 2, at (50, 0, 50).
TEST_F(ObjectMoveCollision_ZTest, NamedSpheresArePlacedByTheirKind) {
    Lod_Z* lod = static_cast<Lod_Z*>(gData.ClassMgr->NewObject("Lod_Z").GetPtr());
    lod->GetColSpheres().Add(Named("DURL", Vec3f(1, 2, 3), 0.5f));
    lod->GetColSpheres().Add(Named("DUR_ADD", Vec3f(0, 1, 0), 0.25f));
    lod->GetColSpheres().Add(Named("COLLECT", Vec3f(1, 0, 0), 1.0f));
    lod->GetColSpheres().Add(Named("STRENGTH", Vec3f(0, 0, 1), 0.5f));
    SphereColNode_Z* shadow = new SphereColNode_Z;
    shadow->Sphere = Sphere_Z(Vec3f(0, 1, 0), 2.0f);
    lod->SetShadowSphere(shadow);
    Node_Z* n = NewNode("LOD");
    n->SetObject(lod);
    n->SetTranslation(Vec3f(50, 0, 50));
    n->SetRotation(Quat(3.14159265f / 2.0f, Vec3f(0, 1, 0)));
    n->SetScale(2.0f);
    n->Changed();
    n->Update();
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(n), 0);
    const Vec3f turned = n->GetWorldMatrix() * Vec3f(0, 0, 1);
    ASSERT_NEAR(turned.x, 52.0f, 1e-4f);  // the node's frame turns +Z to +X
    struct Case {
        u16 kind;
        Vec3f centre;
        f32 radius;
    } cases[] = {
        {MOVE_SPHERE_DURL, Vec3f(50, 4, 50), 1.0f},      // on the vertical axis, scaled
        {MOVE_SPHERE_DUR_ADD, Vec3f(50, 2, 50), 0.5f},
        {MOVE_SPHERE_COLLECT, Vec3f(51, 0, 50), 1.0f},   // neither turned nor scaled
        {MOVE_SPHERE_SHADOW, Vec3f(50, 2, 50), 4.0f},    // the shadow sphere through the node
        {MOVE_SPHERE_STRENGTH, Vec3f(52, 0, 50), 1.0f},  // fully transformed
    };
    for (const Case& c : cases) {
        Sphere_Z s;
        ASSERT_TRUE(m->GetSphere(s, c.kind, 0)) << c.kind;
        ExpectVec(s.Center, c.centre);
        EXPECT_NEAR(s.Radius, c.radius, 1e-5f) << c.kind;
    }
    Sphere_Z s;
    EXPECT_FALSE(m->GetSphere(s, 5, 0));
    lod->GetColSpheres().Flush();
    EXPECT_FALSE(m->GetSphere(s, MOVE_SPHERE_DURL, 0));

    // Any other object answers its bounding sphere through the node, whatever the kind.
    ColBall* ball = static_cast<ColBall*>(gData.ClassMgr->NewObject("ColBall").GetPtr());
    ball->SetBSphere(Sphere_Z(Vec3f(0, 0, 1), 0.5f));
    n->SetObject(ball);
    for (u16 kind = 0; kind <= 4; ++kind) {
        ASSERT_TRUE(m->GetSphere(s, kind, 0));
        ExpectVec(s.Center, Vec3f(52, 0, 50));
        EXPECT_NEAR(s.Radius, 1.0f, 1e-5f);
    }
}

TEST_F(ObjectMoveCollision_ZTest, GroundFollowingTakesGroundWithinFiveMetresOfTheTop) {
    for (f32 below : {2.0f, 7.0f}) {
        Node_Z* g = GroundAt(10.5f - below);
        ObjectMove_Z* m = NewMover();
        m->SetNodeObject(H(Body(Vec3f(50, 10, 50), 0.5f)), 0);
        m->EnableFlag(MOVE_FLAG_GROUND);
        TestZone z(world);
        Vec3f newPos(50, 10, 50), front, dir;
        m->UpdateCollision(z.Zone, Vec3f(50, 10, 50), newPos, front, dir, 0.1f, 0);
        if (below < 5.0f) ExpectVec(newPos, Vec3f(50, 10.5f - below + 0.5f, 50));
        else ExpectVec(newPos, Vec3f(50, 10, 50));
        g->Remove(false, true);
    }
    // Without the flag the position is left as integrated.
    GroundAt(9.0f);
    ObjectMove_Z* m = NewMover();
    m->SetNodeObject(H(Body(Vec3f(50, 10, 50), 0.5f)), 0);
    TestZone z(world);
    Vec3f newPos(50, 10, 50), front, dir;
    m->UpdateCollision(z.Zone, Vec3f(50, 10, 50), newPos, front, dir, 0.1f, 0);
    ExpectVec(newPos, Vec3f(50, 10, 50));
}

TEST_F(ObjectMoveCollision_ZTest, HitsSend70UnlessTheSurfaceHas8) {
    struct Case {
        u64 flags;
        s32 want;
    } cases[] = {{0x2, 1}, {0x0, 1}, {0x8, 0}, {0xA, 0}, {0x4000000000ull, 1}};
    for (const Case& c : cases) {
        MoveAgent* a = nullptr;
        ObjectMove_Z* m = NewMover();
        m->SetNodeObject(H(Body(Vec3f(0, 0, 0), 0.5f, &a)), 0);
        ColLineResult_Z hit;
        hit.Flags = c.flags;
        hit.Pos = Vec4f(0, 0, 0, 1);
        EXPECT_TRUE(m->UpdateCollisionLineFlag(hit, Vec3f(0, 0, 0), 0));
        ColSphereResult_Z contact;
        contact.Flags = c.flags;
        contact.Pos = Vec3f(0, 0, 0);
        EXPECT_TRUE(m->UpdateCollisionSphereFlag(contact, Vec3f(0, 0, 0)));
        EXPECT_EQ(a->CountOf(70), 2 * c.want) << c.flags;
    }
}

// A thrown object (A) overlapping its thrower (B) along -Z.
TEST_F(ObjectMoveCollision_ZTest, APartnerPushesUntilApartThenBothCollideAgain) {
    Node_Z* na = Body(Vec3f(50, 0, 50), 0.5f);
    Node_Z* nb = Body(Vec3f(50, 0, 50.8f), 0.5f);
    Node_Z* ignored = NewNode("ROPE");
    ObjectMove_Z* a = NewMover();
    ObjectMove_Z* b = NewMover();
    a->SetNodeObject(H(na), 0);
    b->SetNodeObject(H(nb), 0);
    a->CollisionPartner = ObjectMove_ZHdl(b->GetHandle());
    b->CollisionPartner = ObjectMove_ZHdl(a->GetHandle());
    a->IgnoredNode = H(ignored);
    a->DisableFlag(MOVE_FLAG_DYNAMIC);

    a->DisableCollision(world, 0.1f, 0);
    for (Node_Z* n : {na, nb, ignored}) {
        EXPECT_FALSE(n->GetFlag() & NODE_COLLIDES);
        EXPECT_TRUE(n->GetFlag() & MOVE_NODE_COLLIDE_KEPT);
    }
    TestZone z(world);
    a->EndUpdateCollision(z.Zone, Vec3f(50, 0, 50), Vec3f(50, 0, 50), Vec3f(50, 0, 50), 0.1f, 0);
    EXPECT_LT(a->GetSpeed().z, -0.1f);
    EXPECT_NEAR(a->GetSpeed().x, 0.0f, 1e-5f);
    EXPECT_TRUE(a->CollisionPartner.IsValid());
    EXPECT_FALSE(nb->GetFlag() & NODE_COLLIDES);

    // Fast towards the thrower's side: the push leaves the speed, clamped to 100.
    a->Speed = Vec3f(0, 0, -200);
    a->EndUpdateCollision(z.Zone, Vec3f(50, 0, 50), Vec3f(50, 0, 50), Vec3f(50, 0, 50), 0.1f, 0);
    ExpectVec(a->GetSpeed(), Vec3f(0, 0, -100), 1e-3f);

    // Apart: the thrower collides again and both links are empty.
    a->EndUpdateCollision(z.Zone, Vec3f(50, 0, 50), Vec3f(50, 0, 50), Vec3f(50, 0, 48), 0.1f, 0);
    EXPECT_TRUE(nb->GetFlag() & NODE_COLLIDES);
    EXPECT_FALSE(nb->GetFlag() & MOVE_NODE_COLLIDE_KEPT);
    EXPECT_FALSE(a->CollisionPartner.IsValid());
    EXPECT_FALSE(b->CollisionPartner.IsValid());
    ObjectMove_Z::ColLineResult.Hit = true;
    a->RestoreCollision(z.Zone, 0);
    EXPECT_TRUE(na->GetFlag() & NODE_COLLIDES);
    EXPECT_TRUE(ignored->GetFlag() & NODE_COLLIDES);
    EXPECT_FALSE(na->GetFlag() & MOVE_NODE_COLLIDE_KEPT);
    EXPECT_FALSE(ObjectMove_Z::ColLineResult.Hit);
}

TEST_F(ObjectMoveCollision_ZTest, TheContactFreeWaitEndsWithOne73) {
    MoveAgent* agent = nullptr;
    Node_Z* ball = Ball(world, Vec3f(50, 10, 50.6f), 0.5f);
    ObjectMove_Z* m = NewMover();
    Node_Z* n = Body(Vec3f(50, 10, 50), 0.5f, &agent);
    m->SetNodeObject(H(n), 0);
    m->EnableFlag(MOVE_FLAG_WAIT_FREE);
    {
        TestZone z(world);
        m->RestoreCollision(z.Zone, 0);
    }
    EXPECT_EQ(agent->CountOf(73), 0);
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_WAIT_FREE));
    ball->SetTranslation(Vec3f(50, 10, 55));
    ball->Changed();
    world->Root->Update();
    for (int i = 0; i < 3; ++i) {
        TestZone z(world);
        m->RestoreCollision(z.Zone, 0);
    }
    EXPECT_EQ(agent->CountOf(73), 1);
    EXPECT_FALSE(m->HasFlag(MOVE_FLAG_WAIT_FREE));
}

// Two touched balls, the one at x 47.5 met first (an earlier grid column).
TEST_F(ObjectMoveCollision_ZTest, TheSpringBonePushStopsAtAnInanimateContactAndSkipsPlayerlessOnes) {
    struct Case {
        bool firstAgent, firstAnimated, firstPlayer;
        s32 wantFirst, wantSecond;
    } cases[] = {
        {true, true, true, 1, 1},
        {true, true, false, 0, 1},   // animated without a player: skipped, the loop goes on
        {false, false, false, 0, 0}, // no agent: the loop stops
        {true, false, false, 0, 0},  // an agent that is not animated: the loop stops
    };
    for (const Case& c : cases) {
        Node_Z* b1 = Ball(world, Vec3f(47.5f, 0, 50), 1.0f);
        Node_Z* b2 = Ball(world, Vec3f(52.5f, 0, 50), 1.0f);
        CountingPlay* p1 = static_cast<CountingPlay*>(gData.ClassMgr->NewObject("PlayAnim_Z").GetPtr());
        CountingPlay* p2 = static_cast<CountingPlay*>(gData.ClassMgr->NewObject("PlayAnim_Z").GetPtr());
        if (c.firstAgent) {
            MoveAgent* a1 = NewAgent();
            Node_ZHdl h = H(b1);
            a1->UseNode(h);
            if (c.firstAnimated) a1->AgentFlags |= AGENT_FLAG_PLAY_ANIM;
            if (c.firstPlayer) a1->Player = p1;
        }
        MoveAgent* a2 = NewAgent();
        Node_ZHdl h2 = H(b2);
        a2->UseNode(h2);
        a2->AgentFlags |= AGENT_FLAG_PLAY_ANIM;
        a2->Player = p2;

        ObjectMove_Z* m = NewMover();
        m->SetNodeObject(H(Body(Vec3f(50, 0, 50), 2.0f)), 0);
        TestZone z(world);
        m->UpdateDynamic(z.Zone, Vec3f(50, 0, 46), Vec3f(50, 0, 50), 0);
        EXPECT_EQ(p1->Pushes, c.wantFirst);
        EXPECT_EQ(p2->Pushes, c.wantSecond);
        if (p2->Pushes) {
            EXPECT_NEAR(p2->LastStrength, 80.0f, 1e-3f);  // 20 x the 4 m moved (more than the radius)
            EXPECT_NEAR(p2->LastK, 1.3f, 1e-6f);
        }
        b1->Remove(false, true);
        b2->Remove(false, true);
    }
}

TEST_F(ObjectMoveCollision_ZTest, TheDepthProbeFindsTheSurfaceAndProbesAgainOnlyWhenAsked) {
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("DepthMover", "ObjectMove_Z", DepthMover::New);
    MoveAgent* agent = nullptr;
    DepthMover* m = NewMover<DepthMover>("DepthMover");
    m->SetNodeObject(H(Body(Vec3f(50, 0, 50), 0.5f, &agent)), 0);

    // Below the position: origin, value and the found flag; no hit message.
    Node_Z* g = GroundAt(-1.0f);
    {
        TestZone z(world);
        m->UpdateDepth(z.Zone, Vec3f(50, 0, 50));
    }
    ASSERT_EQ(m->Origins.size(), 1u);
    EXPECT_NEAR(m->Origins[0], -1.0f, 1e-5f);
    ASSERT_EQ(m->Values.size(), 1u);
    EXPECT_NEAR(m->Values[0], -1.0f, 1e-5f);
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_DEPTH_FOUND));
    EXPECT_EQ(agent->CountOf(70), 0);
    // Above it: the hit is reported too.
    g->SetTranslation(Vec3f(50, 2, 50));
    g->Changed();
    world->Root->Update();
    {
        TestZone z(world);
        m->UpdateDepth(z.Zone, Vec3f(50, 0, 50));
    }
    EXPECT_NEAR(m->Values.back(), 2.0f, 1e-5f);
    EXPECT_EQ(agent->CountOf(70), 1);

    // Out of the first probe's reach (8 m up): nothing found, the flag cleared by the new move.
    g->SetTranslation(Vec3f(50, 8, 50));
    g->Changed();
    world->Root->Update();
    m->Values.clear();
    Vec3f newPos, dir;
    m->ComputeNewPos(Vec3f(50, 0, 50), newPos, dir, 0.0f, 0);
    {
        TestZone z(world);
        GroundOf(g)->Lines = 0;
        m->UpdateDepth(z.Zone, Vec3f(50, 0, 50));
        EXPECT_EQ(GroundOf(g)->Lines, 1);
    }
    EXPECT_EQ(m->NoDepth, 1);
    EXPECT_TRUE(m->Values.empty());

    // The flag set again after the move: the second probe from the depth origin finds it.
    m->Origin = 10.0f;
    m->EnableFlag(MOVE_FLAG_DEPTH_FOUND);
    {
        TestZone z(world);
        m->UpdateDepth(z.Zone, Vec3f(50, 0, 50));
    }
    ASSERT_EQ(m->Values.size(), 1u);
    EXPECT_NEAR(m->Values[0], 8.0f, 1e-5f);
    EXPECT_EQ(agent->CountOf(70), 2);
    EXPECT_TRUE(m->HasFlag(MOVE_FLAG_DEPTH_FOUND));
    // And without anything there it ends the depth: value 0, flag cleared.
    g->Remove(false, true);
    {
        TestZone z(world);
        m->UpdateDepth(z.Zone, Vec3f(50, 0, 50));
    }
    EXPECT_NEAR(m->Values.back(), 0.0f, 1e-6f);
    EXPECT_FALSE(m->HasFlag(MOVE_FLAG_DEPTH_FOUND));
    EXPECT_EQ(m->NoDepth, 1);
}

TEST_F(ObjectMoveCollision_ZTest, TheCollectablePassRunsOnlyWithItsFlag) {
    struct Collector : ObjectMove_Z {
        void UpdateSphereCollisionCollectable(SeadZone_Z&, const Sphere_Z& s) override {
            ++Calls;
            Last = s;
        }
        s32 Calls = 0;
        Sphere_Z Last{Vec3f(0, 0, 0), 0};
    };
    Collector m;
    m.Init();
    m.SetNodeObject(H(Body(Vec3f(50, 1, 50), 0.5f)), 0);
    TestZone z(world);
    m.BeforeUpdateCollision(z.Zone, Vec3f(50, 1, 50));
    EXPECT_EQ(m.Calls, 0);
    m.EnableFlag(MOVE_FLAG_COLLECT);
    m.BeforeUpdateCollision(z.Zone, Vec3f(50, 1, 50));
    EXPECT_EQ(m.Calls, 1);
    ExpectVec(m.Last.Center, Vec3f(50, 1, 50));
}
