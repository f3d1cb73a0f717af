// ParticlesEleState_Z: the emission credit and batches, the emitter shapes and the birth record,
// the order of the generator's draws, the particle walk (death, motion, planes, wobble, clusters),
// and data that would divide by zero.
#include <gtest/gtest.h>

#include "Engine/Core/Trigo_Z.h"
#include "Tests/Engine/Anim/SprayFixture.h"

namespace {
// Drives one particle element through its frames: emission, then the walk that ages, moves, kills
// and groups particles. A test builds an element with Ele, ties it to the shared state with Bind,
// and either calls DoEmit alone or runs a whole frame with Update; Live then lists the particles.
// Bind has to come first, and credit is set after it. Many tests use a rate of 0 and a credit
// ending in .5, which fixes the number born and keeps clear of the boundary at exactly 1.0. One
// frame is 0.25 long unless Update is given another step.
constexpr f32 kScale = PARTICLES_COLOR_SCALE;
}

// Credit has to exceed 1.0 before anything is paid, but then its whole part goes at once. A rate
// of 4 adds 4 x 0.25 = 1.0 and emits nothing, while 0.5 + 10 x 0.25 = 3.0 emits three and leaves
// 0.
TEST_F(EleStateTest, TheCreditIsPaidInWholeParticlesAndExactlyOneWaits) {
    const struct {
        const char* rule;
        f32 credit;
        s16 rate;
        size_t born;
        f32 left;
    } cases[] = {
        {"exactly 1.0 waits", 1.0f, 0, 0, 1.0f},
        {"1.5 emits one", 1.5f, 0, 1, 0.5f},
        {"2.75 emits two", 2.75f, 0, 2, 0.75f},
        {"a frame's share reaching exactly 1.0 waits", 0.0f, 4, 0, 1.0f},
        {"the rate adds z x dt x rate", 0.5f, 10, 3, 0.0f},
    };
    for (const auto& c : cases) {
        // Each row starts without live particles after Bind; otherwise the counts of earlier rows
        // would add to this one.
        Bind(Ele(c.rate));
        state.EmitCredit = c.credit;
        state.EmitTime = 0.5f;
        state.DoEmit(kDt, world, 1.0f, PARTICLES_ELE_LOOP);
        EXPECT_EQ(Live().size(), c.born) << c.rule;
        EXPECT_EQ(state.NbAlive, c.born) << c.rule;
        EXPECT_FLOAT_EQ(state.EmitCredit, c.left) << c.rule;
    }
}

TEST_F(EleStateTest, ABurstIsBornAtOnceAndLaterBatchesSpaceTheirAges) {
    ParticlesEle_Z e = Ele(10);
    e.Flag |= PARTICLES_ELE_BURST;
    Bind(e);
    // For a burst element AtT0 puts the full rate into the credit, so the first batch holds that
    // amount plus the share of its own frame.
    state.AtT0();
    EXPECT_EQ(state.EmitCredit, 10.0f);
    // 10 x (1 + 0.25) = 12.5: twelve particles, all of age 0.
    state.DoEmit(kDt, world, 1.0f, e.Flag);
    auto born = Live();
    ASSERT_EQ(born.size(), 12u);
    for (auto* p : born) EXPECT_EQ(p->Age, 0.0f);
    EXPECT_FLOAT_EQ(state.EmitCredit, 0.5f);
    // Later in the cycle: 0.5 + 2.5 = 3 particles aged 0, dt/3, 2dt/3.
    state.EmitTime = kDt;
    state.DoEmit(kDt, world, 1.0f, e.Flag);
    born = Live();
    ASSERT_EQ(born.size(), 15u);
    const f32 h = kDt / 3.0f;
    // Live lists the earlier twelve first, so the new batch starts at index 12. The ages spread
    // the batch evenly over the frame, as if its particles had been emitted one after another.
    EXPECT_EQ(born[12]->Age, 0.0f);
    EXPECT_EQ(born[13]->Age, h);
    EXPECT_EQ(born[14]->Age, h + h);
}

TEST_F(EleStateTest, AFullElementLosesTheParticlesItOwes) {
    // The third argument is the capacity. Six particles are owed but four fit; the credit still
    // drops by six, so the two that found no room are not made up later. The second call owes
    // three from 3.5, places none and again keeps 0.5.
    Bind(Ele(0, 10.0f, 4));
    state.EmitCredit = 6.5f;
    state.DoEmit(kDt, world, 1.0f, PARTICLES_ELE_LOOP);
    EXPECT_EQ(Live().size(), 4u);
    EXPECT_FLOAT_EQ(state.EmitCredit, 0.5f);
    state.EmitCredit += 3.0f;
    state.DoEmit(kDt, world, 1.0f, PARTICLES_ELE_LOOP);
    EXPECT_EQ(Live().size(), 4u);
    EXPECT_EQ(state.NbAlive, 4u);
    EXPECT_FLOAT_EQ(state.EmitCredit, 0.5f);
}

TEST_F(EleStateTest, EachShapePlacesAndAimsItsParticles) {
    const f32 kTol = 1e-5f;
    // Cone: base radius 1, height 2, top radius 3.
    ParticlesEle_Z cone = Ele(0);
    cone.Flag |= PARTICLES_ELE_CONE;
    cone.Shape = Vec4f(1.0f, 2.0f, 3.0f, 0.0f);
    Bind(cone);
    state.EmitCredit = 20.5f;
    state.DoEmit(kDt, world, 1.0f, cone.Flag);
    ASSERT_EQ(Live().size(), 20u);
    for (auto* p : Live()) {
        const Vec3f P(p->Pos.x, p->Pos.y, p->Pos.z), D(p->Vel.x, p->Vel.y, p->Vel.z);
        EXPECT_EQ(P.y, 0.0f);
        EXPECT_LE(P.x * P.x + P.z * P.z, 1.0f + kTol);
        EXPECT_NEAR(D.GetNorm(), 1.0f, kTol);
        // The matching point of the top disc: the base point scaled by 3, at height 2.
        const Vec3f top(P.x * 3.0f, 2.0f, P.z * 3.0f);
        // A zero cross product only shows that velocity and the line to the top disc are parallel;
        // the positive dot product below rules out the opposite direction.
        EXPECT_NEAR((D ^ (top - P)).GetNorm(), 0.0f, kTol);
        EXPECT_GT(D * (top - P), 0.0f);
    }
    // Rectangle: half sizes 2 along x, 0.5 along z, straight up.
    ParticlesEle_Z rect = Ele(0);
    rect.Flag |= PARTICLES_ELE_RECT;
    // For a rectangle, x of Shape is the half size along z, and z the one along x. The 9s sit in
    // the components that should play no part, where using one as a size would break the bounds.
    rect.Shape = Vec4f(0.5f, 9.0f, 2.0f, 9.0f);
    Bind(rect);
    state.EmitCredit = 20.5f;
    state.DoEmit(kDt, world, 1.0f, rect.Flag);
    for (auto* p : Live()) {
        EXPECT_LE(std::fabs(p->Pos.x), 2.0f);
        EXPECT_LE(std::fabs(p->Pos.z), 0.5f);
        EXPECT_EQ(p->Pos.y, 0.0f);
        EXPECT_EQ(p->Vel.x, 0.0f);
        EXPECT_EQ(p->Vel.y, 1.0f);
        EXPECT_EQ(p->Vel.z, 0.0f);
    }
    // Directions: 0.6 rad from the up axis, turned 0.3 rad around it, no spread.
    ParticlesEle_Z dir = Ele(0);
    // Here x and z of Shape are the two angles, y and w their spreads. With zero spread the draws
    // have no effect, so all particles share one direction and can be compared exactly, using the
    // engine's own O_Sin and O_Cos.
    dir.Shape = Vec4f(0.6f, 0.0f, 0.3f, 0.0f);
    Bind(dir);
    state.EmitCredit = 3.5f;
    state.DoEmit(kDt, world, 1.0f, dir.Flag);
    for (auto* p : Live()) {
        EXPECT_EQ(p->Pos.x, 0.0f);
        EXPECT_EQ(p->Vel.y, O_Cos(0.6f));
        EXPECT_EQ(p->Vel.x, -O_Sin(0.6f) * O_Cos(0.3f));
        EXPECT_EQ(p->Vel.z, -O_Sin(0.6f) * O_Sin(0.3f));
    }
}

// Seeding twice with the same number lets the test know the draws in advance. ref[0] belongs to
// the batch, ref[1] to ref[6] are pairs for the three particles, and the next Random must be
// ref[7]. An extra draw, or a changed order, would alter the effects that a given seed produces.
TEST_F(EleStateTest, TheGeneratorIsDrawnOncePerBatchThenTwicePerParticle) {
    InitRandom(99);
    f32 ref[8];
    for (f32& r : ref) r = Random();
    InitRandom(99);
    ParticlesEle_Z e = Ele(0);
    e.Shape = Vec4f(0.5f, 0.4f, 1.0f, 0.7f);
    e.Variation = 50.0f;
    e.WobbleAmplitude = 1.0f;
    // The period must be positive for the amplitude to be kept at birth, so leaving it at zero
    // would make the variation check below meaningless.
    e.WobblePeriod = 2.0f;
    Bind(e);
    state.EmitCredit = 3.5f;
    state.DoEmit(kDt, world, 1.0f, e.Flag);
    const auto born = Live();
    ASSERT_EQ(born.size(), 3u);
    // A variation of 50 is a fraction of 0.5, which gives a factor between 0.5 and 1. A draw of
    // 0.75, for example, gives 0.5 x 0.5 + 0.5 = 0.75.
    const f32 k = 0.5f * std::fabs(2.0f * (ref[0] - 0.5f)) + (1.0f - 0.5f);
    for (size_t i = 0; i < 3; ++i) {
        // Each draw is mapped from 0..1 to -1..1, so a spread reaches equally to both sides of its
        // angle.
        const f32 u1 = 2.0f * (ref[1 + 2 * i] - 0.5f), u2 = 2.0f * (ref[2 + 2 * i] - 0.5f);
        const f32 a1 = 0.5f + u1 * 0.4f, a2 = 1.0f + u2 * 0.7f;
        EXPECT_EQ(born[i]->Vel.x, -O_Sin(a1) * O_Cos(a2)) << i;
        EXPECT_EQ(born[i]->Vel.y, O_Cos(a1)) << i;
        EXPECT_EQ(born[i]->Vel.z, -O_Sin(a1) * O_Sin(a2)) << i;
        // The batch's variation: the same for every particle.
        EXPECT_EQ(born[i]->WobbleAmplitude, k * 1.0f) << i;
    }
    EXPECT_EQ(Random(), ref[7]);
}

TEST_F(EleStateTest, WorldElementsStoreWorldPositionsAndLocalOnesFollowTheEmitter) {
    // The emitter turned a quarter around z (x to y) and moved to x 5.
    Mat4x4 turned;
    turned.SetIdentity();
    // Rows are the images of the axes: x goes to (0, 1, 0) and y to (-1, 0, 0), with the
    // translation in row 3. A particle emitted straight up therefore flies toward negative x in
    // the world.
    turned.m[0][0] = 0.0f, turned.m[0][1] = 1.0f;
    turned.m[1][0] = -1.0f, turned.m[1][1] = 0.0f;
    turned.m[3][0] = 5.0f;
    for (bool local : {false, true}) {
        ParticlesEle_Z e = Ele(0);
        if (local) e.Flag |= PARTICLES_ELE_LOCAL;
        Bind(e);
        // Set again for each pass, because the end of the loop body moves the emitter.
        world = turned;
        state.EmitCredit = 1.5f;
        state.DoEmit(kDt, world, 1.0f, e.Flag);
        ASSERT_EQ(Live().size(), 1u);
        auto* p = Live()[0];
        // (The table sine of 0 is not exactly 0.)
        const f32 kTol = 1e-6f;
        // The stored position differs with the flag while the drawn one agrees. World: 5 - 0.25 =
        // 4.75 directly. Local: (0, 0.25, 0) is turned to (-0.25, 0, 0) at drawing and then
        // shifted by 5.
        EXPECT_EQ(p->Pos.x, local ? 0.0f : 5.0f) << local;
        EXPECT_NEAR(p->Vel.x, local ? 0.0f : -1.0f, kTol) << local;
        EXPECT_NEAR(p->Vel.y, local ? 1.0f : 0.0f, kTol) << local;
        Update();
        EXPECT_NEAR(p->DrawPos.x, 4.75f, kTol) << local;
        EXPECT_NEAR(p->DrawPos.y, 0.0f, kTol) << local;
        // The emitter moves: only the local particle goes with it.
        world.m[3][0] = 0.0f, world.m[3][2] = 7.0f;
        Update();
        // After two frames the local particle is at (0, 0.5, 0), which the moved emitter turns
        // into x -0.5 and z 7. The world particle has simply gone on to 5 - 0.5 = 4.5.
        EXPECT_NEAR(p->DrawPos.x, local ? -0.5f : 4.5f, kTol) << local;
        EXPECT_NEAR(p->DrawPos.z, local ? 7.0f : 0.0f, kTol) << local;
    }
}

TEST_F(EleStateTest, TheWobbleSwingsAcrossTheFlight) {
    const f32 kTwoPi = 6.28318530717959f;
    ParticlesEle_Z e = Ele(0);
    e.Shape = Vec4f(0.5f, 0.0f, 0.2f, 0.0f);
    e.WobbleAmplitude = 0.2f;
    e.WobblePeriod = 0.5f;
    Bind(e);
    state.EmitCredit = 1.5f;
    // The third argument is the scale, which turns the amplitude of 0.2 into 0.4.
    state.DoEmit(kDt, world, 2.0f, e.Flag);
    auto* p = Live()[0];
    // Variation 0: the nominal amplitude (times the scale) and period.
    EXPECT_FLOAT_EQ(p->WobbleAmplitude, 0.4f);
    EXPECT_FLOAT_EQ(p->WobbleFreq, kTwoPi / 0.5f);
    Vec3f d(p->Vel.x, p->Vel.y, p->Vel.z);
    d.Normalize();
    const Vec3f w(p->WobbleDir.x, p->WobbleDir.y, p->WobbleDir.z);
    EXPECT_NEAR(w * d, 0.0f, 1e-5f);
    // The direction is the sum of two unit axes, both at right angles to the flight, hence a
    // length of the square root of 2. That factor returns in the size of the offset below.
    EXPECT_NEAR(w.GetNorm(), std::sqrt(2.0f), 1e-5f);
    Update(0.1f);
    // The swing goes into DrawPos only. Pos stays on the straight path, so offsets do not build up
    // from frame to frame.
    const Vec3f off(p->DrawPos.x - p->Pos.x, p->DrawPos.y - p->Pos.y, p->DrawPos.z - p->Pos.z);
    EXPECT_NEAR(off * d, 0.0f, 1e-5f);
    EXPECT_NEAR(off.GetNorm(), 0.4f * std::fabs(Sin(p->Age * p->WobbleFreq)) * std::sqrt(2.0f), 1e-5f);

    // Straight up (a rectangle emitter): the first axis is x, the second z.
    const struct {
        const char* rule;
        f32 amplitude, period;
        bool direction, swings;
        f32 keptAmplitude;
    } cases[] = {
        {"a visible wobble", 0.2f, 0.5f, true, true, 0.2f},
        {"between 0.001 and 0.01: a direction, no wobble", 0.005f, 0.5f, true, false, 0.005f},
        {"no period: no wobble", 0.2f, 0.0f, false, false, 0.0f},
        {"a negative period: no wobble", 0.2f, -1.0f, false, false, 0.0f},
    };
    for (const auto& c : cases) {
        ParticlesEle_Z up = Ele(0);
        up.Flag |= PARTICLES_ELE_RECT;
        up.WobbleAmplitude = c.amplitude;
        up.WobblePeriod = c.period;
        Bind(up);
        state.EmitCredit = 1.5f;
        state.DoEmit(kDt, world, 1.0f, up.Flag);
        auto* q = Live()[0];
        EXPECT_EQ(q->WobbleAmplitude, c.keptAmplitude) << c.rule;
        if (c.direction) {
            EXPECT_EQ(q->WobbleDir.x, 1.0f) << c.rule;
            EXPECT_EQ(q->WobbleDir.z, 1.0f) << c.rule;
        }
        Update(0.1f);
        EXPECT_TRUE(std::isfinite(q->DrawPos.x) && std::isfinite(q->DrawPos.y)) << c.rule;
        // These particles fly straight up, so a difference in x can come only from the wobble.
        EXPECT_EQ(q->DrawPos.x != q->Pos.x, c.swings) << c.rule;
    }
}

TEST_F(EleStateTest, BirthColoursAreScaledLikeTheCurves) {
    Bind(Ele(0));
    state.EmitCredit = 1.5f;
    state.DoEmit(kDt, world, 1.0f, PARTICLES_ELE_LOOP);
    // Switched on between two births, so the first particle keeps the default of 255 per channel
    // and the second takes EmitColor. Alpha is 1 either way and does not go through the scale.
    state.HasEmitColor = 1;
    state.EmitColor = Vec3f(255.0f, 51.0f, 0.0f);
    state.EmitCredit = 1.5f;
    state.DoEmit(kDt, world, 1.0f, PARTICLES_ELE_LOOP);
    const auto born = Live();
    ASSERT_EQ(born.size(), 2u);
    EXPECT_EQ(born[0]->BaseColor.y, 255.0f * kScale);
    EXPECT_EQ(born[1]->BaseColor.x, 255.0f * kScale);
    EXPECT_EQ(born[1]->BaseColor.y, 51.0f * kScale);
    EXPECT_EQ(born[1]->BaseColor.z, 0.0f);
    EXPECT_EQ(born[1]->BaseColor.w, 1.0f);
    // Birth 255 times life 255 is 1.
    Update();
    EXPECT_NEAR(born[0]->Color.x, 1.0f, 1e-6f);
    EXPECT_NEAR(born[1]->Color.y, 0.2f, 1e-6f);
    EXPECT_EQ(born[1]->Color.w, 1.0f);
}

TEST_F(EleStateTest, AParticleWhoseAgeEqualsItsLifeLivesOneMoreFrame) {
    Bind(Ele(0, 0.5f));
    state.EmitCredit = 1.5f;
    state.DoEmit(kDt, world, 1.0f, PARTICLES_ELE_LOOP);
    // Death is tested before ageing and needs an age strictly above the life of 0.5. The particle
    // enters the frames with ages 0, 0.25, 0.5 and 0.75, so the third frame still keeps it and the
    // fourth removes it.
    const size_t alive[] = {1, 1, 1, 0};
    for (size_t frame = 0; frame < 4; ++frame) {
        Update();
        EXPECT_EQ(Live().size(), alive[frame]) << frame;
        EXPECT_EQ(state.NbAlive, alive[frame]) << frame;
    }
}

TEST_F(EleStateTest, NewbornsMoveAndAgeInTheirBirthFrame) {
    Bind(Ele(8, 10.0f, 256, 1.0f));
    EXPECT_EQ(Update(), 1);
    const auto born = Live();
    ASSERT_EQ(born.size(), 2u);
    EXPECT_EQ(born[0]->Age, kDt);
    // The second of two particles is born half a frame old and then ages a full frame. That head
    // start affects its age only: both have the same height below, 0.25 - 0.0625 = 0.1875.
    EXPECT_EQ(born[1]->Age, kDt + kDt / 2.0f);
    // Up at speed 1 for a frame, less the fall: g 1 x factor 1 x dt, times dt.
    for (auto* p : born) EXPECT_FLOAT_EQ(p->Pos.y, kDt - kDt * kDt);
    EXPECT_EQ(state.EmitTime, kDt);
}

TEST_F(EleStateTest, ANonLoopingElementPausesAfterItsCycleAndItsParticlesLiveOn) {
    ParticlesEle_Z e = Ele(8, 1.0f);
    e.Flag = 0;
    e.EmitRange = 0.5f;
    Bind(e);
    // Each frame emits 8 x 0.25 = 2 particles. The third starts at time 0.5, equal to EmitRange,
    // and still emits, which gives six; the fourth starts past the end, pauses the element and
    // adds none.
    for (s32 i = 0; i < 3; ++i) Update();
    EXPECT_EQ(state.Paused, 0);
    EXPECT_EQ(Live().size(), 6u);
    Update();
    EXPECT_EQ(state.Paused, 1);
    EXPECT_EQ(Live().size(), 6u);
    // Six more frames outlast the life of 1.0 of the youngest particles, so the walk has to keep
    // running while the element is paused.
    for (s32 i = 0; i < 6; ++i) Update();
    EXPECT_EQ(Live().size(), 0u);
    EXPECT_EQ(state.NbAlive, 0u);
}

// In the first row the step would end at y -1 and meets the plane halfway, at x 0.125. DrawPos
// stays at the contact point, while Pos is lifted 0.005 along the normal to start the next step
// clear of the plane. Reflex0 scales the speed returned along the normal: 1 mirrors it, 0 removes
// it.
TEST_F(EleStateTest, CrossingAPlaneStopsThereAndBounces) {
    const struct {
        const char* rule;
        u32 flags;
        Vec3f pos, vel;
        f32 reflex0, reflex1;
        Vec3f wantPos, wantVel, wantDraw;
    } cases[] = {
        {"a mirror bounce, pushed back 0.005", 0, {0, 1, 0}, {1, -8, 0}, 1, 1, {0.125f, 0.005f, 0}, {1, 8, 0}, {0.125f, 0, 0}},
        {"no restitution: it slides", 0, {0, 1, 0}, {1, -8, 0}, 0, 1, {0.125f, 0.005f, 0}, {1, 0, 0}, {0.125f, 0, 0}},
        {"started on the plane: no push", 0, {0, 0, 0}, {1, -4, 0}, 1, 1, {0, 0, 0}, {1, 4, 0}, {0, 0, 0}},
        {"no crossing: untouched", 0, {0, 3, 0}, {1, -4, 0}, 1, 1, {0.25f, 2, 0}, {1, -4, 0}, {0.25f, 2, 0}},
        {"local elements never bounce", PARTICLES_ELE_LOCAL, {0, 1, 0}, {1, -8, 0}, 1, 1, {0.25f, -1, 0}, {1, -8, 0}, {0.25f, -1, 0}},
    };
    for (const auto& c : cases) {
        ParticlesEle_Z e = Ele(0);
        e.Flag |= PARTICLES_ELE_COLLIDE | c.flags;
        e.Reflex0 = c.reflex0;
        e.Reflex1 = c.reflex1;
        Bind(e);
        planes.Empty();
        // Planes are stored as pairs, a point and then its normal. The list is emptied for each
        // row so that pairs do not pile up.
        planes.Add(Vec3f(0, 0, 0));
        planes.Add(Vec3f(0, 1, 0));
        state.EmitCredit = 1.5f;
        state.DoEmit(kDt, world, 1.0f, e.Flag);
        auto* p = Live()[0];
        // Overwrites what the emitter chose, so the row alone sets the path whatever the shape or
        // the draws.
        p->Pos = Vec4f(c.pos.x, c.pos.y, c.pos.z, 1.0f);
        p->Vel = Vec4f(c.vel.x, c.vel.y, c.vel.z, 0.0f);
        Update();
        const f32 kTol = 1e-5f;
        EXPECT_NEAR(p->Pos.x, c.wantPos.x, kTol) << c.rule;
        EXPECT_NEAR(p->Pos.y, c.wantPos.y, kTol) << c.rule;
        EXPECT_NEAR(p->Vel.x, c.wantVel.x, kTol) << c.rule;
        EXPECT_NEAR(p->Vel.y, c.wantVel.y, kTol) << c.rule;
        EXPECT_NEAR(p->DrawPos.x, c.wantDraw.x, kTol) << c.rule;
        EXPECT_NEAR(p->DrawPos.y, c.wantDraw.y, kTol) << c.rule;
    }
}

// A cluster holds up to capacity / 8 + 1 particles in whole numbers: 100 gives 12 + 1 = 13, so
// seven full clusters take 91 and the eighth takes 9. The added one covers the remainder of the
// division, which is why eight clusters are enough for a full element.
TEST_F(EleStateTest, ClustersTakeTheirShareOfTheCapacity) {
    const struct {
        const char* rule;
        s16 elementCapacity, recordCapacity, born;
        std::vector<s16> sizes;
    } cases[] = {
        {"100: clusters of up to 13", 100, 0, 100, {13, 13, 13, 13, 13, 13, 13, 9}},
        {"1: one cluster of 1", 1, 0, 1, {1}},
        {"256: clusters of up to 33", 256, 0, 40, {33, 7}},
        // The record holds more than the element says: the share follows the entry.
        {"a larger record", 8, 200, 200, {26, 26, 26, 26, 26, 26, 26, 18}},
    };
    for (const auto& c : cases) {
        Bind(Ele(0, 10.0f, c.elementCapacity), c.recordCapacity);
        state.EmitCredit = c.born + 0.5f;
        state.DoEmit(kDt, world, 1.0f, PARTICLES_ELE_LOOP);
        ASSERT_EQ(Live().size(), size_t(c.born)) << c.rule;
        // The clusters are read after a whole frame, since it is the walk that fills them.
        Update();
        const ParticlesSphList_Z* sph = data->DataEles[0].SphList;
        s32 listed = 0;
        for (size_t k = 0; k < c.sizes.size(); ++k) {
            EXPECT_EQ(sph[k].Nb, c.sizes[k]) << c.rule << " cluster " << k;
            EXPECT_GE(sph[k].First, 0) << c.rule;
            EXPECT_TRUE(Finite(sph[k].Sph)) << c.rule;
            listed += sph[k].Nb;
        }
        EXPECT_EQ(listed, c.born) << c.rule;
        // A First of -1 ends the list when fewer than eight clusters are used. With all eight in
        // use no end mark is checked, so a reader has to stop at eight as well.
        if (c.sizes.size() < 8) {
            EXPECT_EQ(sph[c.sizes.size()].First, -1) << c.rule;
        }
    }
}

TEST_F(EleStateTest, AClusterIsTheMiddleAndHalfDiagonalOfItsBox) {
    // A capacity of 16 gives clusters of 16 / 8 + 1 = 3, just enough for the three particles to
    // share one. The life of 0.3 lets them survive the second frame, entered at age 0.25, and die
    // in the third, entered at 0.5.
    ParticlesEle_Z e = Ele(0, 0.3f, 16);
    e.Flag |= PARTICLES_ELE_RECT;
    e.Shape = Vec4f(3.0f, 0.0f, 2.0f, 0.0f);
    Bind(e);
    state.EmitCredit = 3.5f;
    state.DoEmit(kDt, world, 1.0f, e.Flag);
    Update();
    const auto live = Live();
    ASSERT_EQ(live.size(), 3u);
    Vec3f lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (auto* p : live) {
        const Vec3f& d = p->DrawPos;
        lo = Vec3f(std::min(lo.x, d.x), std::min(lo.y, d.y), std::min(lo.z, d.z));
        hi = Vec3f(std::max(hi.x, d.x), std::max(hi.y, d.y), std::max(hi.z, d.z));
    }
    const ParticlesSphList_Z* sph = data->DataEles[0].SphList;
    EXPECT_EQ(sph[0].Nb, 3);
    EXPECT_FLOAT_EQ(sph[0].Sph.Center.x, (lo.x + hi.x) * 0.5f);
    EXPECT_FLOAT_EQ(sph[0].Sph.Center.z, (lo.z + hi.z) * 0.5f);
    EXPECT_FLOAT_EQ(sph[0].Sph.Radius, (hi - lo).GetNorm() * 0.5f);
    EXPECT_EQ(sph[1].First, -1);
    // All die in one frame: an empty list.
    Update();
    Update();
    EXPECT_EQ(Live().size(), 0u);
    EXPECT_EQ(sph[0].First, -1);
    EXPECT_EQ(sph[0].Nb, 0);
    // Without live particles the walk does not run and the list keeps what it holds.
    data->DataEles[0].SphList[0].First = 5;
    const f32 before = state.EmitTime;
    EXPECT_EQ(Update(), 0);
    EXPECT_EQ(sph[0].First, 5);
    EXPECT_EQ(state.EmitTime, before + kDt);
}

TEST_F(EleStateTest, DataThatWouldDivideByZeroGivesNoNaN) {
    // A cycle without length: time 0 on every curve.
    ParticlesEle_Z e = Ele(8);
    e.EmitRange = 0.0f;
    Bind(e);
    for (s32 i = 0; i < 3; ++i) Update();
    // Makes sure that the finite checks have particles to look at.
    EXPECT_GT(Live().size(), 0u);
    EXPECT_TRUE(Finite(data->DataEles[0].SphList[0].Sph));
    for (auto* p : Live()) EXPECT_TRUE(std::isfinite(p->DrawPos.y));
    // No life: nothing is born, and no draw is taken for it.
    ParticlesEle_Z dead = Ele(0, 0.0f);
    Bind(dead);
    // The first number of this seed is noted and the generator rewound. Getting the same number
    // after DoEmit shows that not even the draw for the batch was taken.
    InitRandom(5);
    const f32 first = Random();
    InitRandom(5);
    state.EmitCredit = 4.5f;
    state.DoEmit(kDt, world, 1.0f, dead.Flag);
    EXPECT_EQ(Live().size(), 0u);
    EXPECT_EQ(state.NbAlive, 0u);
    EXPECT_EQ(Random(), first);
    EXPECT_EQ(Update(), 0);
}

TEST_F(EleStateTest, AtThePoolsCapAnElementNeitherEmitsNorMovesAndTriesAgain) {
    Bind(Ele(8, 100.0f, 1000));
    // 5.5 + 8 x 0.25 = 7.5, so seven particles are born.
    state.EmitCredit = 5.5f;
    EXPECT_EQ(Update(), 1);
    ASSERT_EQ(Live().size(), 7u);
    // The element stays idle past the pool's two seconds; others take every item there is.
    Pool().Update(3.0f);
    const s32 big = Pool().NewObjectEntry(30855), more = Pool().NewObjectEntry(200);
    ASSERT_NE(Pool().UpdateObjectEntry(big), nullptr);
    ASSERT_NE(Pool().UpdateObjectEntry(more), nullptr);
    ASSERT_EQ(Pool().Items.GetSize(), DataManager_Z<_ParticleElement_Z>::MaxItems);
    const f32 time = state.EmitTime;
    EXPECT_EQ(Update(), 0);
    // A frame without a record leaves the state as it was: time stands still, and NbAlive keeps
    // its old 7 although Live finds nothing. The count is brought back in line by the first frame
    // that gets a record.
    EXPECT_EQ(state.EmitTime, time);
    EXPECT_EQ(state.NbAlive, 7u);
    EXPECT_EQ(Live().size(), 0u);
    // Room again: the next frame emits and the cycle goes on.
    Pool().ReleaseObjectEntry(more);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(state.EmitTime, time + kDt);
    EXPECT_GT(Live().size(), 0u);
    EXPECT_EQ(state.NbAlive, Live().size());
}
