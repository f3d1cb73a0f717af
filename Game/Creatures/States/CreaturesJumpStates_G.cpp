// The jumps a creature makes under its own power (JUMP, DASHJUMP, DEGAGJUMP, DOUBLEJUMP) and the
// ballistic model every jump of the game follows: a flight given by its apex height, length and
// horizontal speed, whose gravity is chosen so that the creature rises exactly the height and
// covers exactly the length in the time length / speed, while the horizontal speed decays
// exponentially. Impacts, enemy throws, bumpers, poles and the raft exits start their flights with
// the same tools (declared in CreatureStates_G.h).
#include <cmath>
#include <cstdio>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
// The shape clamps of a jump start: below them the formulas divide by zero.
constexpr f32 JumpToolMinLength = 1e-3f;
constexpr f32 JumpToolMinSpeed = 1e-3f;
// A damping of 0 would make k zero and the decay time t / k infinite; a damping of 1 would take
// the logarithm of 0.
constexpr f32 JumpToolMinDamping = 0.001f;
constexpr f32 JumpToolMaxDamping = 0.999f;
// The ceiling probe starts this far above the feet.
constexpr f32 JumpToolCeilLift = 0.05f;
// The sink limit of holdFall and the speed a blocked rise takes.
constexpr f32 JumpToolSink = -0.1f;
// Below this share of the run speed a player's horizontal air speed is dropped.
constexpr f32 JumpToolMinShare = 0.33f;

f32 JumpToolHLen2(const Vec3f& v) { return v.x * v.x + v.z * v.z; }

// Reports a clamped jump shape once per creature, naming the state that asked for the jump.
void JumpToolReportShape(CreaturesMove_G* c) {
    // The bit in ToolFaults marks a creature already reported, so a badly tuned jump does not
    // report again at each start.
    if (c->ToolFaults & TOOL_FAULT_JUMP_SHAPE) return;
    c->ToolFaults |= TOOL_FAULT_JUMP_SHAPE;
    char text[96];
    std::snprintf(text, sizeof(text), "jump shape out of range in %s: length, speed or damping clamped",
                  StateName(c->GetCurrentState()));
    ExceptionFonc_Z("jump length > 0, speed > 0, 0 < damping < 1", __FILE__, __LINE__, text);
}

// The horizontal speed of the jump at its current time; then the time moves on by dt.
f32 JumpToolAdvance(CreaturesMove_G* c, f32 dt) {
    // The speed is read at the time before dt is added, so the first call after a start returns
    // the full scale. At the end of the planned flight the exponent equals ln(1 - damping): with
    // damping 0.1 the speed has fallen to 90% of its start.
    const f32 decay = c->DynJumpWork[DYNJUMP_DECAY_TIME];
    const f32 scale = c->DynJumpWork[DYNJUMP_HSPEED_SCALE];
    // Before any start the decay time is 0: no decay rather than a division by zero.
    const f32 h = decay > 0.0f ? scale * std::exp(-0.1f * c->DynJumpWork[DYNJUMP_TIME] / decay) : scale;
    c->DynJumpWork[DYNJUMP_HSPEED] = h;
    c->DynJumpWork[DYNJUMP_TIME] += dt;
    return h;
}

// A player's horizontal air speed below a third of its run speed is dropped.
void JumpToolPlayerFloor(CreaturesMove_G* c, Vec3f& h) {
    if (!c->GetIsPlayerFlag()) return;
    // With a run speed of 9 the limit is 2.97: a horizontal speed of 2.5 becomes 0, one of 3 is
    // kept. The vertical speed is computed separately by the callers and is not affected.
    const f32 least = JumpToolMinShare * c->GetRunSpeed();
    if (JumpToolHLen2(h) < least * least) h.x = h.z = 0.0f;
}

// Ends a blocked rise by replacing the upward speed with a slight sink; the horizontal speed
// stays. Callers run it after they have set the frame's total speed, since that would overwrite
// the sink.
void JumpToolCeiling(CreaturesMove_G* c, f32 dt) {
    if (!PST_TOOLS_CheckCeil(c, dt)) return;
    Vec3f s = c->TotalSpeed;
    s.y = JumpToolSink;
    c->SetTotalSpeed(s);
}
}  // namespace

// Starts a flight: works out gravity, decay and starting horizontal scale from the wanted shape,
// stores them in DynJumpWork and gives the creature its take-off speed upwards. The update
// functions read those slots on each later frame. heightDelta is how much higher the landing point
// lies than the start, 0 for level ground.
void PST_TOOLS_DynamicJump(CreaturesMove_G* c, f32 height, f32 length, f32 speed, f32 damping, f32 heightDelta) {
    if (!c) return;
    // Clamped into the range where every formula below is finite (NaN included).
    bool clamped = false;
    // Written as a negated comparison because NaN fails any comparison and is thus clamped too.
    if (!(length >= JumpToolMinLength)) length = JumpToolMinLength, clamped = true;
    if (!(speed >= JumpToolMinSpeed)) speed = JumpToolMinSpeed, clamped = true;
    if (!(damping >= JumpToolMinDamping)) damping = JumpToolMinDamping, clamped = true;
    if (!(damping <= JumpToolMaxDamping)) damping = JumpToolMaxDamping, clamped = true;
    if (clamped) JumpToolReportShape(c);
    // The horizontal part is carried over unchanged; the update functions replace it from the
    // first flight frame on.
    Vec3f kept = c->TotalSpeed;
    const f32 t = length / speed;
    // Chosen so that exp(-0.1 * k) equals 1 - damping: the horizontal speed loses exactly the
    // share damping over the flight. For 0.1, k is about 1.054.
    const f32 k = -std::log(1.0f - damping) / 0.1f;
    const f32 decay = t / k;
    c->DynJumpWork[DYNJUMP_DECAY_TIME] = decay;
    // Height 1 over 0.5 s gives gravity 32 and a take-off speed of 8: the top comes after 0.25 s
    // at 8 * 8 / (2 * 32) = 1.
    c->DynJumpWork[DYNJUMP_GRAVITY] = 8.0f * height / (t * t);
    c->DynJumpWork[DYNJUMP_TIME] = 0.0f;
    // Solved from the integral of the decaying speed, so that the distance covered in t is exactly
    // length. Length 4 at speed 8 with damping 0.1 starts at about 8.43 and ends at about 7.59.
    c->DynJumpWork[DYNJUMP_HSPEED_SCALE] = (0.1f * length / (1.0f - std::exp(-0.1f * k))) / decay;
    // The second term makes the flight end heightDelta higher after the same time t. It also lifts
    // the top: with height 1, t = 0.5 and heightDelta 1 the take-off speed is 10 and the top lies
    // at about 1.56.
    const f32 vy = 4.0f * height / t + heightDelta / t;
    kept.y = vy;
    c->SetTotalSpeed(kept);
    c->SetWatchTotalSpeed(c->TotalSpeed);
    // JumpWatchDescent reads the effective speed, so it must show the take-off as well; a downward
    // value left from before would look like a descent.
    Vec3f e = c->EffectiveSpeed;
    e.y = vy;
    c->SetEffectiveSpeed(e);
}

// Starts a jump that lands on target: the horizontal distance becomes the length and the
// difference in height the heightDelta. For a target 3 to the side, 4 ahead and 2 up, the length
// is 5, the delta 2 and the direction (0.6, 0, 0.8). The flight must then be updated with
// useJumpDir set, or the stick decides the direction.
void PST_TOOLS_DynamicJumpGoto(CreaturesMove_G* c, Vec3f& target, f32 height, f32 speed, f32 damping) {
    if (!c) return;
    const Vec3f d = target - c->GetPos(0);
    PST_TOOLS_DynamicJump(c, height, std::sqrt(JumpToolHLen2(d)), speed, damping, d.y);
    Vec3f dir(d.x, 0.0f, d.z);
    const f32 l2 = JumpToolHLen2(dir);
    // DynJumpTarget holds a unit direction, not a position. With the target less than 0.001 away
    // horizontally there is no direction to take and the former one stays.
    if (l2 > 1e-6f) c->DynJumpTarget = dir / std::sqrt(l2);
    // PST_TOOLS_DynamicJump has just set the vertical speed; it is kept while the horizontal part
    // is replaced by the stored direction at full starting speed.
    const f32 vy = c->TotalSpeed.y;
    Vec3f s = c->DynJumpTarget * c->DynJumpWork[DYNJUMP_HSPEED_SCALE];
    s.y = vy;
    c->SetTotalSpeed(s);
    c->SetWatchTotalSpeed(s);
    c->SetEffectiveSpeed(s);
}

// One flight frame with free steering: the horizontal speed is rebuilt from the stick, or from the
// jump's direction with useJumpDir, and gravity is taken off the vertical speed. faceBackwards
// makes the creature watch against its travel.
void PST_TOOLS_UpdateDynamicJumpSpeed(CreaturesMove_G* c, f32 dt, bool useJumpDir, bool faceBackwards, bool holdFall) {
    if (!c) return;
    const f32 hs = JumpToolAdvance(c, dt);
    // RunForce is not normalised, so a stick pushed halfway gives half the jump's current speed
    // and a released stick gives none.
    Vec3f h = (useJumpDir ? c->DynJumpTarget : c->RunForce) * hs;
    f32 vy = c->TotalSpeed.y - c->DynJumpWork[DYNJUMP_GRAVITY] * dt;
    // Limits the sinking to 0.1 while a landing animation plays, so gravity does not build up
    // speed against the ground.
    if (holdFall && vy < JumpToolSink) vy = JumpToolSink;
    JumpToolPlayerFloor(c, h);
    c->SetTotalSpeed(Vec3f(h.x, vy, h.z));
    c->SetWatchTotalSpeed(faceBackwards ? -c->TotalSpeed : c->TotalSpeed);
    JumpToolCeiling(c, dt);
}

// One flight frame with restricted steering: the creature keeps the direction it has, or the
// jump's with useJumpDir, and the stick can only slow it down or bend the direction a little. The
// length of the horizontal speed comes from the decay curve, not from the stick.
void PST_TOOLS_UpdateDynamicConstraintJumpSpeed(CreaturesMove_G* c, f32 dt, bool setWatch, bool useJumpDir, f32 brake,
                                                f32 steer) {
    if (!c) return;
    Vec3f d = useJumpDir ? c->DynJumpTarget : Vec3f(c->TotalSpeed.x, 0.0f, c->TotalSpeed.z);
    f32 s = JumpToolAdvance(c, dt);
    // Any brake above 0 acts the same; its size is not used. A stick pulled back by half gives
    // against = -0.5 and halves the speed, pulled fully back -1 and stops it. The speed is read
    // anew from the decay curve each frame, so the braking does not add up.
    if (brake > 0.0f) {
        const f32 l2 = d * d;
        const Vec3f u = l2 > 1e-6f ? d / std::sqrt(l2) : d;
        const f32 against = c->RunForce * u;
        if (against < 0.0f) s *= 1.0f + against;
    }
    // Without useJumpDir, d still has the length of the speed, so fast creatures turn less: at
    // speed 8, steer 10 and dt 0.02, a full push sideways adds 0.2 and turns about 1.4 degrees.
    if (steer > 0.0f) d += c->RunForce * (steer * dt);
    const f32 l2 = d * d;
    if (l2 > 1e-6f) d = d / std::sqrt(l2);
    Vec3f h = d * s;
    const f32 vy = c->TotalSpeed.y - c->DynJumpWork[DYNJUMP_GRAVITY] * dt;
    JumpToolPlayerFloor(c, h);
    c->SetTotalSpeed(Vec3f(h.x, vy, h.z));
    if (setWatch) c->SetWatchTotalSpeed(c->TotalSpeed);
    JumpToolCeiling(c, dt);
}

// Tells whether something blocks the space above a rising player; other creatures and descending
// players get false at once. The probe goes from just above the feet upwards by the creature's
// height.
bool PST_TOOLS_CheckCeil(CreaturesMove_G* c, f32) {
    if (!c || !c->GetIsPlayerFlag() || !(c->TotalSpeed.y > 0.0f)) return false;
    c->UpdateFastPtrs();
    Node_Z* node = c->FastNode;
    Creatures_G* owner = c->FastAgent;
    // A creature whose node is in no loaded world has nothing above it to meet.
    World_Z* world = node && owner && gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
    if (!world) return false;
    // The creature's own collision is taken out for the probe, which starts inside its body. No
    // return may be placed between here and the restore below, or the creature would stay without
    // collision.
    c->DisableCollision(world, 1.0f, 0);
    const Segment_Z seg(node->GetWorldTranslation() + VEC3F_UP * JumpToolCeilLift, VEC3F_UP, owner->GetPersoHeight());
    ColLineResult_Z hit;
    const bool blocked = world->GetCollisionLines(seg, hit, WALLCOLFLAGS, 0) && hit.Hit;
    // Gives the zone room for 4 entries on the stack; it is flushed before the function returns,
    // while the buffer still exists.
    SeadZoneData_Z buffer[4];
    SeadZone_Z zone(buffer, 4, 0, 0);
    zone.SetSeadFlag(WORLD_QUERY_ZONE_FLAG);
    zone.SetWorld(world);
    c->RestoreCollision(zone, 0);
    zone.Flush();
    return blocked;
}

// ---------------------------------------------------------------------------------------------
// The jump states.

namespace {
// Animations of the jumps (layer 0 unless said).
constexpr s32 JumpAnimJump = 36;
constexpr s32 JumpAnimJumpLand = 37;
constexpr s32 JumpAnimDouble = 38;
constexpr s32 JumpAnimDoubleLand = 39;
constexpr s32 JumpAnimDash = 247;
constexpr s32 JumpAnimDashLand = 248;
constexpr s32 JumpAnimFright = 28;  // the frightened-fall overlay, layer 1
// Sounds of the owner.
constexpr s32 JumpSoundTakeOff = 11;
constexpr s32 JumpSoundDouble = 4;
constexpr s32 JumpSoundLand = 13;
constexpr s32 JumpSoundCheat = 90;
// The jumps' tuning parameters: height, length, speed factor of the run speed.
constexpr s32 JumpParamJump = 1;
// Each value is the first of three consecutive parameters read by JumpStart: 1 to 3 for JUMP, 4 to
// 6 for DOUBLEJUMP, 25 to 27 for DEGAGJUMP and 31 to 33 for DASHJUMP.
constexpr s32 JumpParamDouble = 4;
constexpr s32 JumpParamDegag = 25;
constexpr s32 JumpParamDash = 31;
constexpr f32 JumpDamping = 0.1f;
// The hands' bones of the edge-cling test, the bone of the double jump's effect.
constexpr s32 JumpClingBoneA = 79;
constexpr s32 JumpClingBoneB = 75;
constexpr s32 JumpDoubleFxBone = 70;
// What the landing hands to the items underneath.
constexpr u32 JumpBreakKind = 8;
constexpr u32 JumpSwitchKind = 1;
constexpr s32 JumpDustyMaterial = 10;

constexpr Name_Z JumpFxTakeOff("FX_Jump");
constexpr Name_Z JumpFxDouble("FX_DoubleJump");
constexpr Name_Z JumpFxLand("FX_Land");
constexpr Name_Z JumpFxLandDust("FX_LandDust");

bool JumpOnGround(CreaturesMove_G* c) { return (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0; }

f32 JumpRunForceLen(const CreaturesMove_G* c) { return std::sqrt(c->RunForce * c->RunForce); }

f32 JumpOwnerAnimTime(CreaturesMove_G* c) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    return p ? p->GetCurTime(0) : 0.0f;
}

// Compares the time of whatever plays on layer 0 with the length of anim, so it means something
// only while anim is the current animation; the states check that first.
bool JumpAnimOver(CreaturesMove_G* c, s32 anim) { return JumpOwnerAnimTime(c) >= PST_TOOLS_GetAnimLength(c, anim, 0.0f); }

f32 JumpHeight(CreaturesMove_G* c) { return c->FastAgent ? c->FastAgent->GetPersoHeight() : 0.0f; }

// The jump start with the parameters h, h + 1, h + 2 (height, length, speed factor).
void JumpStart(CreaturesMove_G* c, s32 h) {
    // The flight time follows from the three values: length 3, factor 1.2 and run speed 5 give a
    // speed of 6 and a flight of 0.5 s.
    PST_TOOLS_DynamicJump(c, PST_TOOLS_GetParam(c, h), PST_TOOLS_GetParam(c, h + 1),
                          PST_TOOLS_GetParam(c, h + 2) * c->GetRunSpeed(), JumpDamping, 0.0f);
}

// The cheat of the jump sound: the player's jumps also play sound 90 at a drawn pitch.
void JumpCheatSound(CreaturesMove_G* c) {
    if (!c->GetIsPlayerFlag() || !c->FastAgent) return;
    if (!gCreatureStateHooks.IsCheatOn || !gCreatureStateHooks.IsCheatOn(CHEAT_JUMP_SOUND)) return;
    const f32 draw = Random();
    PST_TOOLS_PlaySound(c, JumpSoundCheat);
    // A draw of 0 gives pitch 0.7 and a draw of 0.5 gives 0.95. The hook below receives the same
    // value, so it must not draw again.
    const f32 pitch = 0.7f + 0.5f * draw;
    c->FastAgent->SetSoundPitchRatio(JumpSoundCheat, pitch);
    if (gCreatureStateHooks.OnSoundPitch) gCreatureStateHooks.OnSoundPitch(c, JumpSoundCheat, pitch);
}

// The frightened-fall overlay, started once when the fall turns dangerous.
void JumpFrightenedFall(CreaturesMove_G* c) {
    // StateWorkInt is -1 from the jump's first frame until the overlay starts, then holds the
    // animation number and blocks a restart. The overlay runs on layer 1, which JumpLeaveAir
    // clears.
    if (c->StateWorkInt != -1 || !PST_DoesImpactHeight(c)) return;
    c->EventFlagsHigh |= STATE_EVENT_HIGH_DANGEROUS_FALL;
    c->StateWorkInt = JumpAnimFright;
    if (c->FastAgent) c->FastAgent->SetAnim(JumpAnimFright, 1);
}

// The edge cling is armed only during the descent of a creature that can grab, never while the
// landing animation plays.
void JumpEdgeCling(CreaturesMove_G* c, s32 landAnim) {
    // StateWorkFlag2 is set by JumpWatchDescent, so the rise cannot cling. The flag is switched
    // off again on each frame that fails a condition.
    if (PST_TOOLS_CanGrab(c) && c->CurrentAnim != landAnim && c->StateWorkFlag2) {
        c->ClingBone1 = JumpClingBoneA;
        c->ClingBone2 = JumpClingBoneB;
        c->EnableMoveFlagsLow(STATE_MOVE_LOW_CLING);
    } else {
        c->DisableMoveFlagsLow(STATE_MOVE_LOW_CLING);
    }
}

// The ground tests of a landing; true when one changed the state.
bool JumpGroundTests(CreaturesMove_G* c) {
    // The dangerous fall is tested first, so it wins over slides, skid and sticky ground.
    if (PST_DoesImpactHeight(c)) return PST_TOOLS_ChangeState(c, IMPACTFALL) != 0;
    ColLineResult_Z cleared;
    if (PST_Tools_IsGlissadeUnder(c, cleared, true, 0.1f)) return PST_TOOLS_ChangeState(c, GLISMOVE) != 0;
    if (PST_Tools_IsGlissadeObjectUnder(c)) return PST_TOOLS_ChangeState(c, GLISMOVEONOBJECT) != 0;
    if (PST_Tools_IsSkidUnder(c)) return PST_TOOLS_ChangeState(c, SKIDWAIT) != 0;
    if (PST_Tools_IsSkickyUnder(c)) return PST_TOOLS_ChangeState(c, STICKYWAIT) != 0;
    return false;
}

// Touch-down: the breakables and switches underneath, the landing sound and message.
void JumpItemsUnder() {
    if (gCreatureStateHooks.BreakUnderPlayer) gCreatureStateHooks.BreakUnderPlayer(JumpBreakKind, VEC3F_DOWN);
    if (gCreatureStateHooks.SwitchUnderPlayer) gCreatureStateHooks.SwitchUnderPlayer(JumpSwitchKind, VEC3F_DOWN);
}

void JumpLandedMessage(CreaturesMove_G* c) {
    if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
}

// Shared by JUMP and DOUBLEJUMP, which guard it with JumpAnimFlag so that one landing breaks,
// switches and sounds once.
void JumpTouchDown(CreaturesMove_G* c) {
    JumpItemsUnder();
    PST_TOOLS_PlaySound(c, JumpSoundLand);
    JumpLandedMessage(c);
}

// The landing effect, started anew at the node: dust over dusty ground.
void JumpLandingEffect(CreaturesMove_G* c) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    if (!fx || !c->FastNode) return;
    const Vec3f at = c->FastNode->GetWorldTranslation();
    const bool dusty = PST_Tools_GroundMaterial(c->GroundFlags) == JumpDustyMaterial;
    fx->PlayParticle(dusty ? JumpFxLandDust : JumpFxLand, c->FastNode, true, &at, -1, nullptr);
}

// The take-off effect, turned from up onto the ground's normal.
void JumpTakeOffEffect(CreaturesMove_G* c) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    if (!fx || !c->FastNode) return;
    const Vec3f at = c->FastNode->GetWorldTranslation();
    const Quat rot(VEC3F_UP, c->GroundNormal);
    fx->PlayParticleOriented(JumpFxTakeOff, c->FastNode, true, &at, &rot);
}

void JumpStopDoubleEffect(CreaturesMove_G* c) {
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->StopParticle(JumpFxDouble, c->FastNode, nullptr, -1);
}

// The double jump is asked: pressed during this jump at least 0.05 s after it began (buffered until
// the descent), the fall not dangerous, high enough above the ground.
bool JumpWantsDouble(CreaturesMove_G* c, PCommand_Z& pad, f32 heightAboveGround) {
    // StateWorkFlag is set when the descent begins, which is what holds an early press back until
    // then.
    if (!c->FastAgent || !c->FastAgent->HasDoubleJump() || !c->StateWorkFlag) return false;
    if (PST_DoesImpactHeight(c)) return false;
    // At 0.6 s into the jump, a press 0.3 s ago counts (0.3 <= 0.55), while the press that started
    // the jump, 0.6 s ago, does not. Without the margin that same press could trigger the second
    // jump.
    if (!(pad.Button(PAD_JUMP).SincePress <= c->TimeInState - 0.05f)) return false;
    // For a creature 1.5 high the limit is 0.45 above the ground.
    return heightAboveGround > 0.3f * JumpHeight(c);
}

// The descent has begun once the speed after collisions points down.
void JumpWatchDescent(CreaturesMove_G* c, bool withDouble) {
    // Acts once per flight: after StateWorkFlag2 is set it returns at once. withDouble also opens
    // the double jump; DOUBLEJUMP and DEGAGJUMP pass false, so they do not open one.
    if (c->StateWorkFlag2 || !(c->EffectiveSpeed.y < 0.0f)) return;
    c->StateWorkFlag2 = true;
    if (withDouble) c->StateWorkFlag = true;
}

// Undoes what the flight switched on (cling, descent mark, layer 1 overlay), so nothing of it
// reaches the next state.
void JumpLeaveAir(CreaturesMove_G* c) {
    c->DisableMoveFlagsLow(STATE_MOVE_LOW_CLING);
    c->StateWorkFlag2 = false;
    if (c->FastAgent) c->FastAgent->ClearAnim(1, true);
}

void JumpFacesDown(CreaturesMove_G* c) { c->GetDownVec() = Vec3f(0.0f, -1.0f, 0.0f); }
}  // namespace

// The normal jump, from take-off to the end of the landing animation. The first frame starts the
// flight, later frames look for grabs, hits, ground and a double jump, and the speed update at the
// end runs when no exit was taken. After contact the state goes on with animation 37 until the
// stick, a new jump or the animation's end leaves it.
s32 PST_Func_Jump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        JumpLeaveAir(c);
        c->LandingAnim = 0;
        return 0;
    }
    if (c->StateFirstFrame) {
        JumpFacesDown(c);
        c->StartDebugJumpLength();
        PST_TOOLS_PlaySound(c, JumpSoundTakeOff);
        JumpCheatSound(c);
        c->JumpAnimFlag = false;
        // Holds the highest point of the flight so far: it starts at the take-off height and the
        // branch below raises it while the creature climbs.
        c->StateWorkValue2 = c->FramePos.y;
        c->StateWorkFlag2 = false;
        PST_TOOLS_InitNormalState(c);
        // Cleared after PST_TOOLS_InitNormalState so that the setup cannot bring the flag back.
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        c->EventFlagsHigh &= ~STATE_EVENT_HIGH_DANGEROUS_FALL;
        JumpStart(c, JumpParamJump);
        PST_TOOLS_SetAnim(c, JumpAnimJump);
        JumpTakeOffEffect(c);
        c->StateWorkFlag = false;
        c->StateWorkInt = -1;
    } else if (c->FramePos.y > c->StateWorkValue2) {
        c->StateWorkValue2 = c->FramePos.y;
    }
    JumpFrightenedFall(c);
    JumpEdgeCling(c, JumpAnimJumpLand);
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    if (PST_DoesLandBall(c, pad)) return PST_TOOLS_ChangeState(c, LANDBALL);
    const bool ground = JumpOnGround(c);
    // Ground contact counts only after 0.1 s; the creature still touches the ground as it takes
    // off and would otherwise land at once.
    if (c->TimeInState > 0.1f) {
        JumpWatchDescent(c, true);
        if (ground && JumpGroundTests(c)) return 1;
        if (c->CurrentAnim != JumpAnimJumpLand) {
            // Announced during the flight, before the ground is reached; the switch itself waits
            // for contact.
            c->LandingAnim = JumpAnimJumpLand;
            if (ground) PST_TOOLS_SwitchAnimSmoothNoLag(c, JumpAnimJumpLand, 0.1f);
        }
        // The first grounded frame does the touch-down and ends there; the exits below are tried
        // from the next frame on.
        if (!c->JumpAnimFlag && ground) {
            JumpTouchDown(c);
            c->JumpAnimFlag = true;
            return 0;
        }
    }
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_TOOLS_CanGrabPole(c, pad, 0.3f)) return PST_TOOLS_ChangeState(c, POLEGRAB);
    // Wall climbing opens only after 0.3 s, so a jump started against a wall does not climb it at
    // once.
    if (c->TimeInState > 0.3f) {
        ColLineResult_Z cleared;
        if (PST_TOOLS_CanClimbWall(c, pad, cleared, true, false, VEC3F_NULL, 0.0f))
            return PST_TOOLS_ChangeState(c, WALLCLIMBLAND);
    }
    if (JumpWantsDouble(c, pad, c->GroundWork2)) return PST_TOOLS_ChangeState(c, DOUBLEJUMP);
    const bool landed = c->CurrentAnim == JumpAnimJumpLand;
    if (landed) {
        JumpLandingEffect(c);
        if (JumpRunForceLen(c) > 0.3f) return PST_TOOLS_ChangeState(c, WALK);
        if (PST_TOOLS_IsRepulsed(c)) return PST_TOOLS_ChangeState(c, REPULSED);
        if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
        // Losing the ground during the landing also goes to WAIT, without waiting for the
        // animation.
        if (JumpAnimOver(c, JumpAnimJumpLand) || !ground) return PST_TOOLS_ChangeState(c, WAIT);
    }
    // Passing landed as holdFall keeps the sinking at 0.1 during the landing animation.
    PST_TOOLS_UpdateDynamicJumpSpeed(c, dt, false, false, landed);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    if (c->StateWorkFlag2) PST_TOOLS_CheckMagnet(c, dt);
    return 0;
}

// The second jump in the air, built like JUMP but with a rolling phase: while the animation counts
// as rolling, neither the edge cling, the wall climb nor the landing is tested. It opens no
// further double jump.
s32 PST_Func_DoubleJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        // Stopped here too, for exits taken in the air, where the touch-down below has not stopped
        // it.
        JumpStopDoubleEffect(c);
        JumpLeaveAir(c);
        return 0;
    }
    if (c->StateFirstFrame) {
        c->StartDebugJumpLength();
        PST_TOOLS_PlaySound(c, JumpSoundDouble);
        JumpFacesDown(c);
        c->EventFlagsHigh &= ~STATE_EVENT_HIGH_DANGEROUS_FALL;
        c->JumpAnimFlag = false;
        c->StateWorkValue2 = c->FramePos.y;
        c->StateWorkFlag2 = false;
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        JumpStart(c, JumpParamDouble);
        PST_TOOLS_SetAnim(c, JumpAnimDouble);
        PST_TOOLS_PlayFxAtBone(c, JumpFxDouble, JumpDoubleFxBone);
        c->StateWorkInt = -1;
        // The first frame ends here, so grabs, hits and ground are tested from the second frame
        // on.
        return 0;
    }
    if (c->FramePos.y > c->StateWorkValue2) c->StateWorkValue2 = c->FramePos.y;
    JumpFrightenedFall(c);
    const bool rolling = PST_TOOLS_IsRollingFromAnim(c);
    if (!rolling) {
        JumpEdgeCling(c, JumpAnimDoubleLand);
        ColLineResult_Z cleared;
        if (PST_TOOLS_CanClimbWall(c, pad, cleared, true, false, VEC3F_NULL, 0.0f))
            return PST_TOOLS_ChangeState(c, WALLCLIMBLAND);
    }
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_DoesLandBall(c, pad)) return PST_TOOLS_ChangeState(c, LANDBALL);
    const bool ground = JumpOnGround(c);
    if (c->TimeInState > 0.1f && !rolling) {
        JumpWatchDescent(c, false);
        if (c->CurrentAnim != JumpAnimDoubleLand) {
            c->LandingAnim = JumpAnimDoubleLand;
            if (ground) {
                PST_TOOLS_SwitchAnimSmoothNoLag(c, JumpAnimDoubleLand, 0.1f);
                // The switch frame ends here. The ground tests and the touch-down follow on the
                // next frame, when animation 39 is current, whereas JUMP tests the ground before
                // it switches.
                return 0;
            }
        } else if (ground && JumpGroundTests(c)) {
            return 1;
        }
        if (!c->JumpAnimFlag && ground) {
            JumpLandingEffect(c);
            JumpStopDoubleEffect(c);
            JumpTouchDown(c);
            c->JumpAnimFlag = true;
            return 0;
        }
    }
    if (PST_TOOLS_CanGrabPole(c, pad, 0.3f)) return PST_TOOLS_ChangeState(c, POLEGRAB);
    const bool landed = c->CurrentAnim == JumpAnimDoubleLand;
    if (landed) {
        // Repulsion and a new jump come before the stick here; in JUMP the stick wins.
        if (PST_TOOLS_IsRepulsed(c)) return PST_TOOLS_ChangeState(c, REPULSED);
        if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
        if (JumpRunForceLen(c) > 0.3f) return PST_TOOLS_ChangeState(c, WALK);
        if (!ground || JumpAnimOver(c, JumpAnimDoubleLand)) return PST_TOOLS_ChangeState(c, WAIT);
    }
    PST_TOOLS_UpdateDynamicJumpSpeed(c, dt, false, false, landed);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    if (c->StateWorkFlag2) PST_TOOLS_CheckMagnet(c, dt);
    return 0;
}

// The jump out of a dash. It keeps its direction and bends it with the stick instead of following
// the stick freely, and it shares the cling, the overlay and the double jump with JUMP. When its
// landing ends it can go straight back into a dash.
s32 PST_Func_DashJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        JumpLeaveAir(c);
        return 0;
    }
    if (c->StateFirstFrame) {
        c->StartDebugJumpLength();
        PST_TOOLS_PlaySound(c, JumpSoundTakeOff);
        JumpCheatSound(c);
        c->StateWorkFlag2 = false;
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        JumpStart(c, JumpParamDash);
        PST_TOOLS_SetAnim(c, JumpAnimDash);
        c->EventFlagsHigh &= ~STATE_EVENT_HIGH_DANGEROUS_FALL;
        JumpTakeOffEffect(c);
        c->StateWorkFlag = false;
        c->StateWorkValue2 = c->FramePos.y;
        c->StateWorkInt = -1;
    } else if (c->FramePos.y > c->StateWorkValue2) {
        c->StateWorkValue2 = c->FramePos.y;
    }
    JumpFrightenedFall(c);
    JumpEdgeCling(c, JumpAnimDashLand);
    if (PST_TOOLS_DoesGrab(c)) return PST_TOOLS_ChangeState(c, GRAB);
    if (PST_DoesLandBall(c, pad)) return PST_TOOLS_ChangeState(c, LANDBALL);
    const bool ground = JumpOnGround(c);
    if (c->TimeInState > 0.1f) {
        JumpWatchDescent(c, true);
        // True on the first grounded frame alone, since animation 248 is current afterwards; so
        // the surface tests, the breaking and the landing sound run once per landing.
        if (ground && c->CurrentAnim != JumpAnimDashLand) {
            if (JumpGroundTests(c)) return 1;
            JumpItemsUnder();
            PST_TOOLS_SetAnim(c, JumpAnimDashLand);
            PST_TOOLS_PlaySound(c, JumpSoundLand);
            JumpLandedMessage(c);
            return 0;
        }
    }
    if (JumpWantsDouble(c, pad, c->GroundWork1)) return PST_TOOLS_ChangeState(c, DOUBLEJUMP);
    if (PST_DoesImpactPlayer(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    if (PST_DoesImpactEnemy(c)) return PST_TOOLS_ChangeState(c, IMPACTENEMIES);
    if (PST_TOOLS_CanGrabPole(c, pad, 0.3f)) return PST_TOOLS_ChangeState(c, POLEGRAB);
    if (c->TimeInState > 0.3f) {
        ColLineResult_Z cleared;
        if (PST_TOOLS_CanClimbWall(c, pad, cleared, true, false, VEC3F_NULL, 0.0f))
            return PST_TOOLS_ChangeState(c, WALLCLIMBLAND);
    }
    if (c->CurrentAnim == JumpAnimDashLand) {
        JumpLandingEffect(c);
        const f32 stick = JumpRunForceLen(c);
        if (stick < 0.1f && ground) c->SetTotalSpeed(VEC3F_NULL);
        if (stick > 0.3f) return PST_TOOLS_ChangeState(c, WALK);
        if (PST_TOOLS_IsRepulsed(c)) return PST_TOOLS_ChangeState(c, REPULSED);
        if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
        if (JumpAnimOver(c, JumpAnimDashLand) || !ground)
            return PST_TOOLS_ChangeState(c, PST_DoesDash(c, pad) ? DASH : WAIT);
    }
    // Steering grows with time in the air: 0 at take-off, 2 after 0.4 s and the limit of 10 from 2
    // s on.
    const f32 steer = 5.0f * c->TimeInState < 10.0f ? 5.0f * c->TimeInState : 10.0f;
    PST_TOOLS_UpdateDynamicConstraintJumpSpeed(c, dt, true, false, 0.0f, steer);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    return 0;
}

// A jump in a random horizontal direction, which the stick can brake but hardly bend. A press of
// the jump button turns it into a normal JUMP at once; otherwise it ends in WAIT.
s32 PST_Func_DegagJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    c->UpdateFastPtrs();
    if (c->StateLeaving) {
        c->StateWorkFlag2 = false;
        return 0;
    }
    if (c->StateFirstFrame) {
        // Drawn in this order: z first, then x.
        const f32 z = Random();
        const f32 x = Random();
        Vec3f dir(x, 0.0f, z);
        const f32 l2 = dir * dir;
        if (l2 > 1e-6f) dir = dir / std::sqrt(l2);
        // The update below runs with useJumpDir and reads this direction each frame, so it has to
        // be set before the flight begins.
        c->DynJumpTarget = dir;
        JumpFacesDown(c);
        c->StateWorkFlag2 = false;
        PST_TOOLS_InitNormalState(c);
        c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
        JumpStart(c, JumpParamDegag);
        PST_TOOLS_SetAnim(c, JumpAnimJump);
        c->StateWorkValue2 = c->FramePos.y;
        if (c->GetIsPlayerFlag() && gCreatureStateHooks.IsPlayerDead && gCreatureStateHooks.IsPlayerDead())
            return PST_TOOLS_ChangeState(c, DEATHBLUR);
        return 0;
    }
    // The direction starts from DynJumpTarget each frame, so the steering does not add up: the
    // stick shifts it by no more than its push times 0.1 * dt.
    PST_TOOLS_UpdateDynamicConstraintJumpSpeed(c, dt, false, true, 0.5f, 0.1f);
    PST_TOOLS_ManageEffects(c, dt, STATE_FX_STILL);
    const bool ground = JumpOnGround(c);
    if (c->TimeInState > 0.1f) {
        JumpWatchDescent(c, false);
        if (ground && c->CurrentAnim != JumpAnimJumpLand) {
            // The fall height is the one landing test here; slides, skid and sticky ground are not
            // looked for.
            if (PST_DoesImpactHeight(c)) return PST_TOOLS_ChangeState(c, IMPACTFALL);
            PST_TOOLS_SwitchAnimSmoothNoLag(c, JumpAnimJumpLand, 0.1f);
            PST_TOOLS_PlaySound(c, JumpSoundLand);
            JumpLandedMessage(c);
            return 0;
        }
    }
    if (pad.Button(PAD_JUMP).Pressed) return PST_TOOLS_ChangeState(c, JUMP);
    if (c->CurrentAnim == JumpAnimJumpLand) {
        // Repeated on each landing frame because the update above sets a horizontal speed again.
        c->SetTotalSpeed(VEC3F_NULL);
        if (JumpAnimOver(c, JumpAnimJumpLand) || !ground) return PST_TOOLS_ChangeState(c, WAIT);
    } else if (c->TotalSpeed.y > -0.5f * JumpHeight(c) && c->TimeInState > 0.5f) {
        // After half a second a creature not falling faster than half its height per second leaves
        // the jump: for a height of 1.5, a vertical speed above -0.75. This ends a flight that is
        // held up without ground contact.
        return PST_TOOLS_ChangeState(c, WAIT);
    }
    // Tested last, so it takes effect only on a frame where no other exit was taken.
    if (c->EventFlags & STATE_EVENT_LOW_CHASE_CAUGHT) return PST_TOOLS_ChangeState(c, IMPACT);
    return 0;
}
