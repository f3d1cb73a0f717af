// The world tools: ground, fall and water tests, edges, the platform message, the bumper rules,
// the creature's own ray, the first player, the state lookup, the stream zones, the wandering
// splines and the seen-by-human test. The ceiling push of the jumping update is here too: it is
// the other tool that asks the world.
#include <vector>

#include "Game/Missions/MissionManager_G.h"
#include "Engine/Agents/Agent_Z.h"
#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Tests/Game/Creatures/StateToolsFixture.h"

namespace {
// A world answering every segment with the hit the test sets, recording the masks asked.
struct ToolRayWorld : World_Z {
    // Factory with the signature RegisterClass takes, so SetUp can create the world by class name
    // through the class manager, like the engine's own objects.
    static BaseObject_Z* New() { return new ToolRayWorld; }
    // The segment and both masks are recorded before the hit is decided, so a query that misses
    // still counts in Asked. On a miss res is left untouched; on a hit Hit, Dist and Flags are
    // written and nothing else.
    bool GetCollisionLines(const Segment_Z& seg, ColLineResult_Z& res, u64 include, u64 exclude) override {
        Asked.push_back(seg);
        Include = include;
        Exclude = exclude;
        if (!HitAt) return false;
        res.Hit = true;
        res.Dist = *HitAt;
        res.Flags = HitFlags;
        return true;
    }
    std::vector<Segment_Z> Asked;
    // Both start at values the ray test does not expect (it wants a non-zero Include and an
    // Exclude of 0), so a tool that never asked the world would fail the check instead of passing
    // by default.
    u64 Include = 0, Exclude = 1;
    // Borrowed pointer: null means every segment misses, otherwise it is the distance reported.
    // The variable it points at has to outlive the queries.
    const f32* HitAt = nullptr;
    u64 HitFlags = 0;
};

// The wandering network of a test: records with a spline node, sides and next picks.
struct ToolWanderRecord {
    Node_Z* Node = nullptr;
    WanderingSide_G Start, End;
    // The next picks are nodes, not record indices, so a test can name a node that no record holds
    // and check that the lookup fails.
    Node_Z* NextStart = nullptr;
    Node_Z* NextEnd = nullptr;
};
std::vector<ToolWanderRecord> g_WorldWander;

// The sub-level records of a test: kind, state, and an outline of min/max x and z.
struct ToolSubLevel {
    s32 Kind;
    // In the stream tests 0x2 is loaded, 0x1 is being loaded and 0 is neither.
    u32 State;
    f32 X0, Z0, X1, Z1;
};
std::vector<ToolSubLevel> g_WorldSubLevels;
// When false, the SubLevelCount hook answers -1, which means no shown world. That differs from 0,
// a shown world without records.
bool g_WorldShown = true;

// The hooks below are lambdas that capture nothing, so the values they answer have to live at
// namespace scope. SetUp does not reset the gauge, the guard count or the bumper mode; a test sets
// them before it uses them.
f32 g_WorldGauge = 0.0f;
s32 g_WorldGuards = 0;
std::vector<CreaturesMove_G*> g_WorldSeers;
// A made-up address that serves as an identity: the hooks hand it out and the checks compare it.
// No object lives there, so it must not be dereferenced.
IT_Bumper* const WorldBumper = reinterpret_cast<IT_Bumper*>(0x20);
s32 g_WorldBumperMode = 0;
}  // namespace

class StateToolsWorldTest : public StateToolsTest {
protected:
    // The base set-up comes first because the lines after it use the class manager, the world
    // manager and the game. Each class is registered before an object of it is created by name.
    void SetUp() override {
        StateToolsTest::SetUp();
        // These lists outlive a test, so they are emptied on both sides of it: here to start from
        // a known state, and in TearDown before the base class runs, since they hold raw pointers
        // to nodes and creatures.
        g_WorldWander.clear();
        g_WorldSubLevels.clear();
        g_WorldSeers.clear();
        g_WorldShown = true;
        gData.ClassMgr->RegisterClass("Spline_Z", "Object_Z", Spline_Z::NewObject);
        gData.ClassMgr->RegisterClass("ToolRayWorld", "World_Z", ToolRayWorld::New);
        // Only the class name is that of a bumper; the objects come from CreatureSkinObject::New,
        // so they must not be cast to IT_Bumper. BumperRules needs the name as the parent of its
        // cloned class.
        gData.ClassMgr->RegisterClass("IT_Bumper", "Object_Z", CreatureSkinObject::New);
        RayWorld = static_cast<ToolRayWorld*>(gData.ClassMgr->NewObject(Name_Z("ToolRayWorld"), Name_Z("RAYS")).GetPtr());
        // The id the world manager returns is kept because nodes refer to their world by id;
        // WorldMover uses it to place a creature in this world.
        RayWorldId = static_cast<s16>(gData.WorldMgr->AddWorld(World_ZHdl(RayWorld->GetHandle())));
        if (Game_Z* g = Game) g->World = World_ZHdl(RayWorld->GetHandle());
    }
    void TearDown() override {
        g_WorldWander.clear();
        g_WorldSubLevels.clear();
        g_WorldSeers.clear();
        StateToolsTest::TearDown();
    }
    // Moves a node and brings it up to date at once, because the checks that follow read its
    // position without a frame running in between.
    static void At(Node_Z* n, const Vec3f& p) {
        n->SetTranslation(p);
        n->Changed();
        n->Update();
    }
    // A Mover whose node is in RayWorld, for tests whose rays have to be answered by HitAt. Mover
    // can return null, hence the guard.
    CreaturesMove_G* WorldMover(bool player = false) {
        CreaturesMove_G* m = Mover(player);
        if (m) m->FastNode->SetWorldId(RayWorldId, false);
        return m;
    }
    // Builds a node carrying a straight spline. The middle point is the average of the two ends,
    // so a is the start, b is the end and nothing bends between them.
    Node_Z* SplineNode(const char* name, const Vec3f& a, const Vec3f& b) {
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name)).GetPtr());
        Spline_Z* s = static_cast<Spline_Z*>(gData.ClassMgr->NewObject(Name_Z("Spline_Z"), Name_Z(name)).GetPtr());
        Spline_Z::PointArray points;
        points.Add(a);
        points.Add((a + b) * 0.5f);
        points.Add(b);
        s->BuildSpline(points);
        n->SetObject(s);
        return n;
    }
    // The hooks index g_WorldWander without a range check, so they rely on the tools staying below
    // WanderingCount.
    static void InstallWander() {
        gStateToolHooks.WanderingCount = [] { return static_cast<s32>(g_WorldWander.size()); };
        gStateToolHooks.WanderingNode = [](s32 i) { return g_WorldWander[i].Node; };
        gStateToolHooks.WanderingSide = [](s32 i, bool end) -> const WanderingSide_G* {
            // The address points into the vector's storage, so resizing the list would leave a
            // side obtained earlier dangling. The test sizes the list first and fills it
            // afterwards.
            return end ? &g_WorldWander[i].End : &g_WorldWander[i].Start;
        };
        gStateToolHooks.WanderingNext = [](s32 i, bool end) { return end ? g_WorldWander[i].NextEnd : g_WorldWander[i].NextStart; };
    }
    static void InstallSubLevels() {
        gStateToolHooks.SubLevelCount = [] { return g_WorldShown ? static_cast<s32>(g_WorldSubLevels.size()) : -1; };
        gStateToolHooks.SubLevelKind = [](s32 i) { return g_WorldSubLevels[i].Kind; };
        gStateToolHooks.SubLevelState = [](s32 i) { return g_WorldSubLevels[i].State; };
        gStateToolHooks.SubLevelInside = [](s32 i, f32 x, f32 z) {
            const ToolSubLevel& r = g_WorldSubLevels[i];
            // The borders belong to the outline, and height plays no part: a point exactly on X1
            // is still inside.
            return x >= r.X0 && x <= r.X1 && z >= r.Z0 && z <= r.Z1;
        };
    }
    ToolRayWorld* RayWorld = nullptr;
    s16 RayWorldId = 0;
};

TEST_F(StateToolsWorldTest, GroundFallAndWater) {
    Param(TOOL_PARAM_GROUND_TOLERANCE, 0.05f);
    Param(TOOL_PARAM_FALL_SPEED, 2.0f);
    Param(TOOL_PARAM_FLOAT_DEPTH, 0.2f);
    CreaturesMove_G* m = Mover();
    // Ground needs contact and a GroundWork2 within the 0.05 tolerance, limit included: 0.05
    // passes and 0.06 does not. The unchecked fall is the opposite of that. The checked fall also
    // asks for a downward speed of at least 2.0, so -1.99 is refused and -2.0 accepted.
    const struct {
        f32 Above;
        bool Contact;
        f32 Vy;
        bool Ground, Falling, FallingChecked;
    } cases[] = {
        {0.01f, true, -5.0f, true, false, false}, {0.05f, true, 0.0f, true, false, false},
        {0.06f, true, -1.0f, false, true, false}, {0.0f, false, -1.99f, false, true, false},
        {0.0f, false, -2.0f, false, true, true},  {0.01f, false, -3.0f, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Above << " " << c.Contact << " " << c.Vy);
        m->GroundWork2 = c.Above;
        Contact(m, c.Contact);
        m->TotalSpeed = Vec3f(0, c.Vy, 0);
        EXPECT_EQ(PST_TOOLS_IsGroundUnderFeetNow(m), c.Ground);
        EXPECT_EQ(PST_TOOLS_IsFalling(m, false), c.Falling);
        EXPECT_EQ(PST_TOOLS_IsFalling(m, true), c.FallingChecked);
    }
    m->GroundUnderFeet = false;
    EXPECT_FALSE(PST_TOOLS_IsGroundUnderFeet(m));
    // The real depth is DepthValue on a water surface and 0 on others. The plain depth is what
    // lies beyond the float depth of 0.2: 0.5 gives 0.3, while 0.2 and 0.1 both give 0 rather than
    // a negative depth. The extra bit 0x400000 does not stop a surface from being water.
    const struct {
        u32 Ground;
        f32 Depth, Water, Real;
    } water[] = {{TOOL_GROUND_KIND_WATER, 0.5f, 0.3f, 0.5f}, {TOOL_GROUND_KIND_WATER | 0x400000, 0.2f, 0.0f, 0.2f},
                 {TOOL_GROUND_KIND_WATER, 0.1f, 0.0f, 0.1f},  {0xC0000, 0.5f, 0.0f, 0.0f},
                 {0x80000, 3.0f, 0.0f, 0.0f}};
    for (const auto& w : water) {
        SCOPED_TRACE(w.Ground);
        m->GroundFlags = w.Ground;
        m->DepthValue = w.Depth;
        EXPECT_FLOAT_EQ(PST_TOOLS_GetWaterDepth(m), w.Water);
        EXPECT_FLOAT_EQ(PST_TOOLS_GetRealWaterDepth(m), w.Real);
    }
    EXPECT_FALSE(PST_TOOLS_DoesGrab(m));
    // The grab bit belongs to the high half of Flags. The cast comes before the shift because a
    // 32-bit value cannot be shifted by 32.
    m->Flags |= static_cast<u64>(TOOL_HIGH_GRAB_EDGE) << 32;
    EXPECT_TRUE(PST_TOOLS_DoesGrab(m));
    // Grabbing and being allowed to grab are separate answers: this non-player has the grab bit
    // set and is still refused, while a fresh player without it is accepted.
    EXPECT_FALSE(PST_TOOLS_CanGrab(m));
    EXPECT_TRUE(PST_TOOLS_CanGrab(Mover(true)));
}

// A player standing on a kind-0x800 platform tells it with message 105 every frame.
TEST_F(StateToolsWorldTest, PlatformHearsThePlayerEveryFrame) {
    Creatures_G* platform = NewCreature();
    Creatures_G* plain = NewCreature();
    platform->EnableKindFlag(TOOL_AGENT_KIND_PLATFORM);
    CreaturesMove_G* player = Mover(true);
    CreaturesMove_G* enemy = Mover(false);
    // Walks the agent's linked list of incoming messages, counting those with the platform id and
    // checking the parameter of each one on the way.
    const auto count105 = [](const Creatures_G* a) {
        s32 n = 0;
        for (const ABC_Message* msg = a->GetIncomingMessages(); msg; msg = msg->Next)
            if (msg->Msg == TOOL_MSG_ON_PLATFORM) {
                EXPECT_FLOAT_EQ(msg->Param, -1612.0f);
                ++n;
            }
        return n;
    };
    EXPECT_FALSE(PST_TOOLS_ManagePlatForm(player));  // no link
    player->NodeLink.Node = platform->GetNode();
    // The enemy stands on the same platform as the player, so its refusal below can only come from
    // not being a player. The count of 2 matches the player's two calls, which shows that repeated
    // messages are not merged and that the enemy sent none.
    enemy->NodeLink.Node = platform->GetNode();
    EXPECT_TRUE(PST_TOOLS_ManagePlatForm(player));
    EXPECT_TRUE(PST_TOOLS_ManagePlatForm(player));
    EXPECT_FALSE(PST_TOOLS_ManagePlatForm(enemy));
    EXPECT_EQ(count105(platform), 2);
    player->NodeLink.Node = plain->GetNode();
    EXPECT_FALSE(PST_TOOLS_ManagePlatForm(player));
    EXPECT_EQ(count105(plain), 0);
}

// The bumper the player may use: modes 0 and 1 always, 4 never, others with the use slot down.
TEST_F(StateToolsWorldTest, BumperRules) {
    // The node's object gets a class cloned from IT_Bumper, so the tool has to accept derived
    // classes and not just the exact name.
    ASSERT_TRUE(gData.ClassMgr->CloneClass("BUMPER_A", "IT_Bumper"));
    gData.ClassMgr->RegisterClass("PlainThing", "Object_Z", CreatureSkinObject::New);
    const auto nodeOf = [](const char* cls) {
        Node_Z* n = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("BUMPNODE")).GetPtr());
        n->SetObject(static_cast<Object_Z*>(gData.ClassMgr->NewObject(Name_Z(cls), Name_Z("BUMPOBJ")).GetPtr()));
        return n;
    };
    Node_Z* bumperNode = nodeOf("BUMPER_A");
    Node_Z* plainNode = nodeOf("PlainThing");
    Creatures_G* agent = NewCreature();
    Node_ZHdl bh(bumperNode->GetHandle()), ph(plainNode->GetHandle());
    bumperNode->SetAgent(Agent_ZHdl(agent->GetHandle()));
    // Both nodes share an agent for which the hook answers a bumper. The plain node can therefore
    // be refused only because of its object's class.
    plainNode->SetAgent(Agent_ZHdl(agent->GetHandle()));
    static Agent_Z* bumperAgent = agent;
    gStateToolHooks.GetBumperOfAgent = [](Agent_Z* a) { return a == bumperAgent ? WorldBumper : nullptr; };
    gStateToolHooks.GetBumperMode = [](IT_Bumper*) { return g_WorldBumperMode; };
    CreaturesMove_G* player = Mover(true);
    CreaturesMove_G* enemy = Mover(false);
    PCommand_Z pad;
    const struct {
        s32 Mode;
        bool Use, Want;
    } cases[] = {{0, false, true}, {1, false, true}, {2, false, false}, {2, true, true},
                 {3, true, true},  {4, true, false}, {4, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << " " << c.Use);
        g_WorldBumperMode = c.Mode;
        pad.Button(7).Down = c.Use;
        for (CreaturesMove_G* m : {player, enemy}) {
            // Set again in each round, because the previous round left the player's hit object
            // null.
            m->LineHitObject = bumperNode;
            Contact(m, true);
        }
        EXPECT_EQ(PST_Tools_IsBumperOK(player, pad), c.Want ? WorldBumper : nullptr);
        EXPECT_EQ(PST_Tools_IsBumperOK(enemy, pad), nullptr);
        // From here one condition is removed at a time: contact, then the class of the object hit,
        // then the hit itself. Contact is restored in between so that it cannot be the cause of
        // the later refusals.
        Contact(player, false);
        EXPECT_EQ(PST_Tools_IsBumperOK(player, pad), nullptr);
        Contact(player, true);
        player->LineHitObject = plainNode;
        EXPECT_EQ(PST_Tools_IsBumperOK(player, pad), nullptr);
        player->LineHitObject = nullptr;
        EXPECT_EQ(PST_Tools_IsBumperOK(player, pad), nullptr);
    }
}

// The ray: the creature's collision off and on again, masks 0x2E3/0xA, want matched through mask
// unless want is all ones.
TEST_F(StateToolsWorldTest, CollisionRayWantAndMask) {
    CreaturesMove_G* m = WorldMover();
    const f32 dist = 0.4f;
    // A hit is accepted when its flags, cut down by Mask, equal Want. Flags 0x30 through mask 0x10
    // give 0x10, which matches; through 0x30 they give 0x30, which differs from 0x10. A Want of
    // all ones takes any hit but does not turn a miss into one. The last case has its bits above
    // the low 32, so a comparison cut to 32 bits would lose them.
    const struct {
        bool Hit;
        u64 Flags, Want, Mask;
        bool Answer;
    } cases[] = {
        {true, 0x30ull, 0x10ull, 0x10ull, true},   {true, 0x30ull, 0x10ull, 0x30ull, false},
        {true, 0x0ull, ~0ull, 0x0ull, true},       {true, 0x0ull, 0x0ull, 0x0ull, true},
        {false, 0x30ull, ~0ull, 0x0ull, false},    {true, 0x500000000ull, 0x100000000ull, 0x100000000ull, true},
    };
    for (const auto& c : cases) {
        RayWorld->HitAt = c.Hit ? &dist : nullptr;
        RayWorld->HitFlags = c.Flags;
        Segment_Z seg(Vec3f(0, 1, 0), Vec3f(0, -1, 0), 2.0f);
        ColLineResult_Z res;
        EXPECT_EQ(PST_TOOLS_GetCreatureCollisionRay(m, seg, res, c.Want, c.Mask), c.Answer);
        EXPECT_EQ(RayWorld->Include, (0x2E3ull << 32) | 0xAull);
        EXPECT_EQ(RayWorld->Exclude, 0u);
        // Checked for misses and refused hits too: every way out of the tool has to switch the
        // creature's collision back on.
        EXPECT_TRUE(m->CollisionEnabled);
    }
}

// The ceiling push lowers the node by min(0.45 - d, 10 dt), only while rising.
TEST_F(StateToolsWorldTest, CeilingPushWhileRising) {
    // Without gravity the step leaves the vertical speed alone, so the sign of Vy decides whether
    // the creature is rising.
    Param(103, 0.0f);
    // For a hit at 0.15 the wanted drop is 0.45 - 0.15 = 0.3. A frame of 0.04 allows 0.4, so all
    // of it is applied; a frame of 0.02 allows 0.2 and caps it. At 0.44 just 0.01 is left. The
    // falling case casts no ray at all.
    const struct {
        f32 Vy, Dist, Dt, Drop;
        size_t Asked;
    } cases[] = {{2.0f, 0.15f, 0.04f, 0.3f, 1}, {2.0f, 0.15f, 0.02f, 0.2f, 1}, {2.0f, 0.44f, 0.04f, 0.01f, 1},
                 {-1.0f, 0.15f, 0.04f, 0.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Vy << " " << c.Dist << " " << c.Dt);
        CreaturesMove_G* m = WorldMover();
        At(m->FastNode, Vec3f(1, 2, 3));
        // The effective speed is set as well because the airborne step clamps the vertical speed
        // to it; left at 0 it would cancel the rise.
        m->TotalSpeed = m->EffectiveSpeed = Vec3f(0, c.Vy, 0);
        RayWorld->Asked.clear();
        RayWorld->HitAt = &c.Dist;
        PST_TOOLS_UpdateJumpSpeed(m, c.Dt, Vec3f(1, 0, 0), false);
        ASSERT_EQ(RayWorld->Asked.size(), c.Asked);
        if (c.Asked) {
            EXPECT_EQ(RayWorld->Include, (0x2E1ull << 32) | 0x2ull);
            // The ray starts 0.05 above the node, which stands at height 2.
            EXPECT_NEAR(RayWorld->Asked[0].Origin.y, 2.05f, 1e-6f);
        }
        EXPECT_NEAR(m->FastNode->GetWorldTranslation().y, 2.0f - c.Drop, 1e-5f);
    }
    // HitAt still points into the cases table, which ends with this test.
    RayWorld->HitAt = nullptr;
}

TEST_F(StateToolsWorldTest, FirstPlayerAndCamera) {
    // A recognisable value, to show that a failed query leaves the caller's vector untouched. The
    // distance has no failure result, so without a player it answers a large 10000 instead.
    Vec3f v(7, 7, 7);
    EXPECT_FALSE(GetPlayerPos(v));
    EXPECT_FALSE(GetPlayerFront(v));
    EXPECT_EQ(v, Vec3f(7, 7, 7));
    EXPECT_FLOAT_EQ(GetPlayerDist(Vec3f(1, 2, 3)), 10000.0f);
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    CreaturesMove_G* p = Mover(true);
    ASSERT_NE(Player_G::GetIndAgent(0), nullptr);
    At(p->FastNode, Vec3f(3, 0, 4));
    EXPECT_TRUE(GetPlayerPos(v));
    EXPECT_EQ(v, Vec3f(3, 0, 4));
    EXPECT_FLOAT_EQ(GetPlayerDist(Vec3f(0, 0, 0)), 5.0f);
    EXPECT_TRUE(GetPlayerFront(v));
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);
    EXPECT_EQ(GetPlayerCamera(), nullptr);  // the game has no camera agent
    // A camera agent without a camera manipulator; a negative viewport index.
    gData.ClassMgr->RegisterClass("CameraAgent_Z", "Agent_Z", CameraAgent_Z::NewObject);
    CameraAgent_ZHdl cam(gData.ClassMgr->NewObject("CameraAgent_Z"));
    ASSERT_TRUE(cam.IsValid());
    // With one camera agent in the list, the agent is found but has no camera engine, and the
    // viewport ids -1 and 1 set below fall outside the list. All of them have to answer null
    // instead of reading past it.
    Game->CameraAgents.Add(cam);
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    static_cast<Player_G*>(p->FastAgent)->SetViewportId(-1);
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    static_cast<Player_G*>(p->FastAgent)->SetViewportId(1);  // past the game's camera agents
    EXPECT_EQ(GetPlayerCamera(), nullptr);
}

namespace {
// A camera engine that does nothing each frame, and a camera agent whose manipulator the test sets.
struct ToolCameraEngine : CameraEngine_Z {
    static BaseObject_Z* New() { return new ToolCameraEngine; }
    void Update(f32) override {}
};
struct ToolCameraAgent : CameraAgent_Z {
    static BaseObject_Z* New() { return new ToolCameraAgent; }
    // Writes the inherited handle directly, so a test can give the agent any manipulator,
    // including one that is not a camera engine.
    void UseManipulator(const Manipulator_ZHdl& m) { CameraManipulator = m; }
};
Creatures_G* gToolGamelessPlayer = nullptr;
}  // namespace

// The camera of the first player: player, its game, the game's camera agent of the player's
// viewport, that agent's camera engine, the engine's viewport, the viewport's camera node and the
// node's object. The whole chain answers the object; each link missing answers null.
TEST_F(StateToolsWorldTest, PlayerCameraIsNullAtEachMissingLink) {
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("ToolCameraEngine", "Manipulator_Z", ToolCameraEngine::New);
    c.RegisterClass("ToolCameraAgent", "Agent_Z", ToolCameraAgent::New);
    c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
    Renderer_Z renderer;
    renderer.InitViewport(1);
    // The global borrows a renderer that lives on this test's stack, so it is set back to null
    // before the test ends.
    gData.MainRdr = &renderer;
    CreaturesMove_G* p = Mover(true);
    ASSERT_NE(p, nullptr);
    Player_G* player = static_cast<Player_G*>(p->FastAgent);
    player->SetViewportId(0);
    ToolCameraAgent* agent = static_cast<ToolCameraAgent*>(c.NewObject("ToolCameraAgent").GetPtr());
    ToolCameraEngine* engine = static_cast<ToolCameraEngine*>(c.NewObject("ToolCameraEngine").GetPtr());
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(engine, nullptr);
    // The agent takes index 0 of the list, matching the player's viewport id of 0.
    Game->CameraAgents.Add(CameraAgent_ZHdl(agent->GetHandle()));
    Node_Z* camNode = CreatureNode("CAMNODE", false);
    Camera_Z* cam = static_cast<Camera_Z*>(c.NewObject(Name_Z("Camera_Z"), Name_Z("CAM")).GetPtr());
    camNode->SetObject(cam);
    renderer.Viewports[0].SetCamera(H(camNode));
    // The agent has no camera engine yet, then a manipulator that is none.
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    ToolCameraEngine* other = static_cast<ToolCameraEngine*>(c.NewObject("ToolCameraEngine").GetPtr());
    // The creature mover is a valid manipulator but not a camera engine, so the tool has to check
    // the type of what the handle leads to and not just that it is set.
    agent->UseManipulator(Manipulator_ZHdl(p->GetHandle()));
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    agent->UseManipulator(Manipulator_ZHdl(engine->GetHandle()));
    // The engine has no viewport, then one past the renderer's count.
    engine->Viewport = -1;
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    // The renderer was given one viewport, so 1 is the first index past its end.
    engine->Viewport = 1;
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    engine->Viewport = 0;
    // The whole chain.
    EXPECT_EQ(GetPlayerCamera(), static_cast<Object_Z*>(cam));
    // The viewport's camera node without an object, then no camera node.
    camNode->SetObject(nullptr);
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    camNode->SetObject(cam);
    renderer.Viewports[0].SetCamera(Node_ZHdl());
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    renderer.Viewports[0].SetCamera(H(camNode));
    // The chain is made whole again before the next link is cut, so each null answer comes from
    // the link under test.
    EXPECT_EQ(GetPlayerCamera(), static_cast<Object_Z*>(cam));
    // The camera engine deleted (its handle gone stale).
    c.DeleteHandle(BaseObject_ZHdl(engine->GetHandle()));
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    // A second live engine restores the answer, which shows that the null before it came from the
    // stale handle alone.
    agent->UseManipulator(Manipulator_ZHdl(other->GetHandle()));
    other->Viewport = 0;
    EXPECT_EQ(GetPlayerCamera(), static_cast<Object_Z*>(cam));
    // The game's camera agent deleted.
    c.DeleteHandle(BaseObject_ZHdl(agent->GetHandle()));
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    // A player outside any game.
    gToolGamelessPlayer = dynamic_cast<Creatures_G*>(scripts->NewAgent("Player_G").GetPtr());
    ASSERT_NE(gToolGamelessPlayer, nullptr);
    EXPECT_FALSE(gToolGamelessPlayer->GetGame().IsValid());
    // The hook replaces the first player with one created outside a game. It captures nothing,
    // hence the namespace-scope pointer, which is cleared again at the end.
    gStateToolHooks.GetFirstPlayer = [](s32& viewport) {
        viewport = 0;
        return gToolGamelessPlayer;
    };
    EXPECT_EQ(GetPlayerCamera(), nullptr);
    gToolGamelessPlayer = nullptr;
    gData.MainRdr = nullptr;
}

TEST_F(StateToolsWorldTest, StateIdFromNameIsExact) {
    // A failed lookup answers -1 and not 0, because 0 is the id of INIT. Case and length both
    // count, and the last line checks that the search reaches the final table entry.
    EXPECT_EQ(PST_TOOL_GetStateIdFromName("WALK"), static_cast<s32>(WALK));
    EXPECT_EQ(PST_TOOL_GetStateIdFromName("INIT"), 0);
    EXPECT_EQ(PST_TOOL_GetStateIdFromName("walk"), -1);
    EXPECT_EQ(PST_TOOL_GetStateIdFromName("WAL"), -1);
    EXPECT_EQ(PST_TOOL_GetStateIdFromName(""), -1);
    EXPECT_EQ(PST_TOOL_GetStateIdFromName(nullptr), -1);
    EXPECT_EQ(PST_TOOL_GetStateIdFromName(g_StateInfos[MOVE_STATE_COUNT - 1].Name), MOVE_STATE_COUNT - 1);
}

TEST_F(StateToolsWorldTest, StreamZones) {
    EXPECT_TRUE(IsInActiveStreamZone(Vec3f(0, 0, 0)));  // no hooks: no shown world
    InstallSubLevels();
    g_WorldShown = false;
    EXPECT_TRUE(IsInActiveStreamZone(Vec3f(0, 0, 0)));
    g_WorldShown = true;
    // Kind 2 is not streamed and is skipped. The point (2, 2) lies in records 1 and 2; record 1
    // comes first and is not loaded, so the answer is false even though record 2 is. The point (6,
    // 6) lies outside record 1 and reaches the loaded record 2.
    g_WorldSubLevels = {{2, 0, -10, -10, 10, 10}, {1, 0x0, 0, 0, 4, 4}, {1, 0x2, 0, 0, 8, 8}, {1, 0x1, 20, 20, 30, 30}};
    EXPECT_TRUE(IsInActiveStreamZone(Vec3f(-5, 0, -5)));   // only in a non-streamed record
    EXPECT_FALSE(IsInActiveStreamZone(Vec3f(2, 0, 2)));    // the first containing record, not loaded
    EXPECT_TRUE(IsInActiveStreamZone(Vec3f(6, 0, 6)));     // the loaded one
    EXPECT_FALSE(IsInActiveStreamZone(Vec3f(25, 99, 25))); // being loaded is not loaded
    EXPECT_TRUE(IsInActiveStreamZone(Vec3f(100, 0, 100))); // outside every outline
    // Record 3 is still being loaded. Once its state becomes 0x2 nothing is in progress, although
    // record 1 stays unloaded.
    EXPECT_TRUE(IsStreamActive());
    g_WorldSubLevels[3].State = 0x2;
    EXPECT_FALSE(IsStreamActive());

    g_WorldSubLevels = {{1, 0x2, 0, 0, 4, 4}, {1, 0x2, 0, 0, 8, 8}, {1, 0x0, 0, 0, 8, 8}};
    // The caller's list carries the previous answer from one call to the next: the tool compares
    // it with the loaded records around the point, edits it in place and reports whether it
    // changed. All three records contain (2, 2), but record 2 is not loaded, so the list becomes
    // 0, 1.
    DynArray_Z<u16, 4, 0, 0, 4> zones;
    EXPECT_TRUE(HasStreamZoneStateChanged(Vec3f(2, 0, 2), zones));
    ASSERT_EQ(zones.GetSize(), 2);
    EXPECT_EQ(zones[0], 0);
    EXPECT_EQ(zones[1], 1);
    EXPECT_FALSE(HasStreamZoneStateChanged(Vec3f(2, 0, 2), zones));
    // Moving out of record 0: dropped, the later one moves down.
    EXPECT_TRUE(HasStreamZoneStateChanged(Vec3f(6, 0, 6), zones));
    ASSERT_EQ(zones.GetSize(), 1);
    EXPECT_EQ(zones[0], 1);
    // Record 1 unloaded: dropped; record 2 loaded: appended.
    g_WorldSubLevels[1].State = 0;
    g_WorldSubLevels[2].State = 0x2;
    EXPECT_TRUE(HasStreamZoneStateChanged(Vec3f(6, 0, 6), zones));
    ASSERT_EQ(zones.GetSize(), 1);
    EXPECT_EQ(zones[0], 2);
    // A stale index past the records is dropped.
    zones.Add(40);
    EXPECT_TRUE(HasStreamZoneStateChanged(Vec3f(6, 0, 6), zones));
    // Dropping the stale index 40 is itself a change, and the valid entry survives it.
    EXPECT_EQ(zones.GetSize(), 1);
}

TEST_F(StateToolsWorldTest, WanderingSplines) {
    InstallWander();
    CreaturesMove_G* m = Mover();
    EXPECT_FALSE(PST_TOOL_GetNearestWanderingSpline(m));
    EXPECT_EQ(m->WanderingSplineIndex, -1);
    MissionDef_G missionRecord;
    MissionDef_G* const mission = &missionRecord;
    Node_Z* plain = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("NOSPLINE")).GetPtr());
    // Sized before the records are filled, so the pointers and sides set below stay in place.
    g_WorldWander.resize(4);
    g_WorldWander[0].Node = plain;  // no spline: never taken
    g_WorldWander[1].Node = SplineNode("W1", Vec3f(10, 0, 0), Vec3f(20, 0, 0));
    g_WorldWander[2].Node = SplineNode("W2", Vec3f(0, 0, 30), Vec3f(0, 0, 5));
    g_WorldWander[3].Node = SplineNode("W3", Vec3f(0, 0, -5), Vec3f(0, 0, -30));
    // The fields of a side are its animation, its wait, the mission to win and the mission to
    // open.
    g_WorldWander[1].Start = {11, 1.5f, nullptr, nullptr};
    g_WorldWander[1].End = {12, 2.5f, mission, nullptr};
    g_WorldWander[2].Start = {21, 0.5f, nullptr, mission};
    g_WorldWander[2].End = {22, 0.25f, nullptr, nullptr};
    g_WorldWander[2].NextEnd = g_WorldWander[1].Node;
    g_WorldWander[2].NextStart = plain;
    // Nearest end: record 2's end (5) ties record 3's start (5): the first record wins.
    At(m->FastNode, Vec3f(0, 0, 0));
    EXPECT_TRUE(PST_TOOL_GetNearestWanderingSpline(m));
    EXPECT_EQ(m->WanderingSplineIndex, 2);
    // Strictly nearer to the start: walked from the start (the end side); equal distances: from the end.
    At(m->FastNode, Vec3f(0, 0, 29));
    // Record 2 runs from z = 30 to z = 5. At 29 the start is 1 away and the end 24, so the walk
    // goes to the end and the End side supplies the animation and wait. At 17.5 both are 12.5
    // away, and the tie selects the Start side.
    EXPECT_TRUE(PST_TOOL_SetUpWanderingSpline(m));
    EXPECT_TRUE(m->WanderingSplineSet);
    EXPECT_EQ(PST_TOOL_GetWanderingSplineAnim(m), 22);
    EXPECT_FLOAT_EQ(PST_TOOL_GetWanderingSplineWait(m), 0.25f);
    At(m->FastNode, Vec3f(0, 0, 17.5f));
    EXPECT_TRUE(PST_TOOL_SetUpWanderingSpline(m));
    EXPECT_FALSE(m->WanderingSplineSet);
    EXPECT_EQ(PST_TOOL_GetWanderingSplineAnim(m), 21);
    EXPECT_FLOAT_EQ(PST_TOOL_GetWanderingSplineWait(m), 0.5f);
    // Start side: a mission to open.
    EXPECT_TRUE(PST_TOOL_HasCondMissionSpline(m));
    // This side names no mission to win, so the win condition passes by itself; only the open
    // condition can hold the creature back.
    EXPECT_TRUE(PST_TOOL_CondMissionSplineWin(m));
    missionRecord.SetOpened(false);
    EXPECT_FALSE(PST_TOOL_CondMissionSplineOpen(m));
    EXPECT_FALSE(PST_TOOL_CondMissionSpline(m));
    missionRecord.SetOpened(true);
    EXPECT_TRUE(PST_TOOL_CondMissionSpline(m));
    // A failed pick (nothing, or a node no record has) keeps the index.
    g_WorldWander[2].NextStart = nullptr;
    EXPECT_FALSE(PST_TOOL_GetNextWanderingSpline(m));
    EXPECT_EQ(m->WanderingSplineIndex, 2);
    static Node_Z* stranger = nullptr;
    stranger = static_cast<Node_Z*>(gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("STRANGER")).GetPtr());
    g_WorldWander[2].NextStart = stranger;
    EXPECT_FALSE(PST_TOOL_GetNextWanderingSpline(m));
    EXPECT_EQ(m->WanderingSplineIndex, 2);
    // The flag also chooses which pick is followed. Switching it to the end side makes the same
    // call succeed through NextEnd, which leads to record 1, and it stays set, so record 1's End
    // side is read next.
    m->WanderingSplineSet = true;
    EXPECT_TRUE(PST_TOOL_GetNextWanderingSpline(m));
    EXPECT_EQ(m->WanderingSplineIndex, 1);
    // Record 1's end side: a mission to win.
    EXPECT_TRUE(PST_TOOL_HasCondMissionSpline(m));
    missionRecord.SetOpened(false);
    // Won in the story only, launched from the menu: the menu's flag decides.
    missionRecord.Won = 1, missionRecord.MenuWon = 0;
    MissionManager_G::SetMissionLaunchedFrom(1);
    EXPECT_FALSE(PST_TOOL_CondMissionSplineWin(m));
    // Passes although the mission is closed, because this side names a mission to win and none to
    // open.
    EXPECT_TRUE(PST_TOOL_CondMissionSplineOpen(m));
    missionRecord.MenuWon = 1;
    EXPECT_TRUE(PST_TOOL_CondMissionSpline(m));
    // The launch source is set through a static call and is not tied to this test's objects, so it
    // is put back.
    MissionManager_G::SetMissionLaunchedFrom(0);
    // Start side: no conditions, both pass.
    m->WanderingSplineSet = false;
    EXPECT_FALSE(PST_TOOL_HasCondMissionSpline(m));
    missionRecord.SetWon(false, false);
    EXPECT_TRUE(PST_TOOL_CondMissionSpline(m));
    // No current spline.
    m->WanderingSplineIndex = -1;
    // Without a current spline the tools answer neutral values, and both mission conditions fail
    // instead of passing as they do on a side without missions.
    EXPECT_FALSE(PST_TOOL_SetUpWanderingSpline(m));
    EXPECT_FALSE(PST_TOOL_GetNextWanderingSpline(m));
    EXPECT_EQ(PST_TOOL_GetWanderingSplineAnim(m), 0);
    EXPECT_FLOAT_EQ(PST_TOOL_GetWanderingSplineWait(m), 0.0f);
    EXPECT_FALSE(PST_TOOL_CondMissionSplineWin(m));
    EXPECT_FALSE(PST_TOOL_CondMissionSplineOpen(m));
    m->WanderingSplineIndex = 0;  // a record without a spline
    EXPECT_FALSE(PST_TOOL_SetUpWanderingSpline(m));
}

TEST_F(StateToolsWorldTest, SeenByHuman) {
    gStateToolHooks.DetectionGauge = [](CreaturesMove_G*) { return g_WorldGauge; };
    gStateToolHooks.SeeingGuards = [](CreaturesMove_G*) { return g_WorldGuards; };
    gStateToolHooks.SeeingCreatureCount = [](CreaturesMove_G*) { return static_cast<s32>(g_WorldSeers.size()); };
    gStateToolHooks.SeeingCreature = [](CreaturesMove_G*, s32 i) { return g_WorldSeers[i]; };
    CreaturesMove_G* player = Mover(true);
    CreaturesMove_G* a = Mover();
    CreaturesMove_G* b = Mover();
    PCom_Z wander, other;
    wander.Type = 20;
    other.Type = 3;
    // The mover a has the wandering command as its current one. The mover b holds the other
    // command at index 0 and the wandering one at index 1, so its CommandIndex decides whether it
    // counts as wandering.
    a->PCom_AddCommand(true, wander);
    b->PCom_AddCommand(true, other);
    b->PCom_AddCommand(false, wander);
    // The gauge has to be full first: 0.99 fails even with two guards. Then one guard is enough,
    // or at least one seeing creature with all of them wandering. An empty list does not count as
    // all wandering, and one creature busy with something else spoils the answer.
    const struct {
        const char* Name;
        f32 Gauge;
        s32 Guards;
        std::vector<CreaturesMove_G*> Seers;
        s32 BIndex;
        bool Want;
    } cases[] = {
        {"gauge 0.99 with guards", 0.99f, 2, {a}, 0, false},
        {"full gauge, a guard", 1.0f, 1, {}, 0, true},
        {"full gauge, nobody", 1.0f, 0, {}, 0, false},
        {"all wandering", 1.0f, 0, {a}, 0, true},
        {"one not wandering", 1.0f, 0, {a, b}, 0, false},
        {"all wandering at their index", 1.0f, 0, {a, b}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        g_WorldGauge = c.Gauge;
        g_WorldGuards = c.Guards;
        g_WorldSeers = c.Seers;
        b->CommandIndex = c.BIndex;
        a->CommandIndex = 0;
        EXPECT_EQ(PST_IsSeenByHuman(player), c.Want);
        // The hooks give the same answers for a as for the player, so the refusal comes from a not
        // being a player.
        EXPECT_FALSE(PST_IsSeenByHuman(a));
    }
}
