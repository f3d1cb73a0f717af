// The climbable-wall tests and the wall-climb states on the rig's climbing pieces: which walls are
// caught and where, the catch from WAIT, the move in eight directions with its stops, the way over
// the top and down to the ground, the turn onto an angled face, and the exits.
#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Tests/Support/CreatureRigClimb.h"

namespace {
// Step time of the tests below, except the angled-face one, which also runs at 1/50 s. The
// distances per frame that set their tolerances follow from it: a stick of 0.6 climbs 0.8 x 3.0 x
// 0.6 = 1.44 u/s, or 0.024 a frame.
constexpr f32 WallDt = 1.0f / 60.0f;
// Bits 10 and 11 of the low move flags. They are tested as a pair: both 0 while the creature
// clings or moves on the wall, both 1 once it has left.
constexpr u32 WallBits = 0xC00;

// A climbable surface whose hits report a vertical normal (a wall point with no horizontal part).
struct FlatNormalSurface : CreatureSurface {
    static BaseObject_Z* New() { return new FlatNormalSurface; }
    // The base class decides hit or miss and fills in the result. Only the normal is replaced
    // afterwards, so the hit position stays the real one and the tests can still compare it.
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64 a, u64 b) override {
        if (!CreatureSurface::GetCollisionLines(node, data, s, res, a, b)) return false;
        res.Normal = Vec4f(0.0f, 1.0f, 0.0f, 0.0f);
        return true;
    }
};

class CreatureWallClimbStatesTest : public CreatureClimbRigTest {
protected:
    static Vec3f Front(CreaturesMove_G* c) { return c->FastNode->GetRotInWorld() * VEC3F_FRONT; }
    static Vec3f HitPos(const ColLineResult_Z& r) { return Vec3f(r.Pos.x, r.Pos.y, r.Pos.z); }
    // A creature clinging to the wall at p (entered in WALLCLIMBWAIT, which finds the wall again).
    Rig& Clinger(const Vec3f& p, const char* object, bool body = true) {
        Rig& r = Climber(p, object, WALLCLIMBWAIT, body);
        return r;
    }
    // The target is one dir away from the creature's own position, so only the direction counts.
    // The node is updated at once because callers read Front or cast rays before the next step.
    static void Face(CreaturesMove_G* c, const Vec3f& dir) {
        c->SetMyPositionToFaceNow(c->FastNode->GetWorldTranslation() + dir, true, true);
        c->FastNode->Update();
    }
    // A fresh level for the next row of a table (the rows' creatures never meet).
    void Fresh(s32 row) {
        // The framework has already run SetUp before row 0. Later rows tear down and set up by
        // hand, which leaves one SetUp open for the framework's final TearDown. Rigs of the row
        // before belong to the old level, so the loops take a new one after this call.
        if (row == 0) return;
        TearDown();
        SetUp();
    }
    // The first frame after `after` in which the state was entered (-1: none).
    static s32 EnteredAfter(const Rig& r, s32 state, s32 after) {
        // Searches the states entered in a frame, not the one it ended in, so a state passed
        // through within one frame is found too. The comparison is strict: an entry in the frame
        // `after` itself does not count.
        for (const RigFrame& f : r.Frames)
            for (s32 e : f.Entered)
                if (e == state && f.Frame > after) return f.Frame;
        return -1;
    }
};
}  // namespace

TEST_F(CreatureWallClimbStatesTest, TheWallTestCatchesOnlyAClimbableWallCoveringBothRays) {
    Rig& r = Climber({162, 0, 4.85f}, "WALLTEST");
    ASSERT_NE(r.M, nullptr);
    Step(WallDt);
    CreaturesMove_G* c = r.M;
    // The rows give their distances along +z, so they hold only for a creature that faces that
    // way.
    ASSERT_NEAR(Front(c).z, 1.0f, 1e-4f);
    struct Row {
        const char* Name;
        Vec3f At;
        // Written to the plain wall before each query, also in rows that stand at the other wall,
        // so no row inherits the material of the one before.
        u64 PlainKind;  // the plain wall's material for the row
        bool Caught;
    };
    // The climbable wall lies at z = 5 and ends at y = 2. From z 4.8001 it is 0.1999 away and
    // caught, from 4.75 it is 0.25 away and missed. With the feet at -0.6 the lower ray passes
    // under the wall; at 1.9 the upper ray passes over it. The last five rows share one position,
    // so the kind, held from bit 22 of the material up, is all that decides between them.
    const Row rows[] = {
        {"the climbable wall 0.15 ahead", {162, 0, 4.85f}, PLAIN, true},
        {"the climbable wall 0.2 ahead", {162, 0.5f, 4.8001f}, PLAIN, true},
        {"the climbable wall 0.25 ahead", {162, 0.5f, 4.75f}, PLAIN, false},
        {"the wall starting 0.1 above the feet", {162, -0.6f, 4.85f}, PLAIN, false},
        {"the wall ending below the upper ray", {162, 1.9f, 4.85f}, PLAIN, false},
        {"a plain wall", {176, 0, -5.15f}, PLAIN, false},
        {"a wall of kind 1", {176, 0, -5.15f}, (1ull << 22) | 2, false},
        {"a wall of kind 5", {176, 0, -5.15f}, (5ull << 22) | 2, false},
        {"a wall of kind 6", {176, 0, -5.15f}, (6ull << 22) | 2, false},
        {"the plain wall made kind 4", {176, 0, -5.15f}, (4ull << 22) | 2, true},
    };
    PCommand_Z pad;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        CreatureWorld::Of(PlainWall)->Material = row.PlainKind;
        // The rays start from FramePos, so the query can be moved without moving the creature's
        // node or stepping the level.
        c->FramePos = row.At;
        ColLineResult_Z hit;
        EXPECT_EQ(PST_TOOLS_CanClimbWall(c, pad, hit, false, false, VEC3F_NULL, 0.0f), row.Caught);
        if (row.Caught) {
            // The hit reported is at the height of the feet, so it comes from the lower ray; the
            // upper one only has to find wall as well.
            EXPECT_NEAR(hit.Pos.x, row.At.x, 1e-4f);
            EXPECT_NEAR(hit.Pos.y, row.At.y, 1e-4f);
        }
    }
    // The extra length and the offset move the rays.
    c->FramePos = Vec3f(162, 0.5f, 4.6f);
    // From z 4.6 the wall is 0.4 away, beyond the plain reach. An extra length of 0.3 stretches
    // the rays past it; an offset of 0.3 starts them at 4.9, only 0.1 away.
    ColLineResult_Z far;
    EXPECT_FALSE(PST_TOOLS_CanClimbWall(c, pad, far, false, false, VEC3F_NULL, 0.0f));
    EXPECT_TRUE(PST_TOOLS_CanClimbWall(c, pad, far, false, false, VEC3F_NULL, 0.3f));
    EXPECT_TRUE(PST_TOOLS_CanClimbWall(c, pad, far, false, false, Vec3f(0, 0, 0.3f), 0.0f));
    EXPECT_NEAR(far.Pos.z, 5.0f, 1e-4f);
}

TEST_F(CreatureWallClimbStatesTest, NeedUseWithoutContextUseCastsNoRay) {
    Rig& r = Climber({162, 0, 4.85f}, "WALLUSE");
    ASSERT_NE(r.M, nullptr);
    Step(WallDt);
    CreaturesMove_G* c = r.M;
    c->FramePos = Vec3f(162, 0, 4.85f);
    PCommand_Z pad;
    ColLineResult_Z hit;
    // The count of rays cast separates a refusal made before looking from a wall looked for and
    // missed; the return value is false in both cases.
    const s32 before = RayQueries();
    EXPECT_FALSE(PST_TOOLS_CanClimbWall(c, pad, hit, true, false, VEC3F_NULL, 0.0f));
    EXPECT_EQ(RayQueries(), before);
    // Position and facing stay the same, so the held button is the only thing that turns the
    // answer.
    pad.Button(PAD_CONTEXT_USE).Down = 1;
    EXPECT_TRUE(PST_TOOLS_CanClimbWall(c, pad, hit, true, false, VEC3F_NULL, 0.0f));
    EXPECT_GT(RayQueries(), before);
}

TEST_F(CreatureWallClimbStatesTest, TheRefinementFindsThePointStraightAcrossAlongTheNormal) {
    Rig& r = Climber({162, 0, 4.85f}, "WALLREFINE");
    ASSERT_NE(r.M, nullptr);
    Step(WallDt);
    CreaturesMove_G* c = r.M;
    // Sine and cosine of 30 degrees. The slanted way to the wall is 0.15 / 0.866 = 0.173, still
    // within the reach of the rays.
    const f32 s30 = 0.5f, c30 = std::sqrt(3.0f) * 0.5f;
    Face(c, Vec3f(s30, 0, c30));
    ASSERT_NEAR(Front(c).x, s30, 2e-3f);
    c->FramePos = Vec3f(162, 0.5f, 4.85f);
    PCommand_Z pad;
    ColLineResult_Z along, across;
    ASSERT_TRUE(PST_TOOLS_CanClimbWall(c, pad, along, false, false, VEC3F_NULL, 0.0f));
    // Unrefined, the hit lies where the facing meets the wall: 0.15 x tan 30 = 0.087 to the side,
    // so x is about 162.087. The measured front is used because the facing is only known to 0.002.
    EXPECT_NEAR(along.Pos.x, 162.0f + 0.15f * Front(c).x / Front(c).z, 1e-3f);
    // With the fifth argument true the point is looked for again along the wall's normal, which
    // takes the sideways 0.087 out and gives x = 162 again.
    ASSERT_TRUE(PST_TOOLS_CanClimbWall(c, pad, across, false, true, VEC3F_NULL, 0.0f));
    EXPECT_NEAR(across.Pos.x, 162.0f, 1e-4f);
    EXPECT_NEAR(across.Pos.y, 0.5f, 1e-4f);
    EXPECT_NEAR(across.Pos.z, 5.0f, 1e-4f);
}

TEST_F(CreatureWallClimbStatesTest, AHitWithNoHorizontalNormalIsNoWallToClingTo) {
    // The class has to be registered under its name before NewObject can create it by that name.
    gData.ClassMgr->RegisterClass("RigFlatNormalSurface", "CreatureSurface", FlatNormalSurface::New);
    auto* flat = static_cast<CreatureSurface*>(gData.ClassMgr->NewObject(Name_Z("RigFlatNormalSurface")).GetPtr());
    // A corner and two edges: the surface covers x 178 to 180 and y -0.5 to 2 at z = 0, so the
    // creature at z -0.1 has it 0.1 ahead and both rays meet it.
    flat->Set({178, -0.5f, 0}, {0, 2.5f, 0}, {2, 0, 0}, CLIMB);
    Node_Z* n = NewWorldNode(Level.World, flat, Vec3f(0, 0, 0), "FLATNORMAL");
    n->EnableFlag(NODE_COLLIDES);
    n->Update();
    Rig& r = Climber({179, 0.5f, -0.1f}, "WALLFLAT");
    ASSERT_NE(r.M, nullptr);
    Step(WallDt);
    CreaturesMove_G* c = r.M;
    c->FramePos = Vec3f(179, 0.5f, -0.1f);
    PCommand_Z pad;
    ColLineResult_Z hit;
    // Refined, the lower ray's hit is kept.
    ASSERT_TRUE(PST_TOOLS_CanClimbWall(c, pad, hit, false, true, VEC3F_NULL, 0.0f));
    EXPECT_NEAR(hit.Pos.z, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.Pos.y, 0.5f, 1e-4f);
    // Clinging there finds no usable wall: back to WAIT, nothing not finite.
    c->SetCurrentState(WALLCLIMBWAIT);
    Step(WallDt);
    // Frame 0 was the step before the query, so this is frame 1. Both states are entered in it:
    // the clinging state gives up in its entry frame and does not hold the creature for even one
    // frame.
    EXPECT_EQ(r.StatesBetween(1, 1), (std::vector<s32>{WALLCLIMBWAIT, WAIT})) << r.Dump();
    const Vec3f p = c->FastNode->GetWorldTranslation();
    // Making a unit vector of a normal without a horizontal part would divide by zero, and the
    // result would show up in the position as NaN.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(CreatureWallClimbStatesTest, WaitWithContextUseHeldCatchesTheWallAndClings) {
    Rig& r = Climber({162, 0, 4.85f}, "WALLCATCH");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 3);
    Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 100);
    Steps(3, WallDt);
    // Standing in reach of the wall for three frames without the button must not catch it; the
    // press comes in frame 3.
    EXPECT_EQ(r.CountOf(WALLCLIMBLAND), 0);
    Step(WallDt);
    const s32 land = r.FirstFrameIn(WALLCLIMBLAND);
    ASSERT_EQ(land, 3) << r.Dump();
    // The link: to 0.07 in front of the wall point, lasting the distance over the run speed.
    EXPECT_NEAR(r.M->StateWorkVec1.z, 4.93f, 1e-4f);
    EXPECT_NEAR(r.M->StateWorkDir.z, 1.0f, 1e-5f);
    // From about z 4.85 this is 0.08, and 0.08 / 3.0 = 0.027 s, less than two frames. The five
    // steps that follow are therefore enough to finish the link. The recorded start is used so
    // that a small shift before the catch does not matter.
    const f32 d = 4.93f - r.M->LinkStart.z;
    EXPECT_NEAR(r.M->LinkDuration, std::fabs(d) / 3.0f, 1e-4f);
    EXPECT_EQ(CountSound("sound", 39), 1);
    Steps(5, WallDt);
    const s32 wait = r.FirstFrameIn(WALLCLIMBWAIT);
    ASSERT_GT(wait, land) << r.Dump();
    // Clinging 0.05 in front of the wall, facing it, still, the collision bits cleared.
    const Vec3f p = r.M->FastNode->GetWorldTranslation();
    // The link ends 0.07 in front of the wall and clinging stands 0.05 in front of it, so the
    // creature moves the last 0.02 after the link.
    EXPECT_NEAR(p.z, 4.95f, 1e-3f) << r.Dump();
    EXPECT_NEAR(p.x, 162.0f, 1e-3f);
    EXPECT_NEAR(Front(r.M).z, 1.0f, 1e-4f);
    EXPECT_EQ(r.M->TotalSpeed, VEC3F_NULL);
    EXPECT_EQ(r.M->GetMoveFlagsLow() & WallBits, 0u);
    EXPECT_EQ(r.M->CurrentAnim, 125);
    EXPECT_EQ(r.M->CurrentState, WALLCLIMBWAIT) << r.Dump();
}

TEST_F(CreatureWallClimbStatesTest, TheFirstClingingFrameTakesNeitherTheJumpNorTheMove) {
    Rig& r = Clinger({162, 0.5f, 4.85f}, "WALLFIRST");
    ASSERT_NE(r.M, nullptr);
    // Jump and stick are both down in frame 0, the entry frame. The jump is released after it
    // while the stick stays, so a move in frame 1 and no jump at all show that the entry frame
    // took neither.
    Hold(r, Stick(0, 0.6f, {PAD_JUMP}), 1);
    Hold(r, Stick(0, 0.6f), 30);
    Steps(3, WallDt);
    EXPECT_EQ(r.FirstFrameIn(WALLCLIMBWAIT), 0) << r.Dump();
    EXPECT_EQ(r.FirstFrameIn(WALLCLIMBMOVE), 1) << r.Dump();
    EXPECT_EQ(r.CountOf(JUMP), 0) << r.Dump();
    // A jump pressed while clinging leaves the wall (the bits set again).
    Rig& j = Clinger({163, 0.5f, 4.85f}, "WALLJUMP");
    Hold(j, RigPadFrame(), 2);
    Hold(j, Stick(0, 0, {PAD_JUMP}), 1);
    Hold(j, RigPadFrame(), 30);
    Steps(4, WallDt);
    // A rig counts its frames from its own spawn: this is the third frame of this creature,
    // although the level had already stepped three times before it was placed.
    EXPECT_EQ(j.FirstFrameIn(JUMP), 2) << j.Dump();
}

TEST_F(CreatureWallClimbStatesTest, TheStickClimbsAtEightTenthsOfTheRunSpeedPerAxis) {
    struct Row {
        const char* Name;
        f32 X, Z;
        Vec3f Per;  // the expected world motion per unit of u/s
    };
    // Facing +z, the direction along the wall (-up) x (0, 0, 1) is -x.
    const Row rows[] = {
        {"up", 0.0f, 0.6f, {0, 1, 0}},
        {"down", 0.0f, -0.6f, {0, -1, 0}},
        {"right", 0.6f, 0.0f, {-1, 0, 0}},
        {"left", -0.6f, 0.0f, {1, 0, 0}},
        {"up-left", -0.5f, 0.5f, {1, 1, 0}},
    };
    s32 i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Fresh(i);
        const std::string object = "WALLSPEED" + std::to_string(i++);
        // A height of 0.9 leaves room both ways: at 1.44 u/s the 20 moving frames cover 0.48, so
        // the creature ends near 1.38 or 0.42, short of the top and of the floor.
        Rig& r = Clinger({162, 0.9f, 4.85f}, object.c_str());
        ASSERT_NE(r.M, nullptr);
        // The entry frame of the clinging state takes no move, so the stick is pushed only after
        // two idle frames. The later tests start the same way.
        Hold(r, RigPadFrame(), 2);
        Hold(r, Stick(row.X, row.Z), 60);
        // Two idle and ten moving frames, so that the measured stretch holds only steady motion.
        Steps(12, WallDt);
        ASSERT_EQ(r.M->CurrentState, WALLCLIMBMOVE) << r.Dump();
        const Vec3f a = r.M->FastNode->GetWorldTranslation();
        Steps(10, WallDt);
        const Vec3f b = r.M->FastNode->GetWorldTranslation();
        const Vec3f v = (b - a) / (10 * WallDt);
        const f32 k = 0.8f * 3.0f;
        // Per carries the sign and the stick's size is taken without one, or the sign would count
        // twice. Right with 0.6 gives -1 x 2.4 x 0.6 = -1.44 u/s along x; up-left with 0.5 gives
        // 1.2 u/s on each axis.
        EXPECT_NEAR(v.x, row.Per.x * k * std::fabs(row.X), 1e-3f) << r.Dump();
        EXPECT_NEAR(v.y, row.Per.y * k * std::fabs(row.Z), 1e-3f) << r.Dump();
        EXPECT_NEAR(b.z, 4.95f, 1e-4f);
    }
}

TEST_F(CreatureWallClimbStatesTest, AStickInTheDeadZoneKeepsTheCreatureStill) {
    Rig& r = Clinger({162, 0.9f, 4.85f}, "WALLDEAD");
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(0.2f, 0.24f), 30);  // squared length 0.0976
    Steps(20, WallDt);
    EXPECT_EQ(r.CountOf(WALLCLIMBMOVE), 0) << r.Dump();
    // The tolerance is narrow enough to show a stick that was taken after all: 0.24 upward would
    // climb 0.576 u/s, nearly 0.2 over these frames.
    EXPECT_NEAR(r.M->FastNode->GetWorldTranslation().y, 0.9f, 1e-4f);
}

TEST_F(CreatureWallClimbStatesTest, TheEightSectorsPickTheTablesAnimationAndBlockedIsStill) {
    // Makes the diagonal sticks as long as the straight ones, 0.8, so the sectors differ only in
    // angle.
    const f32 d = std::sqrt(0.5f) * 0.8f;
    const Vec3f sticks[] = {{0, 0, 0.8f}, {d, 0, d}, {0.8f, 0, 0}, {d, 0, -d}, {0, 0, -0.8f}, {-d, 0, -d}, {-0.8f, 0, 0}, {-d, 0, d}};
    s32 i = 0;
    for (const Vec3f& s : sticks) {
        SCOPED_TRACE(i);
        Fresh(i);
        const std::string object = "WALLSECTOR" + std::to_string(i++);
        Rig& r = Clinger({162, 0.9f, 4.85f}, object.c_str());
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 2);
        Hold(r, Stick(s.x, s.z), 60);
        Steps(6, WallDt);
        const f32 a = O_Atan2(s.x, s.z);
        // The angle runs from -pi to pi, with 0 for up. Adding pi first keeps the value from going
        // negative, so adding 0.5 and truncating rounds to the nearest sector: up gives 4.5 -> 4,
        // right 6.5 -> 6. Down can come out as -pi or pi, so as 0 or 8, and for that reason the
        // first and last entries of the table are equal.
        const s32 index = static_cast<s32>((a + 3.14159265f) * (4.0f / 3.14159265f) + 0.5f);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 8);
        EXPECT_EQ(r.M->CurrentAnim, WalClimbAnimTab[index]) << r.Dump();
    }
    Fresh(1);
    // The loop above reads the same table as the code it tests and would follow a changed entry,
    // so the values are also pinned here.
    const s32 expected[9] = {126, 133, 128, 131, 127, 130, 129, 132, 126};
    for (s32 k = 0; k < 9; ++k) EXPECT_EQ(WalClimbAnimTab[k], expected[k]);
    // Pushed right (toward -x) at the wall's west end, the creature stops and plays 125.
    Rig& r = Clinger({160.05f, 0.9f, 4.85f}, "WALLEND");
    Hold(r, RigPadFrame(), 2);
    Hold(r, Stick(0.8f, 0), 60);
    Steps(20, WallDt);
    // Being blocked does not leave the moving state; only the animation changes, to the one also
    // played while clinging still.
    EXPECT_EQ(r.M->CurrentState, WALLCLIMBMOVE) << r.Dump();
    EXPECT_EQ(r.M->CurrentAnim, 125) << r.Dump();
    EXPECT_GE(r.M->FastNode->GetWorldTranslation().x, 159.99f);
}

TEST_F(CreatureWallClimbStatesTest, ACornerOrAHeadObstacleStopsOnlyTheSidewaysPart) {
    // The corner at x = 174 across the feet: the sideways part stops, the climb goes on.
    Rig& r = Clinger({173.7f, 0.1f, -5.15f}, "WALLCORNER");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 2);
    Hold(r, Stick(-0.5f, 0.5f), 60);
    Steps(30, WallDt);
    const Vec3f p = r.M->FastNode->GetWorldTranslation();
    // The sideways part stops 0.2 short of the corner, at 173.8. One frame at 1.2 u/s covers 0.02,
    // and the stop may come that much late.
    EXPECT_LE(p.x, 173.8f + 0.021f) << r.Dump();
    EXPECT_GT(p.x, 173.78f) << r.Dump();
    // 28 of the 30 frames have the stick pushed, at 0.02 each, so the climb is 0.56 and ends near
    // 0.66. Had the corner stopped the whole move, y would have stayed close to 0.1.
    EXPECT_NEAR(p.y, 0.1f + 0.8f * 3.0f * 0.5f * 28 * WallDt, 0.03f) << r.Dump();
    // The strip at head height at x = 170.5: a step toward -x stops 0.2 short of it.
    Rig& h = Clinger({170.9f, 0.0f, -5.15f}, "WALLHEAD");
    Hold(h, RigPadFrame(), 2);
    Hold(h, Stick(0.6f, 0), 60);
    Steps(30, WallDt);
    const Vec3f q = h.M->FastNode->GetWorldTranslation();
    // The same stop from the other side: 170.5 + 0.2 = 170.7, less one frame of at most 0.024.
    EXPECT_GE(q.x, 170.7f - 0.025f) << h.Dump();
    EXPECT_LE(q.x, 170.72f) << h.Dump();
}

TEST_F(CreatureWallClimbStatesTest, AnOverhangOverTheHeadStopsTheClimb) {
    Rig& r = Clinger({171, 0.1f, -5.15f}, "WALLOVER");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 2);
    // The way to the stop is 0.35, about 15 frames at 0.024, so the 60 frames hold the creature
    // against the overhang for most of the run.
    Hold(r, Stick(0, 0.6f), 120);
    Steps(60, WallDt);
    const f32 y = r.M->FastNode->GetWorldTranslation().y;
    // Stopped once the head (0.7 above the feet) comes within 0.05 of the overhang at 1.2.
    EXPECT_GE(y, 0.45f - 1e-3f) << r.Dump();
    EXPECT_LE(y, 0.45f + 0.025f) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, WALLCLIMBMOVE);
    EXPECT_EQ(r.M->CurrentAnim, 125);
}

TEST_F(CreatureWallClimbStatesTest, AtTheTopWithRoomTheCreatureGetsUpElseItStays) {
    Rig& r = Clinger({162, 1.5f, 4.85f}, "WALLTOP");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 2);
    Hold(r, Stick(0, 0.6f), 200);
    Steps(40, WallDt);
    const s32 up = r.FirstFrameIn(WALLCLIMBGETUP);
    ASSERT_GT(up, 0) << r.Dump();
    const Vec3f top = r.Frames[up].Pos;
    EXPECT_NEAR(top.y, 2.0f, 1e-3f) << r.Dump();
    // The creature is put 0.08 forward from its clinging place, from 4.95 to 5.03. That is past
    // the wall's plane at z = 5, so it stands on the top.
    EXPECT_NEAR(top.z, 4.95f + 0.08f, 2e-3f) << r.Dump();
    EXPECT_EQ(CountSound("sound", 40), 1);
    // The collision bits are set again once the wall is left.
    EXPECT_EQ(r.M->GetMoveFlagsLow() & WallBits, WallBits);
    Steps(40, WallDt);
    EXPECT_GT(EnteredAfter(r, WAIT, up), up) << r.Dump();
    // Under the roof (the body sphere would touch it) and without a body sphere: no getting up.
    Rig& roof = Clinger({178, 1.0f, 11.85f}, "WALLROOF");
    Rig& bare = Clinger({163, 1.5f, 4.85f}, "WALLBARE", false);
    // Both creatures are in the same level and step together. Each holds the stick up for the
    // whole time, so a refusal has to last and not just delay the getting up.
    for (Rig* x : {&roof, &bare}) {
        Hold(*x, RigPadFrame(), 2);
        Hold(*x, Stick(0, 0.6f), 200);
    }
    Steps(60, WallDt);
    EXPECT_EQ(roof.CountOf(WALLCLIMBGETUP), 0) << roof.Dump();
    EXPECT_EQ(roof.M->CurrentState, WALLCLIMBMOVE);
    EXPECT_LT(roof.M->FastNode->GetWorldTranslation().y, 1.5f);
    EXPECT_EQ(bare.CountOf(WALLCLIMBGETUP), 0) << bare.Dump();
    EXPECT_EQ(bare.M->CurrentState, WALLCLIMBMOVE);
}

TEST_F(CreatureWallClimbStatesTest, DownToTheFloorTheCreatureStepsOff) {
    Rig& r = Clinger({162, 0.3f, 4.85f}, "WALLDOWN");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 2);
    Hold(r, Stick(0, -0.6f), 200);
    Steps(40, WallDt);
    const s32 down = r.FirstFrameIn(WALLCLIMBGETDOWN);
    ASSERT_GT(down, 0) << r.Dump();
    const Vec3f p = r.Frames[down].Pos;
    // The creature is set right on the floor, and 0.07 back from its clinging place so that it
    // stands clear of the wall.
    EXPECT_NEAR(p.y, 0.0f, 1e-3f) << r.Dump();
    EXPECT_NEAR(p.z, 4.95f - 0.07f, 2e-3f) << r.Dump();
    // Just before, within 0.05 of the floor.
    EXPECT_LE(r.Frames[down - 1].Pos.y, 0.05f + 1e-4f) << r.Dump();
    Steps(40, WallDt);
    EXPECT_GT(EnteredAfter(r, WAIT, down), down) << r.Dump();
}

TEST_F(CreatureWallClimbStatesTest, OntoTheAngledFaceTheDirectionTurnsByTheSameFractionPerStep) {
    s32 row = 0;
    for (f32 dt : {1.0f / 60.0f, 1.0f / 50.0f}) {
        SCOPED_TRACE(dt);
        Fresh(row++);
        // The quotient can fall just under 60 or 50, so it is rounded before the cast.
        const std::string object = "WALLANGLE" + std::to_string(static_cast<s32>(1.0f / dt + 0.5f));
        Rig& r = Clinger({163.5f, 0.5f, 4.85f}, object.c_str());
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 2);
        Hold(r, Stick(-0.6f, 0), 200);
        Steps(3, dt);
        ASSERT_EQ(r.M->CurrentState, WALLCLIMBMOVE) << r.Dump();
        // The fraction of the remaining turn made in one step: about 0.246 at 1/60 s and 0.288 at
        // 1/50 s. The exponent makes it independent of the frame rate: after 0.1 s, six short or
        // five long steps both leave 1.75^(-0.1 / 0.033), about 0.18 of the turn.
        const f32 frac = 1.0f - std::pow(1.75f, -dt / 0.033f);
        s32 turned = 0;
        for (s32 k = 0; k < 60; ++k) {
            // Kept before the step because the step overwrites it; the expected direction is a
            // blend of this one and the wall direction found during the step.
            const Vec3f before = r.M->StateWorkDir;
            Step(dt);
            if (r.M->CurrentState != WALLCLIMBMOVE) break;
            const Vec3f n = r.M->StateWorkVec2;
            const Vec3f wNew(-n.x, 0.0f, -n.z);
            const Vec3f change = wNew - before;
            // The product is the squared length. A change shorter than 0.001 is skipped, as on the
            // straight wall, where nothing turns and the comparison would prove nothing.
            if (change * change < 1e-6f) continue;
            ++turned;
            const Vec3f expected = before + change * frac;
            EXPECT_NEAR(r.M->StateWorkDir.x, expected.x, 1e-5f);
            EXPECT_NEAR(r.M->StateWorkDir.z, expected.z, 1e-5f);
        }
        // Makes sure that the comparisons in the loop really ran and were not all skipped.
        EXPECT_GT(turned, 3) << r.Dump();
        // Turned toward the face's direction (its normal reversed).
        const Vec3f face = Vec3f(-1.0f, 0.0f, 2.0f) / std::sqrt(5.0f);
        EXPECT_NEAR(r.M->StateWorkDir.x, face.x, 0.02f) << r.Dump();
        EXPECT_NEAR(r.M->StateWorkDir.z, face.z, 0.02f);
        EXPECT_GT(r.M->FastNode->GetWorldTranslation().x, 164.2f);
    }
}

TEST_F(CreatureWallClimbStatesTest, ACaughtEdgeAHitAndTheLongWaitLeaveOrSpeak) {
    // An edge caught while moving: GRAB.
    Rig& g = Clinger({162, 0.9f, 4.85f}, "WALLGRAB");
    ASSERT_NE(g.M, nullptr);
    Hold(g, RigPadFrame(), 2);
    Hold(g, Stick(0, 0.6f), 60);
    Steps(5, WallDt);
    ASSERT_EQ(g.M->CurrentState, WALLCLIMBMOVE) << g.Dump();
    // The flag is set by hand because this wall offers no edge here; only the answer of the moving
    // state to it is tested.
    g.M->EnableMoveFlagsHigh(STATE_MOVE_HIGH_EDGE_CAUGHT);
    Step(WallDt);
    EXPECT_EQ(g.StatesBetween(5, 5), (std::vector<s32>{GRAB})) << g.Dump();
    EXPECT_EQ(g.M->GetMoveFlagsLow() & WallBits, WallBits);
    g.M->DisableMoveFlagsHigh(STATE_MOVE_HIGH_EDGE_CAUGHT);
    // Takes this creature off the wall, with the flag cleared first, so that it gives no remark of
    // its own in the counts below.
    g.M->SetCurrentState(WAIT);
    // After six minutes the remark, on every frame.
    Rig& w = Clinger({163, 0.9f, 4.85f}, "WALLLONG");
    Steps(2, WallDt);
    ASSERT_EQ(w.M->CurrentState, WALLCLIMBWAIT) << w.Dump();
    // Three frames add 0.05 s, so the time reaches about 359.95 and stays under the limit of 360.
    w.M->TimeInState = 359.9f;
    Steps(3, WallDt);
    EXPECT_EQ(EventsOf("dialog").size(), 0u);
    w.M->TimeInState = 360.1f;
    Steps(3, WallDt);
    EXPECT_EQ(EventsOf("dialog").size(), 3u);
    for (const RigEvent& e : EventsOf("dialog")) EXPECT_EQ(e.Id, static_cast<s32>(NO_EVENTName.GetID()));
    // A hit anywhere on the wall: IMPACT.
    Rig& i = Clinger({161, 0.9f, 4.85f}, "WALLHIT");
    Steps(2, WallDt);
    // The answer is timed by the level's frame counter, while the check below uses frame 2 of this
    // creature, counted from its spawn.
    AnswerPending({"PST_DoesImpactPlayer"}, RigTrace::FrameNo);
    Step(WallDt);
    EXPECT_EQ(i.StatesBetween(2, 2), (std::vector<s32>{IMPACT})) << i.Dump();
}

TEST_F(CreatureWallClimbStatesTest, AJumpInFrontOfTheWallWithContextUseHeldCatchesIt) {
    Param(1, 0.5f);
    Param(2, 1.0f);
    Param(3, 1.0f / 3.0f);
    Rig& r = Climber({163, 0, 4.85f}, "WALLJUMPER", JUMP);
    ASSERT_NE(r.M, nullptr);
    Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 100);
    Steps(40, WallDt);
    const s32 land = r.FirstFrameIn(WALLCLIMBLAND);
    // Asked from 0.3 s into the jump on.
    ASSERT_GT(land, 0) << r.Dump();
    // The frame number times the step may lie one step under the time the state has counted, so
    // the bound is lowered by one frame.
    EXPECT_GT(land * WallDt, 0.3f - WallDt) << r.Dump();
    EXPECT_GT(EnteredAfter(r, WALLCLIMBWAIT, land), land) << r.Dump();
    const Vec3f p = r.M->FastNode->GetWorldTranslation();
    EXPECT_NEAR(p.z, 4.95f, 1e-3f) << r.Dump();
    // Higher than the floor, so the wall was caught in the air and not after landing.
    EXPECT_GT(p.y, 0.1f) << r.Dump();
    EXPECT_EQ(r.M->CurrentState, WALLCLIMBWAIT) << r.Dump();
}

TEST_F(CreatureWallClimbStatesTest, TheCatchLinksFacingAsItWasAndFacesTheWallOnlyOnceClinging) {
    Rig& r = Climber({161, 0, 4.85f}, "WALLSLANT");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 2);
    Hold(r, Stick(0, 0, {PAD_CONTEXT_USE}), 100);
    Step(WallDt);
    Face(r.M, Vec3f(0.5f, 0, std::sqrt(3.0f) * 0.5f));
    // A slow link (run speed 0.3): the creature keeps its slanted facing while it lasts.
    r.M->GetRunSpeed();
    // At this speed the 0.08 to the link's end takes about 0.27 s, or 16 frames. The first checks
    // fall within the link, and the 20 steps after them are enough to end it.
    r.M->RunSpeed = 0.3f;
    Steps(3, WallDt);
    const s32 land = r.FirstFrameIn(WALLCLIMBLAND);
    ASSERT_GT(land, 0) << r.Dump();
    // Refined: the point straight across (x 161), 0.07 in front of the wall.
    EXPECT_NEAR(r.M->StateWorkVec1.x, 161.0f, 1e-3f);
    EXPECT_NEAR(r.M->StateWorkVec1.z, 4.93f, 1e-3f);
    EXPECT_NEAR(Front(r.M).x, 0.5f, 2e-3f);
    Steps(20, WallDt);
    ASSERT_GT(EnteredAfter(r, WALLCLIMBWAIT, land), land) << r.Dump();
    EXPECT_NEAR(Front(r.M).x, 0.0f, 1e-3f);
    EXPECT_NEAR(Front(r.M).z, 1.0f, 1e-3f);
}

TEST_F(CreatureWallClimbStatesTest, AHitInAnyWallStateIsAnImpact) {
    const MOVE_STATES states[] = {WALLCLIMBLAND, WALLCLIMBWAIT, WALLCLIMBMOVE, WALLCLIMBGETUP, WALLCLIMBGETDOWN};
    s32 i = 0;
    for (MOVE_STATES s : states) {
        SCOPED_TRACE(StateName(s));
        Fresh(i);
        const std::string object = "WALLIMPACT" + std::to_string(i++);
        Rig& r = Clinger({162, 0.9f, 4.85f}, object.c_str());
        ASSERT_NE(r.M, nullptr);
        Hold(r, RigPadFrame(), 2);
        Hold(r, Stick(0, s == WALLCLIMBMOVE ? 0.6f : 0.0f), 60);
        Steps(3, WallDt);
        // A slow link, so that the catch is still under way.
        r.M->GetRunSpeed();
        r.M->RunSpeed = 0.01f;
        if (s != WALLCLIMBMOVE && s != WALLCLIMBWAIT) {
            // The creature clings at z 4.95, already beyond the link's end at 4.93. It is set back
            // to 4.82, which is 0.18 from the wall: within reach, with 0.11 to go, or 11 s at a
            // speed of 0.01.
            if (s == WALLCLIMBLAND) r.M->SetMyPos(Vec3f(162, 0.9f, 4.82f), true, true, true);
            r.M->SetCurrentState(s);
            Step(WallDt);
        }
        ASSERT_EQ(r.M->CurrentState, s) << r.Dump();
        // The number of frames recorded so far is the index of the next one, the frame in which
        // the hit is answered.
        const s32 at = static_cast<s32>(r.Frames.size());
        AnswerPending({"PST_DoesImpactPlayer"}, RigTrace::FrameNo);
        Step(WallDt);
        EXPECT_EQ(r.StatesBetween(at, at), (std::vector<s32>{IMPACT})) << r.Dump();
        EXPECT_EQ(r.M->GetMoveFlagsLow() & WallBits, WallBits);
    }
}

TEST_F(CreatureWallClimbStatesTest, TheGetUpAndGetDownTestsAskTheWallTheGroundAndTheRoom) {
    // A plate 0.45 above the floor at x 166.5..167.5: where a body stepping down would stand.
    Surface({166.5f, 0.45f, 4.5f}, {0, 0, 0.7f}, {1, 0, 0}, PLAIN, "PLATE");
    Rig& r = Climber({162, 0, 4.5f}, "WALLUPDOWN");
    ASSERT_NE(r.M, nullptr);
    Step(WallDt);
    CreaturesMove_G* c = r.M;
    // The two tests work with the direction toward the wall that the clinging states keep. This
    // creature never clung, so it is given here.
    c->StateWorkDir = Vec3f(0, 0, 1);
    struct Row {
        const char* Name;
        bool Up;
        Vec3f At;
        bool Answer;
        Vec3f Put;
    };
    // The wall's top is at y 2. From 1.6 a point 0.3 higher is still wall, from 1.8 it is above
    // the top, and from 2.2 the top is 0.2 below the feet. Going down, ground 0.3 below is
    // accepted and 0.45 is not. The plate row has the same height as the accepted one, so only the
    // blocked standing room refuses it.
    const Row rows[] = {
        {"the wall goes on 0.3 above", true, {162, 1.6f, 4.95f}, false, {}},
        {"over the top, room", true, {162, 1.8f, 4.95f}, true, {162, 2, 5.03f}},
        {"the top more than 0.1 below the feet", true, {162, 2.2f, 4.95f}, false, {}},
        {"under the roof", true, {178, 1.3f, 11.95f}, false, {}},
        {"the ground 0.3 below", false, {162, 0.3f, 4.95f}, true, {162, 0, 4.88f}},
        {"the ground 0.45 below", false, {162, 0.45f, 4.95f}, false, {}},
        {"the plate where the body would stand", false, {167, 0.3f, 4.95f}, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        c->SetMyPos(row.At, true, true, true);
        c->FramePos = row.At;
        // A yes switches the collision off, so it is switched on again for each row; otherwise a
        // refused row after an accepted one would find it off.
        c->CollisionOn();
        const bool answer = row.Up ? PST_TOOLS_CanClimbWallGetUp(c) : PST_TOOLS_CanClimbWallGetDown(c);
        EXPECT_EQ(answer, row.Answer);
        const Vec3f p = c->GetPos(0);
        if (row.Answer) {
            EXPECT_NEAR((p - row.Put).GetNorm(), 0.0f, 1e-3f);
            // Out of the world's collision for the rest of the frame.
            EXPECT_FALSE(c->CollisionEnabled);
        } else {
            // A refusal must leave the creature where it was, since the moving state stays on the
            // wall and asks again.
            EXPECT_NEAR((p - row.At).GetNorm(), 0.0f, 1e-5f);
            EXPECT_TRUE(c->CollisionEnabled);
        }
    }
}

// The frame sets the collision bits in every other state; clinging and moving keep them cleared
// frame after frame, and leaving the wall by a jump sets them again.
TEST_F(CreatureWallClimbStatesTest, TheCollisionBitsStayClearedWhileMovingAndReturnOffTheWall) {
    Rig& r = Clinger({162, 0.6f, 4.85f}, "WALLBITS");
    ASSERT_NE(r.M, nullptr);
    Hold(r, RigPadFrame(), 2);
    // Frames 2 to 11 move and frame 12 presses the jump, so the loop's twelve steps end just
    // before it. At 1.2 u/s the climb is 0.2, from 0.6 to about 0.8, far from the top.
    Hold(r, Stick(0.3f, 0.5f), 10);
    Hold(r, Stick(0, 0, {PAD_JUMP}), 1);
    Hold(r, RigPadFrame(), 30);
    for (s32 f = 0; f < 12; ++f) {
        Step(WallDt);
        ASSERT_TRUE(r.M->CurrentState == WALLCLIMBWAIT || r.M->CurrentState == WALLCLIMBMOVE) << f << r.Dump();
        EXPECT_EQ(r.M->GetMoveFlagsLow() & WallBits, 0u) << f << r.Dump();
    }
    // The loop accepts either wall state, so this makes sure that the moving one was among those
    // checked.
    EXPECT_EQ(r.M->CurrentState, WALLCLIMBMOVE) << r.Dump();
    Step(WallDt);
    EXPECT_EQ(r.M->CurrentState, JUMP) << r.Dump();
    // The bits are back in the frame of the jump itself, not one frame later, and the steps after
    // it show that they stay set.
    EXPECT_EQ(r.M->GetMoveFlagsLow() & WallBits, WallBits);
    Steps(3, WallDt);
    EXPECT_EQ(r.M->GetMoveFlagsLow() & WallBits, WallBits);
}
