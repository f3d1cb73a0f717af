// The creature collision pass: pending placements, target modes, heading turns at a limited rate,
// the tilt, the player's lean and weight, the debug toggle, and the creature's own world queries.
#include <cmath>
#include <vector>

#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Framework/DebugToggles_G.h"
#include "Game/Framework/PlayerServices_G.h"
#include "Tests/Support/CreatureWorld.h"

namespace {
// Counts the passes that got as far as the head step. The hook below puts this counter in place of
// the head orientation, so no head is turned in these tests.
s32 gPlaceHeads = 0;
// The force fields requested by the passes, oldest first. Passes append to it, so later checks
// read the last entry or compare sizes.
std::vector<CreatureForceField_G> gPlaceFields;

class CreaturePlaceTest : public CreatureWorldTest {
protected:
    void SetUp() override {
        CreatureWorldTest::SetUp();
        gPlaceHeads = 0;
        gPlaceFields.clear();
        gCreatureFrameHooks.OrientHead = [](CreaturesMove_G*, f32) { ++gPlaceHeads; };
        gCreatureFrameHooks.AddForceField = [](const CreatureForceField_G& f) { gPlaceFields.push_back(f); };
    }
    void TearDown() override {
        // The toggle is a global. Clearing it here covers a test that stops early on a failed
        // assertion, because TearDown still runs then.
        FLAG_PlayerInvisible = 0;
        gPlaceFields.clear();
        CreatureWorldTest::TearDown();
    }
    // The placement operation as the move pass calls it, the creature not moved.
    static void Place(CreaturesMove_G* m, f32 dt, const Vec3f* aim = nullptr) {
        // The zone works on this stack buffer, so the buffer is declared first and outlives it.
        // Start and end are both the present position, which isolates the placement from movement.
        // Without an aim the creature's own position is passed, which gives no direction to face.
        SeadZoneData_Z buffer[8];
        SeadZone_Z zone(buffer, 8, NODE_COLLIDES, NODE_HIDDEN);
        const Vec3f p = m->FastNode->GetWorldTranslation();
        m->Update(zone, p, p, aim ? *aim : p, dt, 0);
    }
    static Vec3f Forward(CreaturesMove_G* m) { return m->FastNode->GetRotInWorld() * VEC3F_FRONT; }
    static Vec3f Up(CreaturesMove_G* m) { return m->FastNode->GetRotInWorld() * VEC3F_UP; }
    // Zero faces +Z and positive angles turn toward +X, so facing +X reads as 1.5708. The result
    // jumps between pi and -pi when facing -Z.
    static f32 Heading(CreaturesMove_G* m) {
        const Vec3f f = Forward(m);
        return std::atan2(f.x, f.z);
    }
    // The heading the pass computes from the present facing turned by angle about world up: the
    // engine's table arc tangent of the turned facing (so the tests compare within 1e-4 rad).
    static f32 TurnedHeading(CreaturesMove_G* m, f32 angle) {
        // The facing is flattened and brought back to unit length before the turn, so a tilted
        // creature gives the same heading as an upright one. It must not point straight up or
        // down, where the horizontal length is zero. From +Z, an angle of 0.2 gives (sin 0.2, cos
        // 0.2) and so a heading of 0.2.
        Vec3f f = Forward(m);
        f.y = 0.0f;
        f = f * (1.0f / std::sqrt(f * f));
        const f32 c = std::cos(angle), s = std::sin(angle);
        return O_Atan2(f.x * c + f.z * s, -f.x * s + f.z * c);
    }
};

TEST_F(CreaturePlaceTest, AnExactPendingRotationIsKeptAndEndsThePass) {
    CreaturesMove_G* p = Rigged("Player_G");
    ASSERT_NE(p, nullptr);
    // Combines a yaw with a tilt of 0.3 rad about X, so a pass that rebuilt the rotation from the
    // heading alone would fail the comparison.
    Quat tilted = Quat(0.3f, Vec3f(1, 0, 0)) * Quat(1.0f, VEC3F_UP);
    tilted.Normalize();
    p->FuturePos = Vec3f(1, 2, 3);
    p->FutureRot = tilted;
    p->FutureRotSet = p->FuturePosSet = true;
    p->HasPositionToFace = true;
    p->CollisionWork = 0.1f;
    p->SetCurrentState(RUN);
    Place(p, 1.0f / 60.0f);
    const Quat q = p->FastNode->GetRotInWorld();
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(q.x * tilted.x + q.y * tilted.y + q.z * tilted.z + q.w * tilted.w), 1.0f, 1e-5f);
    const Vec3f at = p->FastNode->GetWorldTranslation();
    EXPECT_NEAR(at.x, 1.0f, 1e-5f);
    EXPECT_NEAR(at.y, 2.0f, 1e-5f);
    EXPECT_NEAR(at.z, 3.0f, 1e-5f);
    EXPECT_FALSE(p->FutureRotSet);
    EXPECT_FALSE(p->FuturePosSet);
    EXPECT_FALSE(p->HasPositionToFace);
    EXPECT_EQ(gPlaceHeads, 0);
    EXPECT_EQ(p->CollisionWork, 0.1f);  // no lean
    EXPECT_TRUE(gPlaceFields.empty());
}

// With a position alone the pass goes on to the end, hence one head call and one force field.
// CollisionUp already equals the ground normal, so the easing has no distance left to cover and
// the creature's up must come out as that normal.
TEST_F(CreaturePlaceTest, APendingPositionKeepsTheTiltAndRunsTheRest) {
    CreaturesMove_G* p = Rigged("Player_G");
    ASSERT_NE(p, nullptr);
    // The length of (0.3, 1, 0) is sqrt(0.09 + 1), which the factor divides out.
    const Vec3f n = Vec3f(0.3f, 1.0f, 0.0f) * (1.0f / std::sqrt(1.09f));
    p->StateCollisionFlags[1] = true;
    p->GroundNormal3 = n;
    p->CollisionUp = n;
    p->FuturePos = Vec3f(4, 0, 1);
    p->FuturePosSet = true;
    Place(p, 0.02f);
    EXPECT_FALSE(p->FuturePosSet);
    const Vec3f up = Up(p);
    EXPECT_NEAR(up.x, n.x, 1e-5f);
    EXPECT_NEAR(up.y, n.y, 1e-5f);
    EXPECT_NEAR(p->FastNode->GetWorldTranslation().x, 4.0f, 1e-5f);
    EXPECT_EQ(gPlaceHeads, 1);
    EXPECT_EQ(gPlaceFields.size(), 1u);
}

TEST_F(CreaturePlaceTest, TheTargetModesFaceTheAim) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    // The two top bits are tried one at a time, each masked with CMOVE_LOW_GOTO. If a bit left
    // that mask, the row would enable nothing and the facing check would fail.
    for (u32 bits : {CMOVE_LOW_GOTO & 0x40000000u, CMOVE_LOW_GOTO & 0x80000000u}) {
        m->DisableMoveFlagsLow(CMOVE_LOW_GOTO);
        m->EnableMoveFlagsLow(bits);
        // Both flags start at the opposite of the expected result, so the checks below show that
        // the pass itself changed them. ResetEffectiveSpeed makes the next speed measurement read
        // zero instead of turning the placement into a speed.
        m->ResetEffectiveSpeed = false;
        m->FuturePosSet = true;
        const Vec3f aim = m->FastNode->GetWorldTranslation() + Vec3f(1, 0, 0);
        Place(m, 0.02f, &aim);
        const Vec3f f = Forward(m);
        EXPECT_NEAR(f.x, 1.0f, 1e-5f);
        EXPECT_NEAR(f.z, 0.0f, 1e-5f);
        EXPECT_TRUE(m->ResetEffectiveSpeed);
        EXPECT_FALSE(m->FuturePosSet);
        EXPECT_NEAR(m->CollisionUp.y, 1.0f, 1e-5f);
        // Back to the front for the next mode.
        m->FastNode->SetFromWorldTransRot(m->FastNode->GetWorldTranslation(), QUAT_NULL);
        m->FastNode->Update();
    }
    m->DisableMoveFlagsLow(CMOVE_LOW_GOTO);
    // The third mode is a bit in the high flags. It aims at -X, so neither the front nor the
    // direction of the earlier rounds could satisfy the check.
    m->EnableMoveFlagsHigh(0x4);
    const Vec3f aim = m->FastNode->GetWorldTranslation() + Vec3f(-1, 0, 0);
    Place(m, 0.02f, &aim);
    EXPECT_NEAR(Forward(m).x, -1.0f, 1e-5f);
}

// A wish exactly opposite to the facing gives no turning axis of its own, as the cross product of
// the two is zero. The pass must then use world up, or the creature could roll over. The rate of
// 12 rad/s at 1/60 s is 0.2 rad a frame, so half a turn takes 15 full steps and a shorter one.
TEST_F(CreaturePlaceTest, AWishStraightBehindTurnsAboutWorldUpAtTheTurnRate) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->TurnRate, 12.0f);
    m->WatchTotalSpeed = Vec3f(0, 0, -1);
    const f32 dt = 1.0f / 60.0f;
    // The expected heading is computed before Place because it starts from the present facing.
    f32 want = TurnedHeading(m, 0.2f);
    Place(m, dt);
    EXPECT_NEAR(Heading(m), want, 1e-4f);
    EXPECT_NEAR(std::fabs(Heading(m)), 0.2f, 1e-4f);
    EXPECT_NEAR(Up(m).y, 1.0f, 1e-6f);
    EXPECT_NEAR(Forward(m).y, 0.0f, 1e-6f);
    // Then it keeps turning the same way, 0.2 rad a frame, until it faces the wish.
    for (s32 i = 2; i <= 17; ++i) {
        // The angle left to the half turn. Inside the last 0.2 rad the step is shorter and the
        // heading may change sign at pi, so the comparison is dropped there and the final
        // direction is checked after the loop. Frame 17 leaves one to spare.
        const f32 left = std::fabs(std::fabs(Heading(m)) - 3.14159265f);
        if (left > 0.2f) {
            want = TurnedHeading(m, 0.2f);
            Place(m, dt);
            EXPECT_NEAR(Heading(m), want, 1e-4f) << i;
        } else {
            Place(m, dt);
        }
        EXPECT_NEAR(Up(m).y, 1.0f, 1e-6f) << i;
    }
    EXPECT_NEAR(Forward(m).z, -1.0f, 1e-4f);
    EXPECT_NEAR(Forward(m).x, 0.0f, 1e-3f);
}

// A quarter turn is 1.5708: seven steps of 0.2 reach 1.4, the next covers the remaining 0.17, and
// one more must hold still. The wish has length 2, so the step would show it if the wish's length
// scaled the turn.
TEST_F(CreaturePlaceTest, TheHeadingChangesByAtMostTheTurnRateAFrame) {
    CreaturesMove_G* m = Rigged();
    ASSERT_NE(m, nullptr);
    m->WatchTotalSpeed = Vec3f(2, 0, 0);
    const f32 dt = 1.0f / 60.0f;
    for (s32 i = 0; i < 7; ++i) {
        const f32 left = 1.5707963f - Heading(m);
        const f32 want = TurnedHeading(m, left < 0.2f ? left : 0.2f);
        Place(m, dt);
        EXPECT_NEAR(Heading(m), want, 1e-4f) << i;
    }
    Place(m, dt);
    Place(m, dt);
    // Facing the wish, up to the table arc tangent's own error near a quarter turn.
    EXPECT_NEAR(Heading(m), 1.5707963f, 1e-3f);
    // A point to face wins, and is forgotten once faced.
    m->SetPositionToFace(m->FastNode->GetWorldTranslation() + Vec3f(0, 0, 5));
    for (s32 i = 0; i < 12; ++i) Place(m, dt);
    EXPECT_NEAR(Heading(m), 0.0f, 1e-3f);
    EXPECT_FALSE(m->HasPositionToFace);
}

// Flag 1 tilts in every case, while flag 0 tilts only together with ground contact; the last row
// has flag 0 without contact and must stay upright. One pass moves CollisionUp the fraction k of
// the way from world up to the normal (0.6, 0.8, 0), so its x becomes 0.6 k.
TEST_F(CreaturePlaceTest, TheTiltEasesTowardTheGroundOnlyWithItsFlags) {
    const Vec3f n = Vec3f(0.6f, 0.8f, 0.0f);
    const f32 dt = 0.02f;
    const f32 k = SmoothFactor(1.12f, dt);
    struct Row {
        bool Always, InContact, Contact, Tilts;
    };
    const Row rows[] = {{false, false, false, false}, {true, false, false, true}, {false, true, true, true},
                        {false, true, false, false}};
    const char* objects[] = {"T0", "T1", "T2", "T3"};
    s32 i = 0;
    for (const Row& r : rows) {
        // A new creature for each row, with its own object name and one unit further along X, so
        // that no eased tilt is carried from one row to the next.
        CreaturesMove_G* m = Rigged("Creatures_G", Vec3f(static_cast<f32>(i), 0, 0), objects[i]);
        ++i;
        ASSERT_NE(m, nullptr);
        m->StateCollisionFlags[1] = r.Always;
        m->StateCollisionFlags[0] = r.InContact;
        m->GroundNormal3 = n;
        if (r.Contact) m->EnableMoveFlagsHigh(CMOVE_HIGH_GROUND_CONTACT);
        Place(m, dt);
        const Vec3f want = r.Tilts ? VEC3F_UP + (n - VEC3F_UP) * k : VEC3F_UP;
        EXPECT_NEAR(m->CollisionUp.x, want.x, 1e-5f) << i;
        EXPECT_NEAR(m->CollisionUp.y, want.y, 1e-5f) << i;
        if (r.Tilts) EXPECT_GT(Up(m).x, 0.01f) << i;
        else EXPECT_NEAR(Up(m).y, 1.0f, 1e-6f) << i;
    }
}

// Turning right leans the player toward -0.2. The first pass covers the fraction k of that, and a
// hundred passes settle on the clamp without going beyond it.
TEST_F(CreaturePlaceTest, ThePlayersLeanStaysWithinItsClampAndEasesBackStanding) {
    CreaturesMove_G* p = Rigged("Player_G");
    ASSERT_NE(p, nullptr);
    p->SetCurrentState(RUN);
    const f32 dt = 1.0f / 60.0f;
    const f32 k = SmoothFactor(1.25f, dt);
    p->WatchTotalSpeed = Vec3f(1, 0, 0);  // a fast turn
    Place(p, dt);
    EXPECT_NEAR(p->CollisionWork, -0.2f * k, 1e-5f);
    f32 lean = p->CollisionWork;
    for (s32 i = 0; i < 100; ++i) {
        const Vec3f f = Forward(p);
        // Keeps the wish a quarter turn to the right of the present facing: facing (0, 0, 1) gives
        // (1, 0, 0), and facing (1, 0, 0) gives (0, 0, -1). A fixed wish would soon be reached and
        // the lean would end.
        p->WatchTotalSpeed = Vec3f(f.z, 0, -f.x);  // keep turning the same way
        Place(p, dt);
        EXPECT_LE(std::fabs(p->CollisionWork), 0.2f + 1e-6f);
        lean = p->CollisionWork;
    }
    EXPECT_NEAR(lean, -0.2f, 1e-3f);
    // Standing: back to 0.
    p->SetCurrentState(WAIT);
    for (s32 i = 0; i < 300; ++i) Place(p, dt);
    // Exactly 0 is expected, so the easing has to finish on the value and not merely come close to
    // it.
    EXPECT_EQ(p->CollisionWork, 0.0f);
    // A non-player never leans.
    CreaturesMove_G* e = Rigged("Enemies_G", Vec3f(3, 0, 0), "ENEMY");
    e->SetCurrentState(RUN);
    e->WatchTotalSpeed = Vec3f(1, 0, 0);
    Place(e, dt);
    EXPECT_EQ(e->CollisionWork, 0.0f);
}

// The strength is 1.5 times gravity plus the upward acceleration. Vertical speed going from -5 to
// 0 in 0.02 s is 250, so the strength is 1.5 * 259.81 = 389.7. Speed going from 5 to 0 gives -250,
// which is ignored, leaving the bare 1.5 * 9.81 = 14.7.
TEST_F(CreaturePlaceTest, ThePlayerPressesOnPhysicsBodiesWithItsWeight) {
    CreaturesMove_G* p = Rigged("Player_G", Vec3f(1, 0, 2));
    ASSERT_NE(p, nullptr);
    p->LastEffectiveSpeed = Vec3f(0, -5, 0);
    p->EffectiveSpeed = Vec3f(0, 0, 0);  // a landing: upward acceleration 250
    Place(p, 0.02f);
    ASSERT_EQ(gPlaceFields.size(), 1u);
    const CreatureForceField_G& f = gPlaceFields[0];
    EXPECT_NEAR(f.Strength, 1.5f * (9.81f + 250.0f), 1e-2f);
    EXPECT_EQ(f.Dir, VEC3F_DOWN);
    EXPECT_EQ(f.Radius, 0.05f);
    EXPECT_EQ(f.Flags, 0x88u);
    EXPECT_EQ(f.Second, 0.0f);
    EXPECT_NEAR(f.Pos.x, 1.0f, 1e-5f);
    EXPECT_NEAR(f.Pos.z, 2.0f, 1e-5f);
    // Going up (a downward acceleration) only weighs.
    p->LastEffectiveSpeed = Vec3f(0, 5, 0);
    Place(p, 0.02f);
    EXPECT_NEAR(gPlaceFields.back().Strength, 1.5f * 9.81f, 1e-4f);
    // A tiny frame time counts no acceleration.
    p->LastEffectiveSpeed = Vec3f(0, -5, 0);
    // Dividing the same change of 5 by 0.0005 would give 10000, so frames this short fall back to
    // the plain weight.
    Place(p, 0.0005f);
    EXPECT_NEAR(gPlaceFields.back().Strength, 1.5f * 9.81f, 1e-4f);
    // Others press on nothing.
    CreaturesMove_G* e = Rigged("Enemies_G", Vec3f(3, 0, 0), "ENEMY");
    // The player's entries are still in the list, so the check is that the size does not grow.
    const size_t n = gPlaceFields.size();
    Place(e, 0.02f);
    EXPECT_EQ(gPlaceFields.size(), n);
}

TEST_F(CreaturePlaceTest, TheInvisibilityToggleHidesThePlayersObject) {
    CreaturesMove_G* p = Rigged("Player_G");
    ASSERT_NE(p, nullptr);
    ObjectDatas_Z* d = p->FastNode->GetObjectDatas();
    ASSERT_NE(d, nullptr);
    InstallPlayerServices();  // the toggle reaches the frame through the game's services
    FLAG_PlayerInvisible = 1;
    // The pass reapplies the toggle to the object data each time, so both directions are checked
    // with one placement each.
    Place(p, 0.02f);
    EXPECT_NE(d->GetFlags() & CREATURE_ODATA_HIDDEN, 0u);
    FLAG_PlayerInvisible = 0;
    Place(p, 0.02f);
    EXPECT_EQ(d->GetFlags() & CREATURE_ODATA_HIDDEN, 0u);
    // The marks that a finished pass leaves: the run flag cleared, the node marked as moved and
    // the mover marked as placed.
    EXPECT_FALSE(p->RunFlag);
    EXPECT_NE(p->FastNode->GetFlag() & NODE_MOVED, 0u);
    EXPECT_NE(p->GetMoveFlagsLow() & CMOVE_LOW_PLACED, 0u);
    // InstallPlayerServices filled global hooks. They are put back to empty here so that a later
    // test does not run with the player's services connected.
    gPlayerHooks = PlayerHooks_G{};
    gCommandHooks.InteractionsFrozen = nullptr;
    gCommandHooks.FreezeTheCons = nullptr;
}

// The creature carries a plate at height 0.5 that would answer the segment after 1.2. The expected
// 1.7, from the start at 1.7 down to the floor at 0, is possible only if the creature is left out
// of its own query.
TEST_F(CreaturePlaceTest, TheGroundQueryNeverReportsTheCreatureAndLeavesNoZone) {
    CreaturesMove_G* m = Rigged("Creatures_G", Vec3f(0, 0.5f, 0));
    ASSERT_NE(m, nullptr);
    // The creature itself answers segments: a plate at its height.
    CreatureSurface* plate = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("CreatureSurface")).GetPtr());
    plate->Set(Vec3f(-1, 0.5f, -1), Vec3f(0, 0, 2), Vec3f(2, 0, 0), 0x2);
    m->FastNode->SetObject(plate);
    // The new object is taken into account in the node first and then in the world from its root,
    // so the plate really is in the segment's way.
    m->FastNode->Changed();
    m->FastNode->Update();
    World->Root->Update();
    // The floor watches the creature's node during the query. WatchedCollided staying false means
    // that the node had its collision flag off when the floor was asked, and the check on
    // NODE_COLLIDES further down means it was put back afterwards.
    CreatureWorld::Of(Level.Floor)->Watched = m->FastNode;
    f32 dist = -1.0f;
    Vec3f normal(9, 9, 9);
    ColLineResult_Z result;
    const Segment_Z seg(Vec3f(0, 1.7f, 0), VEC3F_DOWN, 50.0f);
    EXPECT_TRUE(m->GetCollisionLinesGround(seg, &dist, &normal, true, &result));
    EXPECT_NEAR(dist, 1.7f, 1e-5f);
    EXPECT_EQ(normal, VEC3F_UP);
    EXPECT_EQ(result.Object, static_cast<Object_Z*>(CreatureWorld::Of(Level.Floor)));
    EXPECT_FALSE(CreatureWorld::Of(Level.Floor)->WatchedCollided);
    EXPECT_EQ(plate->Lines, 0);
    EXPECT_NE(m->FastNode->GetFlag() & NODE_COLLIDES, 0u);
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
    // A miss leaves the outputs and still copies the result.
    const Segment_Z up(Vec3f(45, 1, 45), VEC3F_DOWN, 5.0f);
    // The distance is preset to -1 and Hit to true to tell the two apart: on a miss the distance
    // must keep its old value while the result is overwritten. The next call shows that the output
    // pointers may be null.
    dist = -1.0f;
    result.Hit = true;
    EXPECT_FALSE(m->GetCollisionLinesGround(up, &dist, nullptr, false, &result));
    EXPECT_EQ(dist, -1.0f);
    EXPECT_FALSE(result.Hit);
    EXPECT_FALSE(m->GetCollisionLinesGround(up, nullptr, nullptr, false, nullptr));
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
}

// The flag is restored to what it was, not simply switched on, so the test starts once from each
// value. Both a hit and a miss must restore it.
TEST_F(CreaturePlaceTest, APositionTestRestoresTheNodesCollisionFlag) {
    CreaturesMove_G* m = Rigged("Creatures_G", Vec3f(0, 0.5f, 0));
    ASSERT_NE(m, nullptr);
    for (bool collides : {true, false}) {
        if (collides) m->FastNode->EnableFlag(NODE_COLLIDES);
        else m->FastNode->DisableFlag(NODE_COLLIDES);
        ColSphereResult_Z hit;
        Vec3f nearWall(9.8f, 0.5f, 0.0f);
        EXPECT_TRUE(m->DoesPositionCollide(nearWall, hit));
        EXPECT_NEAR(hit.Normal.x, -1.0f, 1e-5f);
        EXPECT_EQ((m->FastNode->GetFlag() & NODE_COLLIDES) != 0, collides);
        // This is the creature's own position. With its flag on in the first round, a hit here
        // would mean that it had collided with itself.
        Vec3f open(0.0f, 0.5f, 0.0f);
        EXPECT_FALSE(m->DoesPositionCollide(open, hit));
        EXPECT_EQ((m->FastNode->GetFlag() & NODE_COLLIDES) != 0, collides);
    }
    EXPECT_EQ(SeadZone_Z::SeadZonesCount, 0);
}
}  // namespace
