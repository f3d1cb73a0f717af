// The activity clipper: movers drawn or not drawn at camera distances, players and kept agents,
// hidden declared nodes, the fade level of particle players and the deferral while it runs.
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Tests/Engine/Agents/ContainerFixture.h"

namespace {
// An agent that counts how the clipper set it.
struct ClipAgent : MoveAgent {
    static BaseObject_Z* New() { return new ClipAgent; }
    // The base method is not called, so being suspended changes only the counter and Awake and has
    // no side effects on the node or mover.
    void Suspend() override {
        ++Suspends;
        Awake = false;
    }
    void Restore() override {
        ++Restores;
        Awake = true;
    }
    s32 Suspends = 0, Restores = 0;
    // Agents start awake, so Awake alone cannot tell a restored agent from one the clipper never
    // visited. Tests that expect true should check the counters as well.
    bool Awake = true;
};

// A particle player that plays nothing.
struct TestPlay : PlayParticles_Z {
    static BaseObject_Z* New() { return new TestPlay; }
    void Update(f32) override {}
    // The handle has to be kept, unlike the other arguments here, because the node is the link
    // between a listed player and the agent to be clipped.
    void SetNode(const Node_ZHdl& node) override { _NodeHdl = node; }
    f32 GetEmitRange(s32) override { return 0.0f; }
    f32 GetEmitTime(s32) override { return 0.0f; }
    void SetEmitColor(const Vec3f&, s32) override {}
    void Pause() override { _Playing = 0; }
};
}  // namespace

class ObjectsGameClip_ZTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        gData.ClassMgr->RegisterClass("ClipAgent", "Agent_Z", ClipAgent::New);
        gData.ClassMgr->RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        // The stub is registered under the engine's class name, so NewObject("PlayParticles_Z")
        // returns a TestPlay in these tests.
        gData.ClassMgr->RegisterClass("PlayParticles_Z", "Manipulator_Z", TestPlay::New);
        // The global points at a member of the fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        gData.MainRdr = &rdr;
        // Viewport 0 through a camera at (50, 0, 0) looking down +z.
        camNode = NewNode("CAM");
        cam = static_cast<Camera_Z*>(gData.ClassMgr->NewObject("Camera_Z").GetPtr());
        camNode->SetObject(cam);
        Viewport_Z& vp = rdr.Viewports[0];
        vp.SetRenderer(&rdr);
        vp.SetPosAndSize(0, 0, 640, 480);
        vp.SetCamera(H(camNode));
        cam->SetTarget(Vec3f(50, 0, 100));
        cam->SetNearClip(0.1f);
        cam->SetFarClip(500.0f);
        camNode->SetTranslation(Vec3f(50, 0, 0));
        camNode->Changed();
        camNode->Update();
        // The frustum is built last, after the clip distances are set and the camera node's world
        // matrix is up to date; built earlier it would describe the old camera.
        vp.UpdateFrustrum();
        clip->FirstVp = 0;
        clip->NbVp = 1;
    }
    void TearDown() override {
        gData.MainRdr = nullptr;
        ContainerTest::TearDown();
    }
    // A listed mover at distance d in front of the camera (or behind it), its agent a ClipAgent.
    ClipAgent* Listed(f32 d, bool drawn, f32 maxSq, f32 minSq, bool behind = false) {
        ClipAgent* a = nullptr;
        // The camera stands at z = 0, so mirroring the z value keeps the distance at d and changes
        // only whether the camera looks at the mover.
        ObjectMove_Z* m = Mover<ObjectMove_Z, ClipAgent>(Vec3f(50, 0, behind ? -d : d), &a, "ObjectMove_Z", "ClipAgent");
        a->SetSqrDistActive(maxSq, minSq);
        // Nothing is rendered in these tests, so the flag that marks a node as drawn is set by
        // hand.
        if (drawn) m->Node->EnableFlag(CLIP_NODE_DRAWN);
        objects->AddGameObject(MH(m));
        return a;
    }

    Renderer_Z rdr;
    Node_Z* camNode = nullptr;
    Camera_Z* cam = nullptr;
};

TEST_F(ObjectsGameClip_ZTest, CameraDistancesDecideDrawnAndUndrawnMovers) {
    const struct {
        f32 Dist;
        bool Drawn;
        // Both limits are squared distances: 100 means 10 m for a drawn mover and 9 means 3 m for
        // an undrawn one. The limit itself is already outside, so 9.9 is awake and 10.0 is not.
        f32 MaxSq, MinSq;
        bool Behind;
        bool Awake;
    } cases[] = {
        {9.9f, true, 100.0f, -1.0f, false, true},
        {10.0f, true, 100.0f, -1.0f, false, false},
        {30.0f, true, 100.0f, -1.0f, false, false},
        // Seen only by a camera that looks at it.
        {5.0f, true, 100.0f, -1.0f, true, false},
        // No maximum: always awake while drawn.
        {300.0f, true, -1.0f, -1.0f, false, true},
        {2.0f, false, 100.0f, 0.0f, false, false},
        {2.9f, false, 100.0f, 9.0f, false, true},
        // Within 3 m without a frustum test: behind the camera too.
        {2.9f, false, 100.0f, 9.0f, true, true},
        {3.0f, false, 100.0f, 9.0f, false, false},
    };
    std::vector<ClipAgent*> agents;
    for (const auto& c : cases) agents.push_back(Listed(c.Dist, c.Drawn, c.MaxSq, c.MinSq, c.Behind));
    clip->Update(0.02f);
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(agents[i]->Awake, cases[i].Awake);
        // Exactly one call for each agent proves that the clipper decided on it, since an agent it
        // had skipped would also look awake.
        EXPECT_EQ(agents[i]->Restores + agents[i]->Suspends, 1);
    }
    // The draw flag is cleared once read: next frame every one counts as not drawn.
    for (s32 i = 0; i < objects->Moves.GetSize(); ++i) EXPECT_FALSE(objects->Moves[i].Node->GetFlag() & CLIP_NODE_DRAWN);
    clip->Update(0.02f);
    // Agent 0 at 9.9 m was awake only because it was drawn. Its undrawn limit is -1, so without
    // the flag it sleeps, while agent 6 at 2.9 m (8.41 against 9) stays within its undrawn limit.
    EXPECT_FALSE(agents[0]->Awake);
    EXPECT_TRUE(agents[6]->Awake);
}

TEST_F(ObjectsGameClip_ZTest, PlayersKeptAgentsAndMoversWithoutAgentsAreUntouched) {
    ClipAgent* player = nullptr;
    ObjectMove_Z* p = Mover<ObjectMove_Z, ClipAgent>(Vec3f(50, 0, 300), &player, "ObjectMove_Z", "ClipAgent");
    objects->AddGamePlayerObject(MH(p));
    // At 300 m and not drawn this agent would be suspended, so only its flag can explain that it
    // gets no call. Either of the two flags is enough alone.
    ClipAgent* kept = Listed(300.0f, false, 100.0f, -1.0f);
    kept->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    ClipAgent* kept2 = Listed(300.0f, false, 100.0f, -1.0f);
    kept2->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    ObjectMove_Z* lone = NewMover();
    Node_Z* n = Ball(Vec3f(50, 0, 300), 0.5f);
    lone->SetNodeObject(H(n), 0);
    lone->Activate();
    objects->AddGameObject(MH(lone));
    clip->Update(0.02f);
    // Both counters must be zero: a Restore on an agent that is already awake would go unnoticed
    // if only Awake were tested.
    for (ClipAgent* a : {player, kept, kept2}) EXPECT_EQ(a->Restores + a->Suspends, 0);
    EXPECT_TRUE(lone->IsActive());
}

TEST_F(ObjectsGameClip_ZTest, DeclaredNodesAreSuspendedWhenHiddenAndWokenWhenSeenNear) {
    const struct {
        f32 Dist;
        bool Hidden;
        // For a declared node a negative maximum means asleep even at 5 m, the opposite of a drawn
        // mover, for which it means no limit.
        f32 MaxSq;
        bool Awake;
    } cases[] = {{5.0f, false, 100.0f, true}, {5.0f, true, 100.0f, false}, {12.0f, false, 100.0f, false},
                 {5.0f, false, -1.0f, false}};
    std::vector<ClipAgent*> agents;
    for (const auto& c : cases) {
        Node_Z* node = Ball(Vec3f(50, 0, c.Dist), 0.5f, "DECL");
        ClipAgent* a = static_cast<ClipAgent*>(gData.ClassMgr->NewObject("ClipAgent").GetPtr());
        Node_ZHdl h = H(node);
        // UseNode ties the agent to the node. AddGameNode passes only the node, so the clipper has
        // to reach the agent through it.
        a->UseNode(h);
        a->SetSqrDistActive(c.MaxSq, -1.0f);
        if (c.Hidden) node->EnableFlag(NODE_HIDDEN);
        objects->AddGameNode(h);
        agents.push_back(a);
    }
    // A declared node without an agent is skipped.
    objects->AddGameNode(H(Ball(Vec3f(50, 0, 5), 0.5f, "BARE")));
    clip->Update(0.02f);
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(agents[i]->Awake, cases[i].Awake);
    }
}

TEST_F(ObjectsGameClip_ZTest, AParticlePlayersLevelFadesWithDistance) {
    // Fade size 1.5, inverse tangent 2, scale 1, fade distance 4: level 1 - (d - 12).
    rdr.Viewports[0].InvDTang = 2.0f;
    rdr.ParticlesFadeDist = 4.0f;
    // The fade starts at 1.5 * 2 * 1 * 4 = 12 and takes one metre: 12.25 gives 0.75 and 13 gives
    // 0.
    EXPECT_FLOAT_EQ(ObjectsGameClip_Z::FadeLevel(12.0f, 1.5f, 2.0f, 1.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(ObjectsGameClip_Z::FadeLevel(12.25f, 1.5f, 2.0f, 1.0f, 4.0f), 0.75f);
    EXPECT_FLOAT_EQ(ObjectsGameClip_Z::FadeLevel(13.0f, 1.5f, 2.0f, 1.0f, 4.0f), 0.0f);
    // A fade size of 0 switches fading off, so the level is 1 even at 99 m.
    EXPECT_FLOAT_EQ(ObjectsGameClip_Z::FadeLevel(99.0f, 0.0f, 2.0f, 1.0f, 4.0f), 1.0f);
    const struct {
        f32 Dist;
        bool Awake;
    } cases[] = {{11.0f, true}, {12.5f, true}, {13.5f, false}};
    std::vector<ClipAgent*> agents;
    for (const auto& c : cases) {
        Node_Z* node = NewNode("FX");
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject("PlainObj").GetPtr());
        // The sphere of 0.1 is small against the half metre that separates 12.5 and 13.5 from the
        // end of the fade at 13, so it cannot change which players are awake.
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 0.1f));
        node->SetObject(o);
        node->SetTranslation(Vec3f(50, 0, c.Dist));
        node->Changed();
        node->Update();
        static_cast<PlainObj*>(o)->SetFade(1.5f);
        ClipAgent* a = static_cast<ClipAgent*>(gData.ClassMgr->NewObject("ClipAgent").GetPtr());
        Node_ZHdl h = H(node);
        a->UseNode(h);
        PlayParticles_Z* p = static_cast<PlayParticles_Z*>(gData.ClassMgr->NewObject("PlayParticles_Z").GetPtr());
        p->SetNode(h);
        objects->AddGamePlayParticles(PlayParticles_ZHdl(p->GetHandle()));
        agents.push_back(a);
    }
    clip->Update(0.02f);
    for (size_t i = 0; i < agents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(agents[i]->Awake, cases[i].Awake);
    }
}

TEST_F(ObjectsGameClip_ZTest, TheContainerDefersWhileTheClipperRuns) {
    struct Adder : ClipAgent {
        void Suspend() override {
            ClipAgent::Suspend();
            // This adds a mover from inside the clipper's walk over the same list. Growing the
            // list at that point could move its elements under the running loop, which is why the
            // container defers the addition.
            if (Container && Extra.IsValid()) Container->AddGameObject(Extra);
        }
        ObjectsGame_Z* Container = nullptr;
        ObjectMove_ZHdl Extra;
    };
    gData.ClassMgr->RegisterClass("Adder", "Agent_Z", [] { return static_cast<BaseObject_Z*>(new Adder); });
    Adder* a = nullptr;
    ObjectMove_Z* m = Mover<ObjectMove_Z, Adder>(Vec3f(50, 0, 300), &a, "ObjectMove_Z", "Adder");
    objects->AddGameObject(MH(m));
    ObjectMove_Z* extra = Mover(Vec3f(60, 0, 60));
    a->Container = objects;
    a->Extra = MH(extra);
    clip->Update(0.02f);
    EXPECT_EQ(objects->Moves.GetSize(), 1);
    EXPECT_EQ(objects->PendingAdds.GetSize(), 1);
    // The deferral has to be back at 0 after the walk, or every later addition would stay pending.
    EXPECT_EQ(objects->Deferring, 0);
    // The extra handle is cleared because Suspend may run again on the next update and would then
    // add the same mover a second time.
    a->Extra = ObjectMove_ZHdl();
    clip->Update(0.02f);
    // The pending mover has joined the list by the end of the second update, which makes two.
    EXPECT_EQ(objects->Moves.GetSize(), 2);
}
