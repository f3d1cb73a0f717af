// CameraMove_G: the chase camera's moves. The camera's offset from the target sphere passes each
// frame through the stick turn, the pull toward a preferred direction, the return behind the
// hero, the soft distance constraint and the hard bounds (a cone under the target, an elevation
// range, twice the distance). The moves keep the camera on the ball's tangent planes wherever they
// can, so steering turns it around the hero without changing its distance.
#include <cmath>

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Camera/CameraMath.h"

using namespace CameraMath;

namespace {




// v lengthened to exactly length when its squared length lies between 1e-6 and length^2.
Vec3f LengthenTo(Vec3f v, f32 length) {
    const f32 n2 = v.GetNorm2();
    if (n2 > kTiny && n2 < length * length) v *= length / std::sqrt(n2);
    return v;
}

}  // namespace

Vec3f ConstrainTangentSpace(const Vec3f& v, const Vec3f& n) {
    if (n.GetNorm2() <= kTiny) return v;
    const Vec3f u = Unit(n);
    return v - u * (v * u);
}

Vec3f ConstrainInsideTangentSpace(const Vec3f& v, const Vec3f& n) {
    if (n.GetNorm2() <= kTiny) return v;
    const Vec3f u = Unit(n);
    const f32 d = v * u;
    return d < 0.0f ? v - u * d : v;
}

Vec3f CameraMove_G::CAM_Chase_PlayerMove(CameraContext& ctx, Vec3f offset, const Sphere_Z&, f32 dt, bool firstFrame) {
    const f32 D = ctx.Distance * ctx.Size;
    const Vec3f head = ctx.Pos + kUp * ctx.Size;
    if (firstFrame) {
        StickXSmooth = StickYSmooth = 0.0f;
        TooFar = 0;
        WallNormal = Vec3f(0.0f, 0.0f, 0.0f);
        StickBlockUp = StickBlockDown = StickBlockMinusX = StickBlockPlusX = 0.0f;
    } else {
        const Vec3f dir = Unit(offset);
        const Vec3f side = Unit(dir ^ kUp);
        const Vec3f camUp = Unit(dir ^ side);
        f32 sx = ctx.StickX, sy = ctx.StickY;
        if (sx * sx + sy * sy > 0.05f) RecenterTimer = 0.0f;
        if (StickBlockUp > 0.0f && sy < 0.0f) sy = 0.0f;
        if (StickBlockDown > 0.0f && sy > 0.0f) sy = 0.0f;
        if (StickBlockMinusX > 0.0f && sx < 0.0f) sx = 0.0f;
        if (StickBlockPlusX > 0.0f && sx > 0.0f) sx = 0.0f;
        StickBlockUp -= dt;
        StickBlockDown -= dt;
        StickBlockMinusX -= dt;
        StickBlockPlusX -= dt;
        StickXSmooth = Follow(StickXSmooth, sx, ctx.StickSmooth, dt);
        StickYSmooth = Follow(StickYSmooth, sy, ctx.StickSmooth, dt);
        if (TooFar) StickXSmooth = StickYSmooth = 0.0f;
        const f32 step = dt * ctx.StickSpeed * offset.GetNorm() / ctx.Distance;
        // side is the screen's right for a camera looking at the target (+X is the right of a view
        // along +Z). Controls follow the screen: a positive x, the pointer held at the left edge,
        // moves the camera to its right round the target, which turns the view to the left.
        Vec3f delta = side * (StickXSmooth * std::cos(std::fabs(dir.y)) * step);
        if ((StickYSmooth > 0.0f && dir.y > -0.9f) || (StickYSmooth < 0.0f && dir.y < 0.9f))
            delta += camUp * (StickYSmooth * step);
        delta = ConstrainInsideTangentSpace(delta, WallNormal);
        delta = ConstrainTangentSpace(delta, offset);
        offset += delta;
    }

    // The gates of the automatic pulls.
    const bool used = std::fabs(StickXSmooth) > 0.01f || std::fabs(StickYSmooth) > 0.01f;
    if (firstFrame) StickHoldTimer = 0.0f;
    if (used) {
        SlideGate = 0.0f;
        StickHoldTimer = 1.0f;
        StickIdle = 0.0f;
    }
    if (!ctx.InBehindZone && ctx.TargetDrop > 0.01f) StickHoldTimer = 0.01f;
    if (StickHoldTimer > 0.0f) {
        BehindGate = PreferredGate = 0.0f;
    } else {
        StickHoldTimer = 0.0f;
        BehindGate = PreferredGate = StickIdle = 1.0f;
    }
    StickHoldTimer -= dt;
    if (firstFrame) StickActiveTimer = 0.0f;
    SlideGate = 1.0f;
    if (used) StickActiveTimer = 1.0f;
    SlideGate = StickActiveTimer > 0.0f ? 0.0f : 1.0f;
    StickActiveTimer -= dt;
    return CAM_Chase_HardConstrainToBallCloseDiag(ctx, offset, head, D, dt);
}

Vec3f CameraMove_G::CAM_Chase_PreferredMove(CameraContext& ctx, Vec3f offset, const Sphere_Z&, f32 dt, bool) {
    const f32 sz = ctx.Size;
    const Vec3f want = ctx.PreferredDir * offset.GetNorm();
    Vec3f delta = ConstrainTangentSpace(want - offset, offset);
    if (delta.GetNorm2() > sz * sz) delta *= sz / delta.GetNorm();
    if (want * offset < 0.0f) {
        // The wanted place is on the far side: go round on the side the camera is on.
        delta.y = 0.0f;
        const Vec3f s = Unit(want ^ kUp);
        if (s * offset > 0.0f) delta += s * sz;
        else delta -= s * sz;
        delta = LengthenTo(ConstrainTangentSpace(delta, offset), sz);
    }
    const f32 w = PreferredGate * ctx.PreferredWeight;
    if (PreferredBlend < w) PreferredBlend = Follow(PreferredBlend, w, 1.1f, dt);
    else PreferredBlend = w;
    if (PreferredBlend * ctx.PreferredDir.GetNorm() > 0.01f) StickIdle = 0.0f;
    return offset + delta * (ctx.PreferredSpeed * dt * PreferredBlend);
}

Vec3f CameraMove_G::CAM_Chase_MoveBehind(CameraContext& ctx, Vec3f offset, f32 dt, bool firstFrame) {
    const f32 sz = ctx.Size;
    BehindBlend = Follow(BehindBlend, BehindGate * ctx.BehindWeight, 1.05f, dt);
    const Vec3f axis = Unit(kUp ^ offset);
    // A vertical offset gives no axis: the motion is then not turned.
    const Quat q = axis.GetNorm2() > kTiny ? Quat(ctx.Pitch, axis) : Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (firstFrame) {
        PitchAssist = 1;
        RecenterTimer = 0.0f;
    }
    if (ctx.Pitch == 0.0f) PitchAssist = 1;
    if (BehindGate < 0.5f && ctx.TargetDrop < 0.01f) PitchAssist = 0;

    if (ctx.StickRecenter) {
        RecenterTimer = 3.0f;
        RecenterFront = ctx.Front;
    }
    Vec3f w;
    if (RecenterTimer > 0.0f) {
        w = RecenterFront * (10.0f * sz);
        if (w * offset > 0.0f) w = LengthenTo(ConstrainTangentSpace(w, offset), 10.0f * sz);
        RecenterTimer -= dt;
        BehindBlend = 1.0f;
        if (((-q) * Unit(offset) + RecenterFront).GetNorm() < 0.05f * sz) RecenterTimer = 0.0f;
    } else {
        w = ctx.Velocity;
    }
    const Vec3f m = w * (dt * BehindBlend);
    Vec3f mh(m.x, 0.0f, m.z);
    const Vec3f wh(w.x, 0.0f, w.z);
    if (offset * wh < 0.0f && ctx.Pitch != 0.0f && PitchAssist && ctx.TargetDrop < 0.01f && mh.GetNorm() < 0.1f) {
        const Vec3f g = Unit(Vec3f(-offset.x, 0.0f, -offset.z));
        mh += g * (2.0f * dt * BehindBlend);
    }
    if (offset * wh > 0.0f) {
        mh = ConstrainTangentSpace(mh, offset);
        mh.y = 0.0f;
    } else {
        mh = ConstrainTangentSpace(q * mh, offset);
    }
    return offset - mh;
}

Vec3f CameraMove_G::CAM_Chase_ConstrainToBall(CameraContext& ctx, Vec3f offset, f32 D, f32 dt, bool firstFrame) {
    const f32 r = offset.GetNorm();
    if (firstFrame) BallBothWays = 0;
    if (r > 0.0f && (BallBothWays || r > D)) {
        const f32 wanted = std::fabs(D - r) < kTiny ? D : r + (D - r) * SmoothFactor(1.15f, dt);
        Vec3f delta = offset * (wanted / r - 1.0f);
        delta = ConstrainInsideTangentSpace(delta, WallNormal);
        offset += delta;
    }
    if (ctx.Velocity.GetNorm() > ctx.Size || std::fabs(StickXSmooth) + std::fabs(StickYSmooth) > 0.01f) BallBothWays = 1;
    return offset;
}

Vec3f CameraMove_G::CAM_Chase_HardConstrainToBallCloseDir(CameraContext& ctx, Vec3f offset, Vec3f push, f32 D, f32) {
    const Vec3f c(0.0f, ctx.CloseDirFactor * D, 0.0f);
    const f32 h2 = offset.x * offset.x + offset.z * offset.z;
    Vec3f n;
    if (h2 <= kTiny) {
        n = Unit(Vec3f(offset.x, 1.0f, offset.z));
    } else {
        const f32 h = std::sqrt(h2);
        n = Unit(Vec3f(offset.x / h, 1.0f, offset.z / h));
    }
    Vec3f p = offset - c;
    const f32 d = p * n;
    if (d < 0.0f) {
        f32 k = push * n;
        if (k < 0.707f) k = 0.707f;
        p -= push * (d / k);
    }
    return p + c;
}

Vec3f CameraMove_G::CAM_Chase_HardConstrainToBallClose(CameraContext& ctx, Vec3f offset, const Vec3f&, f32 D, f32 dt) {
    Vec3f push = kUp;
    if (!ctx.IsHuman) {
        const Vec3f h(offset.x, 0.0f, offset.z);
        push = h.GetNorm2() > kTiny ? Unit(h) : offset;
    }
    offset = CAM_Chase_HardConstrainToBallCloseDir(ctx, offset, push, D, dt);
    const f32 m = offset * push;
    if (m < ctx.CloseFactor * D) offset += push * (ctx.CloseFactor * D - m);
    return offset;
}

Vec3f CameraMove_G::CAM_Chase_HardConstrainToBallCloseDiag(CameraContext& ctx, Vec3f offset, const Vec3f& head, f32 D,
                                                          f32 dt) {
    (void)head;
    // The ball's tangent in the offset's vertical plane whose sense points out of the cone (its
    // dot product with the cone's outward normal positive); up for a vertical offset.
    const f32 h2 = offset.x * offset.x + offset.z * offset.z;
    Vec3f push = kUp;
    if (h2 > kTiny) {
        const f32 h = std::sqrt(h2);
        const Vec3f horiz(offset.x / h, 0.0f, offset.z / h);
        const Vec3f n = Unit(Vec3f(horiz.x, 1.0f, horiz.z));
        const Vec3f dir = Unit(offset);
        push = Unit(ConstrainTangentSpace(kUp, dir));
        if (push.GetNorm2() <= kTiny) push = horiz;
        if (push * n < 0.0f) push = push * -1.0f;
    }
    return CAM_Chase_HardConstrainToBallCloseDir(ctx, offset, push, D, dt);
}

Vec3f CameraMove_G::CAM_Chase_HardConstrainToBallUpDown(CameraContext&, Vec3f offset, f32) {
    const f32 h = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    const f32 yaw = std::atan2(-offset.z, offset.x);
    const f32 e = std::atan2(offset.y, h);
    f32 clamped = e;
    if (clamped > 0.95f) clamped = 0.95f;
    if (clamped < RopeElevation) clamped = RopeElevation;
    if (clamped == e) return offset;
    const f32 r = offset.GetNorm();
    // (r, 0, 0) turned by the elevation about the front axis, then by the yaw about up.
    const f32 horiz = r * std::cos(clamped);
    return Vec3f(horiz * std::cos(yaw), r * std::sin(clamped), -horiz * std::sin(yaw));
}

Vec3f CameraMove_G::CAM_Chase_HardConstrainToBallFar(CameraContext&, Vec3f offset, f32 D, f32) {
    const f32 r = offset.GetNorm();
    if (r > 2.0f * D) offset *= D / r;
    TooFar = r > 1.25f * D ? 1 : 0;
    return offset;
}
