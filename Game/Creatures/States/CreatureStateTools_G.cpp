// The tools every family of states shares: the change-state idiom, the decaying push, the owner's
// sounds, the carried item's kind and the ground speed; and the state functions' call-backs.
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/GameParticleMgr_G.h"

CreatureStateHooks_G gCreatureStateHooks;
PendingExitTests_G gPendingExitTests;

// A test of the states' families asks the stand-in first while a test installs one: its yes wins,
// so that a rig can steer any exit; the game installs none.
s32 PST_TOOLS_StandInAnswer(const char* test, CreaturesMove_G* creature, s32 no) {
    return gPendingExitTests.Answer ? gPendingExitTests.Answer(test, creature) : no;
}

s32 PST_TOOLS_ChangeState(CreaturesMove_G* c, MOVE_STATES state) {
    if (c->CurrentState == state) c->RunningState = INVALIDSTATE;
    c->SetCurrentState(state);
    return 1;
}

f32 PST_TOOLS_DecayingPush(CreaturesMove_G* c, f32 dt) {
    f32 k = 1.0f;
    const f32 end = c->StateWorkTimer1;
    if (end > 0.0f) {
        const f32 left = (end - c->TimeInState) / end;
        k = left * left;
    }
    PST_TOOLS_ForceHSpeed(c, dt, c->StateWorkDir * k, false);
    return k;
}

void PST_TOOLS_PlaySound(CreaturesMove_G* c, s32 id) {
    c->UpdateFastPtrs();
    if (c->FastAgent) c->FastAgent->SetSound(id, STATE_SOUND_FLAGS, nullptr, nullptr);
    if (gCreatureStateHooks.OnSound) gCreatureStateHooks.OnSound(c, id, false);
}

void PST_TOOLS_StopSound(CreaturesMove_G* c, s32 id) {
    c->UpdateFastPtrs();
    if (c->FastAgent) c->FastAgent->StopSound(id, nullptr);
    if (gCreatureStateHooks.OnSound) gCreatureStateHooks.OnSound(c, id, true);
}

bool PST_TOOLS_IsCarrying(CreaturesMove_G* c) {
    if (c->GetCarrying().IsValid()) return true;
    return gCreatureHooks.IsCarrying && gCreatureHooks.IsCarrying(c);
}

bool PST_TOOLS_GetCarryFlags(CreaturesMove_G* c, u32& flags) {
    flags = 0;
    if (!PST_TOOLS_IsCarrying(c)) return false;
    Agent_Z* item = gCommandHooks.GetCarriedItem ? gCommandHooks.GetCarriedItem(c) : nullptr;
    if (item && gCommandHooks.GetItemStateFlags) flags = gCommandHooks.GetItemStateFlags(item);
    return true;
}

f32 PST_TOOLS_GetGroundSpeed(const CreaturesMove_G* c) {
    const Vec3f& w = c->WatchTotalSpeed;
    return std::sqrt(w.x * w.x + w.z * w.z);
}

f32 PST_TOOLS_GetInputAnalog(CreaturesMove_G* c, const char* action) {
    return gCreatureStateHooks.GetInputAnalog ? gCreatureStateHooks.GetInputAnalog(c, action) : 0.0f;
}

void PST_TOOLS_PlayFxAtBone(CreaturesMove_G* c, const Name_Z& name, s32 bone) {
    PlayAnim_Z* player = c->FastAgent ? c->FastAgent->GetAnimPlayer() : nullptr;
    const Skel_Z* skel = player ? player->GetSkel() : nullptr;
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    if (!fx || !skel || skel->GetNbBonesStored() <= bone) return;
    const Vec3f at = c->GetBoneOrgPosInWorld(bone);
    fx->PlayParticle(name, c->FastNode, true, &at, -1, nullptr);
}
