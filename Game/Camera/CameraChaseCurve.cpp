// CameraMove_G: the curve chase, run when the chase context refuses the frame. Three variants:
// the chase-mission camera (ahead of the running hero, toward the mission's "CAMERA" spline, looking
// back at him), the fishing camera (a fixed framing above the fishing spot) and the free curve
// chase, which orbits the character's head at a distance and height read from the pitch curve, the
// camera stick's vertical axis moving along that curve and its horizontal axis turning the view.
// All end with the same final smoothing and hand-over to the camera node.
#include <cmath>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Camera/CameraMath.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/MoveStates_G.h"

using namespace CameraMath;

namespace {

// The mission type that this file compares against, as the mission hook expects it.
constexpr s32 kCurveMissionChase = 8;
// The mover flag that cancels the wall and pole framing.
constexpr u64 kCurveNoWallFraming = 0x800ull;
// These angles are in radians: 0.959931 is 55 degrees.
constexpr f32 kCurveFov55 = 0.959931f;
constexpr f32 kCurveFov80 = 1.396263f;
constexpr f32 kCurveFov90 = 1.570796f;
constexpr f32 kCurveFov95 = 1.658063f;

// v with its y set to 0, normalised (as it is when too short).
Vec3f CurveFlat(const Vec3f& v) { return Unit(Vec3f(v.x, 0.0f, v.z)); }

// d turned about up by angle (radians).
Vec3f CurveYaw(const Vec3f& d, f32 angle) { return Quat(angle, kUp) * d; }

// The shortest rotation from d to to, taken partially from the identity with the frame's
// smoothing factor of base (component-wise, not renormalised), applied to d and normalised.
Vec3f CurvePartialTurn(const Vec3f& d, const Vec3f& to, f32 base, f32 dt) {
    Quat q(d, to);
    // q and -q are the same rotation; the sign with a positive w lies nearer the identity, so the
    // partial step goes the short way. A 90 degree turn with f = 0.5 gives w 0.854 and a vector
    // part of 0.354, which is 45 degrees. As p is not of unit length the result is normalised, so
    // callers get a direction and lose the length of d.
    if (q.w < 0.0f) q = Quat(-q.w, -q.x, -q.y, -q.z);
    const f32 f = SmoothFactor(base, dt);
    const Quat p(1.0f + (q.w - 1.0f) * f, q.x * f, q.y * f, q.z * f);
    return Unit(p * d);
}

// Each component of v smoothed toward t with base, then normalised.
Vec3f CurveSmoothNormal(const Vec3f& v, const Vec3f& t, f32 base, f32 dt) {
    return Unit(Vec3f(Follow(v.x, t.x, base, dt), Follow(v.y, t.y, base, dt), Follow(v.z, t.z, base, dt)));
}

bool CurveStateIn(MOVE_STATES s, std::initializer_list<MOVE_STATES> list) {
    for (MOVE_STATES m : list)
        if (s == m) return true;
    return false;
}

// The ratio of the spline point nearest to p.
f32 CurveNearestRatio(const Spline_Z& spline, const Vec3f& p) {
    // p must be in the spline's own space. The distance, segment and direction that the call also
    // fills are not needed here.
    f32 dist = 0.0f;
    u32 seg = 0;
    Vec3f dir;
    return spline.GetTrackRatioFromNearestPoint(p, dist, seg, dir, -1, -1, 8, 0.0f, 1.0f);
}

// What the followed character is doing this frame.
struct CurveStates {
    bool Raft = false, Rope = false, UTurn = false, Ball = false, Wall = false, Pole = false, Sliding = false;
};

}  // namespace

// Entry 2 of each array is the resting point and goes between the two ends: x is distance, y
// slope, z lift. Set 0 rests 0.41 away with slope 0.1 and runs from 0.25 at -0.5 to 1.0 at 1.1.
// Set 2 assigns no numbers, so it rebuilds from those already held. The rebuild also puts Ratio
// back at rest, dropping any pitch the player had chosen.
void CameraMove_G::RebuildParameters() {
    if (ParamSet == 0) {
        CurveX[0] = 0.25f, CurveX[1] = 1.0f, CurveX[2] = 0.41f;
        CurveY[0] = -0.5f, CurveY[1] = 1.1f, CurveY[2] = 0.1f;
    } else if (ParamSet == 1) {
        CurveX[0] = 0.2f, CurveX[1] = 1.0f, CurveX[2] = 1.0f;
        CurveY[0] = -0.5f, CurveY[1] = 1.1f, CurveY[2] = 0.2f;
    }
    if (ParamSet == 0 || ParamSet == 1) {
        CurveZ[0] = CurveZ[1] = CurveZ[2] = 0.0f;
        RatioMin = 0.18f;
        RatioMax = 1.0f;
    }
    Spline_Z::PointArray points;
    points.Add(Vec3f(CurveX[0], CurveY[0], CurveZ[0]));
    points.Add(Vec3f(CurveX[2], CurveY[2], CurveZ[2]));
    points.Add(Vec3f(CurveX[1], CurveY[1], CurveZ[1]));
    PitchSpline.BuildSpline(points);
    DefaultRatio = Ratio = CurveNearestRatio(PitchSpline, Vec3f(CurveX[2], CurveY[2], 0.0f));
    SlopeFollow = false;
}

// Each frame picks a parameter set, reads the character's state, then takes the mission, fishing
// or free path. The free path keeps a direction d from aim to eye, lets zones, walls and the stick
// bend it, builds a candidate eye, adjusts that for ceiling and slope, and hands it to
// CAM_ChaseSmoothParams. The character's collision is off throughout, so every return has to go
// through endFrame first.
void CameraMove_G::CAM_ChaseCurve_Update(SeadZone_Z& zone, f32 dt) {
    Node_Z* node;
    Player_G* player;
    LodMove_Z* move;
    CAM_GetLodMoveNode(&node, &player, &move);
    World_Z* world = zone.GetWorld();
    if (move && world) move->DisableCollision(world, 0.0f, 0);
    Creatures_G* creature = node ? dynamic_cast<Creatures_G*>(node->GetAgent().GetPtr()) : nullptr;
    const bool fenworth = player && creature && creature->HasFenworth();

    // The end of every frame: one-frame requests cleared, the character's collision restored.
    auto endFrame = [&](bool keepCharPos) {
        Com.ForcedDir = Vec3f(0.0f, 0.0f, 0.0f);
        Forced = false;
        FirstFrame = false;
        Com.Relock = false;
        // Only the mission path asks for this, because it returns before the velocity step that
        // normally stores LastCharPos.
        if (keepCharPos) LastCharPos = CharPos;
        if (move && world) move->RestoreCollision(zone, 0);
    };

    // The parameter set.
    s32 set = 0;
    // HasKavo is tested first and keeps set 0 whatever the other abilities answer; after it
    // HasFenworth goes before HasFishing.
    if (player && creature && !creature->HasKavo()) {
        if (creature->HasFenworth()) set = 1;
        else if (creature->HasFishing()) set = 2;
    }
    // Rebuilding only on a change matters, as each rebuild resets Ratio and would cancel the
    // stick's vertical movement.
    if (set != ParamSet) {
        ParamSet = set;
        RebuildParameters();
    }

    Vec3f curve(0.0f, 0.0f, 0.0f);
    PitchSpline.GetValueOnTrack(Ratio, curve);
    f32 dist = curve.x, slope = curve.y, lift = curve.z, k = 1.0f;
    BestPosHeight = CurveY[2];

    Node_Z* focus = Com.Focus;
    if (move) {
        CharPos = move->GetPos(0);
        CharFront = CurveFlat(move->GetRot(0) * Vec3f(0.0f, 0.0f, 1.0f));
    } else if (focus) {
        CharPos = focus->GetWorldTranslation();
        CharFront = Vec3f(1.0f, 0.0f, 0.0f);
    } else {
        // Nothing to follow: the camera stays where it is this frame.
        endFrame(false);
        return;
    }
    WallTimer -= dt;

    CurveStates st;
    CreaturesMove_G* cm = dynamic_cast<CreaturesMove_G*>(move);
    if (player && cm) {
        const MOVE_STATES s = cm->GetCurrentState();
        const u32 f = StateFlags(s);
        st.Raft = CurveStateIn(s, {RAFT, RAFT_FRAPPE, RAFTEXITJUMP, RAFTEXITDOUBLEJUMP});
        st.Rope = (f & STATE_FLAG_HANGING) != 0;
        st.UTurn = (f & STATE_FLAG_UTURN_HANGING) != 0;
        st.Ball = CurveStateIn(s, {LANDBALL, LANDBALLEND, BALLWALKING});
        st.Wall = CurveStateIn(s, {WALLCLIMBWAIT, WALLCLIMBMOVE, WALLCLIMBGETUP, WALLCLIMBGETDOWN, WALLCLIMBLAND});
        if (st.Wall) HeadLag = Follow(HeadLag, 0.0f, 1.7f, dt);
        st.Pole = (f & STATE_FLAG_POLE) != 0;
        if (st.Pole) st.Wall = false;
        st.Sliding = (f & STATE_FLAG_SLIDE) != 0;
        if (st.Wall || st.Pole) {
            if (move->HasFlag(kCurveNoWallFraming)) {
                st.Wall = st.Pole = false;
                WallTimer = -1.0f;
            } else {
                // Renewed on each wall or pole frame, so the close framing lasts two seconds after
                // the character lets go. In that time st.Wall is already false, and the pole's
                // presets and direction apply. The mover flag above ends it at once by making the
                // timer negative.
                WallTimer = 2.0f;
            }
        }
    }

    // The chase mission's camera, when its spline has a length to walk along.
    Node_Z* splineNode = nullptr;
    const Spline_Z* spline = nullptr;
    const bool mission = player && gCreatureHooks.IsMissionActive && gCreatureHooks.IsMissionActive(kCurveMissionChase) &&
                         gCameraPlayerHooks.GetChaseCameraSpline &&
                         gCameraPlayerHooks.GetChaseCameraSpline(&splineNode, &spline) && splineNode && spline;
    const f32 splineLength = mission ? spline->GetBestLength(Node_ZHdl(splineNode->GetHandle())) : 0.0f;
    // The length is a divisor just below, so a spline of almost no length falls through to the
    // free chase.
    if (mission && move && splineLength > kTiny) {
        const Vec3f p = splineNode->GetInverseWorldMatrix() * move->GetPos(0);
        const f32 r = CurveNearestRatio(*spline, p);
        // 0.8 units expressed as a ratio: 0.02 on a spline 40 long. The tangent is taken from the
        // stretch behind r, or ahead of it near the start, where r - e would be negative.
        const f32 e = 0.8f / splineLength;
        Vec3f lo, hi;
        if (r < e) spline->GetValueOnTrack(r, lo), spline->GetValueOnTrack(r + e, hi);
        else spline->GetValueOnTrack(r - e, lo), spline->GetValueOnTrack(r, hi);
        const Vec3f t = Unit(hi - lo);
        // Steps one unit along the tangent and projects again, so the eye is drawn to a spline
        // point ahead of the character and not to the one beside it.
        const f32 r2 = CurveNearestRatio(*spline, p + t);
        Vec3f s2;
        spline->GetValueOnTrack(r2, s2);
        EyeWanted = splineNode->GetWorldMatrix() * s2;
        if (FirstFrame || Com.Relock) {
            Com.Relock = false;
            CAM_ChaseFirstFrame(zone, node, player, move);
        }
        AimWanted = CAM_GetHeadChase(CharPos, dt, true);
        // The spline point gives only the direction; the eye stands 1.5625 from the aim before its
        // height is changed. It ends at least 0.3 above the unraised aim, so at least 0.15 above
        // it once the aim has gone up.
        EyeWanted = AimWanted + Unit(EyeWanted - AimWanted) * 1.5625f;
        EyeWanted.y = (AimWanted.y > EyeWanted.y ? AimWanted.y : EyeWanted.y) + 0.3f;
        AimWanted.y += 0.15f;
        CurveFar(dt, nullptr);
        CAM_ChaseSmoothParams(EyeWanted, dt, 1.0f, false);
        CAM_SetCamera(move, kCurveFov55, Far, 0.05f);
        endFrame(true);
        return;
    }

    // The free curve chase: the presets of the state (later rows win).
    if (st.Raft) dist = 0.2f, slope = 0.3f, lift = 0.1f, k = 3.0f, Slope = 0.0f;
    if (st.Sliding) dist = 0.23f, slope = 0.45f, lift = 0.0f, k = 3.0f, Slope = 0.0f;
    // Slope is a member and outlives the state: when the ball or rope ends, the ceiling step eases
    // it back to 0. On a rope at rest in set 0, dist is 0.246 and the slopes add up to 0.9,
    // raising the eye by about 0.22.
    if (st.Ball) dist *= 0.6f, lift = 0.25f, Slope = 0.65f;
    if (st.Rope) dist *= 0.6f, lift = 0.1f, Slope = 0.8f;
    if (WallTimer >= 0.0f) {
        if (st.Wall) dist = 0.6f, slope = 0.15f, lift = 0.0f, Slope = 0.0f;
        else dist = 0.6f, slope = 0.3f, lift = 0.1f, Slope = 0.0f;
    }

    // Squared distance: a camera more than 4 units from the character is placed afresh instead of
    // travelling back.
    if (FirstFrame || Com.Relock || (CamPos - CharPos).GetNorm2() > 16.0f) {
        Com.Relock = false;
        CAM_ChaseFirstFrame(zone, node, player, move);
    }
    const bool first = FirstFrame;

    // The aim point.
    if (st.Sliding) {
        AimWanted.x = CharPos.x;
        AimWanted.z = CharPos.z;
        AimWanted.y = Follow(AimWanted.y, CharPos.y + lift + 0.2f, 4.0f, dt);
    } else if (st.Pole) {
        AimWanted = CharPos;
    } else {
        const bool keep = ParamSet == 0 && !st.Raft && !st.Ball && !first && Ratio == DefaultRatio;
        AimWanted = CAM_GetHeadChase(CharPos, dt, keep);
        AimWanted.y += 0.2f + lift;
    }
    if (fenworth) AimWanted.y += 1.0f;

    // Head clearance: nothing between the character and the aim.
    {
        const Vec3f a = CharPos + Vec3f(0.0f, 0.2f, 0.0f);
        Vec3f b = AimWanted + Vec3f(0.0f, 0.2f, 0.0f);
        // Lifts the end point when the segment is shorter than 0.1, so that the test has a usable
        // length. A hit can only lower the aim, to 0.2 above the character.
        if ((b - a).GetNorm2() < 0.01f) b.y += 0.05f;
        ColLineResult_Z hit;
        if (CAM_Collision(zone, Segment_Z(a, b), hit, TEST_COLLISIONS_CAMERA) && a.y < AimWanted.y) AimWanted.y = a.y;
    }

    // Must run before LastCharPos is overwritten. CAM_ChaseFirstFrame sets that to CharPos, so a
    // fresh placement starts with zero velocity.
    CharVel = dt > 0.0f ? (CharPos - LastCharPos) * (1.0f / dt) : Vec3f(0.0f, 0.0f, 0.0f);
    if (CharVel.y < -6.0f) CharVel.y = -6.0f;
    LastCharPos = CharPos;

    // Far, and the camera zone's point.
    Vec3f zonePoint(0.0f, 0.0f, 0.0f);
    CurveFar(dt, &zonePoint);

    // The fishing camera: a fixed framing above the spot.
    if (ParamSet == 2 && move) {
        // The spot is taken once, on the first frame, so later movement of the character does not
        // shift the framing. The view runs along world +Z, dropping 0.4 over 0.6 units.
        if (first) Com.Pos = CharPos;
        EyeWanted = Com.Pos + Vec3f(0.0f, 0.95f, 0.0f);
        AimWanted = Com.Pos + Vec3f(0.0f, 0.55f, 0.6f);
        CAM_ChaseSmoothParams(EyeWanted, dt, k, false);
        CAM_SetCamera(move, kCurveFov95, Far, 0.05f);
        endFrame(false);
        return;
    }

    // EyeWanted still holds the last frame's result, or the placement made above, while the aim is
    // new. This is how the view direction carries over from frame to frame.
    Vec3f d = EyeWanted - AimWanted;

    // Forced directions.
    if (zonePoint.GetNorm2() > 0.0f) {
        Com.ForcedDir = CurvePartialTurn(d, EyeWanted - zonePoint, 1.3f, dt);
        Forced = true;
    } else if (WallTimer >= 0.0f && st.Wall && cm) {
        Com.ForcedDir = CurvePartialTurn(d, cm->WallHitNormal, 1.3f, dt);
        Forced = true;
    } else if (WallTimer >= 0.0f && cm) {
        const Vec3f n = cm->WallHitNormal;
        Node_Z* mn = move->GetNode(0);
        const Vec3f f = mn ? Quat(mn->GetWorldMatrix()) * Vec3f(0.0f, 0.0f, 1.0f) : CharFront;
        AimWanted += f * 0.2f;
        AimWanted.y += 0.1f;
        // The aim has just moved, so d is taken again before it is turned.
        d = EyeWanted - AimWanted;
        // Sine and cosine take the half angle: 0.157080 makes a turn of 18 degrees when f and n
        // are perpendicular unit vectors.
        const Vec3f axis = (f ^ n) * std::sin(0.157080f);
        const Quat turn(std::cos(0.157080f), axis.x, axis.y, axis.z);
        Com.ForcedDir = CurvePartialTurn(d, turn * n, 1.3f, dt);
        Forced = true;
    }

    // On a rope the camera drifts behind the character.
    if (st.Rope && Joy.X == 0.0f && (d.x * d.x + d.z * d.z > 0.1f || st.UTurn)) {
        const Vec3f behind = CharFront * -1.0f;
        Smooth(d, behind, 1.3f, dt, d);
    }

    // Recentre.
    const bool recentre = Joy.Event != 0;
    // A forced direction wins over the recentre button. Without one, d goes straight behind the
    // character, and the final smoothing turns this into a movement.
    if (recentre || Forced) d = (Forced && Com.ForcedDir.GetNorm2() > 0.0f) ? Com.ForcedDir : CharFront * -1.0f;

    // The stick.
    const bool rtc = gCameraPlayerHooks.IsPlayingANonInteractiveRtc && gCameraPlayerHooks.IsPlayingANonInteractiveRtc();
    if (!rtc && !st.Raft) {
        // Controls follow the screen: a positive x (the pointer at the left edge) moves the camera
        // to its right round the aim, which turns the view toward the pointer.
        if (Joy.X != 0.0f && !Forced) d = CurveYaw(d, -4.0f * dt * Joy.X);
        if (Joy.Y != 0.0f || Ratio != DefaultRatio) {
            f32 r;
            if (Joy.Y != 0.0f) {
                // At full deflection the ratio changes by 2 a second, about 0.033 in a frame of
                // 1/60.
                r = Ratio - 2.0f * dt * Joy.Y;
            } else {
                const f32 step = 2.0f * dt;
                const f32 gap = DefaultRatio - Ratio;
                // The last step assigns DefaultRatio itself, so the exact comparisons with Ratio
                // elsewhere in this method can succeed.
                r = std::fabs(gap) <= step ? DefaultRatio : Ratio + (gap > 0.0f ? step : -step);
            }
            r = r < RatioMin ? RatioMin : (r > RatioMax ? RatioMax : r);
            Vec3f c;
            PitchSpline.GetValueOnTrack(r, c);
            // While the pitch is away from rest, the curve's distance and slope replace the
            // state's presets; lift and Slope stay as they were.
            dist = c.x;
            slope = c.y;
            Ratio = r;
        }
    }

    // Swing behind the running character.
    if (!Joy.Active && CharVel.GetNorm2() > 0.1f && !SlopeFollow) {
        const Vec3f v = Unit(CharVel);
        const Vec3f c = Unit(CamPos - AimWanted);
        const f32 m = v.x * c.x + v.z * c.z;
        const f32 s = (v.x * c.z - v.z * c.x <= 0.0f) ? 1.0f : -1.0f;
        // m is near 1 when the character runs at the camera and near -1 when the camera is already
        // behind. At m = 0.9 the swing is 1.6 radians a second, at -0.6 it is 0.24, and between
        // -0.2 and 0.5 there is none. The second rate fades to 0 at -1, so the camera settles
        // without overshooting.
        if (m >= 0.5f) d = CurveYaw(d, s * 4.0f * dt * (m - 0.5f));
        else if (m < -0.2f) d = CurveYaw(d, s * 0.6f * dt * (1.0f + m));
    }

    d = CurveFlat(d);
    const f32 middle = CurveX[2];
    // The candidate stays within the resting distance except when sliding. It serves the ceiling
    // and ground tests and the slope-following eye; the plain eye at the end uses the full dist.
    const f32 e = (!st.Sliding && dist > middle) ? middle : dist;
    EyeCandidate = AimWanted + d * e;
    EyeCandidate.y += e * (Slope + slope);

    // Turn limit: the camera's heading follows a sideways-moving aim at most 6 radians a second.
    {
        const Vec3f a = CurveFlat(CamPos - AimWanted);
        const Vec3f b = CurveFlat(CamPos - LookAt);
        // A smaller cosine means a larger angle, so this acts once the new aim turns the heading
        // by more than 6 * dt, or 0.1 radians at dt 1/60. The turn is then a shrinking share of
        // the jump: about 0.97 of it at the threshold, but 0.63 for 1.1 radians. d is read back
        // afterwards so that the later steps use the limited heading.
        if (a * b < std::cos(6.0f * dt) && !recentre && !Forced) {
            const Quat q(b, a);
            const f32 sn = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
            if (sn > kTiny) {
                const f32 angle = 2.0f * std::atan2(sn, q.w);
                const f32 scaled = angle * (0.3f + 2.0f / (3.0f * (1.0f + angle - 6.0f * dt)));
                const Vec3f axis(q.x / sn, q.y / sn, q.z / sn);
                const Vec3f r = Quat(scaled, axis) * b;
                const f32 e2 = dist > middle ? dist : middle;
                EyeCandidate = AimWanted + r * e2;
                EyeCandidate.y += e2 * (Slope + slope);
                d = CurveFlat(EyeCandidate - AimWanted);
            }
        }
    }

    // Ceiling: the camera lowers itself under it.
    {
        const Vec3f top = EyeCandidate + Vec3f(0.0f, 0.5f, 0.0f);
        const Segment_Z seg(AimWanted, top);
        ColLineResult_Z hit;
        bool lowered = false;
        if (seg.Length >= 0.1f && !st.Raft && !st.Sliding && CAM_Collision(zone, seg, hit, TEST_COLLISIONS_CAMERA)) {
            lowered = true;
            // The eye's height above the hit point. Slope is multiplied by dist, so h = 0.1 at
            // dist 0.41 lowers the eye by about 0.04 this frame at most, and later frames do the
            // rest. A rising character gets the whole correction at once, others an eased one.
            const f32 h = EyeCandidate.y - (AimWanted.y + seg.Direction.y * hit.Dist);
            if (h > 0.0f) {
                if (CharVel.y > 0.01f) Slope -= h;
                else Slope = Follow(Slope, Slope - h, 1.1f, dt);
                EyeCandidate = AimWanted + d * dist;
                EyeCandidate.y += dist * (Slope + slope);
            }
        }
        // Slope relaxes only when the test hits nothing. A ceiling that is hit but lies above the
        // eye leaves it unchanged, which keeps the camera from bobbing under it.
        if (!lowered) Slope = Follow(Slope, 0.0f, 1.2f, dt);
    }

    // Slope following.
    Vec3f a = CharPos + Vec3f(0.0f, 0.15f, 0.0f);
    a += Unit(EyeCandidate - a) * 0.05f;
    Vec3f u = EyeCandidate - a;
    f32 L = u.GetNorm();
    u = Unit(u);
    if (st.Sliding) {
        ColLineResult_Z hit;
        // Looks one unit straight down from the candidate. If nothing suitable is found,
        // GroundNormalRaw keeps the last good normal and the smoothing goes on toward that.
        if (CAM_Collision(zone, Segment_Z(EyeCandidate, Vec3f(0.0f, -1.0f, 0.0f), 1.0f), hit, TEST_COLLISIONS_CAMERA) &&
            hit.Normal.y > 0.2f)
            GroundNormalRaw = Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z);
        GroundNormal = CurveSmoothNormal(GroundNormal, GroundNormalRaw, 1.03f, dt);
        SlopeFollow = true;
    } else {
        SlopeFollow = false;
        const Vec3f low = a - Vec3f(0.0f, 0.1f, 0.0f);
        const Vec3f to = EyeCandidate - low;
        // Stops 0.2 short, so a surface right at the eye is not counted as lying in between.
        const f32 len = to.GetNorm() - 0.2f;
        ColLineResult_Z hit;
        const bool hitSomething =
            len > 0.0f && CAM_Collision(zone, Segment_Z(low, Unit(to), len), hit, TEST_COLLISIONS_CAMERA);
        if (hitSomething && !st.Raft) {
            // Accepts ramps only: y under 0.2 is nearly a wall, and 0.99 or more is a floor within
            // about 8 degrees of level. Other hits leave GroundNormal alone and turn slope
            // following off.
            if (hit.Dist < L + 0.1f && hit.Normal.y > 0.2f && hit.Normal.y < 0.99f) {
                GroundNormal = CurveSmoothNormal(GroundNormal, Vec3f(hit.Normal.x, hit.Normal.y, hit.Normal.z), 2.0f, dt);
                SlopeFollow = true;
            }
        } else {
            GroundNormal = CurveSmoothNormal(GroundNormal, kUp, 1.2f, dt);
            // Once the way is clear the normal eases back to up, and following continues until it
            // is almost vertical, so the mode does not flicker at the end of a ramp.
            SlopeFollow = GroundNormal.y < 0.99f;
        }
    }

    // The eye.
    if (L < 0.1f) L = 0.1f;
    if (dist < 0.1f) dist = 0.1f;
    if (SlopeFollow && !st.Raft) {
        // u and L run from near the character to the candidate; the same offset is applied from
        // the aim, so the line of sight keeps that slope.
        EyeWanted = AimWanted + u * L;
    } else {
        EyeWanted = AimWanted + d * dist;
        EyeWanted.y += dist * (Slope + slope);
    }
    CAM_ChaseSmoothParams(EyeWanted, dt, k, st.Sliding);
    const f32 fov = fenworth ? kCurveFov80 : (st.Sliding ? kCurveFov90 : kCurveFov95);
    CAM_SetCamera(move, fov, Far, 0.05f);
    endFrame(false);
}

// Needs CharPos. If no edited camera applies, the far distance is 100 and the zone point zero,
// which the caller reads as none. A FarSmoothed of -1 means no value yet, so the first one is
// taken without easing.
void CameraMove_G::CurveFar(f32 dt, Vec3f* zonePoint) {
    Vec3f zp(0.0f, 0.0f, 0.0f), aimPoint;
    f32 far = 100.0f, pitch = 0.0f, aimWeight = 0.0f;
    if (!CAM_EditedCamera(CharPos, zp, far, pitch, aimPoint, aimWeight)) {
        far = 100.0f;
        zp = Vec3f(0.0f, 0.0f, 0.0f);
    }
    if (zonePoint) *zonePoint = zp;
    if (FarSmoothed == -1.0f) FarSmoothed = far;
    else CAM_SpeedSmooth(FarSmoothed, far, 1.1f, dt, FarSmoothed, 10.0f);
    Far = FarSmoothed;
}

// Expects CharPos, CharFront and the pitch curve to be ready. It clears what earlier frames left
// behind, then sets LookAt and CamPos directly, so no easing from an old place follows.
void CameraMove_G::CAM_ChaseFirstFrame(SeadZone_Z& zone, Node_Z* node, Player_G*, LodMove_Z*) {
    Ratio = DefaultRatio;
    Vec3f c(0.0f, 0.0f, 0.0f);
    PitchSpline.GetValueOnTrack(Ratio, c);
    const f32 dist = c.x, slope = c.y;
    Slope = 0.0f;
    WallTimer = -1.0f;
    GroundNormal = GroundNormalRaw = kUp;
    SlopeFollow = false;
    LastCharPos = CharPos;
    HeadLag = 0.0f;
    AimWanted = CAM_GetHeadChase(CharPos, 0.0f, false);
    Node_Z* talk = Com.TalkingTo;
    if (talk) {
        const Vec3f h = CurveFlat(talk->GetWorldTranslation() - AimWanted);
        // h points from the aim to the partner, so the camera stands behind the character and
        // faces the one it talks to.
        Vec3f want = AimWanted - h * dist;
        want.y = AimWanted.y + dist * (Slope + slope);
        CAM_GetNearestPos(zone, AimWanted, want, EyeWanted, dist);
    } else if (node) {
        EyeWanted = AimWanted - CharFront * dist;
        EyeWanted.y += dist * (Slope + slope);
        // The place behind the character is kept if it passes the test; otherwise CAM_GetBestPos
        // chooses another.
        if (!CAM_IsPositionOK(zone, AimWanted, EyeWanted, CAM_TEST_BOTH)) CAM_GetBestPos(zone, AimWanted, EyeWanted, dist);
    } else {
        CAM_GetBestPos(zone, AimWanted, EyeWanted, dist);
    }
    LookAt = AimWanted;
    CamPos = EyeWanted;
}

void CameraMove_G::CAM_ChaseSmoothParams(Vec3f& eye, f32 dt, f32 k, bool sliding) {
    // Snaps on a first frame that asks for a cut, or when the eye is over 20 units away. The
    // smoothing below then starts from its own goal.
    if ((FirstFrame && Cut) || (CamPos - eye).GetNorm2() > 400.0f) {
        CamPos = eye;
        LookAt = AimWanted;
    }
    if (sliding) {
        const f32 L = (AimWanted - eye).GetNorm();
        // Read before LookAt is overwritten, as the turn starts from the current view line. While
        // sliding, the aim is met exactly and the distance is kept at L; only the direction lags,
        // so the camera swings round the character instead of cutting across.
        const Vec3f u = Unit(LookAt - CamPos);
        const Vec3f v = CurvePartialTurn(u, AimWanted - eye, 1.4f * k, dt);
        LookAt = AimWanted;
        CamPos = LookAt - v * L;
        return;
    }
    CAM_SpeedSmooth(CamPos, eye, 1.45f * k, dt, CamPos, 20.0f);
    Smooth(LookAt, AimWanted, 1.4f * k, dt, LookAt);
}
