// Whole scenes of the physics on the fixed step: bodies dropped onto a ground box and onto a
// triangle patch come to rest on them, a stack settles, nothing tunnels through the ground at any
// frame time, and the same heap run twice gives the same bits at every frame.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Game/Physics/PhysicsSceneFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

class PhysicsSceneRun : public PhysicsSceneTest {
protected:
    // The ground: a box whose top is y = 0 around the origin, a 10 x 10 patch at y = 0 from (30, 0, 0).
    void BoxAndPatch() {
        physfix::GroundShapes* g = Ground(200.0f);
        g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(10, 0.5f, 10)));
        physfix::AddPatch(*g, 30.0f, 0.0f, 0.0f, 10);
    }
    static f32 Bottom(const PhysicObj_G* b, f32 extent) { return b->State.Pos.y - extent; }
    static f32 Speed(const PhysicObj_G* b) {
        const Vec4f& v = b->State.LinVel;
        return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    }
};

TEST_F(PhysicsSceneRun, ASphereDroppedRestsOnTheBoxAndOnThePatch) {
    BoxAndPatch();
    PhysicObj_G* onBox = Ball(Vec3f(0, 1.8f, 0), 0.3f);
    PhysicObj_G* onPatch = Ball(Vec3f(35.3f, 1.8f, 5.4f), 0.3f);
    f32 highest[2] = {0, 0};
    bool landed[2] = {false, false};
    for (s32 f = 0; f < 180; ++f) {
        phys->Update(1.0f / 60.0f);
        PhysicObj_G* both[2] = {onBox, onPatch};
        for (int i = 0; i < 2; ++i) {
            const f32 bottom = Bottom(both[i], 0.3f);
            if (bottom < 0.02f) landed[i] = true;
            if (landed[i]) highest[i] = Max(highest[i], bottom);
        }
    }
    // A resting body sinks until its push (the depth beyond 0.001, per second) moves it at all
    // (more than 0.01): it rests about 0.011 deep.
    for (PhysicObj_G* b : {onBox, onPatch}) {
        EXPECT_NEAR(Bottom(b, 0.3f), -0.011f, 0.0015f);
        EXPECT_LT(Speed(b), 0.05f);
    }
    // Energy loss 1: no bounce once landed.
    EXPECT_TRUE(landed[0] && landed[1]);
    EXPECT_LT(highest[0], 0.02f);
    EXPECT_LT(highest[1], 0.02f);
}

// A sphere rolling on the ground at 0.3 m/s: the friction acts only while the contact slides, so
// a body of gravity alone rolls on for ever (and never sleeps); the body's damping, whose angular
// part is scaled by the mass and not by the inertia, slows the spin, the friction then the roll,
// and the sphere comes to rest and sleeps.
TEST_F(PhysicsSceneRun, ARollingSphereComesToRestAndSleepsOnlyThroughTheBodysDamping) {
    physfix::GroundShapes* g = Ground(200.0f);
    g->Boxes.push_back(physfix::GroundBox(Vec3f(0, -0.5f, 0), Vec3f(90, 0.5f, 90)));
    PhysicObj_G* plain = Falling({{Vec3f(0, 0, 0), 0.15f}}, {}, Vec3f(0, 0.14f, 0));
    PhysicObj_G* damped = Falling({{Vec3f(0, 0, 0), 0.15f}}, {}, Vec3f(0, 0.14f, 20.0f), QUAT_NULL, "LooseBody");
    ASSERT_TRUE(plain && damped);
    phys->Update(1.0f / 60.0f);
    for (PhysicObj_G* b : {plain, damped}) {
        b->State.LinVel = Vec4f(0.3f, 0, 0, 0);
        b->State.AngVel = Vec4f(0, 0, -0.3f / 0.15f, 0);
    }
    s32 dampedAsleep = -1;
    for (s32 f = 0; f < 150 * 60; ++f) {
        phys->Update(1.0f / 60.0f);
        if (damped->Asleep && dampedAsleep < 0) dampedAsleep = f;
    }
    EXPECT_FALSE(plain->Asleep);
    EXPECT_GT(Speed(plain), 0.25f);
    EXPECT_GT(plain->State.Pos.x, 35.0f);
    ASSERT_GE(dampedAsleep, 0);
    EXPECT_TRUE(damped->Asleep);
    EXPECT_LT(Speed(damped), 0.05f);
    EXPECT_LT(damped->State.Pos.x, 12.0f);
}

// Boxes of half size 0.25 stacked with gaps of 0.02: after 5 s each is within 0.02 of its rest
// height and upright within 2 degrees, its speed below 0.01.
void ExpectStackSettled(PhysicObj_G* const* boxes, int count, f32 h, bool checkSpeed) {
    for (int i = 0; i < count; ++i) {
        PhysicObj_G* b = boxes[i];
        EXPECT_NEAR(b->State.Pos.y, h + 2.0f * h * static_cast<f32>(i), 0.02f) << i;
        // Upright: the body's up axis within 2 degrees of the world's.
        const Vec3f up = b->State.Rot * Vec3f(0, 1, 0);
        EXPECT_GT(up.y, std::cos(2.0f * 3.14159265f / 180.0f)) << i;
        if (checkSpeed) {
            const Vec4f& v = b->State.LinVel;
            EXPECT_LT(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 0.01f) << i;
        }
    }
}

// The island's records are solved together: three boxes stay stacked and upright (solved body by
// body, the lower contacts are pushed in again after they were solved and the stack falls over
// within 5 s), and they come to rest (speeds below 0.01).
TEST_F(PhysicsSceneRun, AStackOfThreeBoxesStaysStacked) {
    BoxAndPatch();
    const f32 h = 0.25f;
    PhysicObj_G* boxes[3];
    for (int i = 0; i < 3; ++i) boxes[i] = Cube(Vec3f(0, h + 0.52f * static_cast<f32>(i) + 0.02f, 0), h);
    Run(300, 1.0f / 60.0f);
    ExpectStackSettled(boxes, 3, h, true);
}

// Four boxes settle: the passes start from the last step's resting impulses and take back what
// they push too hard, and a resting contact holds by its normal impulse; without these the stack
// stays up but creeps sideways as a tipping column (speeds up to 0.17, leaning about 4 degrees).
// One more second moves no box by more than 5 mm.
TEST_F(PhysicsSceneRun, AStackOfFourBoxesSettles) {
    BoxAndPatch();
    const f32 h = 0.25f;
    PhysicObj_G* boxes[4];
    for (int i = 0; i < 4; ++i) boxes[i] = Cube(Vec3f(0, h + 0.52f * static_cast<f32>(i) + 0.02f, 0), h);
    Run(300, 1.0f / 60.0f);
    ExpectStackSettled(boxes, 4, h, true);
    Vec4f at[4];
    for (int i = 0; i < 4; ++i) at[i] = boxes[i]->State.Pos;
    Run(60, 1.0f / 60.0f);
    for (int i = 0; i < 4; ++i) {
        const Vec4f d = boxes[i]->State.Pos - at[i];
        EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 0.005f) << i;
    }
    ExpectStackSettled(boxes, 4, h, true);
}

TEST_F(PhysicsSceneRun, NothingTunnelsThroughTheGroundAtAnyFrameTime) {
    const f32 steps[] = {0.001f, 1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 15.0f};
    for (f32 dt : steps) {
        if (dt != steps[0]) {
            TearDown();
            SetUp();
        }
        BoxAndPatch();
        std::vector<std::pair<PhysicObj_G*, f32>> bodies;
        bodies.push_back({Ball(Vec3f(-3, 10, 0), 0.1f), 0.1f});
        bodies.push_back({Cube(Vec3f(3, 10, 0), 0.1f), 0.1f});
        bodies.push_back({Ball(Vec3f(33.5f, 10, 3.5f), 0.1f), 0.1f});
        bodies.push_back({Cube(Vec3f(36.5f, 10, 6.5f), 0.1f), 0.1f});
        const s32 frames = static_cast<s32>(3.0f / dt);
        Run(frames, dt);
        for (auto& [b, r] : bodies) {
            EXPECT_GT(b->State.Pos.y, 0.0f) << "dt " << dt << " at x " << b->State.Pos.x;
            EXPECT_LT(b->State.Pos.y, r + 0.2f) << "dt " << dt << " at x " << b->State.Pos.x;
        }
    }
}

// The state bits of every body.
std::vector<u8> StateBits(PhysicWorld_G* w) {
    std::vector<u8> out;
    for (u32 i = 0; i < w->GetNbObjects(); ++i) {
        const DYN_STATE& s = w->GetObject(i)->State;
        const u8* p = reinterpret_cast<const u8*>(&s);
        out.insert(out.end(), p, p + sizeof(DYN_STATE));
    }
    return out;
}

TEST_F(PhysicsSceneRun, AHeapRunTwiceGivesTheSameBitsEveryFrame) {
    std::vector<std::vector<u8>> first;
    for (int run = 0; run < 2; ++run) {
        if (run) {
            TearDown();
            SetUp();
        }
        BoxAndPatch();
        for (int i = 0; i < 50; ++i) {
            const f32 x = static_cast<f32>(i % 5) * 0.35f - 0.7f, z = static_cast<f32>((i / 5) % 3) * 0.35f - 0.35f;
            const Vec3f at(x, 0.5f + 0.4f * static_cast<f32>(i / 15) + 0.05f * static_cast<f32>(i % 3), z);
            if (i % 2)
                Ball(at, 0.15f);
            else
                Cube(at, 0.12f, physfix::Turn(static_cast<f32>(i * 7), Vec3f(0, 1, 0)));
        }
        for (s32 f = 0; f < 120; ++f) {
            phys->Update(1.0f / 60.0f);
            std::vector<u8> bits = StateBits(phys);
            if (run == 0)
                first.push_back(bits);
            else
                ASSERT_EQ(bits, first[f]) << "frame " << f;
        }
    }
    // The heap did move and did collide.
    EXPECT_NE(first.front(), first.back());
}

// Once the bodies have landed the islands, lists and buffers have their storage.
TEST_F(PhysicsSceneRun, AfterTheFirstSecondTheStepAllocatesNothing) {
    BoxAndPatch();
    for (int i = 0; i < 20; ++i) {
        // Side by side, close enough to share islands, dropped from 0.4 m.
        const Vec3f at(static_cast<f32>(i % 5) * 0.45f, 0.6f, static_cast<f32>(i / 5) * 0.45f);
        if (i % 2)
            Ball(at, 0.15f);
        else
            Cube(at, 0.12f);
    }
    Run(60, 1.0f / 60.0f);
    ZAllocSpy spy;
    Run(120, 1.0f / 60.0f);
    for (const ZAllocCall& c : spy.Calls) ADD_FAILURE() << c.Name << " " << c.File << ":" << c.Line << " " << c.Size;
}

}  // namespace
