// Player_G: the four behaviours, each one step in the public category "cat_default": the warp
// messages passed on to the logic agent, the clothing-sound hook (no effect), the animation-event
// flag and the hit reaction.
#include "Game/Characters/Player_G.h"

#include "Engine/Core/Globals_Z.h"
#include "Game/Creatures/MoveStates_G.h"

namespace {
void DeclarePlayerDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }
}  // namespace

// DeclareBehavior is a member call, so a temporary player carries the four registrations. Its
// constructor and destructor therefore run once here, outside any level, which matters to whoever
// gives them side effects.
void Player_G::InitClass() {
    Friends_G::InitClass();
    Player_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Player_G::CheckWarpColor));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Player_G::CheckSoundClothe));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Player_G::CheckAnimEvent));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Player_G::CheckHit));
    temp.GetCategoriesKeptOnReset().Flush();
}

void Player_G::ForwardWarpMessages() {
    Agent_Z* logic = gPlayerHooks.GetLogicAgent ? gPlayerHooks.GetLogicAgent(this) : nullptr;
    // Forwarding follows this array: A, then C, then B. CheckWarpColor's condition tests only A
    // and B, so a C message goes out on a pass that one of those two started.
    const int order[] = {PLAYER_MSG_WARP_A, PLAYER_MSG_WARP_C, PLAYER_MSG_WARP_B};
    for (const int msg : order) {
        if (!Message(msg)) continue;
        // 171 keeps the sender of the message received; the others go out from the player.
        const BaseObject_ZHdl sender = msg == PLAYER_MSG_WARP_C ? GetLastMessageSender() : GetHandle();
        if (logic) logic->Receive(msg, sender, PLAYER_MSG_DEFAULT_PARAM);
        // Flushed even when no logic agent was found: the message is then dropped, not kept for a
        // later pass.
        FlushMessage(msg);
    }
}

void Player_G::AnimEventReached() {
    // ORed in, so event bits already raised by other code stay set. Without a mover the event is
    // lost.
    if (CreaturesMove_G* m = Mover()) m->EventFlags |= PLAYER_EVENT_ANIM;
}

void Player_G::HitReceived() {
    CreaturesMove_G* m = Mover();
    Node_Z* n = GetNode();
    if (!m || !n) return;
    // The direction comes from the player's own rotation and the Z axis; nothing about the hitter
    // enters it. Vector and type are written before SetCurrentState, so they are in place for
    // whatever that call runs.
    m->ImpactVector = (-n->GetRotation()) * Vec3f(0, 0, 1);
    m->ImpactType = 1;
    m->SetCurrentState(IMPACT);
}

int Player_G::CheckWarpColor(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Player_G::CheckWarpColor), DeclarePlayerDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return (Message(PLAYER_MSG_WARP_A) || Message(PLAYER_MSG_WARP_B)) ? 1 : 0;
        // The comma operator runs the handler, then gives 0 as the step's result; the other
        // behaviours use the same form.
        if (code == BHV_STEP_ACTION(0)) return ForwardWarpMessages(), 0;
        return BHV_DEFAULT;
    });
}

int Player_G::CheckSoundClothe(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Player_G::CheckSoundClothe), DeclarePlayerDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(PLAYER_MSG_CLOTHE) ? 1 : 0;
        // The message is matched but starts nothing, and it is not flushed here.
        if (code == BHV_STEP_ACTION(0)) return 0;
        return BHV_DEFAULT;
    });
}

int Player_G::CheckAnimEvent(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Player_G::CheckAnimEvent), DeclarePlayerDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(PLAYER_MSG_ANIM_EVENT) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return AnimEventReached(), 0;
        return BHV_DEFAULT;
    });
}

int Player_G::CheckHit(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Player_G::CheckHit), DeclarePlayerDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(PLAYER_MSG_HIT) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return HitReceived(), 0;
        return BHV_DEFAULT;
    });
}
