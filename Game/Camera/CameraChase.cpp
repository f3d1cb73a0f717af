// CameraMove_G: the chase camera's frame. It sets up the frame's query zone, builds the context,
// watches the character for jumps away, computes the target and the camera position through the
// chain of moves and constraints, smooths look-at point and position, derives the clip distances,
// the field of view and the radial blur, and hands everything to the camera. When the context
// refuses the frame (a chase mission, the fishing avatar) the curve chase runs instead.
#include <cmath>
#include <thread>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Camera/CameraMath.h"
#include "Game/Camera/CameraQueryZone.h"

using namespace CameraMath;

namespace {



#ifndef NDEBUG
// The chase frame's zone buffer and contact arrays live on the stack of the thread that runs the
// frames: only the main one may.
bool OnChaseThread() {
    static const std::thread::id first = std::this_thread::get_id();
    return std::this_thread::get_id() == first;
}
#endif

}  // namespace

void CameraMove_G::CAM_Chase_Init() { CAM_Chase_Reset(); }

void CameraMove_G::CAM_Chase_Reset() {
    FirstFrame = true;
    Forced = false;
    JoyLocked = false;
    HeadLock = false;
    Com.Relock = false;
    FarSmoothed = -1.0f;
    // The curve chase's state.
    Slope = 0.0f;
    WallTimer = -1.0f;
    BestPosHeight = 0.0f;
    ParamSet = 0;
    RebuildParameters();
    SlopeFollow = false;
    Ratio = DefaultRatio;
}

void CameraMove_G::CAM_Chase_Update(f32 dt) {
#ifndef NDEBUG
    EXCEPTION_Z(OnChaseThread(), "The chase camera runs on the main thread only");
#endif
    if (Com.Relock) FirstFrame = true;
    CameraQueryZone frame(GetWorld());
    SeadZone_Z& zone = frame.Zone;
    LastPlacedFromScratch = 0;

    CameraContext ctx;
    if (!CAM_Chase_InitCameraContext(zone, ctx, dt, FirstFrame)) {
        CAM_ChaseCurve_Update(zone, dt);
        return;
    }
    // Nothing to follow: the camera keeps its placement, and a placement from scratch waits for a
    // character.
    if (!ctx.Move) return;
    const f32 sz = ctx.Size;

    // The jump watch: a character far from its last trail point jumped away.
    const Vec3f p = ctx.Pos + kUp * (0.5f * sz);
    if (!TrailPointSet) {
        TrailPoint = p;
        TrailPointSet = true;
    } else {
        const f32 d = (p - TrailPoint).GetNorm();
        if (d > 0.5f * sz) TrailPoint = p;
        if (d > 10.0f * sz) Com.Relock = true;
    }
    if (Com.Relock) FirstFrame = true;
    const bool first = FirstFrame;

    World_Z* world = zone.GetWorld();
    if (ctx.Move && world) ctx.Move->DisableCollision(world, 0.0f, 0);
    const Sphere_Z target = CAM_Chase_ComputeTarget(ctx, dt, first);
    const Vec3f position = CAM_Chase_ComputePosition(zone, ctx, target, dt, first);
    if (ctx.Move && world) ctx.Move->RestoreCollision(zone, 0);
    if (first) {
        LastPlacedFromScratch = 1;
        LastPlacementOrigin = target.Center;
    }

    const Vec3f lastEye = CamPos;
    CAM_Chase_FinalSmoothStep(ctx, target, position, dt, first);
    // The smoothing glides between two free places; where that glide would cross a surface the
    // eye takes the resolved place at once. After a recovery jump the eye must be seen from where
    // the jump's search started, as the place it jumped to is.
    if (!first) {
        ColLineResult_Z hit;
        const Segment_Z glide(LastPlacedFromScratch ? LastPlacementOrigin : lastEye, CamPos);
        if (glide.Length > 0.0f && CAM_Collision(zone, glide, hit, TEST_COLLISIONS_CAMERA)) {
            CamPos = position;
            SmoothOffset = position - target.Center;
        }
    }

    CAM_Chase_ComputeMinimumNear(zone, ctx, CamPos, dt, first);
    CAM_Chase_ComputeCurrentFar(ctx, CamPos, dt, first);
    FovSmoothed = first ? ctx.WantedFov : Follow(FovSmoothed, ctx.WantedFov, 1.2f, dt);
    CAM_SetCamera(ctx.Move, FovSmoothed * kPi / 180.0f, Far, Near);
    BlurSmoothed = first ? ctx.Blur : Follow(BlurSmoothed, ctx.Blur, 1.2f, dt);
    CAM_Chase_ApplyBlur();
    FirstFrame = false;
    Com.Relock = false;
}

void CameraMove_G::CAM_Chase_ApplyBlur() {
    Renderer_Z* rdr = gGlobals.MainRdr;
    if (BlurSmoothed < 0.01f) {
        if (rdr) rdr->DisableEffectFlag(CAM_RADIAL_BLUR_FLAG);
        return;
    }
    if (rdr) rdr->EnableEffectFlag(CAM_RADIAL_BLUR_FLAG);
    Material_Z* m = gGlobals.SystemDatas ? static_cast<Material_Z*>(gGlobals.SystemDatas->GetRadialMBlurMaterial()) : nullptr;
    if (!m) return;
    m->SetDiffuse(Vec3f(1.0f, 1.0f, 1.0f));
    m->SetEmissive(Vec3f(1.0f, 1.0f, 1.0f));
    m->GetParams() = Vec4f(64.0f, 64.0f, 64.0f, 64.0f);
    m->SetOpacity(0.75f * BlurSmoothed);
}

Vec3f CameraMove_G::CAM_Chase_ComputePosition(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, f32 dt,
                                              bool firstFrame) {
    const f32 sz = ctx.Size;
    const Sphere_Z S(target.Center + kUp * (ctx.TargetLift * sz), target.Radius);
    const f32 dist = ctx.Distance * sz;
    if (firstFrame) {
        Offset = CAM_Chase_ComputeInitialPosition(ctx, ctx.Front * -1.0f);
        BehindBlend = BehindGate = PreferredBlend = PreferredGate = StickIdle = SlideBlend = 1.0f;
    }
    Vec3f o = Offset;
    o = CAM_Chase_PlayerMove(ctx, o, S, dt, firstFrame);
    o = CAM_Chase_PreferredMove(ctx, o, S, dt, firstFrame);
    o = CAM_Chase_MoveBehind(ctx, o, dt, firstFrame);
    o = CAM_Chase_ConstrainToBall(ctx, o, dist, dt, firstFrame);
    o = CAM_Chase_PushCamForCollision(zone, ctx, S, o, dt, firstFrame);
    const Vec3f head = ctx.Pos + kUp * sz;
    o = CAM_Chase_HardConstrainToBallClose(ctx, o, head, dist, dt);

    const f32 L = o.GetNorm();
    if (L > 1.5f * dist) NeedsCut = true;
    if (ctx.IsHuman) {
        if (ctx.Velocity * o > 0.0f && ctx.Velocity.GetNorm() > 0.1f * sz && L < 6.0f * ctx.CloseFactor * dist) NeedsCut = true;
    } else if (L < 2.5f * ctx.CloseFactor * dist) {
        NeedsCut = true;
    }

    o = CAM_Chase_HardConstrainToBallUpDown(ctx, o, dt);
    o = CAM_Chase_ConstrainToCollision(zone, ctx, S, o, dt, firstFrame);
    o = CAM_Chase_HardConstrainToBallFar(ctx, o, dist, dt);
    Offset = o;
    Vec3f edited;
    if (CAM_EditedCameraPos(S.Center + o, edited)) return edited;
    return S.Center + Offset;
}

Vec3f CameraMove_G::CAM_Chase_ComputeInitialPosition(CameraContext& ctx, Vec3f direction) {
    if (direction.GetNorm2() > kTiny) direction.Normalize();
    const Vec3f v = direction * (ctx.Distance * ctx.Size);
    Vec3f axis = ctx.Front ^ kUp;
    // A character facing straight up or down gives no axis: no pitch then.
    if (axis.GetNorm2() <= kTiny) return v;
    axis.Normalize();
    return Quat(ctx.Pitch, axis) * v;
}

void CameraMove_G::CAM_Chase_FinalSmoothStep(CameraContext& ctx, const Sphere_Z& target, const Vec3f& position, f32 dt,
                                             bool firstFrame) {
    const Vec3f c = target.Center;
    if (firstFrame) {
        LookAt = c;
        CamPos = position;
        SmoothOffset = position - c;
        PosSmoothK = ctx.FinalSmooth;
        PosSmoothDelay = 0.0f;
        SnapOffset = false;
        return;
    }
    if (SnapOffset) SmoothOffset = position - c;
    else Smooth(SmoothOffset, position - c, 2.0f, dt, SmoothOffset);
    SnapOffset = false;
    const Vec3f desired = c + SmoothOffset;
    if (PosSmoothK >= ctx.FinalSmooth) {
        PosSmoothK = ctx.FinalSmooth;
        PosSmoothDelay = 0.0f;
    } else {
        PosSmoothDelay += dt;
        if (PosSmoothDelay > 1.0f) PosSmoothK = Follow(PosSmoothK, ctx.FinalSmooth, 1.05f, dt);
    }
    Smooth(LookAt, c, PosSmoothK, dt, LookAt);
    Smooth(CamPos, desired, PosSmoothK, dt, CamPos);
    LookAt.y = c.y;
    CamPos.y = desired.y;
}

f32 CameraMove_G::CAM_Chase_ConvertDistToNear(f32 d) {
    const Viewport_Z* vp = GetViewport();
    f32 h = 0.0f, v = 0.0f;
    if (vp && vp->GetRatio() > 0.0f && vp->GetHRatio() > 0.0f && vp->GetVRatio() > 0.0f) {
        h = vp->GetHRatio() * vp->GetRatio();
        v = vp->GetVRatio();
    }
    return d / std::sqrt(1.0f + h * h + v * v);
}

void CameraMove_G::CAM_Chase_ComputeCurrentFar(CameraContext&, const Vec3f& position, f32 dt, bool firstFrame) {
    f32 far = 100.0f;
    f32 zoneFar;
    if (CAM_EditedCameraFar(position, zoneFar)) far = zoneFar;
    if (firstFrame || FarSmoothed < 0.0f) FarSmoothed = far;
    else CAM_SpeedSmooth(FarSmoothed, far, 1.1f, dt, FarSmoothed, 10.0f);
    Far = FarSmoothed;
}
