// CameraMove_G: the tools every camera mode uses: the segment test tuned for cameras, the
// free-spot searches, elevation limiting, frame-rate independent smoothing, the hand-over of a
// finished shot to the viewport's camera (adaptive far clip, shake), head positions, the chase
// look-at height, the camera stick and the projection of world points for the HUD.
#include <cmath>

#include "Engine/Agents/LodAgent_Z.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"

namespace {

// One (test mask, wanted value) pair of a mask set.
struct MaskPair {
    // A zero Test means the query includes by Wanted and its hit needs no further check; a
    // non-zero Test is itself the include mask, and the hit's flags under it must equal Wanted.
    u64 Test;
    // Zero here ends a set, so a pair with nothing wanted can't be expressed.
    u64 Wanted;
};
// The sets above a query are shorter than this bound, so the {0, 0} entry is what keeps the loop
// in CAM_Collision inside its array; a new set needs one too.
constexpr s32 kMaxMaskPairs = 8;
constexpr MaskPair kCameraMasks[] = {{0, 0x00001FE300000004ull}, {0, 0}};
constexpr MaskPair kCameraLowMasks[] = {{0, 0x00001FE000000004ull}, {0, 0}};
// Bits 22 to 25 must hold exactly the value 1: a hit with 0x00C00000 there passes the include mask
// but is then refused, because it differs from 0x00400000.
constexpr MaskPair kKind1Masks[] = {{0x0000000003C00000ull, 0x0000000000400000ull}, {0, 0}};
constexpr MaskPair kNoMasks[] = {{0, 0}};

// A kind without a set of its own gets the empty set, for which CAM_Collision reports no hit.
const MaskPair* MasksOf(Test_Collisions kind) {
    switch (kind) {
    case TEST_COLLISIONS_CAMERA: return kCameraMasks;
    case TEST_COLLISIONS_CAMERA_LOW: return kCameraLowMasks;
    case TEST_COLLISIONS_SURFACE_KIND1: return kKind1Masks;
    default: return kNoMasks;
    }
}

// The surface kind of a surface-flag word (low-word bits 18-21); kind 1 is water.
constexpr u32 SurfaceKind(u64 flags) { return u32(flags >> 18) & 0xF; }
constexpr u32 SURFACE_WATER = 1;

// v turned by a about the world up axis.
Vec3f TurnUp(const Vec3f& v, f32 a) {
    // The height is kept, and a positive angle turns +X toward -Z: (1, y, 0) turned by a quarter
    // turn becomes (0, y, -1).
    const f32 c = O_Cos(a), s = O_Sin(a);
    return Vec3f(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

Camera_Z* CameraOf(Node_Z* node) {
    Object_Z* o = node ? node->GetObject() : nullptr;
    return o && o->GetType() == OBJ_CAMERA ? static_cast<Camera_Z*>(o) : nullptr;
}

// Count and step belong together: 16 steps of pi / 8 make one full circle, so changing one without
// the other leaves a gap or an overlap in the ring of CAM_GetBestPos.
constexpr s32 kProbes = 16;
constexpr f32 kProbeStep = 0.39269908f;  // pi / 8
constexpr f32 kGapSnap = 0.000001f;
constexpr f32 kSideRayTan = 0.19f;

}  // namespace

// Runs one query per mask pair and keeps the nearest accepted hit. The result is written to out
// just when true is returned, so callers must not read it after false. Without a world, from the
// zone or from the camera, the segment counts as free.
bool CameraMove_G::CAM_Collision(SeadZone_Z& zone, const Segment_Z& segment, ColLineResult_Z& out, Test_Collisions kind) {
    World_Z* world = zone.GetWorld();
    if (!world) world = GetWorld();
    if (!world) return false;
    const MaskPair* masks = MasksOf(kind);
    bool taken = false;
    for (s32 i = 0; i < kMaxMaskPairs && masks[i].Wanted != 0; ++i) {
        const u64 include = masks[i].Test ? masks[i].Test : masks[i].Wanted;
        ColLineResult_Z hit;
        if (QueryLog) QueryLog->AddSegment(segment, include);
        if (!world->GetCollisionLines(zone, segment, hit, include, 0)) continue;
        // Water doesn't stop the camera, whichever mask set found it.
        if (SurfaceKind(hit.Flags) == SURFACE_WATER) continue;
        if (masks[i].Test && (hit.Flags & masks[i].Test) != masks[i].Wanted) continue;
        if (!taken || hit.Dist < out.Dist) {
            out = hit;
            taken = true;
        }
    }
    return taken;
}

bool CameraMove_G::CAM_IsPositionOK(SeadZone_Z& zone, const Vec3f& start, const Vec3f& camera, CAM_TEST_FLAGS flags) {
    ColLineResult_Z hit;
    if (CAM_Collision(zone, Segment_Z(start, camera), hit, TEST_COLLISIONS_CAMERA)) return false;
    const f32 a = O_ATan(kSideRayTan);
    const Vec3f d = camera - start;
    if (flags == CAM_TEST_LEFT || flags == CAM_TEST_BOTH) {
        if (CAM_Collision(zone, Segment_Z(start, start + TurnUp(d, -a)), hit, TEST_COLLISIONS_CAMERA)) return false;
    }
    if (flags == CAM_TEST_RIGHT || flags == CAM_TEST_BOTH) {
        if (CAM_Collision(zone, Segment_Z(start, start + TurnUp(d, a)), hit, TEST_COLLISIONS_CAMERA)) return false;
    }
    return true;
}

void CameraMove_G::CAM_GetNearestPos(SeadZone_Z& zone, const Vec3f& start, const Vec3f& wanted, Vec3f& out, f32 distance) {
    Vec3f dir = wanted - start;
    // Start and wanted coincide, so there is no direction to test; out keeps what the caller put
    // in it.
    if (dir.GetNorm() < kGapSnap) return;
    dir.Normalize();
    ColLineResult_Z hit;
    if (!CAM_Collision(zone, Segment_Z(start, dir, distance), hit, TEST_COLLISIONS_CAMERA)) {
        out = wanted;
        return;
    }
    // Stops 0.1 short of the obstacle so that the camera doesn't sit in its surface. A hit at 0.06
    // would give -0.04, which would land behind start, so it becomes start itself.
    const f32 along = hit.Dist - 0.1f;
    out = start + dir * (along > 0.0f ? along : 0.0f);
}

// Casts 16 rays from centre to a ring of points and takes the middle of the widest free arc, which
// leaves the most room on both sides. Returns false when all rays are blocked, but out is written
// in that case too.
bool CameraMove_G::CAM_GetBestPos(SeadZone_Z& zone, const Vec3f& centre, Vec3f& out, f32 radius) {
    Vec3f probe[kProbes];
    bool blocked[kProbes];
    f32 reach[kProbes];
    Vec3f v(radius, radius * BestPosHeight, 0.0f);
    for (s32 i = 0; i < kProbes; ++i) {
        probe[i] = centre + v;
        ColLineResult_Z hit;
        blocked[i] = CAM_Collision(zone, Segment_Z(centre, probe[i]), hit, TEST_COLLISIONS_CAMERA);
        reach[i] = blocked[i] ? hit.Dist : radius;
        v = TurnUp(v, kProbeStep);
    }
    s32 best = -1, bestRun = 0;
    for (s32 i = 0; i < kProbes; ++i) {
        if (blocked[i]) continue;
        s32 run = 0;
        while (run < kProbes && !blocked[(i + run) % kProbes]) ++run;
        // The strict comparison keeps the first start found for a given length, and a start inside
        // an arc counts shorter than the arc's own start. With probes 14, 15, 0, 1 and 2 free, i =
        // 0 gives 3 and i = 14 gives 5, so the choice is (14 + 2) % 16 = 0.
        if (run > bestRun) best = i, bestRun = run;
    }
    if (best >= 0) {
        out = probe[(best + bestRun / 2) % kProbes];
        return true;
    }
    // No ray got through, so the direction whose ray went farthest before its hit is taken; on a
    // tie the lower index stays.
    s32 far = 0;
    for (s32 i = 1; i < kProbes; ++i)
        if (reach[i] > reach[far]) far = i;
    out = probe[far];
    return false;
}

// Limits the elevation of dir to the two angles, both given as positive radians, and keeps its
// heading. A direction already inside the limits comes back untouched, without being normalized.
void CameraMove_G::CAM_LimitAngle(Vec3f& dir, f32 downLimit, f32 upLimit) {
    const f32 h = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    // A direction without horizontal part (also a non-unit one) is taken as straight up or down.
    const bool vertical = h < 0.000001f;
    if (dir.y > 0.0f) {
        if (dir.y > 0.999999f || vertical) {
            // A vertical direction has no heading to keep, so +X is used. This also avoids the
            // division by h below, and the result is longer than one unit for a non-zero limit.
            dir = Vec3f(1.0f, O_Tan(upLimit), 0.0f);
            return;
        }
        if (O_ATan(dir.y / h) > upLimit) {
            // Dividing by h makes the horizontal part one unit long, so the tangent is the right
            // height. With a limit of 45 degrees, (0.3, 0.9, 0.4) has h = 0.5 and about 61
            // degrees; it becomes (0.6, 1, 0.8), then about (0.42, 0.71, 0.57).
            dir = Vec3f(dir.x / h, O_Tan(upLimit), dir.z / h);
            if (dir.GetNorm2() > 0.000001f) dir.Normalize();
        }
        return;
    }
    if (dir.y < -0.999999f || vertical) {
        dir = Vec3f(1.0f, -O_Tan(downLimit), 0.0f);
        return;
    }
    if (O_ATan(-dir.y / h) > downLimit) {
        dir = Vec3f(dir.x / h, -O_Tan(downLimit), dir.z / h);
        if (dir.GetNorm2() > 0.000001f) dir.Normalize();
    }
}

void CameraMove_G::CAM_SpeedSmooth(f32 current, f32 target, f32 base, f32 dt, f32& out, f32 maxSpeed) {
    if (std::fabs(target - current) < kGapSnap) {
        out = target;
        return;
    }
    f32 next = current + (target - current) * SmoothFactor(base, dt);
    // The cap divides by dt, so a frame without time skips it. With a maxSpeed of 5 and a dt of
    // 0.02, a step larger than 0.1 is cut to 0.1.
    if (dt > 0.0f) {
        if (next > current && (next - current) / dt > maxSpeed) next = current + maxSpeed * dt;
        else if (next < current && (current - next) / dt > maxSpeed) next = current - maxSpeed * dt;
    }
    out = next;
}

void CameraMove_G::CAM_SpeedSmooth(Vec3f& current, Vec3f& target, f32 base, f32 dt, Vec3f& out, f32 maxSpeed) {
    const Vec3f gap = target - current;
    // The threshold is compared with a squared length here, so the snap happens within about 0.001
    // units, not 0.000001 as in the scalar version.
    if (gap.GetNorm2() < kGapSnap) {
        out = target;
        return;
    }
    Vec3f step = gap * SmoothFactor(base, dt);
    const f32 length = step.GetNorm();
    // Scaling the whole step, instead of capping each axis, keeps the motion on the straight line
    // to the target.
    if (dt > 0.0f && length / dt > maxSpeed) step = step * (maxSpeed * dt / length);
    out = current + step;
}

bool CameraMove_G::CAM_Get2DPos(const Viewport_Z* viewport, const Vec3f& point, Vec2f& screen, f32& depth) {
    // The centre is the answer for a point that can't be projected, so check the return value
    // before using it; depth stays unwritten when there is no matrix.
    screen = Vec2f(0.5f, 0.5f);
    const Mat4x4* inv = viewport ? viewport->GetMatrixInv() : nullptr;
    if (!inv) return false;
    const Vec3f c = *inv * point;
    depth = c.z;
    // Points behind the eye or nearer than 0.1 are refused, which also keeps the divisions by c.z
    // below finite.
    if (c.z <= 0.1f) return false;
    s32 x0, y0, w, h;
    viewport->GetPosAndSize(x0, y0, w, h);
    if (w <= 0 || h <= 0) return false;
    // Fractions of the viewport itself: its readers draw inside it.
    screen.x = (f32(w / 2) + c.x * viewport->GetHSize() / c.z) / f32(w);
    // Camera space has y up and the screen has y down, hence the minus. With h = 480, a vertical
    // size of 400 and a point at y = 1, z = 5, the result is (240 - 80) / 480 = 0.33.
    screen.y = (f32(h / 2) - c.y * viewport->GetVSize() / c.z) / f32(h);
    return true;
}

// The options' camera inversion; not inverted before the game manager exists.
void CameraMove_G::CAM_GetInvertFlags(bool& invertX, bool& invertY) {
    const HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    invertX = mgr && mgr->GetInvertX();
    invertY = mgr && mgr->GetInvertY();
}

void CameraMove_G::CAM_StickFromSteer(f32 x, f32 y, bool invertX, bool invertY, CamJoy& out) {
    auto deadZone = [](f32 v) {
        v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        // Removing the half unit lets the output start from zero at the edge of the dead zone
        // instead of jumping: 0.5 gives 0, 0.8 gives 0.3, and a full push gives 0.5, the largest
        // value a reader sees.
        if (v > -0.5f && v < 0.5f) return 0.0f;
        return v > 0.0f ? v - 0.5f : v + 0.5f;
    };
    x = deadZone(x);
    y = deadZone(y);
    if (invertX) x = -x;
    if (!invertY) y = -y;
    out.Active = false;
    out.X = out.Y = 0.0f;
    if (x == 0.0f && y == 0.0f) return;
    out.Active = true;
    out.X = x;
    out.Y = y;
}

void CameraMove_G::CAM_GetJoystick(CamJoy& out, LodMove_Z* move) {
    Node_Z* node = move ? static_cast<Node_Z*>(move->GetNode(0)) : nullptr;
    const Player_G* player =
        node && gCameraPlayerHooks.GetPlayer ? gCameraPlayerHooks.GetPlayer(node->GetAgent()) : nullptr;
    // Without a player out is left as it was; past this point it is reset, so a player without a
    // usable pad gets a neutral stick.
    if (!player) return;
    out = CamJoy();
    const s32 pads = gGlobals.InputMgr ? gGlobals.InputMgr->GetNbDevices() : 0;
    const s32 pad = gCameraPlayerHooks.GetPlayerPad ? gCameraPlayerHooks.GetPlayerPad(player) : -1;
    if (pad < 0 || pad >= pads) return;
    // The pending event and steer are consumed here: a second call without new input reads neither
    // again. The pad check comes first, so input stays pending while the pad is unusable.
    if (PendingSteerEvent) {
        out.Event = PendingSteerEvent;
        PendingSteerEvent = 0;
    }
    const Vec2f steer = PendingSteer;
    PendingSteer = Vec2f(0.0f, 0.0f);
    bool invertX, invertY;
    CAM_GetInvertFlags(invertX, invertY);
    const u8 event = out.Event;
    CAM_StickFromSteer(steer.x, steer.y, invertX, invertY, out);
    out.Event = event;
}

void CameraMove_G::CAM_SetCamera(LodMove_Z* move, f32 fov, f32 far, f32 near) {
    // The shake is added to this copy. Adding it to CamPos would feed the shake into the next
    // frame's smoothing.
    Vec3f position = CamPos;
    const Vec3f lookAt = LookAt;
    Fov = fov;
    Far = far;

    const Renderer_Z* rdr = gGlobals.MainRdr;
    if (rdr && rdr->GetNbViewport() != 1) {
        const CacheState_Z& cache = rdr->PatchCacheState;
        const f32 load = cache.Total > 0 ? f32(cache.Used) / f32(cache.Total) : 0.0f;
        const f32 fps = rdr->InstantFps;
        const f32 target = Renderer_Z::GetFreq() == 50.0f ? 25.0f : 29.97f;
        // The clip shrinks by 3 per call under strain and recovers by 0.8 only below 0.48 load and
        // above 110 % of the target rate. The band between the two tests keeps it from swinging
        // back and forth. For a far of 100 it stays between 40 and 100.
        if (load > 0.6f || fps < target) FarClip -= 3.0f;
        if (load < 0.48f && FarClip < far && fps > 1.1f * target) FarClip += 0.8f;
        if (FarClip > far) FarClip = far;
        if (FarClip < 0.4f * far) FarClip = 0.4f * far;
    } else {
        FarClip = far;
    }

    const f32 t = ShakeTime;
    if (t > 0.0f) {
        // The factor t * (1 - t) fades the shake in and out between 0 and 1, with its peak at t =
        // 0.5: 0.0125 times the strength.
        const f32 amplitude = 0.05f * ShakeStrength * t * (1.0f - t);
        position += Vec3f(O_Cos(30.0f * t), O_Cos(40.0f * t), O_Cos(50.0f * t)) * amplitude;
    }
    const f32 nearMin = Renderer_Z::GetDefaultNear() + 0.01f;
    if (near < nearMin) near = nearMin;

    Node_Z* node = GetCameraNode();
    if (Camera_Z* cam = CameraOf(node)) {
        cam->SetNearClip(near);
        cam->SetFarClip(FarClip);
        cam->SetTarget(lookAt);
        LastTarget = lookAt;
        cam->SetFov(fov);
    }
    // The node is moved even when its object isn't a camera. Changed and Update come last, once
    // its translation is set.
    if (node) {
        node->SetTranslation(position);
        LastEye = position;
    }
    if (move) move->SetCameraPos(position);
    if (node) {
        node->Changed();
        node->Update();
    }
}

// Falls back step by step: bone 83, then bone 82 raised by 0.2, then the node raised by 0.8. A
// node without an animation gives its bare position, and an empty handle the origin.
Vec3f CameraMove_G::CAM_GetHeadPos(const Node_ZHdl& handle) {
    const Node_Z* node = handle;
    if (!node) return Vec3f(0.0f, 0.0f, 0.0f);
    const Vec3f base = node->GetWorldTranslation();
    const LodAgent_Z* agent = dynamic_cast<const LodAgent_Z*>(node->GetAgent().GetPtr());
    const PlayAnim_Z* anim = agent ? static_cast<const PlayAnim_Z*>(agent->GetPlayAnim()) : nullptr;
    if (!anim) return base;
    const Skel_Z* skel = anim->GetSkel();
    auto boneAt = [&](s32 index, Vec3f& out) {
        const BoneNode_Z* bone = skel ? skel->GetBoneNode(index) : nullptr;
        const Mat4x4* m = bone ? bone->GetWorldMatrixPtr() : nullptr;
        if (!m) return false;
        // The bone matrix is taken as relative to the node, so its translation still has to go
        // through the node's world matrix.
        out = node->GetWorldMatrix() * m->GetMatrixTrans();
        return true;
    };
    Vec3f head;
    if (boneAt(83, head)) return head;
    if (boneAt(82, head)) return head + Vec3f(0.0f, 0.2f, 0.0f);
    return base + Vec3f(0.0f, 0.8f, 0.0f);
}

// Returns the head lowered by HeadLag, which absorbs vertical moves of the character so that the
// look-at point doesn't follow them at once. HeadLag and CurSpeedAltitudeC carry over between
// frames, so one call per frame is assumed by the steps below.
Vec3f CameraMove_G::CAM_GetHeadChase(const Vec3f& head, f32 dt, bool keepOnScreen) {
    Node_Z* node;
    Player_G* player;
    LodMove_Z* move;
    CAM_GetLodMoveNode(&node, &player, &move);
    if (HeadLock && Mode == CAM_CMD_GAME && node) return head + Vec3f(0.0f, 0.2f, 0.0f);
    Vec3f result = head;
    if (!move || !player) return result;

    const f32 h = gCameraPlayerHooks.GetHeightAboveGround ? gCameraPlayerHooks.GetHeightAboveGround(player) : 0.0f;
    const f32 dy = CharPos.y - LastCharPos.y;

    if (keepOnScreen) {
        Vec3f p = CharPos;
        const Viewport_Z* vp = GetViewport();
        // Shifts a trial point until it projects between 0.2 and 1.0 of the screen height, by at
        // least 0.05 a step; s.y = 0.1 lowers it by 0.06. Fifty steps bound the search, and a
        // point that can't be projected ends it.
        for (s32 i = 0; i < 50; ++i) {
            Vec2f s;
            f32 depth;
            if (!CAM_Get2DPos(vp, p, s, depth)) break;
            if (s.y < 0.2f) p.y -= 0.1f * (0.2f - s.y) + 0.05f;
            else if (s.y > 1.0f) p.y += 0.1f * (s.y - 1.0f) + 0.05f;
            else break;
        }
        if (p.y != CharPos.y) {
            f32 lift = p.y - CharPos.y;
            // A character too high on screen gives a negative lift, which shrinks the lag and so
            // raises the look-at point. At most 2 units are corrected per call.
            lift = lift < -2.0f ? -2.0f : (lift > 2.0f ? 2.0f : lift);
            HeadLag += lift;
            CurSpeedAltitudeC = 0.0f;
        }
    }

    // A frame without time (a placement from scratch) gives no vertical speed: the lag stays.
    if (dt > 0.0f) {
        const f32 vs = dy / dt;
        if (std::fabs(h) < 0.01f && HeadLag == 0.0f) {
        } else if (vs < -0.01f) {
            // While falling, the lag gives way by as much as the head drops: with a lag of 0.5 and
            // a drop of 0.2 the lag becomes 0.3 and the look-at height stays. Once the lag is used
            // up, the look-at point falls with the head.
            HeadLag += dy;
            if (HeadLag < 0.0f) HeadLag = 0.0f;
        } else if (vs < 0.01f) {
            CurSpeedAltitudeC = 0.0f;
            if (std::fabs(HeadLag) < kGapSnap) HeadLag = 0.0f;
            else HeadLag -= HeadLag * SmoothFactor(1.7f, dt);
        } else if (vs > 0.01f) {
            // Adding the rise to the lag holds the look-at height; the branches below then let it
            // catch up.
            HeadLag += dy;
            if (h < HeadLag) {
                CurSpeedAltitudeC += 0.1f;
                HeadLag -= CurSpeedAltitudeC * dt;
            } else if (HeadLag > 0.2f) {
                CurSpeedAltitudeC += 0.1f;
                // In a fast rise of 2 units a second the catch-up speed is 2.5, so the lag shrinks
                // by 0.5 a second. In a slower rise the speed is capped at the rise itself and can
                // at best hold the lag.
                if (vs > 1.5f) CurSpeedAltitudeC = 0.5f + vs;
                else if (CurSpeedAltitudeC > vs) CurSpeedAltitudeC = vs;
                HeadLag -= CurSpeedAltitudeC * dt;
            } else if (CurSpeedAltitudeC > 0.0f) {
                if (CurSpeedAltitudeC > vs) CurSpeedAltitudeC = vs;
                HeadLag -= CurSpeedAltitudeC * dt;
            }
        }
    }
    result.y -= HeadLag;
    return result;
}
