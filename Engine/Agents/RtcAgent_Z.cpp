// RtcAgent_Z: the player, its suspension and reset, the end behaviour and the accessors.
#include "Engine/Agents/RtcAgent_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// These four stand in for a missing name, node, animation or sound, because the accessors below
// return references and need something lasting to refer to.
const Name_Z s_RtcNoName;
const Node_ZHdl s_NoNode;
const Animation_ZHdl s_NoAnim;
const Sound_ZHdl s_NoSound;
}  // namespace

void RtcAgent_Z::InitClass() {
    AnimatedMsgAgent_Z::InitClass();
    RtcAgent_Z temporary;
    // The declaration goes through a throwaway agent on the stack, which is destroyed when
    // InitClass returns.
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(RtcAgent_Z::RtcEnd));
}

void RtcAgent_Z::Init() {
    // Names Agent_Z directly, so an Init of the classes between it and this one would not run.
    Agent_Z::Init();
    if (!(AgentFlags & AGENT_FLAG_RTC) || !gGlobals.ClassMgr) return;
    BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject(Name_Z("RtcPlayer_Z"), Name_Z("RtcPlayer"));
    // Only a real cutscene player is kept; a valid object of another class is deleted at once.
    if (dynamic_cast<RtcPlayer_Z*>(h.GetPtr())) Player = RtcPlayer_ZHdl(h);
    else if (h.IsValid()) gGlobals.ClassMgr->DeleteHandle(h);
}

bool RtcAgent_Z::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    if (ClassManager_Z* reg = gGlobals.ClassMgr) {
        // The player and the cutscene resource are tested separately, since either can be set
        // without the other.
        if (Player.GetPtr()) reg->MarkHandles(Player);
        if (Rtc.GetPtr()) reg->MarkHandles(Rtc);
    }
    return true;
}

void RtcAgent_Z::Suspend() {
    if (RtcPlayer_Z* p = Player) p->Deactivate();
}

void RtcAgent_Z::Restore() {
    if (RtcPlayer_Z* p = Player) p->Activate();
}

bool RtcAgent_Z::IsPlayerActive() const {
    const RtcPlayer_Z* p = Player;
    return p && p->IsActive();
}

void RtcAgent_Z::Reset() {
    Agent_Z::Reset();
    // A running cutscene goes through End, so its end is handled as it is for one that plays out.
    // An idle player is only reset, and no end is announced for it.
    if (IsPlayerActive()) End();
    else if (RtcPlayer_Z* p = Player) p->Reset();
}

void RtcAgent_Z::Shut() {
    // The flag and the category are cleared even without a player, so the agent's own state is
    // closed in every case.
    AgentFlags &= ~AGENT_FLAG_RTC_STARTED;
    if (RtcPlayer_Z* p = Player) p->ShutRtc();
    DeactivateCategory(CAT_RUNNING_RTC);
}

void RtcAgent_Z::GlobalTrackMessage(RegMessage_Z&, bool) {}
void RtcAgent_Z::NodeMessage(RegMessage_Z&, bool) {}

const Name_Z& RtcAgent_Z::GetRtcName() const {
    const Rtc_Z* r = Rtc;
    return r ? r->GetName() : s_RtcNoName;
}

f32 RtcAgent_Z::GetCurTime() const {
    const RtcPlayer_Z* p = Player;
    return p ? p->GetCurTime() : 0.0f;
}

void RtcAgent_Z::SetSpeed(f32 speed) {
    if (RtcPlayer_Z* p = Player) p->SetSpeed(speed);
}

s32 RtcAgent_Z::GetNbNode() const {
    const RtcPlayer_Z* p = Player;
    return p ? p->GetNbNodes() : 0;
}

const Node_ZHdl& RtcAgent_Z::GetNode(s32 i) const {
    const RtcPlayer_Z* p = Player;
    // The index is checked against the player's current count: with 3 records, 0 to 2 are read,
    // while -1 and 3 give the null handle.
    if (!p || i < 0 || i >= p->GetNbNodes()) return s_NoNode;
    return p->GetNode(i).Node;
}

const Animation_ZHdl& RtcAgent_Z::GetAnimation(s32 i) const {
    const Rtc_Z* r = Rtc;
    // Reads the list of the resource and not of the player, so it can answer as soon as SetRtc has
    // given a cutscene, before any Start.
    if (!r || i < 0 || i >= r->Animations.GetSize()) return s_NoAnim;
    return r->Animations[i];
}

const Sound_ZHdl& RtcAgent_Z::GetSound(s32 i) const {
    const Rtc_Z* r = Rtc;
    if (!r || i < 0 || i >= r->Sounds.GetSize()) return s_NoSound;
    return r->Sounds[i];
}

int RtcAgent_Z::RtcEnd(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(RtcAgent_Z::RtcEnd),
        [](ABC_Behavior* r) { r->AddPublicCategory(CAT_RUNNING_RTC, "cat_running_rtc"); },
        [this](int code) {
            // RunBehavior asks with a code for each phase: the condition of step 0 answers whether
            // the message is there, and its action ends the cutscene. Other codes keep the default
            // handling.
            switch (code) {
            case BHV_STEP_CONDITION(0):
                return Message(MSG_RTC_END);
            case BHV_STEP_ACTION(0):
                End();
                return BHV_DEFAULT;
            default:
                return BHV_DEFAULT;
            }
        });
}
