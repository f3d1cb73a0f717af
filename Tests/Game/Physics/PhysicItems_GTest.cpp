// The physics items: the keyword table, registration and the pool's sleep, the replacement's
// cross-fade, the loose objects', balls' and linked objects' forces, the ball's push and teleport.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Physics/PhysicItemTrace_G.h"
#include "Tests/Game/Physics/PhysicItemsFixture.h"

namespace {
struct KeywordCase {
    const char* lines;
    f32 speedFactor, density, delay, resistance;
};
}  // namespace

TEST_F(PhysicItemsTest, KeywordsFillTheBodyFromOneTable) {
    // SpeedFactor, Density, ExplodeDelay, Resistance after the lines (defaults 1, 2000, -1, -1).
    const KeywordCase cases[] = {
        {"SPEEDFACTOR 80", 0.8f, 2000.0f, -1.0f, -1.0f},
        {"SPEEDFACTOR 10", 0.25f, 2000.0f, -1.0f, -1.0f},
        {"SPEEDFACTOR 500", 2.0f, 2000.0f, -1.0f, -1.0f},
        {"SPEEDFACTOR", 0.25f, 2000.0f, -1.0f, -1.0f},
        {"speedfactor 150", 1.5f, 2000.0f, -1.0f, -1.0f},
        {"MASSEVOLUMIQUE 3", 1.0f, 10.0f, -1.0f, -1.0f},
        {"MASSEVOLUMIQUE 5000", 1.0f, 4000.0f, -1.0f, -1.0f},
        {"MASSEVOLUMIQUE 0", 1.0f, 500.0f, -1.0f, -1.0f},
        {"MASSEVOLUMIQUE", 1.0f, 500.0f, -1.0f, -1.0f},
        // Words that are no finite number count as missing.
        {"MASSEVOLUMIQUE nan", 1.0f, 500.0f, -1.0f, -1.0f},
        {"MASSEVOLUMIQUE inf", 1.0f, 500.0f, -1.0f, -1.0f},
        {"SPEEDFACTOR -inf", 0.25f, 2000.0f, -1.0f, -1.0f},
        {"DELAY nan", 1.0f, 2000.0f, 0.5f, 0.0f},
        {"DELAY 400", 1.0f, 2000.0f, 0.4f, 0.0f},
        {"DISAPPEAREXPLO", 1.0f, 2000.0f, 0.5f, 0.0f},
        {"EXPLODAMAGE 12\nDELAY", 1.0f, 2000.0f, 0.5f, 12.0f},
        {"MINPOWER", 1.0f, 2000.0f, -1.0f, 0.0f},
        {"DELAY 0\nEXPLOFX FX_BOOM", 1.0f, 2000.0f, 0.01f, 0.0f},
        {"EXPLOFX FX_BOOM\nDELAY 0", 1.0f, 2000.0f, 0.0f, 0.0f},
        {"EXPLOFX", 1.0f, 2000.0f, -1.0f, -1.0f},
        {"UNKNOWN 4\nSPEEDFACTOR 50", 0.5f, 2000.0f, -1.0f, -1.0f},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.lines);
        IT_DYNOBJ_G* a = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(0, 5, 0));
        ASSERT_NE(a, nullptr);
        PhysicObj_G* b = a->GetBody();
        ASSERT_NE(b, nullptr);
        a->InterpUserDefine(Lines(c.lines));
        EXPECT_FLOAT_EQ(b->SpeedFactor, c.speedFactor);
        EXPECT_FLOAT_EQ(b->Density, c.density);
        EXPECT_FLOAT_EQ(b->ExplodeDelay, c.delay);
        EXPECT_FLOAT_EQ(b->Resistance, c.resistance);
        EXPECT_FLOAT_EQ(b->InitResistance, c.resistance);
        EXPECT_TRUE(std::isfinite(b->Density) && std::isfinite(b->SpeedFactor));
    }
}

TEST_F(PhysicItemsTest, TheFlagKeywordsAndNamesAndTheNodesLinesWin) {
    IT_DYNOBJ_G* a = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(0, 5, 0), 0.25f,
                                       "SPEEDFACTOR 50\nDAMAGE\nHRDEPTH\nREPLACE IT_CRATE_BITS",
                                       "speedfactor 150\nExploTouch\nNOMAGNET\nHIMMOBILE\nDAMAGE 3");
    ASSERT_NE(a, nullptr);
    PhysicObj_G* b = a->GetBody();
    a->InterpCommands();
    EXPECT_FLOAT_EQ(b->SpeedFactor, 1.5f);
    EXPECT_FLOAT_EQ(b->ExplodeDamage, 3.0f);
    EXPECT_EQ(b->HRDepth, 1);
    EXPECT_EQ(b->HImmobile, 1);
    EXPECT_EQ(b->NoMagnet, 1);
    EXPECT_EQ(b->ExplodeOnTouch, 1);
    EXPECT_EQ(b->FixedStep, 1);
    EXPECT_EQ(b->CollideMarked, 1);
    EXPECT_EQ(b->ReplaceName, Name_Z("it_crate_bits").GetID());
    EXPECT_FLOAT_EQ(b->ExplodeDelay, 0.01f);
    // A null text changes nothing.
    a->InterpUserDefine(nullptr);
    EXPECT_FLOAT_EQ(b->SpeedFactor, 1.5f);
}

TEST_F(PhysicItemsTest, RegistrationReadsTheKeywordsFirstAndLeavingSleepsAndRemoves) {
    IT_DYNOBJ_G* a = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(0, 5, 0), 0.25f, nullptr, "MASSEVOLUMIQUE 100");
    ASSERT_NE(a, nullptr);
    PhysicObj_G* b = a->GetBody();
    Register(a);
    EXPECT_EQ(b->World, phys);
    EXPECT_FLOAT_EQ(b->Density, 100.0f);
    EXPECT_FLOAT_EQ(a->ReplaceFadeTimer, -1.0f);
    a->UnRegisterFromGame(game);
    EXPECT_EQ(b->World, nullptr);
    // A bare base agent has no body: nothing is registered.
    IT_DYNBASE_G* bare = Item<IT_DYNBASE_G>("IT_DYNBASE_G", Vec3f(3, 5, 0));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetBody(), nullptr);
    Register(bare);
    EXPECT_FALSE(bare->ReplaceObject(false));
    bare->UpdateReplaceObjectTransp(0.02f);
    bare->UnRegisterFromGame(game);
}

TEST_F(PhysicItemsTest, WakingUpResetsTheBodyAndCapsItsSleepTimer) {
    IT_DYNOBJ_G* a = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(0, 5, 0));
    PhysicObj_G* b = a->GetBody();
    b->State.LinVel = Vec4f(3, 0, 0, 0);
    b->SleepTimer = 1000.0f;
    a->WakeUp();
    EXPECT_FLOAT_EQ(b->State.LinVel.x, 0.0f);
    EXPECT_LE(b->SleepTimer, 1.5f);
    EXPECT_FLOAT_EQ(b->Mass, 1000.0f);
}

TEST_F(PhysicItemsTest, TheReplacementFadesInThenThisObjectOut) {
    IT_DYNOBJ_G* bits = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(20, 5, 0));
    ASSERT_TRUE(Items->AdoptItem(Name_Z("IT_CRATE_BITS"), Agent_ZHdl(bits->GetHandle())));
    IT_DYNOBJ_G* a = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(1, 5, 2), 0.25f, nullptr, "REPLACE IT_CRATE_BITS");
    Register(a);
    ASSERT_TRUE(a->ReplaceObject(false));
    EXPECT_EQ(a->GetReplaceItem(), bits);
    EXPECT_EQ(Items->GetNbFree(Name_Z("IT_CRATE_BITS")), 0);
    Node_Z* rn = NodeOf(bits);
    EXPECT_FALSE(rn->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(rn->GetFlag() & NODE_COLLIDES);
    EXPECT_EQ(rn->GetWorldTranslation(), Vec3f(1, 5, 2));
    EXPECT_FLOAT_EQ(Alpha(bits), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(a), 1.0f);
    f32 shownAt = -1.0f, goneAt = -1.0f;
    for (s32 i = 1; i <= 20; ++i) {
        a->UpdateReplaceObjectTransp(0.02f);
        if (shownAt < 0.0f && Alpha(bits) == 1.0f) shownAt = 0.02f * i;
        if (goneAt < 0.0f && Alpha(a) == 0.0f) goneAt = 0.02f * i;
    }
    // The timer moves twice per call: past 0.25 after 7 calls, at 0.5 after 13.
    EXPECT_NEAR(shownAt, 0.14f, 1e-5f);
    EXPECT_NEAR(goneAt, 0.26f, 1e-5f);
    EXPECT_FLOAT_EQ(a->ReplaceFadeTimer, 0.5f);
    // Reset: the replacement hidden and back in the pool, this object opaque.
    a->Reset();
    EXPECT_EQ(a->GetReplaceItem(), nullptr);
    EXPECT_TRUE(rn->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(Items->GetNbFree(Name_Z("IT_CRATE_BITS")), 1);
    EXPECT_FLOAT_EQ(Alpha(a), 1.0f);
    EXPECT_TRUE(NodeOf(a)->GetFlag() & NODE_COLLIDES);
    // Instant: at the end of the fade at once.
    ASSERT_TRUE(a->ReplaceObject(true));
    EXPECT_FLOAT_EQ(Alpha(bits), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(a), 0.0f);
    // Sleep gives it back too.
    a->Sleep();
    EXPECT_EQ(a->GetReplaceItem(), nullptr);
    EXPECT_EQ(Items->GetNbFree(Name_Z("IT_CRATE_BITS")), 1);
}

TEST_F(PhysicItemsTest, NoInstanceOfTheNameMeansNoReplacementAndNoFade) {
    IT_DYNOBJ_G* a = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(1, 5, 2), 0.25f, nullptr, "REPLACE IT_NOTHING_HERE");
    Register(a);
    EXPECT_FALSE(a->ReplaceObject(false));
    a->ReplaceFadeTimer = 0.0f;
    for (s32 i = 0; i < 30; ++i) a->UpdateReplaceObjectTransp(0.02f);
    EXPECT_FLOAT_EQ(a->ReplaceFadeTimer, 0.5f);
    EXPECT_FLOAT_EQ(Alpha(a), 1.0f);
}

namespace {
// The force a body's GetForces gives from a zero accumulator.
Vec4f ForcesOf(PhysicObj_G* b, const Vec3f& v, const Vec3f& w = Vec3f(0, 0, 0)) {
    b->State.LinVel = Vec4f(v.x, v.y, v.z, 0.0f);
    b->State.AngVel = Vec4f(w.x, w.y, w.z, 0.0f);
    b->Forces = DYN_FORCES();
    b->GetForces();
    return b->Forces.Force;
}
}  // namespace

TEST_F(PhysicItemsTest, ALooseObjectFeelsGravityDragCappedAtTenAndWaterOnlyOnceItReaches) {
    IT_DYNOBJ_G* a = Item<IT_DYNOBJ_G>("IT_DYNOBJ_G", Vec3f(0, 5, 0));
    PhysicObj_G* b = a->GetBody();
    ASSERT_TRUE(b->InitPhysics());
    // At rest in air: gravity alone (damping is nothing at rest), w set.
    const Vec4f rest = ForcesOf(b, Vec3f(0, 0, 0));
    EXPECT_FLOAT_EQ(rest.x, 0.0f);
    EXPECT_FLOAT_EQ(rest.y, -9.81f * b->Mass);
    EXPECT_FLOAT_EQ(rest.w, 1.0f);
    EXPECT_FLOAT_EQ(b->Forces.Torque.x, 0.0f);
    const Vec4f at10 = ForcesOf(b, Vec3f(10, 0, 0));
    const Vec4f at20 = ForcesOf(b, Vec3f(20, 0, 0));
    const Vec4f at5 = ForcesOf(b, Vec3f(5, 0, 0));
    EXPECT_LT(at10.x, 0.0f);
    EXPECT_FLOAT_EQ(at20.x, at10.x);
    // The quadratic part: (drag + damping) at 5 below half of that at 10.
    EXPECT_LT(std::fabs(at5.x), 0.5f * std::fabs(at10.x));
    // A spin is braked.
    ForcesOf(b, Vec3f(0, 0, 0), Vec3f(0, 3, 0));
    EXPECT_LT(b->Forces.Torque.y, 0.0f);
    // Water: none at the no-water height; below the centre minus the radius nothing either;
    // above the centre the buoyancy lifts.
    b->DepthOrigin = -100000.0f;
    EXPECT_FLOAT_EQ(ForcesOf(b, Vec3f(0, 0, 0)).y, rest.y);
    b->DepthOrigin = b->State.Pos.y - b->Radius - 0.01f;
    EXPECT_FLOAT_EQ(ForcesOf(b, Vec3f(0, 0, 0)).y, rest.y);
    b->DepthOrigin = b->State.Pos.y + 1.0f;
    b->WaterPlanePoint = Vec3f(0.0f, b->DepthOrigin, 0.0f);
    EXPECT_GT(ForcesOf(b, Vec3f(0, 0, 0)).y, rest.y);
}

namespace {
Vec3f gPushPlayer(0, 0, 0), gPushFront(0, 0, 1);
bool PushPose(Vec3f& pos, Vec3f& front) {
    pos = gPushPlayer;
    front = gPushFront;
    return true;
}
}  // namespace

TEST_F(PhysicItemsTest, TheBallIsPushedOutOfTheSphereBehindThePlayer) {
    IT_BALL* ball = Item<IT_BALL>("IT_BALL", Vec3f(0, 0.5f, 0), 0.1f);
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->HasFlag(KIND_PHYSICS_BALL));
    PhysicObj_G* b = ball->GetBody();
    ASSERT_NE(dynamic_cast<IT_BallMove_G*>(b), nullptr);
    EXPECT_EQ(b->NeverSleep, 1);
    EXPECT_EQ(b->AssumeVisible, 1);
    EXPECT_FLOAT_EQ(b->NearAwakeDistance, 5.0f);
    EXPECT_FLOAT_EQ(b->Density, 500.0f);
    ASSERT_TRUE(b->InitPhysics());
    const f32 gravity = -9.81f * b->Mass;
    // No player: no push.
    IT_BallMove_G::PlayerPose = [](Vec3f&, Vec3f&) { return false; };
    EXPECT_FLOAT_EQ(ForcesOf(b, Vec3f(0, 0, 0)).x, 0.0f);
    IT_BallMove_G::PlayerPose = &PushPose;
    // The point 0.2 behind a player facing +z at (x, 0.5, 0.2) is (x, 0.5, 0): the ball at
    // distance d along x gets (0.3 - d) 200 Mass.
    const struct {
        f32 d, push;
    } cases[] = {{0.2f, 20.0f}, {0.1f, 40.0f}, {0.3f, 0.0f}, {0.45f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        gPushPlayer = Vec3f(-c.d, 0.5f, 0.2f);
        const Vec4f f = ForcesOf(b, Vec3f(0, 0, 0));
        EXPECT_NEAR(f.x, c.push * b->Mass, 1e-3f * b->Mass);
        EXPECT_NEAR(f.y, gravity, 1e-3f);
        EXPECT_FLOAT_EQ(b->Forces.Torque.z, 0.0f);
    }
    // After a step the node is out of the collision queries.
    NodeOf(ball)->EnableFlag(NODE_COLLIDES);
    b->AfterUpdate(b->State, 0.02f);
    EXPECT_FALSE(NodeOf(ball)->GetFlag() & NODE_COLLIDES);
    EXPECT_TRUE(NodeOf(ball)->GetFlag() & NODE_NO_COLLISION_GRID);
}

TEST_F(PhysicItemsTest, TheBallRollsAwayFromThePlayerAndTeleportsBackAtRest) {
    physfix::GroundShapes* g = Ground();
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(20, 0.5f, 20)));
    IT_BALL* ball = Item<IT_BALL>("IT_BALL", Vec3f(0, 0.1f, 0), 0.1f);
    Register(ball);
    EXPECT_EQ(ball->TeleportPos, Vec3f(0, 0.1f, 0));
    IT_BallMove_G::PlayerPose = &PushPose;
    gPushFront = Vec3f(1, 0, 0);
    for (s32 i = 0; i < 100; ++i) {
        // The player walks along +x behind the ball.
        gPushPlayer = Vec3f(-0.05f + 0.01f * i, 0.1f, 0.0f);
        phys->Update(0.02f);
    }
    PhysicObj_G* b = ball->GetBody();
    EXPECT_GT(b->State.Pos.x, 0.3f);
    EXPECT_FALSE(b->Asleep);
    IT_BallMove_G::PlayerPose = [](Vec3f&, Vec3f&) { return false; };
    ball->Teleport();
    EXPECT_EQ(NodeOf(ball)->GetWorldTranslation(), Vec3f(0, 0.1f, 0));
    EXPECT_FLOAT_EQ(b->State.LinVel.x, 0.0f);
    EXPECT_FLOAT_EQ(b->State.AngVel.y, 0.0f);
    EXPECT_EQ(b->Asleep, 0);
    EXPECT_FALSE(NodeOf(ball)->GetFlag() & NODE_HIDDEN);
}

TEST_F(PhysicItemsTest, LinkedBodiesBrakeInProportionToTheirSpeedAndSink) {
    for (const char* cls : {"IT_LinkObj", "IT_LinkHamecon"}) {
        SCOPED_TRACE(cls);
        IT_DYNBASE_G* a = Item<IT_DYNBASE_G>(cls, Vec3f(0, 5, 0));
        ASSERT_NE(a, nullptr);
        auto* b = dynamic_cast<IT_LinkObjMove*>(a->GetBody());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(std::string(cls) == "IT_LinkHamecon", dynamic_cast<IT_LinkHameconMove*>(b) != nullptr);
        EXPECT_FLOAT_EQ(b->Density, 1000.0f);
        EXPECT_EQ(b->HeightStabilized, 1);
        EXPECT_FLOAT_EQ(b->MaxSpeed, 1000.0f);
        EXPECT_FLOAT_EQ(b->SleepTimer, 0.0f);
        EXPECT_EQ(b->RefreshFlagsA + b->RefreshFlagsNear + b->RefreshDepth, 0);
        EXPECT_EQ(b->NoGroundCheck, 1);
        EXPECT_EQ(b->NeverSleep, 1);
        EXPECT_EQ(b->NoImpactPower, 1);
        EXPECT_FLOAT_EQ(b->BaseMargin, 0.1f);
        ASSERT_TRUE(b->InitPhysics());
        const f32 gx = ForcesOf(b, Vec3f(0, 0, 0)).x;
        const f32 d10 = ForcesOf(b, Vec3f(10, 0, 0)).x - gx;
        const f32 d25 = ForcesOf(b, Vec3f(2.5f, 0, 0)).x - gx;
        const f32 d30 = ForcesOf(b, Vec3f(30, 0, 0)).x - gx;
        EXPECT_LT(d10, 0.0f);
        EXPECT_NEAR(d25, 0.25f * d10, 1e-3f * std::fabs(d10));
        EXPECT_FLOAT_EQ(d30, d10);
        EXPECT_FLOAT_EQ(d10, -LINK_DRAG * b->AirDrag * b->Radius2 * 10.0f);
        // Under water: no buoyancy.
        b->DepthOrigin = b->State.Pos.y + 2.0f;
        b->WaterPlanePoint = Vec3f(0.0f, b->DepthOrigin, 0.0f);
        EXPECT_FLOAT_EQ(ForcesOf(b, Vec3f(0, 0, 0)).y, -9.81f * b->Mass);
    }
}

namespace {
struct PhysTraceLine {
    std::string Event;
    Vec3f At;
};
std::vector<PhysTraceLine> gPhysTraceLines;
void RecordPhysTrace(const char* event, const Node_Z* node, s32) {
    gPhysTraceLines.push_back({event, node->GetWorldTranslation()});
}
}  // namespace

// The frame trace's lines of a ball: its first push once (again after a reset), then a line each
// time it has rolled a fifth of a metre on from the last; without the trace's hook, none.
TEST_F(PhysicItemsTest, TheTraceTellsTheBallsFirstPushAndEachFifthOfAMetreItRolls) {
    physfix::GroundShapes* g = Ground();
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(20, 0.5f, 20)));
    IT_BALL* ball = Item<IT_BALL>("IT_BALL", Vec3f(0, 0.1f, 0), 0.1f);
    Register(ball);
    IT_BallMove_G::PlayerPose = &PushPose;
    gPushFront = Vec3f(1, 0, 0);
    gPhysTraceLines.clear();
    const auto roll = [this](s32 frames) {
        for (s32 i = 0; i < frames; ++i) {
            gPushPlayer = Vec3f(-0.05f + 0.01f * i, 0.1f, 0.0f);
            phys->Update(0.02f);
        }
    };
    roll(20);
    EXPECT_TRUE(gPhysTraceLines.empty());  // no hook
    gPhysicItemTrace = &RecordPhysTrace;
    ball->Teleport();
    roll(150);
    ASSERT_FALSE(gPhysTraceLines.empty());
    EXPECT_EQ(gPhysTraceLines[0].Event, "PUSHED");
    // Each line a little over a fifth of a metre on from the one before (the first from the
    // ball's place after its first traced step).
    Vec3f last(0, 0, 0);
    size_t pushes = 0, moves = 0;
    for (const PhysTraceLine& l : gPhysTraceLines) {
        pushes += l.Event == "PUSHED";
        if (l.Event != "MOVED") continue;
        if (moves++) {
            EXPECT_GT((l.At - last).GetNorm(), PHYS_TRACE_MOVED);
            EXPECT_LT((l.At - last).GetNorm(), PHYS_TRACE_MOVED + 0.1f);
            EXPECT_GT(l.At.x, last.x);  // along the player's walk
        }
        last = l.At;
    }
    EXPECT_EQ(pushes, 1u);
    EXPECT_GE(moves, 3u);
    EXPECT_LT((last - NodeOf(ball)->GetWorldTranslation()).GetNorm(), PHYS_TRACE_MOVED + 0.01f);
    // A reset ball's next push is told again.
    ball->Teleport();
    roll(10);
    pushes = 0;
    for (const PhysTraceLine& l : gPhysTraceLines) pushes += l.Event == "PUSHED";
    EXPECT_EQ(pushes, 2u);
    gPhysicItemTrace = nullptr;
    IT_BallMove_G::PlayerPose = nullptr;
}
