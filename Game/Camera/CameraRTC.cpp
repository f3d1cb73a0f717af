// CameraMove_G: the scripted shots of cutscenes, dialogues, missions and the seen-by-human states.
// A shot is set up once when its mode is applied (CAM_RTC_PosInit, CAM_RTC_CalcPos) and run every
// frame (CAM_RTC_Update): the focus shot frames a character from a free spot nearby, the dialogue
// shot frames one speaker over the other's shoulder and keeps to one side of the line between
// them, the travelling shot swings slowly around one or two characters and follows them, the
// forced shot stands at a node or a position looking at a node, and modes 21 and 22 hold what their
// commands gave. The used position and look-at point glide toward the wanted ones.
#include <cmath>

#include "Engine/Core/Quat.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Camera/CameraMath.h"
#include "Game/Camera/CameraQueryZone.h"

using namespace CameraMath;

Vec3f CameraMove_G::OldVecteur(1.0f, 0.0f, 0.0f);

namespace {

constexpr f32 kShotHalfPi = 1.5707964f;

// The shot-size constants: the focus radius, the travelling distance, and the dialogue's back,
// side and height.
struct ShotSize {
    f32 FocusRadius, TravelDist, Back, Lateral, Height;
};
ShotSize ShotSizeOf(s32 shot) {
    switch (shot) {
    case 0: return {2.0f, 3.0f, -0.2f, 0.3f, 0.15f};
    case 2: return {6.0f, 7.0f, 3.0f, 2.0f, 0.0f};
    default: return {4.0f, 5.0f, 1.5f, 1.0f, 0.0f};
    }
}

// One step of the shot smoothing toward t with base k. A base of 1 or below (a factor 0, and
// every factor up to about 0.98) jumps: below 1 the law would push the camera away from its
// target, and a negative base has no power. The blend stays within [0, 1].
void ShotGlide(Vec3f& x, const Vec3f& t, f32 k, f32 dt) {
    if (!(k > 1.0f) || (t - x).GetNorm2() < kTiny) {
        x = t;
        return;
    }
    f32 f = 1.0f - Powf(k, -dt / SMOOTH_REFERENCE_STEP);
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    x += (t - x) * f;
}

// The rotation by yaw about the vertical axis (table trigonometry).
Quat ShotYaw(f32 yaw) { return Quat(yaw, kUp); }

}  // namespace

void CameraMove_G::CAM_RTC_Init() { CAM_RTC_Reset(); }

void CameraMove_G::CAM_RTC_Reset() {
    DialogSide = 1.0f;
    ShotTime = 0.0f;
    PosSmooth = 1.0f;
    TargetSmooth = 1.0f;
    OldVecteur = Vec3f(1.0f, 0.0f, 0.0f);
}

void CameraMove_G::CAM_RTC_PosInit() {
    ShotTime = 0.0f;
    CAM_RTC_CalcPos();
    if (Cut) {
        CamPos = EyeWanted;
        LookAt = AimWanted;
    }
}

Vec3f CameraMove_G::CAM_GetPosFocus() {
    if (!Com.Focus.GetPtr()) return Vec3f(0.0f, 0.0f, 0.0f);
    return CAM_GetHeadPos(Com.Focus);
}

Vec3f CameraMove_G::CAM_GetPosTalkingTo() {
    if (!Com.TalkingTo.GetPtr()) return Vec3f(0.0f, 0.0f, 0.0f);
    return CAM_GetHeadPos(Com.TalkingTo);
}

void CameraMove_G::CAM_RTC_GetFocus(Vec3f& target, f32& distance) {
    if (Mode != CAM_CMD_TRAVELLING || !Com.Focus.GetPtr()) return;
    const Vec3f f = CAM_GetPosFocus();
    if (Com.TalkingTo.GetPtr()) {
        const Vec3f t = CAM_GetPosTalkingTo();
        target = (f + t) * 0.5f;
        distance = 3.0f + (f - t).GetNorm();
    } else {
        target = f;
    }
}

void CameraMove_G::CAM_RTC_CalcPos() {
    CameraQueryZone q(GetWorld());
    SeadZone_Z& zone = q.Zone;
    const ShotSize size = ShotSizeOf(Com.Shot);
    switch (Mode) {
    case CAM_CMD_FOCUS:
        Fov = kShotHalfPi;
        AimWanted = CAM_GetPosFocus();
        CAM_GetBestPos(zone, AimWanted, EyeWanted, size.FocusRadius);
        break;
    case CAM_CMD_DIALOG: {
        const Vec3f T = CAM_GetPosTalkingTo(), F = CAM_GetPosFocus();
        Vec3f a(F.x - T.x, 0.0f, F.z - T.z);
        if (a.GetNorm2() <= kTiny) {
            DialogSide = -1.0f;
        } else {
            a.Normalize();
            const f32 c = a * OldVecteur;
            if (std::fabs(c) < 0.5f) OldVecteur = c > 0.0f ? a : a * -1.0f;
            DialogSide = a * OldVecteur > 0.0f ? 1.0f : -1.0f;
        }
        DialogTalkPos = T;
        DialogFocusPos = F;
        CAM_SetDialogCamera(zone, DialogFocusPos, DialogTalkPos, DialogSide, Com.Shot);
        break;
    }
    case CAM_CMD_TRAVELLING: {
        Fov = kShotHalfPi;
        f32 d = size.TravelDist;
        CAM_RTC_GetFocus(AimWanted, d);
        Vec3f B = AimWanted;
        CAM_GetBestPos(zone, AimWanted, B, 7.0f);
        TravelBase = AimWanted - (AimWanted - B) * (d / 7.0f);
        TravelOffset = AimWanted - TravelBase;
        TravelYaw = -0.5f * O_Cos(0.0f);
        TravelRot = ShotYaw(TravelYaw);
        TravelOffset = TravelRot * TravelOffset;
        EyeWanted = AimWanted - TravelOffset;
        TravelRef = AimWanted;
        break;
    }
    case CAM_CMD_FORCED:
        Fov = Com.Fov > 0.01f ? Com.Fov : kShotHalfPi;
        EyeWanted = Com.TalkingTo.GetPtr() ? CAM_GetPosTalkingTo() : Com.Pos;
        AimWanted = CAM_GetPosFocus();
        break;
    case CAM_CMD_SEEN_FROM: Fov = Com.Fov > 0.01f ? Com.Fov : kShotHalfPi; break;
    default: break;
    }
}

void CameraMove_G::CAM_SetDialogCamera(SeadZone_Z& zone, const Vec3f& focusHead, const Vec3f& talkHead, f32 side, s32 shot) {
    const Vec3f& F = focusHead;
    const Vec3f& T = talkHead;
    Vec3f d = F - T;
    const f32 L = d.GetNorm();
    const ShotSize size = ShotSizeOf(shot);
    f32 back = size.Back;
    Fov = kShotHalfPi;
    if (shot == 2) d.y *= 0.75f;
    if (L <= kTiny) {
        EyeWanted = T;
        AimWanted = F;
        return;
    }
    const Vec3f n = d * (1.0f / L);
    const Vec3f r(n.z, 0.0f, -n.x);
    EyeWanted = T - n * back + r * (side * size.Lateral) + Vec3f(0.0f, size.Height, 0.0f);
    if (back >= 0.0f) {
        AimWanted = T + (F - T) * (back / (L + back));
    } else {
        AimWanted = F;
        back = 0.0f;
    }
    const Vec3f from = CAM_GetPosFocus();
    ColLineResult_Z hit;
    if (!CAM_Collision(zone, Segment_Z(from, EyeWanted), hit, TEST_COLLISIONS_CAMERA)) return;
    // The shoulder is blocked: the other side, without the height.
    EyeWanted = T - n * back - r * (side * size.Lateral);
    if (!CAM_Collision(zone, Segment_Z(from, EyeWanted), hit, TEST_COLLISIONS_CAMERA)) return;
    CAM_GetBestPos(zone, from, EyeWanted, 5.0f);
}

void CameraMove_G::CAM_RTC_Update(f32 dt) {
    CameraQueryZone q(GetWorld());
    SeadZone_Z& zone = q.Zone;
    ShotTime += dt;
    f32 kp = 1.02f * PosSmooth, kt = 1.03f * TargetSmooth;
    switch (Mode) {
    case CAM_CMD_DIALOG: {
        const Vec3f t = CAM_GetPosTalkingTo();
        if ((t - DialogTalkPos).GetNorm2() > 0.25f) {
            DialogTalkPos = t;
            CAM_SetDialogCamera(zone, DialogFocusPos, DialogTalkPos, DialogSide, Com.Shot);
        }
        const Vec3f f = CAM_GetPosFocus();
        if ((f - DialogFocusPos).GetNorm2() > 0.25f) {
            DialogFocusPos = f;
            CAM_SetDialogCamera(zone, DialogFocusPos, DialogTalkPos, DialogSide, Com.Shot);
        }
        break;
    }
    case CAM_CMD_TRAVELLING: {
        Vec3f P = TravelRef;
        if (Com.Focus.GetPtr()) P = Com.TalkingTo.GetPtr() ? (CAM_GetPosFocus() + CAM_GetPosTalkingTo()) * 0.5f : CAM_GetPosFocus();
        const Vec3f m(P.x - TravelRef.x, 0.0f, P.z - TravelRef.z);
        TravelBase += m;
        AimWanted += m;
        TravelRef = AimWanted;
        TravelOffset = AimWanted - TravelBase;
        TravelYaw = -0.5f * O_Cos(0.2f * ShotTime);
        TravelRot = ShotYaw(TravelYaw);
        TravelOffset = TravelRot * TravelOffset;
        EyeWanted = AimWanted - TravelOffset;
        kp = kt = 1.5f;
        break;
    }
    case CAM_CMD_FORCED:
        if (Com.Fov > 0.01f) Fov = Com.Fov;
        EyeWanted = Com.TalkingTo.GetPtr() ? CAM_GetPosTalkingTo() : Com.Pos;
        AimWanted = CAM_GetPosFocus();
        break;
    default: break;  // focus, 21 and 22 hold their set-up
    }
    ShotGlide(CamPos, EyeWanted, kp, dt);
    ShotGlide(LookAt, AimWanted, kt, dt);
    f32 far = 100.0f;
    if (!CAM_EditedCameraFar(CamPos, far)) far = 100.0f;
    CAM_SetCamera(GetLodMove(), Fov, far, 0.05f);
}
