// The bumpers: standing on the springboard while it compresses (BUMPERSLINK), its ejection
// (BUMPERSEJECT), the flight and landing whose shape the bumper's kind gives (BUMPERSJUMP: the
// standard jump, the jump scaled by how long the button was held, or the catapult onto its
// "DESTINATION"), and the aborted launch to its "CANCEL" node that scripts use (BUMPERSCANCEL).
// The bumper is the mover's CurrentBumper, resolved at every call: entered by name with none (or
// a bumper gone meanwhile) a state leaves for WAIT on the ground and FALL in the air.
#include <algorithm>
#include <cmath>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 BumperAnimOn = 221;        // on the bumper and in flight
constexpr s32 BumperAnimOnHeld = 219;    // on a bumper of kind 2 or 3
constexpr s32 BumperAnimEject = 220;
constexpr s32 BumperAnimLand = 222;
constexpr s32 BumperAnimCancel = 223;
constexpr s32 BumperAnimCancelLand = 224;
constexpr s32 BumperSoundLand = 13;
// The jump's shape: parameters 16 to 18 (apex, length, speed in run speeds).
constexpr s32 BumperParamHeight = 16;
constexpr s32 BumperParamLength = 17;
constexpr s32 BumperParamSpeed = 18;
constexpr f32 BumperJumpDamping = 0.1f;
constexpr f32 BumperGlideTime = 0.1f;
constexpr f32 BumperSettleTime = 0.1f;
constexpr f32 BumperLeastPower = 0.1f;
// A compression shorter than this counts as none: the button held "the whole time".
constexpr f32 BumperTinyDuration = 1e-6f;
constexpr f32 BumperPoleWindow = 0.3f;
// A catapult's destination this close (squared, horizontally) is straight above or below it.
constexpr f32 BumperStraightUp2 = 1e-6f;
// The shortest timing length of a straight-up hop.
constexpr f32 BumperLeastRise = 0.1f;

bool BumperOnGround(const CreaturesMove_G* c) { return (c->GetMoveFlagsHigh() & STATE_MOVE_HIGH_GROUND_CONTACT) != 0; }

bool BumperInfoOf(CreaturesMove_G* c, BumperInfo_G& info) {
    if (!c->CurrentBumper.GetPtr() || !gLevelObjectHooks.GetBumperInfo) return false;
    return gLevelObjectHooks.GetBumperInfo(c->CurrentBumper, info);
}

// No bumper to stand on: WAIT on the ground, FALL in the air.
s32 BumperNone(CreaturesMove_G* c) {
    c->CurrentBumper = IT_BumperHdl();
    return PST_TOOLS_ChangeState(c, BumperOnGround(c) ? WAIT : FALL);
}

void BumperDo(CreaturesMove_G* c, BumperAction_G action) {
    if (gLevelObjectHooks.BumperAction) gLevelObjectHooks.BumperAction(c->CurrentBumper, action);
}

f32 BumperCompression(CreaturesMove_G* c) {
    return gLevelObjectHooks.BumperCompressionDuration ? gLevelObjectHooks.BumperCompressionDuration(c->CurrentBumper) : 0.0f;
}

void BumperLinkNode(CreaturesMove_G* c, const BumperInfo_G& info) {
    c->IgnoredNode = info.Node ? Node_ZHdl(info.Node->GetHandle()) : Node_ZHdl();
}

// Follow the link bone: the glide restarts from where the creature is toward the bone.
void BumperFollowBone(CreaturesMove_G* c) {
    Vec3f pos;
    Quat rot;
    if (gLevelObjectHooks.BumperLinkInfos && gLevelObjectHooks.BumperLinkInfos(c->CurrentBumper, pos, rot))
        PST_ToolsInitSmoothPos(c, pos, false);
}

bool BumperChased(const CreaturesMove_G* c) { return (c->EventFlags & STATE_EVENT_LOW_CHASE_CAUGHT) != 0; }

bool BumperAnimOver(CreaturesMove_G* c, s32 anim) {
    PlayAnim_Z* p = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    const f32 t = p ? p->GetCurTime(0) : 0.0f;
    return t >= PST_TOOLS_GetAnimLength(c, anim, 0.0f);
}

// Another acceptable bumper under the feet: held, and a new link starts at once.
bool BumperChain(CreaturesMove_G* c, PCommand_Z& pad) {
    IT_Bumper* next = PST_Tools_IsBumperOK(c, pad);
    if (!next) return false;
    const IT_BumperHdl h = gLevelObjectHooks.BumperHandle ? gLevelObjectHooks.BumperHandle(next) : IT_BumperHdl();
    if (!h.GetPtr()) return false;
    c->CurrentBumper = h;
    PST_TOOLS_ChangeState(c, BUMPERSLINK);
    return true;
}

void BumperLanded(CreaturesMove_G* c) {
    PST_TOOLS_PlaySound(c, BumperSoundLand);
    if (c->FastAgent) c->FastAgent->Send(STATE_MSG_LANDED, c->FastAgent, STATE_MSG_LANDED_VALUE);
}

// The jump of the bumper's kind; none for an inactive one.
void BumperStartJump(CreaturesMove_G* c, const BumperInfo_G& info) {
    const f32 height = PST_TOOLS_GetParam(c, BumperParamHeight);
    const f32 length = PST_TOOLS_GetParam(c, BumperParamLength);
    const f32 speed = PST_TOOLS_GetParam(c, BumperParamSpeed) * c->GetRunSpeed();
    switch (info.Kind) {
    case BUMPER_KIND_IMMEDIAT:
    case BUMPER_KIND_NOLINK:
        PST_TOOLS_DynamicJump(c, height, length, speed, BumperJumpDamping, 0.0f);
        break;
    case BUMPER_KIND_COMPRESSION: {
        // A lower, shorter jump under the same gravity for a shorter press (NaN taken as the least).
        f32 p = c->BumperPower;
        if (!(p >= BumperLeastPower)) p = BumperLeastPower;
        if (p > 1.0f) p = 1.0f;
        PST_TOOLS_DynamicJump(c, p * height, p * length, std::sqrt(p) * speed, BumperJumpDamping, 0.0f);
        break;
    }
    case BUMPER_KIND_CATAPULTE: {
        if (c->GetIsPlayerFlag()) c->WantGroupDialog(RATAPULT_USEName);
        Vec3f to = info.Destination;
        const Vec3f d = to - c->GetPos(0);
        const f32 ejection = info.CoefSpeedEjection * c->GetRunSpeed();
        PST_TOOLS_DynamicJumpGoto(c, to, info.HeightEjection, ejection, BumperJumpDamping);
        if (d.x * d.x + d.z * d.z <= BumperStraightUp2) {
            // Straight above (or below): no horizontal leg to time the flight by (the Goto clamped and
            // reported it); a hop straight up instead, as long as it is high, landing at the
            // destination's height.
            const f32 rise = std::max(BumperLeastRise, std::max(info.HeightEjection, 0.0f) + std::fabs(d.y));
            PST_TOOLS_DynamicJump(c, info.HeightEjection, rise, ejection, BumperJumpDamping, d.y);
            c->DynJumpTarget = VEC3F_NULL;
            c->SetTotalSpeed(Vec3f(0.0f, c->TotalSpeed.y, 0.0f));
        }
        break;
    }
    default:
        break;
    }
}

void BumperNormalEntry(CreaturesMove_G* c) {
    PST_TOOLS_InitNormalState(c);
    c->DisableMoveFlagsHigh(STATE_MOVE_HIGH_NORMAL_STATE);
}
}  // namespace

s32 PST_Func_BumpersLink(CreaturesMove_G* c, f32, PCommand_Z& pad) {
    if (c->StateLeaving) {
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    BumperInfo_G info;
    // An inactive bumper throws nobody: as good as none.
    if (!BumperInfoOf(c, info) || info.Kind == BUMPER_KIND_INACTIVE) return BumperNone(c);
    if (c->StateFirstFrame) {
        c->GetDownVec() = Vec3f(0.0f, -1.0f, 0.0f);
        if (info.Kind == BUMPER_KIND_NOLINK) {
            BumperDo(c, BUMPER_START_EJECTION);
            return PST_TOOLS_ChangeState(c, BUMPERSJUMP);
        }
        BumperLinkNode(c, info);
        Vec3f pos;
        Quat rot;
        if (gLevelObjectHooks.BumperLinkInfos && gLevelObjectHooks.BumperLinkInfos(c->CurrentBumper, pos, rot))
            PST_ToolsInitSmoothPos(c, pos, true);
        BumperNormalEntry(c);
        const bool held = info.Kind == BUMPER_KIND_COMPRESSION || info.Kind == BUMPER_KIND_CATAPULTE;
        PST_TOOLS_SetAnim(c, held ? BumperAnimOnHeld : BumperAnimOn);
        BumperDo(c, BUMPER_START_COMPRESSION);
    }
    PST_Tools_SmoothPos(c, BumperGlideTime);
    if (info.Kind == BUMPER_KIND_IMMEDIAT || info.Kind == BUMPER_KIND_CATAPULTE) {
        BumperFollowBone(c);
        if (c->TimeInState > BumperCompression(c)) return PST_TOOLS_ChangeState(c, BUMPERSEJECT);
    }
    if (info.Kind == BUMPER_KIND_COMPRESSION) {
        BumperFollowBone(c);
        if (!pad.Button(PAD_CONTEXT).Down) {
            // A compression of no length is held "the whole time" at once (no 0/0).
            const f32 duration = BumperCompression(c);
            c->BumperPower = duration > BumperTinyDuration ? std::min(c->TimeInState / duration, 1.0f) : 1.0f;
            return PST_TOOLS_ChangeState(c, BUMPERSEJECT);
        }
    }
    if (BumperChased(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    return 0;
}

s32 PST_Func_BumpersEject(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) {
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    BumperInfo_G info;
    if (!BumperInfoOf(c, info)) return BumperNone(c);
    if (c->StateFirstFrame) {
        BumperLinkNode(c, info);
        BumperNormalEntry(c);
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, BumperAnimEject);
        BumperDo(c, BUMPER_START_EJECTION);
    }
    BumperFollowBone(c);
    PST_Tools_SmoothPos(c, BumperGlideTime);
    if (gLevelObjectHooks.BumperPlayerEjected && gLevelObjectHooks.BumperPlayerEjected(c->CurrentBumper))
        return PST_TOOLS_ChangeState(c, BUMPERSJUMP);
    if (BumperChased(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    return 0;
}

s32 PST_Func_BumpersJump(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        c->StateWorkFlag2 = false;
        c->IgnoredNode = Node_ZHdl();
        return 0;
    }
    BumperInfo_G info;
    if (!BumperInfoOf(c, info)) return BumperNone(c);
    if (c->StateFirstFrame) {
        c->StateWorkFlag2 = false;
        BumperNormalEntry(c);
        c->SetTotalSpeed(VEC3F_NULL);
        PST_TOOLS_SetAnim(c, BumperAnimOn);
        BumperLinkNode(c, info);
        c->StateWorkValue2 = c->FramePos.y;
        BumperStartJump(c, info);
    } else {
        c->StateWorkValue2 = std::max(c->StateWorkValue2, c->FramePos.y);
    }
    // Linked to the bumper until the descent begins.
    if (c->TimeInState > BumperSettleTime && !c->StateWorkFlag2 && c->EffectiveSpeed.y < 0.0f) {
        c->IgnoredNode = Node_ZHdl();
        c->StateWorkFlag2 = true;
    }
    if (PST_TOOLS_CanGrabPole(c, pad, BumperPoleWindow)) return PST_TOOLS_ChangeState(c, POLEGRAB);
    if (info.Kind == BUMPER_KIND_CATAPULTE) PST_TOOLS_UpdateDynamicJumpSpeed(c, dt, true, false, false);
    else if (info.Kind >= BUMPER_KIND_IMMEDIAT && info.Kind <= BUMPER_KIND_COMPRESSION)
        PST_TOOLS_UpdateDynamicJumpSpeed(c, dt, false, false, false);
    if (c->CurrentAnim == BumperAnimOn) {
        if (c->TimeInState > BumperSettleTime && BumperOnGround(c)) {
            const bool plain = info.Kind == BUMPER_KIND_IMMEDIAT || info.Kind == BUMPER_KIND_NOLINK;
            if (plain && PST_DoesImpactHeight(c)) return PST_TOOLS_ChangeState(c, IMPACTFALL);
            BumperLanded(c);
            PST_TOOLS_SetAnim(c, BumperAnimLand);
        }
    } else {
        if (BumperChain(c, pad)) return 1;
        if (PST_DoesJump(c, pad)) return PST_TOOLS_ChangeState(c, JUMP);
        if (c->RunForce * c->RunForce > 0.0f) return PST_TOOLS_ChangeState(c, RUN);
        c->SetTotalSpeed(VEC3F_NULL);
        if (BumperAnimOver(c, BumperAnimLand)) return PST_TOOLS_ChangeState(c, WAIT);
    }
    if (BumperChased(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    return 0;
}

s32 PST_Func_BumpersCancel(CreaturesMove_G* c, f32 dt, PCommand_Z& pad) {
    if (c->StateLeaving) {
        c->StateWorkFlag2 = false;
        return 0;
    }
    BumperInfo_G info;
    if (!BumperInfoOf(c, info)) return BumperNone(c);
    if (c->StateFirstFrame) {
        c->StateWorkFlag2 = false;
        BumperNormalEntry(c);
        c->SetTotalSpeed(VEC3F_NULL);
        BumperDo(c, BUMPER_START_CANCEL);
        PST_TOOLS_SetAnim(c, BumperAnimCancel);
        Vec3f to = info.Cancel;
        PST_TOOLS_DynamicJumpGoto(c, to, info.HeightCancel, info.CoefSpeedCancel * c->GetRunSpeed(), BumperJumpDamping);
    }
    PST_TOOLS_UpdateDynamicJumpSpeed(c, dt, true, false, false);
    if (c->CurrentAnim == BumperAnimCancel) {
        if (c->TimeInState > BumperSettleTime && BumperOnGround(c)) PST_TOOLS_SetAnim(c, BumperAnimCancelLand);
    } else {
        if (BumperChain(c, pad)) return 1;
        c->SetTotalSpeed(VEC3F_NULL);
        if (BumperAnimOver(c, BumperAnimCancelLand)) return PST_TOOLS_ChangeState(c, WAIT);
    }
    if (c->TimeInState > BumperSettleTime && !c->StateWorkFlag2 && c->EffectiveSpeed.y < 0.0f) c->StateWorkFlag2 = true;
    if (BumperChased(c)) return PST_TOOLS_ChangeState(c, IMPACT);
    return 0;
}
