// The head and pelvis orientation: the look-at's candidates and weight, the look into the turn,
// the turn rate and cone, the human's head toward the player, the pelvis tilt and the foot
// correction.
#include <cmath>

#include "Engine/Scene/BoneNode_Z.h"
#include "Tests/Game/Creatures/CreatureBonesFixture.h"

namespace {
// Filled by a test before it calls OrientHead and read back by index through the two guard hooks,
// so the push order is the guard order. It is emptied in both SetUp and TearDown, because the
// nodes it points at belong to one test's world.
std::vector<Node_Z*> gHeadGuards;

class CreatureHeadTest : public CreatureBonesTest {
protected:
    void SetUp() override {
        CreatureBonesTest::SetUp();
        gHeadGuards.clear();
        // The hooks look at the list when they are called, not when they are installed, so a guard
        // pushed after SetUp is still seen by the next OrientHead.
        gCreatureExtrasHooks.GetGuardCount = [] { return static_cast<s32>(gHeadGuards.size()); };
        gCreatureExtrasHooks.GetGuardNode = [](s32 i) { return gHeadGuards[static_cast<size_t>(i)]; };
    }
    void TearDown() override {
        gHeadGuards.clear();
        CreatureBonesTest::TearDown();
    }
    // The player at the origin facing +Z, its manipulator holding the head and pelvis.
    CreaturesMove_G* Hero(f32 height = 0.4f) {
        // The height parameter is written before the player exists, so the value is in place
        // whenever the player first reads it.
        ParameterValues[HeightSlot()] = height;
        Player_G* p = NewBodyCreature<Player_G>("Player_G");
        if (!p) return nullptr;
        CreaturesBoneManip* manip = ManipOf(p);
        // OrientHead and OrientPelvisFromGround turn bones through the manipulator. Without bone
        // 94 the pelvis and the foot correction stay still, which is why
        // WithoutThePelvisBoneNothingMoves builds its player without this helper.
        if (manip) {
            manip->AddBone(82);
            manip->AddBone(94);
        }
        CreaturesMove_G* m = p->GetCreatureMove();
        // The tests use FastNode and FastAgent straight from the returned move, so the pointers
        // are refreshed before it is handed out.
        m->UpdateFastPtrs();
        m->FramePos = Vec3f(0, 0, 0);
        m->SetCurrentState(WAIT);
        return m;
    }
    Node_Z* Other(const Vec3f& at) {
        Creatures_G* c = NewBodyCreature<Creatures_G>("Creatures_G", at);
        return c ? static_cast<Node_Z*>(c->GetNode()) : nullptr;
    }
    // Scans the states in numeric order and returns the first one carrying the flag. INIT doubles
    // as the answer for no match, so a caller that has to tell the two apart compares the result
    // with INIT.
    static MOVE_STATES StateWith(u32 flag) {
        for (s32 s = 0; s < MOVE_STATE_COUNT; ++s)
            if (StateHasFlag(s, flag)) return static_cast<MOVE_STATES>(s);
        return INIT;
    }
};

// Each row puts the player at the origin facing +Z and asks for one OrientHead. Distance and
// direction are taken on the horizontal plane: the creature at (0, 5, 1) is over 5 away in space,
// yet it is accepted with direction (0, 0, 1). The limit of 3 is exclusive, and guards skip the
// height comparison. With two creatures the later (-1, 0, 2) is chosen, giving (-1, 2) / sqrt(5) =
// (-0.447, 0.894).
TEST_F(CreatureHeadTest, TheLookAtTakesTheLastTallerCreatureOrGuardInFrontWithinThree) {
    struct Row {
        const char* What;
        f32 HeroHeight;
        std::vector<Vec3f> Creatures, Guards;
        bool Target;
        Vec3f Dir;
    } const rows[] = {
        {"a taller creature", 0.4f, {{1, 0, 1}}, {}, true, {0.70710677f, 0, 0.70710677f}},
        {"the last one in list order", 0.4f, {{1, 0, 1}, {-1, 0, 2}}, {}, true, {-0.4472136f, 0, 0.8944272f}},
        {"not taller by more than 0.2", 0.6f, {{1, 0, 1}}, {}, false, {}},
        {"behind", 0.4f, {{0, 0, -1}}, {}, false, {}},
        {"3 away", 0.4f, {{0, 0, 3}}, {}, false, {}},
        {"height is not distance", 0.4f, {{0, 5, 1}}, {}, true, {0, 0, 1}},
        {"a guard of any height", 0.6f, {{1, 0, 1}}, {{-1, 0, 1}}, true, {-0.70710677f, 0, 0.70710677f}},
        {"a guard wins over a creature", 0.4f, {{1, 0, 1}}, {{-1, 0, 1}}, true, {-0.70710677f, 0, 0.70710677f}},
        {"a guard behind", 0.4f, {}, {{0, 0, -2}}, false, {}},
    };
    for (const Row& r : rows) {
        // The fixture is rebuilt by hand for each row, since creatures left from an earlier row
        // would remain candidates. The framework's own SetUp before the body and TearDown after it
        // keep the pairs balanced.
        TearDown();
        SetUp();
        CreaturesMove_G* m = Hero(r.HeroHeight);
        ASSERT_NE(m, nullptr);
        // Creation order is what makes a creature the last in the list, so the vectors are walked
        // from front to back.
        for (const Vec3f& c : r.Creatures) Other(c);
        for (const Vec3f& g : r.Guards) gHeadGuards.push_back(CreatureNode("GUARD", false, g));
        m->OrientHead(Dt);
        // A found target sets the weight to exactly 1 in a single call. Comparing for equality
        // means that a partly raised weight also counts as no target.
        EXPECT_EQ(m->HeadValue == 1.0f, r.Target) << r.What;
        if (r.Target) {
            EXPECT_NEAR(m->HeadVec.x, r.Dir.x, 1e-5f) << r.What;
            EXPECT_NEAR(m->HeadVec.y, 0.0f, 1e-6f) << r.What;
            EXPECT_NEAR(m->HeadVec.z, r.Dir.z, 1e-5f) << r.What;
            EXPECT_FALSE(m->HeadFlag) << r.What;  // seeded by the first turn
        }
    }
}

// The creature one unit ahead is a valid candidate throughout. The second half proves it by
// returning to WAIT and getting a weight of 1, so the 0 before it can come only from the state's
// flag.
TEST_F(CreatureHeadTest, AStateThatFreesTheHeadLooksAtNobody) {
    CreaturesMove_G* m = Hero();
    Other(Vec3f(0, 0, 1));
    const MOVE_STATES free = StateWith(STATE_FLAG_HEAD_FREE);
    ASSERT_NE(free, INIT);
    m->SetCurrentState(free);
    m->OrientHead(Dt);
    EXPECT_EQ(m->HeadValue, 0.0f);
    m->SetCurrentState(WAIT);
    m->OrientHead(Dt);
    EXPECT_EQ(m->HeadValue, 1.0f);
}

// The weight loses 0.1 a frame: with Dt at 0.02 s, ten frames make the fifth of a second. While it
// is above 0 the look-at still owns the head, so HeadFlag stays false and the look into the turn
// has to wait.
TEST_F(CreatureHeadTest, TheWeightFadesInAFifthOfASecondThenTheTurnTakesOver) {
    CreaturesMove_G* m = Hero();
    Node_Z* other = Other(Vec3f(0, 0, 1));
    m->OrientHead(Dt);
    ASSERT_EQ(m->HeadValue, 1.0f);
    // Five behind fails both the front and the distance test. Changed and Update follow the
    // translation so that the node's world position is current before the next OrientHead.
    other->SetTranslation(Vec3f(0, 0, -5));  // gone behind
    other->Changed();
    other->Update();
    for (int i = 1; i <= 10; ++i) {
        m->OrientHead(Dt);
        EXPECT_NEAR(m->HeadValue, 1.0f - 0.1f * static_cast<f32>(i), 1e-5f) << i;
        EXPECT_FALSE(m->HeadFlag) << i;
    }
    EXPECT_LE(m->HeadValue, 1e-5f);
    // Ten subtractions of 0.1 may leave a tiny positive remainder in floating point. One more call
    // uses it up, so that the call after the stick is pushed is certain to take the turn branch.
    if (m->HeadValue > 0.0f) m->OrientHead(Dt);
    m->InputDirection = Vec3f(1, 0, 0);
    m->OrientHead(Dt);
    EXPECT_TRUE(m->HeadFlag);  // the next look-at starts from the animated pose
    EXPECT_LT(m->HeadWork, 0.0f);
}

// The target is 1.5 times the angle from the facing to the stick, negative to the right and
// limited to a quarter of pi. The small turn is 15 degrees, 0.2618 rad, so it wants -0.3927; a
// quarter turn would want 2.36 and is cut to 0.7854. A stick of length 0.4, or one about 0.1 rad
// off the facing, wants 0.
TEST_F(CreatureHeadTest, TheLookIntoTheTurnIsSignedLimitedAndEased) {
    struct Row {
        const char* What;
        Vec3f Input;
        f32 Target;
    } const rows[] = {
        {"to the right", {1, 0, 0}, -0.7853982f},
        {"to the left", {-1, 0, 0}, 0.7853982f},
        {"a short stick", {0.4f, 0, 0}, 0.0f},
        {"almost ahead", {0.1f, 0, 0.99f}, 0.0f},
        {"a small turn", {0.25881904f, 0, 0.9659258f}, -1.5f * 0.2617994f},
    };
    // The share of the remaining way covered in one frame, independent of the frame rate. For Dt
    // 0.02 it is 1 - 1.7^-0.606, about 0.275, so the first frame of a full right turn gives about
    // -0.216.
    const f32 k = static_cast<f32>(1.0 - 1.0 / std::pow(1.7, static_cast<double>(Dt) / 0.033));
    for (const Row& r : rows) {
        CreaturesMove_G* m = Hero();
        CreaturesBoneManip* manip = m->GetBoneManip();
        Skel_Z* skel = SkelOf(m->FastAgent);
        // Starting from 0 makes the result of one call exactly the target times k.
        m->HeadWork = 0.0f;
        m->InputDirection = r.Input;
        m->OrientHead(Dt);
        EXPECT_NEAR(m->HeadWork, r.Target * k, 2e-3f) << r.What;
        // The pose is renewed before each OrientHead and the loop ends on OrientHead, so bone 82
        // still carries the last frame's turn when it is read below. After 200 frames the eased
        // value has converged far inside the tolerance.
        for (int i = 0; i < 200; ++i) {
            manip->Update(Dt);
            skel->Update();  // the animation poses the skeleton again
            m->OrientHead(Dt);
        }
        EXPECT_NEAR(m->HeadWork, r.Target, 2e-3f) << r.What;
        EXPECT_LE(std::fabs(m->HeadWork), 0.7853982f + 1e-6f) << r.What;
        // Bone 82 turned about up by -HeadWork (its bind orientation is the identity).
        EXPECT_LT(AngleBetween(skel->GetBoneNode(82)->GetRotInWorld(), Quat(-m->HeadWork, VEC3F_UP)), 1e-3f) << r.What;
        // This loop does not rebuild the world, so the row's player stays in it and is hidden
        // before the next one is made.
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// Drives TurnHeadTowards directly, with the seed flag and the current direction held by the test.
// The wanted +X lies 1.57 rad from the front, so both limits come into play: at most 0.3 rad a
// frame (15 times 0.02), and a stop at 0.75 rad, which therefore takes at least three frames.
TEST_F(CreatureHeadTest, TheHeadTurnsAtMostFifteenRadiansASecondWithinItsCone) {
    CreaturesMove_G* m = Hero();
    CreaturesBoneManip* manip = m->GetBoneManip();
    Skel_Z* skel = SkelOf(m->FastAgent);
    bool seed = true;
    Vec3f current(0, 0, 0);
    const Vec3f wanted(1, 0, 0);
    // With the seed flag set, the call loads the current direction from the animated head and
    // clears the flag. Had it started from the zero vector passed in, there would be no angle to
    // measure.
    m->TurnHeadTowards(Dt, seed, wanted, current, m->FastNode, false, 1.0f);
    EXPECT_FALSE(seed);
    EXPECT_LT(AngleOf(current, VEC3F_FRONT), 1e-3f);  // seeded from the animated head
    manip->Update(Dt);
    skel->Update();
    f32 last = 0.0f;
    for (int i = 0; i < 100; ++i) {
        m->TurnHeadTowards(Dt, seed, wanted, current, m->FastNode, false, 1.0f);
        manip->Update(Dt);
        skel->Update();
        const f32 a = AngleOf(current, VEC3F_FRONT);
        // The angle may fall or stand still; only its growth per frame is bounded, with a little
        // slack for rounding.
        EXPECT_LE(a - last, 15.0f * Dt + 1e-3f) << i;
        last = a;
    }
    EXPECT_NEAR(last, 0.75f, 5e-3f);  // the wanted direction is kept within 0.75 rad
    EXPECT_GT(current.x, 0.0f);
    // Returning brings the look back to the animated head.
    for (int i = 0; i < 100; ++i) {
        m->TurnHeadTowards(Dt, seed, wanted, current, m->FastNode, true, 1.0f);
        manip->Update(Dt);
        skel->Update();
    }
    EXPECT_LT(AngleOf(current, VEC3F_FRONT), 5e-3f);
}

TEST_F(CreatureHeadTest, AHumansHeadFollowsTheFirstPlayerOnlyWhenThereIsOne) {
    CreaturesMove_G* hero = Hero();
    // (Any animated character's head turns this way; a second player agent stands for the human.)
    Creatures_G* human = NewBodyCreature<Player_G>("Player_G", Vec3f(0, 0, 0));
    ASSERT_NE(human, nullptr);
    CreaturesMove_G* hm = human->GetCreatureMove();
    Skel_Z* skel = SkelOf(human);
    ASSERT_NE(skel, nullptr);
    BoneNode_Z* head = skel->GetBoneNode(83);
    ASSERT_NE(head, nullptr);
    // From the human at the origin this is 45 degrees to the right, 0.785 rad, just outside the
    // 0.75 cone. The last checks can therefore test the side and the cone at once.
    hero->FastNode->SetTranslation(Vec3f(3, 0.83f, 3));
    hero->FastNode->Changed();
    hero->FastNode->Update();
    // The seed flag starts false, so the forward direction given here is the starting point and is
    // not replaced by the animated head's.
    bool seed = false;
    Vec3f current(0, 0, 1);
    Game_Z* g = Game;
    // The player list lives on the shared game object. It is emptied first to create the case
    // without a first player, and again at the end so that the hero's handle does not remain in
    // it.
    g->PlayerMoves.Flush();
    hm->TurnHeadTowardsPlayer(Dt, seed, current, static_cast<Node_Z*>(human->GetNode()), false);
    EXPECT_LT(AngleBetween(*head->GetRotation(), QUAT_NULL), 1e-6f);  // no first player: nothing
    g->PlayerMoves.Add(LodMove_ZHdl(hero->GetHandle()));
    for (int i = 0; i < 50; ++i) hm->TurnHeadTowardsPlayer(Dt, seed, current, static_cast<Node_Z*>(human->GetNode()), false);
    const Vec3f front = head->GetRotInWorld() * VEC3F_FRONT;
    EXPECT_GT(front.x, 0.05f);  // toward the player, on the +x side
    EXPECT_LE(AngleOf(current, VEC3F_FRONT), 0.75f + 5e-3f);
    EXPECT_FALSE(seed);
    g->PlayerMoves.Flush();
}

// The weight rises by 4 a second and falls by 2 a second: at Dt 0.02 that is 0 to 0.08, or 0.5 to
// 0.46. Rising needs both a moving state and sloped ground, a jump clears it at once, and the ends
// are clamped to 0 and 1, so 0.99 + 0.08 gives 1.
TEST_F(CreatureHeadTest, ThePelvisWeightRisesOnSlopedGroundAndFallsElsewhere) {
    // A unit normal leaning 30 degrees from world up, toward +X.
    const Vec3f slope = Vec3f(0.5f, 0.8660254f, 0);
    struct Row {
        const char* What;
        MOVE_STATES State;
        Vec3f Normal;
        f32 Start, Expected;
    } const rows[] = {
        {"walking up a slope", WALK, slope, 0.0f, 0.08f},
        {"at most 1", RUN, slope, 0.99f, 1.0f},
        {"flat ground decays even in WALK", WALK, Vec3f(0, 1, 0), 0.5f, 0.46f},
        {"a jump drops it", JUMP, slope, 0.5f, 0.0f},
        {"no locomotion decays", StateWith(STATE_FLAG_HEAD_FREE), slope, 0.5f, 0.46f},
        {"at least 0", WALK, Vec3f(0, 1, 0), 0.01f, 0.0f},
    };
    for (const Row& r : rows) {
        CreaturesMove_G* m = Hero();
        m->SetCurrentState(r.State);
        m->GroundNormalBelow = r.Normal;
        m->PelvisWork = r.Start;
        m->OrientPelvisFromGround(Dt);
        EXPECT_NEAR(m->PelvisWork, r.Expected, 1e-5f) << r.What;
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// The normal's y is raised to at least 0.82 and the horizontal part is rescaled to keep unit
// length: sqrt(1 - 0.6724) = sqrt(0.3276), about 0.572, still toward +X. The tilt thus stops near
// 35 degrees, although the given normal leans 60.
TEST_F(CreatureHeadTest, ASteepNormalTiltsThePelvisAsYPointEightTwoAndTheGroundAboveAsUp) {
    CreaturesMove_G* m = Hero();
    Skel_Z* skel = SkelOf(m->FastAgent);
    CreaturesBoneManip* manip = m->GetBoneManip();
    m->SetCurrentState(WALK);
    m->PelvisWork = 1.0f;
    m->GroundNormalBelow = Vec3f(0.8660254f, 0.5f, 0);  // y 0.5: taken at 0.82
    m->OrientPelvisFromGround(Dt);
    const Vec3f up = skel->GetBoneNode(94)->GetRotInWorld() * VEC3F_UP;
    EXPECT_NEAR(up.y, 0.82f, 1e-3f);
    EXPECT_NEAR(up.x, std::sqrt(0.3276f), 1e-3f);
    // The pose is renewed so that the second tilt does not start from a pelvis already turned by
    // the first.
    manip->Update(Dt);
    skel->Update();
    // The ground above the creature has no slope to follow: world up, no division by zero.
    m->GroundNormalBelow = Vec3f(0, -1, 0);
    m->OrientPelvisFromGround(Dt);
    // A normal pointing down does not count as a slope, so the weight falls from 1 to 0.96 even in
    // WALK.
    EXPECT_NEAR(m->PelvisWork, 1.0f - 2.0f * Dt, 1e-5f);
    const Quat q = skel->GetBoneNode(94)->GetRotInWorld();
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_LT(AngleBetween(q, QUAT_NULL), 1e-4f);
}

// Both passes use the same slope at full weight, so the position of the feet is the only
// difference. The lift must reach bone 86 as well as bone 25, which shows that the legs are
// carried along and not just the one bone.
TEST_F(CreatureHeadTest, TheFootCorrectionRaisesBone25OnlyWhenAFootSinks) {
    for (const bool sinking : {false, true}) {
        CreaturesMove_G* m = Hero();
        Skel_Z* skel = SkelOf(m->FastAgent);
        if (sinking) {
            skel->GetBoneNode(26)->SetTranslation(Vec3f(0, -2.0f, 0));  // the feet below the ground
            // The skeleton is updated before the heights are read, so the values kept as before
            // already include the lowered feet.
            skel->Update();
        }
        const f32 before = skel->GetBoneNode(25)->GetWorldTranslation().y;
        const f32 footBefore = skel->GetBoneNode(86)->GetWorldTranslation().y;
        m->SetCurrentState(WALK);
        m->PelvisWork = 1.0f;
        m->GroundNormalBelow = Vec3f(0.5f, 0.8660254f, 0);
        m->OrientPelvisFromGround(Dt);
        const f32 after = skel->GetBoneNode(25)->GetWorldTranslation().y;
        if (sinking) {
            EXPECT_GT(after, before + 0.5f);
            EXPECT_GT(skel->GetBoneNode(86)->GetWorldTranslation().y, footBefore + 0.5f);
        } else {
            EXPECT_NEAR(after, before, 1e-6f);
        }
        m->FastNode->EnableFlag(NODE_HIDDEN);
    }
}

// The feet are sunk just as in the test above, where bone 25 rises by more than 0.5. Here its
// height must be exactly unchanged, so the foot correction depends on the manipulator holding the
// pelvis bone.
TEST_F(CreatureHeadTest, WithoutThePelvisBoneNothingMoves) {
    ParameterValues[HeightSlot()] = 0.4f;
    Player_G* p = NewBodyCreature<Player_G>("Player_G");
    CreaturesMove_G* m = p->GetCreatureMove();
    Skel_Z* skel = SkelOf(p);
    skel->GetBoneNode(26)->SetTranslation(Vec3f(0, -2.0f, 0));
    skel->Update();
    const Quat pelvis = skel->GetBoneNode(94)->GetRotInWorld();
    const Vec3f raised = skel->GetBoneNode(25)->GetWorldTranslation();
    m->SetCurrentState(WALK);
    m->PelvisWork = 1.0f;
    m->GroundNormalBelow = Vec3f(0.5f, 0.8660254f, 0);
    m->OrientPelvisFromGround(Dt);
    EXPECT_LT(AngleBetween(skel->GetBoneNode(94)->GetRotInWorld(), pelvis), 1e-6f);
    EXPECT_EQ(skel->GetBoneNode(25)->GetWorldTranslation().y, raised.y);
    // A creature that is no player has neither.
    Creatures_G* c = NewBodyCreature<Creatures_G>("Creatures_G");
    // A player in the same state and on the same slope would go from 0.5 to 0.58. The exact 0.5
    // afterwards shows that the weight is not touched at all for other creatures.
    c->GetCreatureMove()->PelvisWork = 0.5f;
    c->GetCreatureMove()->SetCurrentState(WALK);
    c->GetCreatureMove()->GroundNormalBelow = Vec3f(0.5f, 0.8660254f, 0);
    c->GetCreatureMove()->OrientPelvisFromGround(Dt);
    EXPECT_EQ(c->GetCreatureMove()->PelvisWork, 0.5f);
}
}  // namespace
