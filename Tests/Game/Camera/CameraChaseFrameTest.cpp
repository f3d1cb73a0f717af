// The chase camera's frame: the teleport that forces a placement from scratch, the field of view
// and the radial blur with its material, the far distance, the final smoothing's base, and the
// property that the camera never passes through the rooms' geometry over seeded random runs (the
// hero walking, running and teleported, the stick pushed at random), reproducible bit for bit and
// without allocation after the first frame.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Engine/Includes/Smooth_Z.h"
#include "Tests/Game/Camera/ChaseFixture.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

class ChaseFrameTest : public ChaseCameraTest {};

TEST_F(ChaseFrameTest, TeleportingTheKitchenBoyForcesAFirstFrame) {
    AddChaseHero("ChaseKitchenBoy", Vec3f(-6, 0, 2), 1.5707964f);
    Frames(30);
    EXPECT_EQ(Camera->LastPlacedFromScratch, 0);
    // 6 units in a frame: a teleport for the context (the recovery jump places the eye), but
    // within 10 sizes the look-at point is still smoothed.
    Pose(Vec3f(0, 0, 2), 1.5707964f);
    Frames(1);
    EXPECT_EQ(Camera->LastPlacedFromScratch, 1);
    EXPECT_NE(Camera->LookAt.x, Camera->Target.x);
    Frames(30);
    // 20 units: the jump watch forces a first frame, nothing is smoothed.
    Camera->FovSmoothed = 60.0f;
    Pose(Vec3f(20, 0, 2), 1.5707964f);
    Frames(1);
    EXPECT_EQ(Camera->LastPlacedFromScratch, 1);
    ExpectVec(Camera->LookAt, Camera->Target.x, Camera->Target.y, Camera->Target.z, 0.0f);
    ExpectVec(Camera->CamPos, Camera->ResolvedEye.x, Camera->ResolvedEye.y, Camera->ResolvedEye.z, 0.0f);
    EXPECT_EQ(Camera->FovSmoothed, 95.0f);
    EXPECT_FALSE(Camera->FirstFrame);
}

TEST_F(ChaseFrameTest, TheFieldOfViewAndTheBlurFollowTheDash) {
    AddChaseHero("Player_G", Vec3f(-7, 0, 0), 1.5707964f);  // facing +x along the room
    Frames(20);
    State(DASH);
    Material_Z* blur = static_cast<Material_Z*>(gData.SystemDatas->GetRadialMBlurMaterial());
    ASSERT_NE(blur, nullptr);
    std::vector<f32> fov;
    for (s32 i = 0; i < 40; ++i) {
        Pose(Vec3f(-7 + 2.0f * Dt * f32(i + 1), 0, 0), 1.5707964f);
        Frames(1);
        fov.push_back(Camera->FovSmoothed);
        const bool on = Camera->BlurSmoothed >= 0.01f;
        EXPECT_EQ(Rdr->IsEffectFlag(CAM_RADIAL_BLUR_FLAG) != 0, on) << i;
        if (on) {
            EXPECT_NEAR(blur->Diffuse.a, 0.75f * Camera->BlurSmoothed, 1e-6f);
            EXPECT_EQ(blur->Diffuse.r, 1.0f);
            EXPECT_EQ(blur->Combiner[0], 1.0f);
            EXPECT_EQ(blur->Combiner[2], 1.0f);
            EXPECT_EQ(blur->GetParams().x, 64.0f);
            EXPECT_EQ(blur->GetParams().w, 64.0f);
        }
    }
    EXPECT_TRUE(Rdr->IsEffectFlag(CAM_RADIAL_BLUR_FLAG));
    EXPECT_GT(fov.back(), 105.0f);
    // Once the wanted value stands, the gap shrinks by the base-1.2 share every frame.
    const f32 share = 1.0f / Powf(1.2f, Dt / 0.033f);
    const size_t n = fov.size();
    EXPECT_NEAR((fov[n - 1] - fov[n - 2]) / (fov[n - 2] - fov[n - 3]), share, 0.02f);
    // Standing still the blur fades out and the flag goes.
    State(WAIT);
    Frames(120);
    EXPECT_LT(Camera->BlurSmoothed, 0.01f);
    EXPECT_FALSE(Rdr->IsEffectFlag(CAM_RADIAL_BLUR_FLAG));
}

TEST_F(ChaseFrameTest, TheFarIsAHundredWithoutZonesAndSpeedLimited) {
    AddChaseHero("Player_G", Vec3f(-7, 0, 0), 1.5707964f);
    Frames(2);
    EXPECT_EQ(Camera->Far, 100.0f);
    Camera->FarSmoothed = 50.0f;
    Frames(1);
    EXPECT_NEAR(Camera->Far, 50.0f + 10.0f * Dt, 1e-4f);
    EXPECT_NEAR(Cam->GetFarClip(), Camera->Far, 1e-4f);
}

TEST_F(ChaseFrameTest, TheFinalSmoothingSlowsAtOnceAndQuickensAfterASecond) {
    AddChaseHero("Player_G", Vec3f(-7, 0, 0), 1.5707964f);
    CameraContext ctx;
    ASSERT_TRUE(Context(ctx, true));
    const Sphere_Z t(Vec3f(-7, 0.3f, 0), 0.2f);
    Camera->CAM_Chase_FinalSmoothStep(ctx, t, Vec3f(-7.5f, 0.4f, 0), Dt, true);
    EXPECT_EQ(Camera->PosSmoothK, 10.0f);
    ctx.FinalSmooth = 1.2f;
    Camera->CAM_Chase_FinalSmoothStep(ctx, t, Vec3f(-7.5f, 0.4f, 0), Dt, false);
    EXPECT_EQ(Camera->PosSmoothK, 1.2f);
    ctx.FinalSmooth = 10.0f;
    s32 held = 0;
    while (Camera->PosSmoothK == 1.2f && held < 100) {
        Camera->CAM_Chase_FinalSmoothStep(ctx, t, Vec3f(-7.5f, 0.4f, 0), Dt, false);
        ++held;
    }
    EXPECT_EQ(held, 51);  // the delay passes 1 s in the 51st frame
    const f32 k = 1.2f + (10.0f - 1.2f) * (1.0f - 1.0f / Powf(1.05f, Dt / 0.033f));
    EXPECT_NEAR(Camera->PosSmoothK, k, 1e-5f);
    // The heights are not smoothed here.
    Camera->CAM_Chase_FinalSmoothStep(ctx, Sphere_Z(Vec3f(-7, 0.9f, 0), 0.2f), Vec3f(-7.5f, 1.0f, 0), Dt, false);
    EXPECT_EQ(Camera->LookAt.y, 0.9f);
}

TEST_F(ChaseFrameTest, AGlideAcrossAWallTakesTheResolvedPlace) {
    // The hero in the second room by the middle wall, the camera settled behind him.
    AddChaseHero("Player_G", Vec3f(1, 0, 2.5f), 1.5707964f);
    Frames(30);
    ASSERT_FALSE(Layout.SegmentCrosses(Camera->CamPos, Camera->ResolvedEye));
    // An eye left behind the wall in the first room: the smoothing would carry it into the wall.
    Camera->CamPos = Vec3f(-1, 0.4f, 2.5f);
    Frames(1);
    ExpectVec(Camera->CamPos, Camera->ResolvedEye.x, Camera->ResolvedEye.y, Camera->ResolvedEye.z, 1e-5f);
    EXPECT_GT(Camera->CamPos.x, 0.25f);
    // In the open the eye glides as before.
    Camera->CamPos = Camera->CamPos + Vec3f(0.1f, 0, 0);
    const Vec3f before = Camera->CamPos;
    Frames(1);
    EXPECT_NE(Camera->CamPos.x, Camera->ResolvedEye.x);
    EXPECT_LT(Camera->CamPos.x, before.x);
}

// ---- the camera never passes through the geometry ----

struct ChaseRunRecord {
    std::vector<Vec3f> Eyes, LookAts;
    std::vector<f32> Nears, Fars;
    s32 Breaks = 0;
    s32 Placements = 0;
    std::string FirstBreak;
};

class ChasePropertyTest : public ChaseCameraTest {
protected:
    // The hero's body: a circle of 0.15 over the floor, 0.2 high, kept out of every solid.
    bool Free(const Vec3f& p) const {
        for (const SolidBox& b : Layout.Boxes) {
            if (b.Max.y <= 0.0f || b.Min.y >= 0.2f) continue;
            if (p.x > b.Min.x - 0.15f && p.x < b.Max.x + 0.15f && p.z > b.Min.z - 0.15f && p.z < b.Max.z + 0.15f) return false;
        }
        return true;
    }
    Vec3f RandomFree(std::mt19937& rng) const {
        std::uniform_real_distribution<f32> x(-7.8f, 7.8f), z(-3.8f, 3.8f);
        for (;;) {
            const Vec3f p(x(rng), 0, z(rng));
            if (Free(p)) return p;
        }
    }

    ChaseRunRecord Run(u32 seed, const char* cls, s32 frames, ZAllocSpy* spy = nullptr) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
        Vec3f pos = RandomFree(rng);
        f32 heading = 6.2831853f * unit(rng), speed = 0.0f;
        f32 steerX = 0, steerY = 0;
        s32 steerLeft = 0, walkLeft = 0;
        AddChaseHero(cls, pos, heading);
        if (!gData.InputMgr) gData.InputMgr = new Pads(1);
        ChaseRunRecord rec;
        Vec3f previous;
        for (s32 f = 0; f < frames; ++f) {
            if (--walkLeft <= 0) {
                heading = 6.2831853f * unit(rng);
                speed = unit(rng) < 0.2f ? 0.0f : 3.0f * unit(rng);
                walkLeft = 10 + s32(100 * unit(rng));
            }
            if (unit(rng) < 0.0025f) {
                pos = RandomFree(rng);
            } else {
                const Vec3f next = pos + Vec3f(std::sin(heading), 0, std::cos(heading)) * (speed * Dt);
                if (Free(next)) pos = next;
                else walkLeft = 0;
            }
            Pose(pos, heading);
            if (--steerLeft <= 0) {
                const f32 xs[3] = {-0.9f, 0.0f, 0.9f}, ys[3] = {-0.75f, 0.0f, 0.75f};
                steerX = xs[rng() % 3];
                steerY = ys[rng() % 3];
                steerLeft = 5 + s32(60 * unit(rng));
                if (unit(rng) < 0.1f) Camera->PendingSteerEvent = 1;
            }
            Camera->PendingSteer = Vec2f(steerX, steerY);
            if (f == 1 && spy) spy->Calls.clear();
            Camera->Update(Dt);
            const Vec3f eye = Camera->LastEye;
            rec.Eyes.push_back(eye);
            rec.LookAts.push_back(Camera->LastTarget);
            rec.Nears.push_back(Camera->Near);
            rec.Fars.push_back(Camera->Far);
            bool broken = Layout.Inside(eye);
            if (Camera->LastPlacedFromScratch) {
                ++rec.Placements;
                broken = broken || Layout.SegmentCrosses(Camera->LastPlacementOrigin, eye);
            } else if (f > 0) {
                broken = broken || Layout.SegmentCrosses(previous, eye);
            }
            if (broken) {
                if (rec.Breaks == 0)
                    rec.FirstBreak = "frame " + std::to_string(f) + " eye " + std::to_string(eye.x) + " " +
                                     std::to_string(eye.y) + " " + std::to_string(eye.z) + " from " +
                                     std::to_string(previous.x) + " " + std::to_string(previous.y) + " " +
                                     std::to_string(previous.z) + " hero " + std::to_string(pos.x) + " " +
                                     std::to_string(pos.z);
                ++rec.Breaks;
            }
            previous = eye;
        }
        return rec;
    }
};

TEST_F(ChasePropertyTest, TheRatsCameraNeverPassesThroughTheRooms) {
    for (u32 seed : {1u, 2u, 3u}) {
        Camera->GetLodMove() = LodMove_ZHdl();
        Camera->CAM_Chase_Reset();
        const ChaseRunRecord rec = Run(seed, "Player_G", 3000);
        EXPECT_EQ(rec.Breaks, 0) << "seed " << seed << ": " << rec.FirstBreak;
        EXPECT_GT(rec.Placements, 1) << seed;  // teleports were placed from scratch
    }
}

TEST_F(ChasePropertyTest, TheKitchenBoysCameraNeverPassesThroughTheRooms) {
    for (u32 seed : {7u, 8u}) {
        Camera->GetLodMove() = LodMove_ZHdl();
        Camera->CAM_Chase_Reset();
        const ChaseRunRecord rec = Run(seed, "ChaseKitchenBoy", 3000);
        EXPECT_EQ(rec.Breaks, 0) << "seed " << seed << ": " << rec.FirstBreak;
    }
}

TEST_F(ChasePropertyTest, TwoRunsOfTheSameInputAreBitIdenticalAndAllocateNothing) {
    ZAllocSpy spy;
    const ChaseRunRecord a = Run(11u, "Player_G", 600, &spy);
    EXPECT_TRUE(spy.Calls.empty()) << spy.Calls.size() << " allocations, the first " << spy.Calls[0].Name;
    // A fresh camera on a fresh hero, the same seed.
    TearDown();
    SetUp();
    const ChaseRunRecord b = Run(11u, "Player_G", 600);
    ASSERT_EQ(a.Eyes.size(), b.Eyes.size());
    EXPECT_EQ(std::memcmp(a.Eyes.data(), b.Eyes.data(), a.Eyes.size() * sizeof(Vec3f)), 0);
    EXPECT_EQ(std::memcmp(a.LookAts.data(), b.LookAts.data(), a.LookAts.size() * sizeof(Vec3f)), 0);
    EXPECT_EQ(std::memcmp(a.Nears.data(), b.Nears.data(), a.Nears.size() * sizeof(f32)), 0);
    EXPECT_EQ(std::memcmp(a.Fars.data(), b.Fars.data(), a.Fars.size() * sizeof(f32)), 0);
}

}  // namespace
