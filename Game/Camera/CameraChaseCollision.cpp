// CameraMove_G: the chase camera's occlusion and collision. Line probes decide whether the hero is
// hidden and where the camera must go (rise, slide sideways, come closer, dip under a low ceiling,
// or jump to a free place); the camera, a small sphere, is then swept from where it was last frame
// to where it is wanted and relaxed out of the surfaces it touches; the near clip distance follows
// the free space around the eye. The contact arrays are locals of each query (fixed capacity, no
// allocation) on the main thread's stack.
#include <cmath>

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Camera/CameraMath.h"

using namespace CameraMath;

namespace {

// The recovery search: 8 turns each way of 0.39 rad about up.
constexpr s32 kRecoveryTurns = 8;
constexpr f32 kRecoveryStep = 0.39f;
constexpr s32 kMaxSubSteps = 5;
constexpr s32 kMaxRelaxPasses = 10;



// The sphere's contacts in the zone's world (the world merges them).
bool SphereContacts(SeadZone_Z& zone, World_Z* world, const Vec3f& centre, f32 radius, ColSphereResultArray_Z& out) {
    if (!world) return false;
    const Sphere_Z ball(centre, radius);
    if (CameraMove_G::QueryLog) CameraMove_G::QueryLog->AddSphere(ball, CAM_CHASE_SPHERE_MASK);
    return world->GetCollisionSphere(zone, ball, out, CAM_CHASE_SPHERE_MASK, 0);
}

// The pushes of a relaxation pass: each contact the sphere sinks into pushes its centre away from
// the contact point by the depth, weighted by how squarely the contact faces it.
Vec3f ContactPush(const ColSphereResult_Z& c, const Vec3f& centre, f32 radius) {
    Vec3f d = c.Pos - centre;
    if (!(d * c.Normal < 0.0f)) return Vec3f(0.0f, 0.0f, 0.0f);
    d = Unit(d);
    const f32 penetration = radius - c.Dist;
    if (!(penetration > 0.0f)) return Vec3f(0.0f, 0.0f, 0.0f);
    return d * (penetration * (c.Normal * d));
}

}  // namespace

// ---- occlusion tests ----

bool CameraMove_G::CAM_Chase_IsPersoHidden(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, const Vec3f& offset) {
    const Vec3f mid = ctx.Pos + kUp * (0.5f * ctx.Size);
    ColLineResult_Z hit;
    return CAM_Collision(zone, Segment_Z(mid, target.Center + offset), hit, TEST_COLLISIONS_CAMERA);
}

bool CameraMove_G::CAM_Chase_IsPersoHiddenFront(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target,
                                                const Vec3f& offset, f32 h) {
    const Vec3f mid = ctx.Pos + kUp * (0.5f * ctx.Size);
    const Vec3f cam = target.Center + offset;
    const Segment_Z s(Vec3f(mid.x, mid.y + h, mid.z), Vec3f(cam.x, mid.y + h, cam.z));
    if (!(s.Length > 0.0f)) return false;
    ColLineResult_Z hit;
    return CAM_Collision(zone, s, hit, TEST_COLLISIONS_CAMERA);
}

bool CameraMove_G::CAM_Chase_IsPersoHiddenUp(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, const Vec3f& offset,
                                             f32& h) {
    const Vec3f mid = ctx.Pos + kUp * (0.5f * ctx.Size);
    const Vec3f cam = target.Center + offset;
    f32 top = mid.y + 2.0f * ctx.Size;
    if (cam.y > top) top = cam.y;
    ColLineResult_Z hit;
    if (!CAM_Collision(zone, Segment_Z(mid, Vec3f(mid.x, top, mid.z)), hit, TEST_COLLISIONS_CAMERA)) {
        h = top - mid.y;
        return true;
    }
    const f32 yHit = hit.Pos.y;
    if (yHit - 0.01f < cam.y) return false;
    h = yHit - 0.01f - mid.y;
    return true;
}

bool CameraMove_G::CAM_Chase_Test_SphereCol(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, const Vec3f& offset,
                                            f32, bool) {
    ColSphereResultArray_Z contacts;
    return SphereContacts(zone, zone.GetWorld() ? zone.GetWorld() : GetWorld(), target.Center + offset,
                          ctx.Size * ctx.ColRadius, contacts);
}

// ---- the push out of the hero's way ----

Vec3f CameraMove_G::CAM_Chase_PushCamForCollision(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, Vec3f offset,
                                                  f32 dt, bool firstFrame) {
    const f32 sz = ctx.Size;
    const f32 camR = sz * ctx.ColRadius;
    const f32 D = ctx.Distance * sz;
    const f32 minLength = ctx.CloseFactor * D;
    const Vec3f centre = target.Center;
    const Vec3f mid = ctx.Pos + kUp * ctx.HalfSize;
    const Vec3f dirN = Unit(offset);
    const Vec3f side = Unit(offset ^ kUp);
    const Vec3f up2 = Unit(side ^ offset);
    Vec3f r = offset;

    if (firstFrame) {
        NeedsCut = false;
        SideSlideSpeed = 0.0f;
        HiddenTime = 0.0f;
        ProbeTimer = CeilingTimer = 10.0f;
        PlusSideDist = MinusSideDist = offset.GetNorm();
        const f32 length = offset.GetNorm();
        ColLineResult_Z hit;
        if (length > 0.0f &&
            CAM_Collision(zone, Segment_Z(centre, dirN, camR + length), hit, TEST_COLLISIONS_CAMERA)) {
            // One camera radius in front of the obstacle; an obstacle nearer than that never flips
            // the camera past the hero: the length stays at the close distance and the resolution
            // of this frame pushes it out.
            f32 l = hit.Dist - camR;
            if (l < minLength) l = minLength;
            r = offset * (l / length);
        }
    }

    const f32 slideWanted = SlideGate * ctx.PushWeight;
    SlideBlend = Follow(SlideBlend, slideWanted, slideWanted > SlideBlend ? 1.05f : 1.5f, dt);

    f32 recoveryTime = 1.5f;
    bool plusHit = false, minusHit = false;
    ProbeTimer += dt;
    if (ProbeTimer > 0.05f) {
        const f32 elapsed = ProbeTimer > 5.0f ? dt : ProbeTimer;
        bool rose = false;
        if (CAM_Chase_IsPersoHidden(zone, ctx, target, r)) {
            HiddenTime += elapsed;
            const Vec3f u = r.y > 0.0f ? r + kUp * sz : r;
            f32 h = 0.0f;
            if (CAM_Chase_IsPersoHiddenUp(zone, ctx, target, u, h) && !CAM_Chase_IsPersoHiddenFront(zone, ctx, target, u, h)) {
                if (side.GetNorm2() > kTiny) r = Quat(dt, side) * r;
                StickBlockDown = 0.5f;
                recoveryTime = 4.0f;
                rose = true;
            }
            if ((ctx.OnRope || ctx.OnBeam) && Collided) StickBlockPlusX = StickBlockMinusX = 0.5f;
        } else {
            HiddenTime = 0.0f;
        }
        ProbeTimer = 0.0f;
        PlusSideBlocked = MinusSideBlocked = 0;
        if (!(ctx.OnRope || ctx.OnBeam || ctx.Sliding || ctx.OnPole)) {
            for (s32 k = 0; k < 2; ++k) {
                const Vec3f s = k == 0 ? side : side * -1.0f;
                const Vec3f from = mid + s * (0.5f * camR);
                const Vec3f to = centre + r + s * camR;
                Segment_Z probe(from, to);
                probe.Length += 2.0f * camR;
                ColLineResult_Z hit;
                if (!(probe.Length > 0.0f) || !CAM_Collision(zone, probe, hit, TEST_COLLISIONS_CAMERA)) continue;
                (k == 0 ? plusHit : minusHit) = true;
                ProbeTimer = 10.0f;
                BallBothWays = 0;
                const Vec3f point(hit.Pos.x, hit.Pos.y, hit.Pos.z);
                f32 allowed = (point - centre) * dirN - 1.5f * camR;
                if (allowed < minLength) allowed = minLength;
                f32& sideDist = k == 0 ? PlusSideDist : MinusSideDist;
                sideDist = Follow(sideDist, allowed, 2.0f, elapsed);
                if (StickIdle < 0.01f) {
                    if (Collided && !ctx.IsHuman && !rose && sideDist < r * dirN && sideDist > 0.2f * D) {
                        const Vec3f candidate = dirN * sideDist;
                        if (!CAM_Chase_Test_SphereCol(zone, ctx, target, candidate, dt, firstFrame)) r = candidate;
                    }
                } else {
                    (k == 0 ? PlusSideBlocked : MinusSideBlocked) = 1;
                    if (Collided) (k == 0 ? StickBlockPlusX : StickBlockMinusX) = 0.5f;
                }
            }
            ColLineResult_Z hit;
            const Segment_Z upProbe(mid + up2 * (0.5f * camR), centre + r + up2 * (0.5f * camR));
            if (upProbe.Length > 0.0f && CAM_Collision(zone, upProbe, hit, TEST_COLLISIONS_CAMERA)) {
                ProbeTimer = 10.0f;
                BallBothWays = 0;
                StickBlockUp = 0.5f;
            }
        }
    }
    const f32 current = r * dirN;
    if (!plusHit) PlusSideDist = Follow(PlusSideDist, current, 2.0f, dt);
    if (!minusHit) MinusSideDist = Follow(MinusSideDist, current, 2.0f, dt);

    // The side slide away from a blocked side.
    if (PlusSideBlocked && !MinusSideBlocked) SideSlideSpeed = Follow(SideSlideSpeed, -3.0f, 1.1f, dt);
    else if (MinusSideBlocked && !PlusSideBlocked) SideSlideSpeed = Follow(SideSlideSpeed, 3.0f, 1.1f, dt);
    else SideSlideSpeed = Follow(SideSlideSpeed, 0.0f, 2.0f, dt);
    r += side * (SideSlideSpeed * dt * SlideBlend);

    // The dip under a low ceiling.
    CeilingTimer += dt;
    if (CeilingTimer > 0.05f) {
        CeilingTimer = 0.0f;
        if (ctx.TargetDrop < 0.01f && !ctx.OnBumpers && !ctx.OnPole && !ctx.OnWall && !ctx.IsHuman) {
            ColLineResult_Z hit;
            const Segment_Z probe(Vec3f(ctx.Pos.x, centre.y - 0.33f * sz, ctx.Pos.z), kUp, sz);
            if (CAM_Collision(zone, probe, hit, TEST_COLLISIONS_CAMERA) && centre.y + r.y > centre.y - 0.75f * sz) {
                if (side.GetNorm2() > kTiny) r = Quat(-3.0f * dt, side) * r;
                if (r.y < -0.75f * sz) r.y = -0.75f * sz;
                CeilingTimer = 10.0f;
            }
        }
    }

    // The recovery jump: a failed resolution, or the hero hidden too long.
    if (NeedsCut || HiddenTime >= recoveryTime) {
        NeedsCut = false;
        HiddenTime = 0.0f;
        // The search fans out around the camera's heading (behind the hero when it has none).
        Vec3f heading(r.x, 0.0f, r.z);
        if (heading.GetNorm2() <= kTiny) heading = ctx.Front * -1.0f;
        const Vec3f start = CAM_Chase_ComputeInitialPosition(ctx, heading);
        const Vec3f origin = ctx.Pos + kUp * (0.5f * sz);
        Vec3f probe[2] = {start, start};
        const Quat turn[2] = {Quat(kRecoveryStep, kUp), Quat(-kRecoveryStep, kUp)};
        bool found = false;
        Vec3f best = start;
        f32 bestReach = -1.0f;
        for (s32 i = 0; i < kRecoveryTurns && !found; ++i) {
            for (s32 k = 0; k < 2 && !found; ++k) {
                probe[k] = turn[k] * probe[k];
                const f32 length = probe[k].GetNorm();
                ColLineResult_Z hit;
                if (!CAM_Collision(zone, Segment_Z(origin, Unit(probe[k]), length + camR), hit, TEST_COLLISIONS_CAMERA)) {
                    r = origin + probe[k] - centre;
                    found = true;
                } else if (hit.Dist > bestReach) {
                    bestReach = hit.Dist;
                    best = probe[k];
                }
            }
        }
        if (!found) {
            // One camera radius short of the farthest obstacle, never past the hero.
            const f32 length = best.GetNorm();
            f32 l = bestReach - camR;
            if (l < minLength) l = minLength;
            r = origin + (length > 0.0f ? best * (l / length) : best) - centre;
        }
        NoSweep = 1;
        SnapOffset = true;
        LastPlacedFromScratch = 1;
        LastPlacementOrigin = origin;
    }
    return r;
}

// ---- the resolution out of the surfaces ----

Vec3f CameraMove_G::CAM_Chase_ConstrainToCollision(SeadZone_Z& zone, CameraContext& ctx, const Sphere_Z& target, Vec3f offset,
                                                   f32 dt, bool firstFrame) {
    World_Z* world = zone.GetWorld() ? zone.GetWorld() : GetWorld();
    const f32 camR = ctx.Size * ctx.ColRadius;
    const Vec3f centre = target.Center;
    const Vec3f wanted = centre + offset;
    // A placement from scratch sweeps out from the target centre, so that it starts on the
    // hero's side of whatever lies behind him.
    if (firstFrame) {
        ResolvedEye = centre;
        NoSweep = 0;
        WideProbeTimer = 100.0f;
    }
    const Vec3f move = wanted - ResolvedEye;
    s32 n = 1;
    const f32 length = move.GetNorm();
    const bool sweep = !NoSweep;
    if (sweep && length < 10.0f * camR) {
        n = s32(std::floor(length / (0.5f * camR))) + 1;
        if (n > kMaxSubSteps) n = kMaxSubSteps;
    }
    NoSweep = 0;
    Collided = 0;
    ColSphereResultArray_Z contacts;
    const Vec3f step = move * (1.0f / f32(n));
    for (s32 i = 0; i < n; ++i) {
        // The surfaces only push a sphere whose centre is in front of them: a step must not carry
        // the centre across one, so it stops half a radius short of the first surface on its way.
        Vec3f next = ResolvedEye + step;
        ColLineResult_Z hit;
        const Segment_Z path(ResolvedEye, next);
        if (sweep && path.Length > 0.0f && CAM_Collision(zone, path, hit, TEST_COLLISIONS_CAMERA)) {
            f32 along = hit.Dist - 0.5f * camR;
            if (along < 0.0f) along = 0.0f;
            next = ResolvedEye + path.Direction * along;
        }
        ResolvedEye = next;
        s32 pass = 0;
        for (; pass < kMaxRelaxPasses; ++pass) {
            if (!SphereContacts(zone, world, ResolvedEye, camR, contacts)) break;
            ContactNormal = Vec3f(0.0f, 0.0f, 0.0f);
            const Vec3f start = ResolvedEye;
            f32 pushed = 0.0f;
            for (s32 c = 0; c < contacts.GetSize(); ++c) {
                const Vec3f push = ContactPush(contacts[c], start, camR);
                if (push.GetNorm2() <= 0.0f) continue;
                ResolvedEye += push;
                pushed += push.GetNorm();
                Collided = 1;
                ContactNormal += push;
            }
            ContactNormal = Unit(ContactNormal * 10000.0f);
            if (pushed <= 0.02f) break;
        }
        if (pass == kMaxRelaxPasses) NeedsCut = true;
    }

    WideProbeTimer += dt;
    if (WideProbeTimer > 0.05f) {
        ContactNormal = Vec3f(0.0f, 0.0f, 0.0f);
        const f32 wide = 1.1f * camR;
        if (SphereContacts(zone, world, ResolvedEye, wide, contacts)) {
            BallBothWays = 0;
            for (s32 c = 0; c < contacts.GetSize(); ++c) ContactNormal += ContactPush(contacts[c], ResolvedEye, wide);
            ContactNormal = Unit(ContactNormal * 10000.0f);
        }
        WideProbeTimer = 0.0f;
    }

    if (ContactNormal.GetNorm() > 0.1f) Smooth(WallNormal, ContactNormal, 1.5f, dt, WallNormal);
    else WallNormal = ContactNormal;
    if (ContactNormal * Vec3f(0.0f, -1.0f, 0.0f) > 0.707f) StickBlockUp = 0.33f;
    if (ContactNormal * kUp > 0.707f) StickBlockDown = 0.33f;
    if (ContactNormal * Unit(offset) > 0.33f || ContactNormal * kUp > 0.707f) SnapOffset = true;
    return ResolvedEye - centre;
}

// ---- the near clip ----

void CameraMove_G::CAM_Chase_ComputeMinimumNear(SeadZone_Z& zone, CameraContext& ctx, const Vec3f& position, f32 dt,
                                                bool firstFrame) {
    if (firstFrame) {
        NearFreeRadius = 0.01f;
        NearProbeTimer = 0.1f;
    }
    if (ctx.OnRope || ctx.OnBeam) {
        Near = 0.05f;
        return;
    }
    NearProbeTimer += dt;
    if (NearProbeTimer > 0.05f) {
        f32 radius = NearFreeRadius + 0.25f * NearProbeTimer;
        if (radius > 0.5f) radius = 0.5f;
        NearFreeRadius = radius;
        ColSphereResultArray_Z contacts;
        World_Z* world = zone.GetWorld() ? zone.GetWorld() : GetWorld();
        if (SphereContacts(zone, world, position, radius, contacts))
            for (s32 c = 0; c < contacts.GetSize(); ++c)
                if (contacts[c].Dist < NearFreeRadius) NearFreeRadius = contacts[c].Dist;
        NearProbeTimer = 0.0f;
    }
    f32 near = CAM_Chase_ConvertDistToNear(NearFreeRadius) - 0.025f;
    near = near < 0.05f ? 0.05f : (near > 0.3f ? 0.3f : near);
    Near = near;
}
