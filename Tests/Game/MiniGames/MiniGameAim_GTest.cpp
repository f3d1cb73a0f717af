// The pointer games' aiming ray: the centre gives the camera's direction, any pixel's ray projects
// back onto that pixel (also in a viewport away from the screen's origin), and degenerate inputs
// give no ray.
#include <gtest/gtest.h>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Render/Viewport_Z.h"
#include "Game/MiniGames/MiniGameAim_G.h"

namespace {

Viewport_Z AimViewport(s32 x, s32 y, s32 w, s32 h) {
    Viewport_Z vp;
    vp.SetPosAndSize(x, y, w, h);
    vp.HSize = 0.5f * f32(w) / 0.7f;  // a horizontal half-angle of atan(0.7)
    vp.VSize = vp.HSize * 1.1f;       // non-square pixels
    return vp;
}

// Where a world point shows in the viewport, as fractions of it (the camera tools' projection).
Vec2f AimProject(const Viewport_Z& vp, const Vec3f& eye, const Vec3f& target, const Vec3f& point) {
    Mat4x4 view;
    BuildLookAtLH(eye, target, Vec3f(0.0f, 1.0f, 0.0f), view);
    const Vec3f c = view * point;
    return Vec2f((f32(vp.W / 2) + c.x * vp.HSize / c.z) / f32(vp.W), (f32(vp.H / 2) - c.y * vp.VSize / c.z) / f32(vp.H));
}

}  // namespace

TEST(MiniGameAimTest, CentreIsTheCameraDirection) {
    const Viewport_Z vp = AimViewport(0, 0, 640, 480);
    const Vec3f eye(1.0f, 2.0f, 3.0f), target(4.0f, 1.0f, 7.0f);
    Vec3f f = target - eye;
    f.Normalize();
    const Vec3f d = MiniGameAim_G::GetShootingDir(&vp, eye, target, Vec2f(0.5f, 0.5f));
    EXPECT_NEAR(d.x, f.x, 1e-5f);
    EXPECT_NEAR(d.y, f.y, 1e-5f);
    EXPECT_NEAR(d.z, f.z, 1e-5f);
}

TEST(MiniGameAimTest, PixelRaysProjectBackOntoTheirPixel) {
    struct Case {
        s32 x, y, w, h;
        Vec2f cursor;
    };
    const Case cases[] = {
        {0, 0, 640, 480, Vec2f(0.5f / 640.0f, 0.5f / 480.0f)},        // top-left corner pixel
        {0, 0, 640, 480, Vec2f(639.5f / 640.0f, 479.5f / 480.0f)},    // bottom-right corner pixel
        {320, 240, 320, 240, Vec2f(0.5f / 320.0f, 239.5f / 240.0f)},  // a quarter viewport away from the origin
        {320, 0, 320, 480, Vec2f(0.8f, 0.25f)},
    };
    const Vec3f eye(0.0f, 1.5f, -4.0f), target(2.0f, 0.5f, 3.0f);
    for (const Case& c : cases) {
        const Viewport_Z vp = AimViewport(c.x, c.y, c.w, c.h);
        const Vec3f d = MiniGameAim_G::GetShootingDir(&vp, eye, target, c.cursor);
        EXPECT_NEAR(d.GetNorm(), 1.0f, 1e-5f);
        const Vec2f back = AimProject(vp, eye, target, eye + d * 10.0f);
        EXPECT_NEAR(back.x, c.cursor.x, 1e-4f) << c.x << "," << c.y;
        EXPECT_NEAR(back.y, c.cursor.y, 1e-4f) << c.x << "," << c.y;
    }
}

TEST(MiniGameAimTest, NoRayWithoutViewportOrFrame) {
    const Viewport_Z vp = AimViewport(0, 0, 640, 480);
    Viewport_Z unsized;  // no projection yet
    const Vec3f eye(0.0f, 0.0f, 0.0f);
    const Vec3f rays[] = {
        MiniGameAim_G::GetShootingDir(nullptr, eye, Vec3f(0.0f, 0.0f, 1.0f), Vec2f(0.5f, 0.5f)),
        MiniGameAim_G::GetShootingDir(&unsized, eye, Vec3f(0.0f, 0.0f, 1.0f), Vec2f(0.5f, 0.5f)),
        MiniGameAim_G::GetShootingDir(&vp, eye, eye, Vec2f(0.5f, 0.5f)),
        MiniGameAim_G::GetShootingDir(&vp, eye, Vec3f(0.0f, 3.0f, 0.0f), Vec2f(0.5f, 0.5f)),
    };
    for (const Vec3f& d : rays) EXPECT_EQ(d.GetNorm2(), 0.0f);
}
