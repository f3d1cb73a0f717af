// SASVolumeAgent_G: the airlock's count of the guards and its door.
#include "Game/Missions/Volumes/SASVolumeAgent_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Missions/Volumes/ZoneVolumeTools_G.h"

namespace {
// CheckSwitch has nothing of its own to declare, so RunBehavior is handed this empty callback.
void SasDeclareNone(ABC_Behavior*) {}
}  // namespace

void SASVolumeAgent_G::InitClass() {
    VolumeAgent_Z::InitClass();
    SASVolumeAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(SASVolumeAgent_G::CheckSwitch));
}

void SASVolumeAgent_G::Init() {
    VolumeAgent_Z::Init();
    // Zero in both means an empty airlock, so the first guard counted opens the door. Switches
    // keeps its total.
    SeenCount = PreviousCount = 0;
    _ActivateBehavior(ABC_BEHAVIOR_FN(SASVolumeAgent_G::CheckSwitch), -1);
}

void SASVolumeAgent_G::Reset() {
    VolumeAgent_Z::Reset();
    SeenCount = PreviousCount = 0;
    _ActivateBehavior(ABC_BEHAVIOR_FN(SASVolumeAgent_G::CheckSwitch), -1);
}

// Sends the wake-up only and counts nothing. When the last guard leaves, the message from Exiting
// runs a check with SeenCount at 0, and that closes the door.
void SASVolumeAgent_G::Signal(const Agent_ZHdl& agent) {
    if (OpensSas(ZoneAgentOf(agent))) Send(SAS_VOLUME_CHECK_MESSAGE, this, SAS_VOLUME_CHECK_VALUE);
}

void SASVolumeAgent_G::Entering(const Agent_ZHdl& agent) { Signal(agent); }
void SASVolumeAgent_G::Inside(const Agent_ZHdl& agent) { Signal(agent); }
void SASVolumeAgent_G::Exiting(const Agent_ZHdl& agent) { Signal(agent); }

void SASVolumeAgent_G::Staying(const Agent_ZHdl& agent) {
    Agent_Z* a = ZoneAgentOf(agent);
    if (!OpensSas(a)) return;
    const Node_Z* node = static_cast<const Node_Z*>(a->GetNode().GetPtr());
    // A hidden guard is not counted but still sends the message, so the door can close on a guard
    // hidden while inside.
    if (node && !(node->GetFlag() & NODE_HIDDEN)) ++SeenCount;
    Send(SAS_VOLUME_CHECK_MESSAGE, this, SAS_VOLUME_CHECK_VALUE);
}

void SASVolumeAgent_G::Check() {
    // Only a change between none and some moves the door: counts of 0, 2, 1, 0 over four checks
    // open it at 2, do nothing at 1 and close it at the last 0. SwitchAnim merely reverses the
    // door, so an extra call would leave it the wrong way round.
    if ((SeenCount != 0 && PreviousCount == 0) || (SeenCount == 0 && PreviousCount != 0)) {
        ZoneTrace(static_cast<const Node_Z*>(GetNode().GetPtr()), SeenCount != 0 ? "SASOPEN" : "SASCLOSE");
        SwitchAnim();
    }
    PreviousCount = SeenCount;
    // Staying must count the guards afresh before the next check.
    SeenCount = 0;
}

void SASVolumeAgent_G::SwitchAnim() {
    ++Switches;
    for (s32 i = 0; i < GetNbNodeAnim(); ++i) {
        AnimFrame_Z* anim = static_cast<AnimFrame_Z*>(GetNodeAnim(i).GetPtr());
        if (!anim) continue;
        if (!anim->IsRunning() && anim->GetTime() == 0.0f) {
            anim->DoStart(0.0f, 0.0f, -1.0f);
            continue;
        }
        // A door half open closes from where it is.
        const f32 m = anim->GetLength() - anim->GetTime();
        // The mirrored time was taken before this stop. With a length of 2.0 and a time of 0.5, m
        // is 1.5; an animation that ended at its full length gives 0.
        anim->Stop(0.0f);
        anim->DoStart(0.0f, m, m);
    }
}

int SASVolumeAgent_G::CheckSwitch(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(SASVolumeAgent_G::CheckSwitch), SasDeclareNone, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(SAS_VOLUME_CHECK_MESSAGE) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            // All pending messages go before the single check. Three guards staying send three
            // messages; one left over would run a second check with SeenCount already 0 and shut
            // the door on them.
            FlushEveryMessage(SAS_VOLUME_CHECK_MESSAGE, nullptr);
            Check();
            return 0;
        }
        return BHV_DEFAULT;
    });
}
