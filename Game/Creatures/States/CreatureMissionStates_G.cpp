// The states missions and mini-games hold a character in: the still poses (STATIC_WAIT, and
// STATIC_ACTION, which reports its end to the missions), the shooting gallery (SHOOTTARGETINIT),
// the semaphore (SEMAPHORE_INIT, left for SEMAPHORE_CORE in the frame it is entered), the push lift
// (PUSHLIFTSTART, PUSHLIFTCURRENT with the push animations chosen from the mission's push level
// and stages, PUSHLIFTEND) and the fishing character's FISHING_WAIT. None of them moves the
// character; the missions choose when they start and what follows.
#include <cmath>

#include "Engine/Core/Name_Z.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

namespace {
constexpr s32 MISSION_ANIM_SEMAPHORE = 11;
constexpr s32 MISSION_ANIM_PUSH_START = 136;
constexpr s32 MISSION_ANIM_PUSH_FIRST = 137;     // 137 to 144: the first stage by push level
constexpr s32 MISSION_ANIM_PUSH_STAGE = 145;     // the change between the stages
constexpr s32 MISSION_ANIM_PUSH_SECOND = 146;    // 146 to 154: the second stage by push level
constexpr s32 MISSION_ANIM_PUSH_END = 155;
constexpr s32 MISSION_FIRST_STEPS = 7;
constexpr s32 MISSION_SECOND_STEPS = 8;
constexpr f32 MISSION_PUSH_BLEND = 0.1f;
// The message that holds an action pose: the pose ends only in a cycle before it.
constexpr s32 MISSION_MSG_HOLD = 12;
// The fishing mission's type.
constexpr s32 MISSION_TYPE_FISHING = 19;
constexpr Name_Z MISSION_PUSH_MESH("Object");

Creatures_G* MissionOwner(CreaturesMove_G* c) {
    c->UpdateFastPtrs();
    return c->FastAgent;
}

f32 MissionStart(CreaturesMove_G* c, s32 anim) {
    PST_TOOLS_SetAnim(c, anim);
    return PST_GETCURANIMDURATION(c);
}

// The push level kept in [0, 1] (a value that is no number counts as 0).
f32 MissionPushLevel(f32 level) { return level > 0.0f ? (level < 1.0f ? level : 1.0f) : 0.0f; }
}  // namespace

s32 PST_Func_StaticWait(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, c->StaticWaitAnim);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    return 0;
}

s32 PST_Func_StaticAction(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_InitNormalState(c);
        PST_TOOLS_SetAnim(c, c->StaticActionAnim);
        c->SetTotalSpeed(VEC3F_NULL);
    }
    if (c->TimeInState >= PST_TOOLS_GetAnimLength(c, c->StaticActionAnim, 0.0f) && !PST_TOOLS_IsAfterMsgInAnim(c, MISSION_MSG_HOLD)) {
        PST_TOOLS_ChangeState(c, STATIC_WAIT);
        if (Creatures_G* owner = MissionOwner(c))
            if (gCreatureStateHooks.StaticActionEnded) gCreatureStateHooks.StaticActionEnded(owner);
        return 0;
    }
    return 0;
}

s32 PST_Func_ShootTarget_Init(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

// Every call, the leaving one included, goes on to SEMAPHORE_CORE. A leaving call only records
// the request (the dispatcher enters whatever it finds requested next).
s32 PST_Func_Semaphore_Init(CreaturesMove_G* c, f32, PCommand_Z&) {
    c->SetTotalSpeed(VEC3F_NULL);
    PST_TOOLS_SetAnim(c, MISSION_ANIM_SEMAPHORE);
    if (c->StateLeaving) {
        c->SetCurrentState(SEMAPHORE_CORE);
        return 1;
    }
    return PST_TOOLS_ChangeState(c, SEMAPHORE_CORE);
}

s32 PST_Func_Semaphore_Core(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}

s32 PST_Func_PushLiftStart(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        c->StateWorkTimer1 = MissionStart(c, MISSION_ANIM_PUSH_START);
        // The object the hero pushes with.
        c->UnHideMesh(MISSION_PUSH_MESH);
    }
    if (c->TimeInState > c->StateWorkTimer1) return PST_TOOLS_ChangeState(c, PUSHLIFTCURRENT);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_PushLiftCurrent(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) {
        PST_TOOLS_SetAnim(c, MISSION_ANIM_PUSH_FIRST);
        c->StateWorkTimer2 = 0.0f;
    }
    PushLiftState_G lift;
    if (gCreatureStateHooks.GetPushLift && gCreatureStateHooks.GetPushLift(lift)) {
        const f32 level = MissionPushLevel(lift.PushLevel);
        if (lift.Stage1 && lift.Stopped) return PST_TOOLS_ChangeState(c, PUSHLIFTEND);
        if (!lift.Stage1) {
            PST_TOOLS_SwitchAnimSmooth(c, MISSION_ANIM_PUSH_FIRST + static_cast<s32>(MISSION_FIRST_STEPS * level), MISSION_PUSH_BLEND);
        } else if (!lift.Stage2) {
            if (c->CurrentAnim == MISSION_ANIM_PUSH_FIRST + MISSION_FIRST_STEPS) {
                c->StateWorkTimer2 = c->TimeInState + MissionStart(c, MISSION_ANIM_PUSH_STAGE);
            } else if (c->CurrentAnim == MISSION_ANIM_PUSH_STAGE && c->TimeInState > c->StateWorkTimer2) {
                PST_TOOLS_SetAnim(c, MISSION_ANIM_PUSH_SECOND);
            }
        } else {
            PST_TOOLS_SwitchAnimSmooth(c, MISSION_ANIM_PUSH_SECOND + static_cast<s32>(MISSION_SECOND_STEPS * level), MISSION_PUSH_BLEND);
        }
    }
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_PushLiftEnd(CreaturesMove_G* c, f32 dt, PCommand_Z&) {
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) c->StateWorkTimer2 = MissionStart(c, MISSION_ANIM_PUSH_END);
    if (c->TimeInState > c->StateWorkTimer2) return PST_TOOLS_ChangeState(c, PUSHLIFTSTART);
    PST_TOOLS_ResetHSpeed(c, dt);
    return 0;
}

s32 PST_Func_FishingWait(CreaturesMove_G* c, f32, PCommand_Z&) {
    if (!MissionOwner(c)) return 0;
    if (!gCreatureHooks.IsMissionActive || !gCreatureHooks.IsMissionActive(MISSION_TYPE_FISHING)) return 0;
    if (c->StateLeaving) return 0;
    if (c->StateFirstFrame) c->SetTotalSpeed(VEC3F_NULL);
    return 0;
}
