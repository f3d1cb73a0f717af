// The wall-climb states: the hero clings to walls of the climbable surface kind (4) and climbs on
// them in eight directions with the stick. WALLCLIMBLAND carries it in a straight line onto the wall
// point, WALLCLIMBWAIT clings still, WALLCLIMBMOVE moves along and up or down the wall (a new wall
// found ahead each frame, the direction into it turned smoothly toward a new face), and the top and
// the bottom of the wall lead off it (WALLCLIMBGETUP onto the top, WALLCLIMBGETDOWN onto the
// ground). Also the three wall tests: is there a climbable wall in front, can the creature get up
// over its top, can it step down to the ground.
//
// On the wall the states place the creature themselves (SetMyFuturePos) with no speed; while it
// clings and moves they clear the collision bits 0x400 and 0x800 of its movement object (the frame
// leaves them alone in these states) and set them again when they are left.
#include <cmath>

#include "Engine/Core/Trigo_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"

// The movement animations by the stick's direction: index i covers the angle (i - 4) x 45 degrees,
// 0 the stick pushed up, positive to the right.
const s32 WalClimbAnimTab[9] = {126, 133, 128, 131, 127, 130, 129, 132, 126};

namespace {
// A climbable wall: surface kind 4 in bits 22 to 25 of the low word.
constexpr u64 WallClimbWanted = 0x0000000001000000ull;
constexpr u64 WallClimbKindMask = 0x0000000003C00000ull;
static_assert(WallClimbWanted == (static_cast<u64>(SURFACE_KIND_CLIMB_WALL) << STATE_SURFACE_KIND_SHIFT));
// Any surface.
constexpr u64 WallAnySurface = ~0ull;
// The room test's query: the include mask's high and low words.
constexpr u64 WallRoomInclude = (0x000007E2ull << 32) | 0x00000002ull;
// The collision bits the clinging states clear.
constexpr u32 WallCollisionBits = CMOVE_LOW_COLLIDE_400 | CMOVE_LOW_COLLIDE_800;
static_assert(WallCollisionBits == 0xC00u);

// The wall rays: the upper ray's height over the feet and their length before the extra length.
constexpr f32 WallUpperRay = 0.15f;
constexpr f32 WallRayLength = 0.2f;
// Where the creature clings: in front of the wall point (caught, then clinging).
constexpr f32 WallLandGap = 0.07f;
constexpr f32 WallClingGap = 0.05f;
// The stick's dead zone (squared length).
constexpr f32 WallStickDeadZone2 = 0.1f;
// Climbing speed as a fraction of the run speed, per axis.
constexpr f32 WallClimbSpeed = 0.8f;
// The turn toward a new wall: this fraction's base per reference step.
constexpr f32 WallTurnBase = 1.75f;
constexpr f32 WallTurnStep = 0.033f;
// A player clinging this long makes a remark.
constexpr f32 WallRemarkTime = 360.0f;

constexpr s32 WallAnimCling = 125;
constexpr s32 WallAnimGetUp = 134;
constexpr s32 WallAnimGetDown = 135;
constexpr f32 WallAnimBlend = 0.15f;
constexpr f32 WallPi = 3.14159265f;
constexpr s32 WallSoundCatch = 39;
constexpr s32 WallSoundGetUp = 40;

Vec3f WallFacing(const CreaturesMove_G* c) { return c->FastNode ? c->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT; }

// A ray from origin along the unit direction; wanted/mask as PST_TOOLS_GetCreatureCollisionRay.
bool WallRay(CreaturesMove_G* c, const Vec3f& origin, const Vec3f& dir, f32 length, ColLineResult_Z& result,
             u64 wanted = WallAnySurface, u64 mask = WallAnySurface) {
    Segment_Z seg(origin, dir, length);
    return PST_TOOLS_GetCreatureCollisionRay(c, seg, result, wanted, mask);
}

Vec3f WallHitPos(const ColLineResult_Z& r) { return Vec3f(r.Pos.x, r.Pos.y, r.Pos.z); }
Vec3f WallHitNormal(const ColLineResult_Z& r) { return Vec3f(r.Normal.x, r.Normal.y, r.Normal.z); }

// The upper and lower wall rays from base along dir; the lower hit left in result.
bool WallBothRays(CreaturesMove_G* c, const Vec3f& base, const Vec3f& dir, f32 length, ColLineResult_Z& result) {
    if (!WallRay(c, base + VEC3F_UP * WallUpperRay, dir, length, result, WallClimbWanted, WallClimbKindMask)) return false;
    return WallRay(c, base, dir, length, result, WallClimbWanted, WallClimbKindMask);
}

// The creature's body sphere ("DURL" of its Lod object).
const SphereCol_Z* WallBodySphere(CreaturesMove_G* c) {
    const Lod_Z* lod = dynamic_cast<const Lod_Z*>(static_cast<Object_Z*>(c->LodObject));
    if (!lod && c->FastNode) lod = dynamic_cast<const Lod_Z*>(c->FastNode->GetObject());
    if (!lod) return nullptr;
    s32 i = 0;
    return lod->ItSphere(i, DURLName);
}

// Room for the body at p: the body sphere, its centre taken as an offset from p, touches nothing of
// the world. The creature is out of the world's collision for the query; with room it stays out
// for the rest of the frame (the next frame's update puts it back), without room it is put back at
// once. A creature without a body sphere, or in no world, has no room. The query's zone is the
// world's temporary one, released when the query returns.
bool WallRoomAt(CreaturesMove_G* c, const Vec3f& p) {
    c->CollisionOff();
    const SphereCol_Z* body = WallBodySphere(c);
    Game_Z* game = c->FastAgent ? static_cast<Game_Z*>(c->FastAgent->GetGame()) : nullptr;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (!body || !world) {
        c->CollisionOn();
        return false;
    }
    const Sphere_Z test(p + body->Sphere.Center, body->Sphere.Radius);
    ColSphereResultArray_Z contacts;
    if (world->GetCollisionSphere(test, contacts, WallRoomInclude, 0)) {
        c->CollisionOn();
        return false;
    }
    return true;
}

void WallCollisionOff(CreaturesMove_G* c) { c->DisableMoveFlagsLow(WallCollisionBits); }
void WallCollisionOn(CreaturesMove_G* c) { c->EnableMoveFlagsLow(WallCollisionBits); }

// Faces the wall: along StateWorkDir from where the creature now is. (Faced from the start of the
// frame's position after the creature was placed, it would turn by the frame's step, pitched while
// climbing and yawed while moving sideways, and the next frame's rays along the facing would slant.)
void WallFace(CreaturesMove_G* c) {
    c->SetWatchTotalSpeed(VEC3F_NULL);
    c->SetMyPositionToFaceNow(c->GetPos(0) + c->StateWorkDir, true, true);
}
}  // namespace

// ---- the wall tests ----

bool PST_TOOLS_CanClimbWall(CreaturesMove_G* c, PCommand_Z& pad, ColLineResult_Z& result, bool needUse, bool refine,
                            Vec3f offset, f32 extraLength) {
    if (needUse && !pad.Button(PAD_CONTEXT_USE).Down) return false;
    c->UpdateFastPtrs();
    const Vec3f facing = WallFacing(c);
    const f32 length = WallRayLength + extraLength;
    const Vec3f base = c->FramePos + offset;
    if (!WallBothRays(c, base, facing, length, result)) return false;
    if (!refine) return true;
    // Straight into the wall along its normal; a hit with no horizontal part gives no direction, so
    // the lower ray's hit is kept.
    const Vec3f n = WallHitNormal(result);
    Vec3f into(-n.x, 0.0f, -n.z);
    const f32 l2 = into * into;
    if (!(l2 > 1e-6f)) return true;
    into = into / std::sqrt(l2);
    ColLineResult_Z across;
    if (!WallBothRays(c, base, into, length, across)) return true;
    result = across;
    return true;
}

bool PST_TOOLS_CanClimbWallGetUp(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    const Vec3f& w = c->StateWorkDir;
    ColLineResult_Z above;
    if (WallRay(c, c->FramePos + VEC3F_UP * 0.3f, w, 0.2f, above)) return false;
    ColLineResult_Z top;
    if (!WallRay(c, c->FramePos + VEC3F_UP * 0.4f + w * 0.08f, VEC3F_DOWN, 0.5f, top)) return false;
    const Vec3f p = WallHitPos(top);
    if (!WallRoomAt(c, p)) return false;
    c->SetMyFuturePos(p, true);
    return true;
}

bool PST_TOOLS_CanClimbWallGetDown(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    ColLineResult_Z ground;
    if (!WallRay(c, c->FramePos - c->StateWorkDir * 0.07f + VEC3F_UP * 0.1f, VEC3F_DOWN, 0.5f, ground)) return false;
    const Vec3f p = WallHitPos(ground);
    if (!WallRoomAt(c, p)) return false;
    c->SetMyFuturePos(p, true);
    return true;
}

// ---- the states ----

s32 PST_Func_WallClimbLand(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, WallAnimCling);
        PST_TOOLS_InitNormalState(c);
        ColLineResult_Z hit;
        if (!PST_TOOLS_CanClimbWall(c, pad, hit, false, true, VEC3F_NULL, 0.0f)) return PST_TOOLS_ChangeState(c, WAIT);
        const Vec3f n = WallHitNormal(hit);
        c->StateWorkDir = -n;
        c->StateWorkVec1 = WallHitPos(hit) + n * WallLandGap;
        PST_TOOLS_PlaySound(c, WallSoundCatch);
        PST_TOOLS_CalcTimeForLinkNoUp(c, c->StateWorkVec1);
    }
    PST_TOOLS_UpdateTimeForLinkNoUp(c, c->StateWorkVec1);
    if (c->TimeInState > c->LinkDuration) return PST_TOOLS_ChangeState(c, WALLCLIMBWAIT);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    c->SetTotalSpeed(VEC3F_NULL);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

s32 PST_Func_WallClimbWait(CreaturesMove_G* c, f32, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        WallCollisionOn(c);
        return 0;
    }
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, WallAnimCling);
        PST_TOOLS_InitNormalState(c);
        if (c->PreviousState != WALLCLIMBMOVE) {
            ColLineResult_Z hit;
            if (!PST_TOOLS_CanClimbWall(c, pad, hit, false, true, VEC3F_NULL, 0.0f)) return PST_TOOLS_ChangeState(c, WAIT);
            // A climbable hit with no horizontal part is no wall to cling to.
            const Vec3f n = WallHitNormal(hit);
            Vec3f h(n.x, 0.0f, n.z);
            const f32 l2 = h * h;
            if (!(l2 > 1e-6f)) return PST_TOOLS_ChangeState(c, WAIT);
            h = h / std::sqrt(l2);
            c->StateWorkVec1 = WallHitPos(hit);
            c->StateWorkDir = -h;
            c->StateWorkVec2 = h;
            PST_TOOLS_PlaySound(c, WallSoundCatch);
            c->SetMyFuturePos(c->StateWorkVec1 - c->StateWorkDir * WallClingGap, true);
            WallFace(c);
        }
    }
    if (c->GetIsPlayerFlag() && c->TimeInState > WallRemarkTime) c->WantGroupDialog(NO_EVENTName);
    if (!c->StateFirstFrame && PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (!c->StateFirstFrame && pad.Stick * pad.Stick > WallStickDeadZone2) return PST_TOOLS_ChangeState(c, WALLCLIMBMOVE);
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    WallCollisionOff(c);
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

s32 PST_Func_WallClimbMove(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        WallCollisionOn(c);
        return 0;
    }
    if (c->StateFirstFrame) PST_TOOLS_InitNormalState(c);
    if (!c->StateFirstFrame && PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
    if (pad.Stick * pad.Stick <= WallStickDeadZone2) return PST_TOOLS_ChangeState(c, WALLCLIMBWAIT);
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);

    const Vec3f w = c->StateWorkDir;
    const f32 height = c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f;
    // Sideways, along the wall: stopped by a corner or an obstacle at the feet or at the head.
    const Vec3f along = (-VEC3F_UP) ^ w;
    Vec3f d = along * (pad.Stick.x * dt);
    if (d * d > 1e-6f) {
        Vec3f s = d * along > 0.0f ? along : -along;
        const f32 s2 = s * s;
        if (s2 > 1e-12f) s = s / std::sqrt(s2);
        const Vec3f feet = c->FramePos - w * 0.15f;
        ColLineResult_Z side;
        if (WallRay(c, feet, s, 0.2f, side) || WallRay(c, feet + VEC3F_UP * height, s, 0.2f, side)) d = VEC3F_NULL;
    } else {
        d = VEC3F_NULL;
    }
    // Up or down: stopped by something right above the head or the ground right under the feet,
    // where the creature may step off.
    Vec3f v = VEC3F_UP * (pad.Stick.z * dt);
    if (v * v > 1e-6f) {
        ColLineResult_Z stop;
        if (v * VEC3F_UP > 0.0f) {
            if (WallRay(c, c->FramePos + VEC3F_UP * height, VEC3F_UP, 0.05f, stop)) v = VEC3F_NULL;
        } else if (WallRay(c, c->FramePos, VEC3F_DOWN, 0.05f, stop)) {
            v = VEC3F_NULL;
            if (PST_TOOLS_CanClimbWallGetDown(c)) return PST_TOOLS_ChangeState(c, WALLCLIMBGETDOWN);
        }
    } else {
        v = VEC3F_NULL;
    }
    // The wall at the place the step leads to, found from 0.2 back and up to 0.6 ahead.
    Vec3f target = c->FramePos;
    const f32 run = c->GetRunSpeed();
    ColLineResult_Z hit;
    if (PST_TOOLS_CanClimbWall(c, pad, hit, false, false, (d + v) * (WallClimbSpeed * run) - w * 0.2f, 0.4f)) {
        c->StateWorkVec1 = WallHitPos(hit);
        const Vec3f n = WallHitNormal(hit);
        const Vec3f wNew(-n.x, 0.0f, -n.z);
        const Vec3f change = wNew - w;
        if (change * change < 1e-6f) {
            c->StateWorkDir = wNew;
        } else {
            // The same fraction of the turn per reference step, whatever the frame time.
            c->StateWorkDir = w + change * (1.0f - std::pow(WallTurnBase, -dt / WallTurnStep));
        }
        c->StateWorkVec2 = n;
        target = c->StateWorkVec1 - c->StateWorkDir * WallClingGap;
    } else if (v * VEC3F_UP > 0.0f && PST_TOOLS_CanClimbWallGetUp(c)) {
        return PST_TOOLS_ChangeState(c, WALLCLIMBGETUP);
    }
    c->SetMyFuturePos(target, true);
    WallFace(c);
    const Vec3f moved = c->FramePos - target;
    if (moved * moved > 1e-6f) {
        const f32 a = O_Atan2(pad.Stick.x, pad.Stick.z);
        s32 index = static_cast<s32>((a + WallPi) * (4.0f / WallPi) + 0.5f);
        index = index < 0 ? 0 : (index > 8 ? 8 : index);
        PST_TOOLS_SwitchAnimSmooth(c, WalClimbAnimTab[index], WallAnimBlend);
    } else if (c->CurrentAnim != WallAnimCling) {
        PST_TOOLS_SetAnim(c, WallAnimCling);
    }
    WallCollisionOff(c);
    return 0;
}

s32 PST_Func_WallClimbGetUp(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, WallAnimGetUp);
        PST_TOOLS_PlaySound(c, WallSoundGetUp);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

s32 PST_Func_WallClimbGetDown(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, WallAnimGetDown);
        c->StateWorkTimer1 = PST_GETCURANIMDURATION(c);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, WAIT);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}
