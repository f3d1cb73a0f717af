// MiniGameAim_G: the pointer games' aiming ray.
#include "Game/MiniGames/MiniGameAim_G.h"

#include "Engine/Render/Viewport_Z.h"

Vec3f MiniGameAim_G::GetShootingDir(const Viewport_Z* viewport, const Vec3f& cameraPos, const Vec3f& cameraTarget,
                                    const Vec2f& cursor) {
    const Vec3f zero(0.0f, 0.0f, 0.0f);
    if (!viewport) return zero;
    s32 x, y, w, h;
    viewport->GetPosAndSize(x, y, w, h);
    const f32 sx = viewport->GetHSize(), sy = viewport->GetVSize();
    if (w <= 0 || h <= 0 || !(sx > 0.0f) || !(sy > 0.0f)) return zero;
    Vec3f f = cameraTarget - cameraPos;
    if (!f.CNormalize()) return zero;
    Vec3f heading(f.x, 0.0f, f.z);
    if (!heading.CNormalize()) return zero;
    const Vec3f up(0.0f, 1.0f, 0.0f);
    const Vec3f right = up ^ heading;
    const Vec3f camUp = f ^ right;
    // Pixel of the pointer inside the viewport against the viewport's centre: both in screen pixels,
    // so a viewport away from the origin aims where it shows.
    const f32 px = f32(x) + cursor.x * f32(w), py = f32(y) + cursor.y * f32(h);
    const f32 cx = f32(x + w / 2), cy = f32(y + h / 2);
    const f32 dx = (px - cx) / sx, dy = (py - cy) / sy;
    Vec3f dir = f + right * dx - camUp * dy;
    dir.Normalize();
    return dir;
}
