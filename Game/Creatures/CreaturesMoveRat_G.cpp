// CreaturesMove_G: the player's extras: blinking, the protective animation, unsticking from a
// ledge, bumpers, grabbing ropes, beams and jump points, two players on one rope, the speed boost,
// and the placements the mini-games ask for (onto a walking ball or a rope). What the rope, ball,
// jump-point and prompt code answers comes through gCreatureExtrasHooks.
#include <cmath>

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreatureMoveFlags_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/ObjRopes_G.h"

// Once a frame, Update_Rat runs the blinking, the stuck check, bumpers, grabs and the spacing of
// two players in a fixed order. A step can force a new state, so later steps read the flags of
// CurrentState again instead of reusing earlier ones. The rope steps share CurrentRope and
// RopeWork, where slot 1 is the position along the rope as a fraction of its length and slot 3 is
// a cooldown. The forced placements write the same fields outside that order. Hooks are tested
// before they are called, so an unset one turns its feature off or gives a default answer.
CreatureExtrasHooks_G gCreatureExtrasHooks;

namespace {
constexpr s32 RAT_BLINDAGE_ANIM = 18;
constexpr s32 RAT_BLINDAGE_LAYER = 1;
constexpr f32 RAT_BLINDAGE_AFTER = 0.2f;
constexpr f32 RAT_DEGAG_AFTER = 0.5f;
// The mask keeps bits 28 and 29, and the code below matches only bit 29 set with bit 28 clear. A
// value with both bits set therefore does not match.
constexpr u32 RAT_GROUND_PRINT_MASK = 0x30000000;
constexpr u32 RAT_GROUND_PRINT_CODE2 = 0x20000000;
constexpr u32 RAT_HIGH_GROUND_CONTACT = 0x800;
constexpr s32 RAT_JUMP_POSITIONS = 10;
constexpr f32 RAT_JUMP_STEP = 0.051f;
constexpr f32 RAT_ROPE_JUMP_RADIUS = 0.38f;
constexpr f32 RAT_ROPE_FALL_RADIUS = 0.15f;
constexpr f32 RAT_POINT_JUMP_RADIUS = 0.23f;
constexpr f32 RAT_BEAM_HEIGHT = 1.1f;
constexpr f32 RAT_FLASH_MAX_HIDDEN = 0.1f;
const char* const RAT_FX_BOOST = "FX_Boost";

// Gives null for a missing agent or animation player, so callers need only the one test on the
// result.
Skel_Z* RatSkel(Creatures_G* agent) {
    PlayAnim_Z* p = agent ? agent->GetAnimPlayer() : nullptr;
    return p ? p->GetSkel() : nullptr;
}

// Every sub-object of the agent's skeleton shown (or hidden).
void RatShowBody(Creatures_G* agent, bool show) {
    Skel_Z* skel = RatSkel(agent);
    if (!skel) return;
    auto& objects = skel->GetLinkedObjects();
    for (s32 i = 0; i < objects.GetSize(); ++i) {
        // Empty slots in the list are skipped, since the name is read through the pointer.
        const BaseObject_Z* o = objects[i].GetPtr();
        if (!o) continue;
        if (show) skel->UnhideObjectNamed(o->GetName(), false);
        else skel->HideObjectNamed(o->GetName(), false);
    }
}

// Without the hook the answer is false, so callers then take the beam states rather than the rope
// ones.
bool RatIsRope(ObjRopes_G* rope) { return gCreatureExtrasHooks.IsRope && gCreatureExtrasHooks.IsRope(rope); }

// When the rope or the hook is missing, param and point keep what the caller put in them, so
// callers set defaults first or use them only on true.
bool RatRopeInfos(ObjRopes_G* rope, const Vec3f& from, f32& param, Vec3f& point) {
    return rope && gCreatureExtrasHooks.GetNearestRopeInfos && gCreatureExtrasHooks.GetNearestRopeInfos(rope, from, param, point);
}

// States in which Update_Rat must not run the stuck check: a creature in one of them restarts the
// stuck timer each frame.
bool RatNoExtrasState(MOVE_STATES s) {
    switch (s) {
    case WALLCLIMBWAIT: case WALLCLIMBMOVE: case WALLCLIMBGETUP: case WALLCLIMBGETDOWN: case WALLCLIMBLAND:
    case FLY: case FLYLAND:
        return true;
    default:
        return false;
    }
}
}  // namespace

// ---- blinking, protective animation, speed ----

void CreaturesMove_G::StartFlashing(f32 duration) {
    if (!GetIsPlayerFlag()) return;
    Flashing = true;
    FlashTime = duration;
    // Despite its name this counts how long the body has been hidden without a break, while
    // FlashTime holds the time left.
    FlashDuration = 0.0f;
}

// The body is shown here directly because UpdateMeshVisibility does nothing once Flashing is
// false; without this call a blink that ended on a hidden frame would leave the body hidden.
void CreaturesMove_G::StopFlashing() {
    Flashing = false;
    FlashVisible = true;
    FlashTime = -1.0f;
    if (GetIsPlayerFlag() && FastAgent) RatShowBody(FastAgent, true);
}

void CreaturesMove_G::UpdateFlashing(f32 dt) {
    if (!Flashing || !GetIsPlayerFlag()) return;
    FlashTime -= dt;
    if (FlashTime <= 0.0f) {
        StopFlashing();
        return;
    }
    // The phase grows faster as the time runs out, so the blinking speeds up: its rate is 100 /
    // (0.2 + FlashTime)^2, about 21 rad/s with 2 s left and 400 rad/s with 0.3 s left. FlashTime
    // is above zero here, so the divisor stays above 0.2.
    bool shown = O_Cos(100.0f / (0.2f + FlashTime)) > 0.0f;
    if (!shown) {
        FlashDuration += dt;
        // Breaks up long hidden stretches, mainly at the slow start of the blinking. With frames
        // of 0.033 s the sum goes 0.033, 0.066, 0.099, 0.132, so the fourth hidden frame in a row
        // is shown and the count restarts.
        if (FlashDuration > RAT_FLASH_MAX_HIDDEN) {
            shown = true;
            FlashDuration = 0.0f;
        }
    } else {
        FlashDuration = 0.0f;
    }
    FlashVisible = shown;
}

// Must run after UpdateFlashing, which decides FlashVisible for this frame. The early return
// leaves the skeleton alone when there is no blink.
void CreaturesMove_G::UpdateMeshVisibility() {
    if (!Flashing) return;
    UpdateFastPtrs();
    RatShowBody(FastAgent, FlashVisible);
}

void CreaturesMove_G::StartAnimBlindageIfNeeded() {
    // The flag makes repeated calls harmless: Update_Rat calls this on each stuck frame, and the
    // animation must not be set again each time.
    if (AnimBlindage) return;
    UpdateFastPtrs();
    if (AnimatedAgent_Z* a = FastAgent) a->SetAnim(RAT_BLINDAGE_ANIM, RAT_BLINDAGE_LAYER);
    AnimBlindage = true;
}

void CreaturesMove_G::StopAnimBlindageIfNeeded() {
    // The layer is cleared only if the flag says this pair of methods set it, so the call made on
    // ordinary frames does not touch another animation on that layer.
    if (!AnimBlindage) return;
    UpdateFastPtrs();
    if (AnimatedAgent_Z* a = FastAgent) a->ClearAnim(RAT_BLINDAGE_LAYER, true);
    AnimBlindage = false;
}

void CreaturesMove_G::StopSpeeded() {
    if (!GetIsPlayerFlag()) return;
    Speeded = false;
    SpeededTime = -1.0f;
    if (FastNode && gCreatureFrameHooks.StopParticle) gCreatureFrameHooks.StopParticle(RAT_FX_BOOST, FastNode);
}

// ---- ropes ----

void CreaturesMove_G::SetCurrentRope(ObjRopes_G* rope) {
    // The old rope has to be read before the two fields below are overwritten, because its helpers
    // are shown again when the creature lets go.
    ObjRopes_G* old = GetCurrentRope();
    if (gCreatureExtrasHooks.HideAllHelpersOnNode && gCreatureExtrasHooks.GetRopeNode) {
        if (old && !rope)
            if (Node_Z* n = gCreatureExtrasHooks.GetRopeNode(old)) gCreatureExtrasHooks.HideAllHelpersOnNode(n, false);
        if (rope)
            if (Node_Z* n = gCreatureExtrasHooks.GetRopeNode(rope)) gCreatureExtrasHooks.HideAllHelpersOnNode(n, true);
    }
    // The raw pointer and the handle are written together; GetCurrentRope compares them, so
    // changing only one would make it return null or a stale rope.
    CurrentRope = rope;
    CurrentRopeHdl = ObjRopes_G::HandleOf(rope);
}

// With a handle set, the rope is returned only if the handle still resolves to the same object as
// the raw pointer. The pointer alone is used only when the handle is zero.
ObjRopes_G* CreaturesMove_G::GetCurrentRope() const {
    if (CurrentRopeHdl != 0) {
        ObjRopes_G* rope = CurrentRopeHdl;
        return rope && static_cast<void*>(rope) == CurrentRope ? rope : nullptr;
    }
    return static_cast<ObjRopes_G*>(CurrentRope);
}

bool CreaturesMove_G::ForcePlayerOnNearestRope() {
    const Vec3f pos = GetPos(0);
    // The null direction means that, unlike the grabs in Update_Rat, no facing direction is passed
    // to the search.
    ObjRopes_G* rope = gCreatureExtrasHooks.GetNearestRopeFromPos
                           ? gCreatureExtrasHooks.GetNearestRopeFromPos(pos, nullptr, 10.0f, 0, true)
                           : nullptr;
    if (!rope) return true;
    f32 param = 0.0f;
    Vec3f point = pos;
    const bool found = RatRopeInfos(rope, pos, param, point);
    SetCurrentRope(rope);
    // If the rope gives no nearest point, the creature is put at the start of the parameter range.
    RopeWork[1] = found ? param : 0.0f;
    RopeWork[2] = RopeWork[4] = RopeWork[5] = 0.0f;
    if (gCreatureExtrasHooks.GetRopePos) (void)gCreatureExtrasHooks.GetRopePos(rope, RopeWork[1]);
    RunningState = INVALIDSTATE;
    SetCurrentState(RatIsRope(rope) ? WAITROPE : WAITBEAMRUN);
    return true;
}

IT_BallWalk_G* CreaturesMove_G::ForcePlayerOnNearestBall() {
    // All three hooks are needed: two to walk the list and one to get the node that gives a ball
    // its position.
    if (!gCreatureExtrasHooks.GetBallCount || !gCreatureExtrasHooks.GetBall || !gCreatureExtrasHooks.GetBallNode)
        return nullptr;
    const Vec3f pos = GetPos(0);
    IT_BallWalk_G* best = nullptr;
    Node_Z* bestNode = nullptr;
    f32 bestD = 0.0f;
    const s32 n = gCreatureExtrasHooks.GetBallCount();
    for (s32 i = 0; i < n; ++i) {
        IT_BallWalk_G* ball = gCreatureExtrasHooks.GetBall(i);
        Node_Z* node = ball ? gCreatureExtrasHooks.GetBallNode(ball) : nullptr;
        if (!node) continue;
        // Ridden balls are passed over, so the result can be a farther ball that is free, or null
        // if none is.
        if (gCreatureExtrasHooks.IsBallRidden && gCreatureExtrasHooks.IsBallRidden(ball)) continue;
        const f32 d = (node->GetWorldTranslation() - pos).GetNorm2();
        if (!best || d < bestD) {  // the first one keeps a tie
            best = ball;
            bestNode = node;
            bestD = d;
        }
    }
    if (!best) return nullptr;
    if (gCreatureExtrasHooks.SetRiddenBall) gCreatureExtrasHooks.SetRiddenBall(this, best);
    // The creature goes one unit above the origin of the ball's node before BALLWALKING is
    // entered, so the state starts from the new position.
    SetPos(bestNode->GetWorldTranslation() + Vec3f(0.0f, 1.0f, 0.0f), 0);
    RunningState = INVALIDSTATE;
    SetCurrentState(BALLWALKING);
    return best;
}

// ---- the per-frame extras ----

void CreaturesMove_G::Update_Rat(f32 dt, PCommand_Z& cmd) {
    // The steps below read FastAgent directly, so the cached pointers are refreshed first.
    UpdateFastPtrs();
    // 1. Blinking.
    UpdateFlashing(dt);
    UpdateMeshVisibility();
    // 2. The footprint timer.
    if ((GroundFlags & RAT_GROUND_PRINT_MASK) == RAT_GROUND_PRINT_CODE2) RatWork = 0.0f;
    else if (RatWork >= 0.0f) RatWork += dt;
    // 3. Unsticking.
    const Vec3f p = GetPos(0);
    // Without an agent the height is 0, which makes the limits in the test below 0 as well.
    const f32 h = FastAgent ? FastAgent->GetPersoHeight() : 0.0f;
    const u32 flags = StateFlags(CurrentState);
    // Stuck means that the speed says falling while the position hardly changes. With a height of
    // 1, the fall must be faster than 0.5 and the creature must stay within about 0.22 (the root
    // of 0.05) of RatWorkVec. Otherwise the reference point moves here and the timer restarts.
    if (Speed.y >= -0.5f * h || (flags & (STATE_FLAG_HANGING | STATE_FLAG_POLE)) || RatNoExtrasState(CurrentState) ||
        (p - RatWorkVec).GetNorm2() > 0.05f * h * h) {
        RatWorkVec = p;
        RatWork2 = 0.0f;
        StopAnimBlindageIfNeeded();
    } else {
        RatWork2 += dt;
        // The time adds up even with ground contact or in a state without extras; those only hold
        // back the two reactions. The animation comes after 0.2 s and the forced jump after 0.5 s.
        if (!(GetMoveFlagsHigh() & RAT_HIGH_GROUND_CONTACT) && !(flags & STATE_FLAG_NO_EXTRAS)) {
            if (RatWork2 > RAT_BLINDAGE_AFTER) StartAnimBlindageIfNeeded();
            if (RatWork2 > RAT_DEGAG_AFTER) {
                ForceCurrentState(DEGAGJUMP);
                RatWork2 = 0.0f;
                RatWorkVec = p;
            }
        }
    }
    // 4. Platforms.
    PST_TOOLS_ManagePlatForm(this);
    // 5. Bumpers.
    const u32 flagsNow = StateFlags(CurrentState);
    // The four bumper states are excluded by name so that a bumper already in use is not linked
    // again on each frame.
    if (FastAgent && FastAgent->HasBumper() && !(flagsNow & STATE_FLAG_BUSY) && CurrentState != BUMPERSLINK &&
        CurrentState != BUMPERSEJECT && CurrentState != BUMPERSJUMP && CurrentState != BUMPERSCANCEL) {
        IT_Bumper* bumper = PST_Tools_IsBumperOK(this, cmd);
        CurrentBumper = bumper && gLevelObjectHooks.BumperHandle ? gLevelObjectHooks.BumperHandle(bumper) : IT_BumperHdl();
        if (bumper) {
            // A copy is kept across the forced state change and put back after it, so the new
            // state has its bumper whatever the change did to the field.
            const IT_BumperHdl held = CurrentBumper;
            ForceCurrentState(BUMPERSLINK);
            CurrentBumper = held;
        }
    }
    // 6. The grab cooldowns.
    if (RopeWork[3] > 0.0f) RopeWork[3] -= dt;
    // Both cooldowns may end slightly below zero, which is why the grabs test for <= 0 rather than
    // for equality.
    if (PointJumpTime > 0.0f) PointJumpTime -= dt;
    // 7. Grabbing.
    const u32 grabFlags = StateFlags(CurrentState);
    // The use button must be held for each grab below, in a jump as well as in a fall.
    if (FastAgent && FastAgent->HasRope() && cmd.Button(PAD_CONTEXT_USE).Down && !(grabFlags & STATE_FLAG_BUSY)) {
        Vec3f hdir(0, 0, 1);
        GetPersoHDir(hdir);
        const Vec3f pos = GetPos(0);
        const f32 height = FastAgent->GetPersoHeight();
        // In the air: a jump state once its descent has begun (its StateWorkFlag2), or flagged by it.
        if (((grabFlags & STATE_FLAG_JUMP) && (JumpFlag || StateWorkFlag2)) || CurrentState == IMPACTWATER) {
            // The predicted jump positions are shared by the rope search and the jump-point
            // search, so that a fast jump can catch something between two frames.
            Vec3f ahead[RAT_JUMP_POSITIONS];
            PST_TOOLS_GetNextJumpPositions(this, RAT_JUMP_POSITIONS, ahead, 0.0f, RAT_JUMP_STEP);
            if (!CurrentRope && RopeWork[3] <= 0.0f) {
                Vec3f hit = pos;
                ObjRopes_G* rope = gCreatureExtrasHooks.GetNearestRopeFromArrayPos
                                       ? gCreatureExtrasHooks.GetNearestRopeFromArrayPos(ahead, RAT_JUMP_POSITIONS, &hdir,
                                                                                         RAT_ROPE_JUMP_RADIUS, 0, true, hit)
                                       : nullptr;
                if (!rope) {
                    // The first search may have written to hit, so it is reset to the present
                    // position before the fallback search, which returns no hit position.
                    hit = pos;
                    rope = gCreatureExtrasHooks.GetNearestRopeFromPos
                               ? gCreatureExtrasHooks.GetNearestRopeFromPos(pos, &hdir, RAT_ROPE_JUMP_RADIUS, 0, false)
                               : nullptr;
                }
                // A hit may lie at most a tenth of the height above the creature: at height 1.5,
                // one 0.15 higher passes and one 0.2 higher does not. Hits below always pass.
                if (rope && hit.y - pos.y <= 0.1f * height) {
                    SetCurrentRope(rope);
                    f32 param = 0.0f;
                    Vec3f point;
                    if (RatRopeInfos(rope, hit, param, point)) {
                        RopeWork[1] = param;
                        if (RatIsRope(rope)) {
                            RopeWork[2] = height;
                            ForceCurrentState(LANDROPEJUMP);
                        } else {
                            RopeWork[2] = RAT_BEAM_HEIGHT * height;
                            ForceCurrentState(LANDBEAMRUNJUMP);
                        }
                        // Setting the rope again leaves it current whatever the forced state
                        // change did to it.
                        SetCurrentRope(rope);
                    }
                }
            }
            if (!CurrentPointJump.GetPtr() && PointJumpTime <= 0.0f && gCreatureExtrasHooks.GetNearestPointJumpFromArrayPos) {
                ObjPointJump_G* point = gCreatureExtrasHooks.GetNearestPointJumpFromArrayPos(ahead, RAT_JUMP_POSITIONS,
                                                                                             RAT_POINT_JUMP_RADIUS, pos);
                const ObjPointJump_GHdl held =
                    point && gLevelObjectHooks.PointJumpHandle ? gLevelObjectHooks.PointJumpHandle(point) : ObjPointJump_GHdl();
                if (point) {
                    // The forced change clears the point: it is set again after it.
                    CurrentPointJump = held;
                    ForceCurrentState(LANDPOINTJUMPJUMP);
                    CurrentPointJump = held;
                }
            }
        } else if (Speed.y < 0.0f && gCreatureExtrasHooks.GetNearestRopeFromPos) {
            // This branch covers falls outside the jump case, and looks only around the present
            // position with the smaller radius.
            ObjRopes_G* rope = gCreatureExtrasHooks.GetNearestRopeFromPos(pos, &hdir, RAT_ROPE_FALL_RADIUS, 0, false);
            if (rope) {
                SetCurrentRope(rope);
                f32 param = 0.0f;
                Vec3f point = pos;
                if (RatRopeInfos(rope, pos, param, point)) {
                    RopeWork[1] = param;
                    RopeWork[2] = 0.0f;
                    if (RatIsRope(rope)) {
                        RopeWork[2] = height;
                        // The choice depends on how far the rope point is above the creature. At
                        // height 1.6 the limit is 0.4: a point 0.5 higher gives AGGRIPROPE, one
                        // 0.3 higher gives LANDROPE.
                        ForceCurrentState(point.y - pos.y > 0.25f * height ? AGGRIPROPE : LANDROPE);
                    } else {
                        RopeWork[2] = RAT_BEAM_HEIGHT * height;
                        ForceCurrentState(LANDBEAMRUN);
                    }
                    SetCurrentRope(rope);
                }
            }
        }
    }
    // 8. Two players on one rope.
    if (GetPlayerId() == 1 && CurrentRope && gStateToolHooks.GetFirstPlayer) {
        s32 viewport = -1;
        Creatures_G* first = gStateToolHooks.GetFirstPlayer(viewport);
        CreaturesMove_G* other = first ? first->GetCreatureMove() : nullptr;
        if (other && other != this && other->CurrentRope == CurrentRope) {
            // Without the length hook the length is 0, and the test below then leaves both players
            // where they are.
            const f32 length = gCreatureExtrasHooks.GetRopeLength ? gCreatureExtrasHooks.GetRopeLength(GetCurrentRope()) : 0.0f;
            const f32 m = 0.9f * first->GetPersoHeight();
            f32& s0 = other->RopeWork[1];
            f32& s1 = RopeWork[1];
            // A rope of no length gives no direction to push along.
            if (length > 1e-6f && std::fabs(s1 - s0) * length < m && (GetPos(0) - other->GetPos(0)).GetNorm2() < m * m) {
                // Converts the wanted gap into a fraction of the rope. With length 10 and m =
                // 1.35, d is 0.135; players at 0.50 and 0.52 have their middle at 0.51 and get the
                // targets 0.4425 and 0.5775.
                const f32 d = m / length;
                const f32 c = 0.5f * (s0 + s1);
                f32 lo = c - 0.5f * d, hi = c + 0.5f * d;
                // Near an end the pair is shifted rather than squeezed: a middle of 0.03 with d =
                // 0.135 gives 0 and 0.135.
                if (lo < 0.0f) lo = 0.0f, hi = d;
                if (hi > 1.0f) hi = 1.0f, lo = 1.0f - d;
                // Keeps the players in their order along the rope so they never swap sides; on a
                // tie the first player takes the lower place.
                const bool firstLower = s0 <= s1;
                const f32 t0 = firstLower ? lo : hi;
                const f32 t1 = firstLower ? hi : lo;
                // The share of the way covered this frame does not depend on the frame rate: 0.033
                // s covers 2/3 and 0.066 s covers 8/9, the same as two steps of 0.033 s.
                const f32 k = static_cast<f32>(1.0 - std::pow(3.0, -static_cast<double>(dt) / 0.033));
                auto ease = [k](f32& v, f32 target) {
                    // Snaps to the target when close, since easing alone would only keep
                    // approaching it.
                    if (std::fabs(target - v) < 1e-6f) v = target;
                    else v += (target - v) * k;
                };
                ease(s0, t0);
                ease(s1, t1);
            }
        }
    }
}

// ---- spoken lines ----

void CreaturesMove_G::WantGroupDialog(const char* name) {
    if (name && gCreatureExtrasHooks.WantGroupDialog) gCreatureExtrasHooks.WantGroupDialog(this, name);
}

void CreaturesMove_G::PlayDialog() {
    // Creatures that are not players are ignored here, while StopLastDialog passes any creature on
    // to its hook.
    if (GetIsPlayerFlag() && gCreatureFrameHooks.PlayDialog) gCreatureFrameHooks.PlayDialog(this);
}

void CreaturesMove_G::StopLastDialog() {
    if (gCreatureExtrasHooks.StopLastDialog) gCreatureExtrasHooks.StopLastDialog(this);
}
