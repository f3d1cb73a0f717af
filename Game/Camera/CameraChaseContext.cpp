// CameraMove_G: the chase camera's context and target. Each chase frame takes a snapshot of the
// followed character (what it does, how fast it goes, the ground under it, the stick) and of that
// frame's tuning values, then the point the camera looks at: the ground point (a skeleton bone),
// raised and moved ahead, its height held at the take-off level during jumps and speed-limited.
#include <cmath>

#include "Engine/Agents/LodAgent_Z.h"
#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Camera/CameraGame_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Camera/CameraMath.h"

using namespace CameraMath;

namespace {

// The script flag of an agent that owns a movement object.
constexpr u32 MOVING_AGENT_FLAG = 0x04000000;
// The mission types the chase asks about.
constexpr s32 MISSION_CHASE = 8;
constexpr s32 MISSION_DREAM = 13;
// Faster than this (units per second) between two frames is a teleport.
constexpr f32 kTeleportSpeed = 30.0f;

// A hook that is not set counts as no, so the chase then runs as it does outside any mission.
bool MissionActive(s32 type) { return gCreatureHooks.IsMissionActive && gCreatureHooks.IsMissionActive(type); }

// The in-game interface shows or moves its cinema strips.
bool StripsShown() { return gCameraPlayerHooks.CinemaStripsShown && gCameraPlayerHooks.CinemaStripsShown(); }

// The character agent of the followed node (the player is one): its ability answers and its
// animation player.
Creatures_G* CreatureOf(const Node_Z* node) {
    return node ? dynamic_cast<Creatures_G*>(node->GetAgent().GetPtr()) : nullptr;
}


// v with its y set to 0, normalised.
Vec3f Horizontal(const Vec3f& v) { return Unit(Vec3f(v.x, 0.0f, v.z)); }


bool StateIs(MOVE_STATES s, std::initializer_list<MOVE_STATES> list) {
    for (MOVE_STATES m : list)
        if (s == m) return true;
    return false;
}

}  // namespace

// Works in two stages: raw walks toward target by at most maxSpeed * dt, then out covers part of
// the way from previous to raw. With raw 0, target 2, maxSpeed 5 and dt 0.1, raw becomes 0.5 and
// out lands between previous and 0.5. Last, out is held within maxAbove over and maxBelow under
// target; when that limit bites, raw jumps to target so the walk does not resume from a stale
// value. previous is passed by value, so a caller may give the same variable as previous and out.
void SpeedSmooth(f32 previous, f32 target, f32 k, f32 dt, f32& raw, f32& out, f32 maxSpeed, f32 maxAbove, f32 maxBelow) {
    const f32 step = maxSpeed * dt;
    f32 gap = target - raw;
    gap = gap < -step ? -step : (gap > step ? step : gap);
    raw += gap;
    if (std::fabs(raw - previous) < kTiny) out = raw;
    else out = previous + (raw - previous) * SmoothFactor(k, dt);
    f32 e = out - target;
    if (e > maxAbove) {
        e = maxAbove;
        raw = target;
    }
    if (e < -maxBelow) {
        e = -maxBelow;
        raw = target;
    }
    out = target + e;
}

// Game mode takes the movement object from GetLodMove and asks the hook for the player; other
// modes go through the focus node's agent and leave player null. All three outputs are cleared
// first, so callers must test each one: a node can come without a player, and every early return
// leaves the rest null.
void CameraMove_G::CAM_GetLodMoveNode(Node_Z** node, Player_G** player, LodMove_Z** move) {
    *node = nullptr;
    *player = nullptr;
    *move = nullptr;
    if (Mode == CAM_CMD_GAME) {
        LodMove_Z* m = GetLodMove();
        if (!m) return;
        *move = m;
        Node_Z* n = m->GetNode(0);
        *node = n;
        if (n && gCameraPlayerHooks.GetPlayer) *player = gCameraPlayerHooks.GetPlayer(n->GetAgent());
        return;
    }
    Node_Z* focus = Com.Focus;
    if (!focus) return;
    LodAgent_Z* agent = dynamic_cast<LodAgent_Z*>(focus->GetAgent().GetPtr());
    if (!agent || !(agent->AgentFlags & MOVING_AGENT_FLAG)) return;
    LodMove_Z* m = dynamic_cast<LodMove_Z*>(agent->GetObjectMove().GetPtr());
    if (!m) return;
    *move = m;
    *node = m->GetNode(0);
}

// Reads ctx.IsHuman, so that field must be set first. The result scales most of the lengths and
// speeds of the context.
f32 CameraMove_G::CAM_Chase_GetPersoHeight(const CameraContext& ctx) { return ctx.IsHuman ? 1.8f : 0.2f; }

// Fills ctx in layers: defaults, then the character's size and state, then overrides whose order
// decides which one wins. False means the chase is refused, and ctx is then only partly filled:
// the mission test leaves before size, states and stick are written, the fishing test before
// states and stick. LastPos, GroundRef and RopeElevation carry over between frames, so firstFrame
// must be true when their old values no longer apply.
bool CameraMove_G::CAM_Chase_InitCameraContext(SeadZone_Z& zone, CameraContext& ctx, f32 dt, bool firstFrame) {
    CAM_GetLodMoveNode(&ctx.Node, &ctx.Player, &ctx.Move);
    LodMove_Z* move = ctx.Move;
    if (move) {
        ctx.Front = move->GetRot(0) * Vec3f(0.0f, 0.0f, 1.0f);
        ctx.Pos = move->GetPos(0);
    } else if (ctx.Node) {
        ctx.Pos = ctx.Node->GetWorldTranslation();
    }

    // Defaults.
    ctx.PreferredSpeed = 0.0f;
    ctx.PreferredDir = Vec3f(0.0f, 0.0f, 0.0f);
    ctx.StickSmooth = 2.0f;
    ctx.RelTargetSmooth = 1.05f;
    ctx.FinalSmooth = 10.0f;
    ctx.TargetHeightSmooth = 1.5f;
    ctx.Distance = 2.5f;
    ctx.ColRadius = 0.6f;
    ctx.TargetLift = 0.5f;
    ctx.TargetHeight = 1.0f;
    ctx.TargetFront = 0.33f;
    ctx.StickSpeed = 15.0f;
    ctx.BehindWeight = ctx.PreferredWeight = ctx.PushWeight = 1.0f;
    ctx.WantedFov = 95.0f;
    ctx.CloseFactor = 0.1f;
    ctx.CloseDirFactor = 0.5f;
    ctx.Blur = 0.0f;
    ctx.Pitch = 0.0f;
    ctx.UseHangBone = false;

    if (MissionActive(MISSION_CHASE)) return false;

    const f32 h = ctx.Pos.y;
    if (!ctx.Player) {
        ctx.Size = 1.0f;
        ctx.HalfSize = 0.5f;
        ctx.GroundDist = ctx.TargetDrop = 0.0f;
        ctx.OnWall = ctx.OnRope = ctx.OnRaft = ctx.UTurning = ctx.OnBall = ctx.OnPole = ctx.OnBeam = false;
        ctx.OnJumpPoint = ctx.Sliding = ctx.OnBumpers = ctx.Hanging = ctx.Dashing = ctx.Landing = false;
        ctx.InPlatformZone = ctx.InBehindZone = false;
        ctx.IsHuman = false;
        ctx.StickX = ctx.StickY = 0.0f;
        ctx.StickRecenter = false;
        ctx.Velocity = Vec3f(0.0f, 0.0f, 0.0f);
        // Without a player the frame still keeps its own memory of the position.
        if (firstFrame) LastPos = ctx.Pos, GroundRef = h;
    } else {
        Creatures_G* player = CreatureOf(ctx.Node);
        ctx.IsHuman = player && player->HasFenworth();
        ctx.Size = CAM_Chase_GetPersoHeight(ctx);
        ctx.HalfSize = 0.5f * ctx.Size;
        if (firstFrame) {
            LastPos = ctx.Pos;
            GroundRef = h;
        }
        // Needs LastPos from the previous frame, so LastPos is replaced only afterwards. A zero dt
        // gives zero velocity instead of a division by zero. At dt 1/60 the teleport limit means a
        // move of more than 0.5 units; the velocity is then zeroed so that the jump does not feed
        // the blur factor.
        ctx.Velocity = dt > 0.0f ? (ctx.Pos - LastPos) * (1.0f / dt) : Vec3f(0.0f, 0.0f, 0.0f);
        if (ctx.Velocity.GetNorm() > kTeleportSpeed) {
            NeedsCut = true;
            ctx.Velocity = Vec3f(0.0f, 0.0f, 0.0f);
        }
        LastPos = ctx.Pos;
        const f32 sz = ctx.Size;
        if (ctx.IsHuman) {
            ctx.StickSpeed = 6.0f;
            ctx.Pitch = -0.25f;
            ctx.Distance = 0.75f;
            ctx.ColRadius = 0.2f;
            ctx.TargetLift = 0.0f;
            ctx.TargetHeight = 0.8f;
            ctx.TargetFront = 0.2f;
            ctx.WantedFov = 95.0f;
            ctx.HalfSize = 0.8f * sz;
            ctx.CloseDirFactor = 1.0f;
        }
        if (player && player->HasFishing()) return false;

        // The state booleans.
        const CreaturesMove_G* creature = dynamic_cast<const CreaturesMove_G*>(move);
        // A mover that is not a CreaturesMove_G gets INVALIDSTATE and no flags, which leaves all
        // the state booleans below false.
        const MOVE_STATES s = creature ? creature->GetCurrentState() : INVALIDSTATE;
        const u32 f = creature ? StateFlags(s) : 0u;
        ctx.OnWall = StateIs(s, {WALLCLIMBWAIT, WALLCLIMBMOVE, WALLCLIMBGETUP, WALLCLIMBGETDOWN, WALLCLIMBLAND});
        // A beam state is kept out of OnRope even when it hangs, because the rope's preferred
        // direction is applied last and would replace the beam's.
        ctx.OnRope = (f & (STATE_FLAG_HANGING | STATE_FLAG_UTURN_HANGING)) && !(f & STATE_FLAG_BEAM);
        ctx.UTurning = (f & STATE_FLAG_UTURN_HANGING) != 0;
        ctx.OnBeam = (f & STATE_FLAG_BEAM) != 0;
        ctx.OnBall = StateIs(s, {LANDBALL, LANDBALLEND, BALLWALKING});
        ctx.OnPole = (f & STATE_FLAG_POLE) != 0;
        ctx.OnJumpPoint = (f & STATE_FLAG_POINT_JUMP) != 0;
        ctx.Sliding = (f & STATE_FLAG_SLIDE) != 0;
        ctx.OnBumpers = StateIs(s, {BUMPERSLINK, BUMPERSEJECT, BUMPERSJUMP, BUMPERSCANCEL});
        ctx.OnRaft = StateIs(s, {RAFT, RAFT_FRAPPE, RAFTEXITJUMP, RAFTEXITDOUBLEJUMP});
        ctx.Dashing = StateIs(s, {DASH, DASHUTURNSTART, DASHUTURNEND});
        ctx.Landing = (f & STATE_FLAG_LANDING) != 0;
        ctx.Hanging = StateIs(s, {GRAB, CLIMB, WALLCLIMBGETUP});
        ctx.InPlatformZone = creature && creature->InPlatformCameraZone;
        ctx.InBehindZone = creature && creature->InBehindCameraZone;

        // The per-state overrides; a later row wins.
        auto blend = [&](f32 b) {
            // Moves each value from what it holds now toward 1, 2.0 and 110 by the share b, so b =
            // 0 changes nothing. A distance of 0.75 with b = 0.5 becomes 1.375, and a field of
            // view of 95 becomes 102.5. The preset distance must therefore be assigned before the
            // blend, as the sliding case does.
            ctx.Blur = ctx.Blur * (1.0f - b) + b;
            ctx.Distance = ctx.Distance * (1.0f - b) + 2.0f * b;
            ctx.WantedFov = ctx.WantedFov * (1.0f - b) + 110.0f * b;
        };
        if (ctx.Sliding) ctx.ColRadius = 0.5f;
        if (ctx.OnRaft) ctx.Distance = 3.0f, ctx.Pitch = -0.2f;
        if (ctx.OnWall) ctx.Distance = 2.0f, ctx.WantedFov = 110.0f;
        if (ctx.Dashing) {
            ctx.Pitch = 0.4f;
            blend(CAM_Chase_GetBlurFactor(ctx, dt, firstFrame, 0.5f, 1.0f));
        }
        if (ctx.Sliding) {
            ctx.Distance = 2.0f;
            ctx.Pitch = -0.1f;
            blend(CAM_Chase_GetBlurFactor(ctx, dt, firstFrame, 2.0f, 4.0f));
        }
        if (ctx.InPlatformZone) ctx.Pitch = -0.35f;
        if (MissionActive(MISSION_DREAM)) ctx.Pitch = -0.2f;
        if (ctx.OnRope || ctx.OnBeam || ctx.OnJumpPoint) ctx.Pitch = -0.4f;
        if (ctx.OnPole) ctx.Distance = 3.5f;

        // The stick, silenced while the cinema strips are shown.
        if (StripsShown()) {
            ctx.StickX = ctx.StickY = 0.0f;
            ctx.StickRecenter = false;
        } else {
            ctx.StickX = Joy.X;
            ctx.StickY = Joy.Y;
            ctx.StickRecenter = Joy.Event != 0;
        }

        // The ground probe, the character's own collision set aside.
        ctx.GroundDist = 0.0f;
        World_Z* world = zone.GetWorld();
        if (world && move) {
            // Without this the downward probe could hit the character itself. It must be paired
            // with RestoreCollision, so no return may be added between the two.
            move->DisableCollision(world, 0.0f, 0);
            ColLineResult_Z hit;
            // The probe starts half a size above the position, so that a position level with the
            // floor, or slightly under it, still finds it; that half is taken off the hit
            // distance. With size 1.8 it starts 0.9 up, and a hit at 1.4 means 0.5 above the
            // ground. No hit leaves GroundDist at 0, which the code below treats as standing.
            const Segment_Z down(ctx.Pos + Vec3f(0.0f, 0.5f * sz, 0.0f), Vec3f(0.0f, -1.0f, 0.0f), 50.0f);
            if (QueryLog) QueryLog->AddSegment(down, CAM_CHASE_GROUND_MASK);
            if (world->GetCollisionLines(zone, down, hit, CAM_CHASE_GROUND_MASK, 0)) ctx.GroundDist = hit.Dist - 0.5f * sz;
            move->RestoreCollision(zone, 0);
        }

        // How far the target stays below the character: a jump does not lift it.
        ctx.TargetDrop = 0.0f;
        if (!(ctx.OnJumpPoint || ctx.OnBumpers || ctx.OnWall || ctx.OnPole || ctx.OnBeam || ctx.OnRope || ctx.OnRaft ||
              ctx.OnBall)) {
            // GroundRef follows the height on the ground and freezes in the air, rising only when
            // higher ground passes underneath. Size 0.2, take-off at 1.0 and now at 1.3 over flat
            // ground: the drop is 0.3. Over ground at 1.2 the reference becomes 1.2 and the drop
            // 0.1. Falling below the reference gives 0, and the cap of 2.3 sizes (0.46 here) lets
            // the target rise in very high jumps.
            if (ctx.GroundDist < 0.001f) {
                GroundRef = h;
            } else {
                const f32 ground = h - ctx.GroundDist;
                if (ground > GroundRef) GroundRef = ground;
                f32 drop = h - GroundRef;
                if (drop < 0.0f) drop = 0.0f;
                if (drop > 2.3f * sz) drop = 2.3f * sz;
                if (ctx.Landing && drop > 1.5f * sz) drop = 1.5f * sz;
                ctx.TargetDrop = drop;
            }
        } else {
            // In these states the target follows the height directly; keeping the reference
            // current means that a jump out of them is measured from where it begins.
            GroundRef = h;
        }
    }

    const f32 sz = ctx.Size;
    ctx.TargetYSpeed = 5.0f * sz;
    if (ctx.Hanging) ctx.UseHangBone = true, ctx.FinalSmooth = 1.2f;
    if (ctx.OnRope || ctx.OnBeam || ctx.OnBumpers) ctx.TargetYSpeed = 20.0f * sz;
    if (ctx.OnWall) ctx.FinalSmooth = 1.2f;

    // The preferred direction; later cases overwrite earlier ones.
    auto prefer = [&](const Vec3f& dir, f32 speed) {
        // Leaves the preferred direction as the only one of the three weights that is not zero.
        // dir may have any length, since it is normalised here.
        ctx.BehindWeight = 0.0f;
        ctx.PreferredWeight = 1.0f;
        ctx.PushWeight = 0.0f;
        ctx.PreferredDir = Unit(dir);
        ctx.PreferredSpeed = speed;
    };
    if (ctx.OnPole || ctx.OnWall) {
        const CreaturesMove_G* creature = dynamic_cast<const CreaturesMove_G*>(move);
        Vec3f n(0.0f, 0.0f, 1.0f);
        // A normal of huge length is not used, and +Z stands in for it. Taking off half the front
        // shifts the direction toward the character's back: normal (0,0,1) with front (1,0,0)
        // gives about (-0.45, 0, 0.89).
        if (creature && creature->WallHitNormal.GetNorm() < 100000.0f) n = Horizontal(creature->WallHitNormal);
        ctx.TargetFront = 1.0f;
        prefer(n - ctx.Front * 0.5f, 10.0f * sz);
    }
    if (ctx.OnBeam) {
        const Vec3f f = ctx.Front;
        Vec3f dir;
        // Steeper than about 60 degrees downward, the direction keeps the front's heading but
        // points up; the other cases reverse the heading. Adding the flattened unit vector halves
        // the slope, as the sum of two unit vectors lies midway between them.
        if (f.y < -0.87f) {
            ctx.TargetFront = 2.0f;
            const Vec3f d = Unit(Vec3f(f.x, -f.y, f.z));
            dir = d + Horizontal(d);
        } else if (f.y < -0.5f) {
            dir = Vec3f(-f.x, -2.0f * f.y, -f.z);
        } else if (f.y > 0.5f) {
            // The same halving for a climb: front (0, 0.8, 0.6) gives (0, -0.8, -1.6), about 27
            // degrees below the horizontal instead of 53.
            const Vec3f d = Unit(f * -1.0f);
            dir = d + Horizontal(d);
        } else {
            dir = Vec3f(-f.x, 0.0f, -f.z);
        }
        prefer(dir, 20.0f * sz);
    }
    if (ctx.OnRope) prefer(ctx.Front * -1.0f, 20.0f * sz);

    // The lower elevation limit: the rope's own slope while on it.
    f32 wanted = -0.75f;
    // Has to follow the prefer calls, since it reads the direction they chose. The absolute value
    // makes climbing and descending slopes give the same limit: a preferred (0, 0.6, -0.8) yields
    // about 0.64 radians.
    if (ctx.OnRope || ctx.UTurning) {
        const Vec3f& p = ctx.PreferredDir;
        wanted = std::fabs(std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z)));
    }
    RopeElevation = firstFrame ? wanted : Follow(RopeElevation, wanted, 1.1f, dt);
    return true;
}

// Speed rises from 0 at minSpeed to 1 at maxSpeed, then is scaled by the cosine between the view
// line and the motion. With limits 0.5 and 1.0, a speed of 0.75 straight along the view gives 0.5;
// sideways motion or motion toward the camera gives 0. maxSpeed must be greater than minSpeed, and
// ctx.Velocity must already be set.
f32 CameraMove_G::CAM_Chase_GetBlurFactor(CameraContext& ctx, f32, bool firstFrame, f32 minSpeed, f32 maxSpeed) {
    if (firstFrame) return 0.0f;
    const f32 s = ctx.Velocity.GetNorm();
    if (s <= minSpeed) return 0.0f;
    f32 f = (s - minSpeed) / (maxSpeed - minSpeed);
    if (f > 1.0f) f = 1.0f;
    const f32 d = Unit(LookAt - CamPos) * Unit(ctx.Velocity);
    return d < 0.0f ? 0.0f : d * f;
}

// Walks from agent to animation, skeleton and bone, and any null link falls back to the
// character's position. The bone's translation is taken as relative to the node, hence the product
// with the node's world matrix.
Vec3f CameraMove_G::CAM_Chase_GetPersoSol(CameraContext& ctx, f32, bool) {
    const Vec3f fallback = ctx.Move ? ctx.Move->GetPos(0) : ctx.Pos;
    if (!ctx.Player || !ctx.Node) return fallback;
    const Creatures_G* agent = CreatureOf(ctx.Node);
    const PlayAnim_Z* anim = agent ? static_cast<const PlayAnim_Z*>(agent->GetPlayAnim()) : nullptr;
    const Skel_Z* skel = anim ? anim->GetSkel() : nullptr;
    const BoneNode_Z* bone = skel ? skel->GetBoneNode(ctx.UseHangBone ? CAM_CHASE_HANG_BONE : CAM_CHASE_GROUND_BONE) : nullptr;
    const Mat4x4* m = bone ? bone->GetWorldMatrixPtr() : nullptr;
    if (!m) return fallback;
    return ctx.Node->GetWorldMatrix() * m->GetMatrixTrans();
}

// The offsets scale with size: the human preset gives 1.44 up and 0.36 ahead, the defaults at size
// 0.2 give 0.2 up and 0.066 ahead.
Vec3f CameraMove_G::CAM_Chase_GetRelativeTarget(const CameraContext& ctx) {
    const f32 sz = ctx.Size;
    if (ctx.OnWall) return Vec3f(0.0f, sz, 0.0f);
    return Vec3f(0.0f, sz * ctx.TargetHeight, 0.0f) + ctx.Front * (sz * ctx.TargetFront);
}

// Only the offset is smoothed, so a turn or a change of preset eases in while the ground point
// itself is followed without lag.
Vec3f CameraMove_G::CAM_Chase_ComputeRelativeTarget(CameraContext& ctx, f32 dt, bool firstFrame) {
    const Vec3f wanted = CAM_Chase_GetRelativeTarget(ctx);
    if (firstFrame) RelTarget = wanted;
    else Smooth(RelTarget, wanted, ctx.RelTargetSmooth, dt, RelTarget);
    return RelTarget;
}

Sphere_Z CameraMove_G::CAM_Chase_ComputeTarget(CameraContext& ctx, f32 dt, bool firstFrame) {
    const Vec3f ground = CAM_Chase_GetPersoSol(ctx, dt, firstFrame);
    Vec3f t = ground + CAM_Chase_ComputeRelativeTarget(ctx, dt, firstFrame);
    // During a jump the bone's rise and the drop cancel out, which keeps the target level.
    t.y -= ctx.TargetDrop;
    if (firstFrame) {
        Target = TargetRaw = t;
    } else {
        Target.x = TargetRaw.x = t.x;
        Target.z = TargetRaw.z = t.z;
        // Only the height is eased. It stays within one size above and three sizes below the
        // wanted height, however fast the character rises or falls.
        SpeedSmooth(Target.y, t.y, ctx.TargetHeightSmooth, dt, TargetRaw.y, Target.y, ctx.TargetYSpeed, ctx.Size,
                    3.0f * ctx.Size);
    }
    return Sphere_Z(Target, ctx.Size);
}
