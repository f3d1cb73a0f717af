// IT_TIMED_PLATFORM_G: the collapse and recovery cycle (see the header).
#include "Game/Items/IT_TIMED_PLATFORM_G.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

namespace {
// The value the platform's timed messages carry (nothing reads it).
constexpr f32 TimedPlatformMsgValue = -1612.0f;
// Both delays count from the same start action, so the platform stays open for about 5.0 - 1.0 = 4
// seconds. Keep this one the smaller, or the recovery would fall due before the opening.
constexpr f32 TimedPlatformOpenDelay = 1.0f;
constexpr f32 TimedPlatformRecoverDelay = 5.0f;

// Switches collision through the node's NODE_COLLIDES flag and leaves the agent itself alone. A
// null agent, or one without a node, is passed over.
void TimedPlatformSolid(Agent_Z* a, bool solid) {
    Node_Z* n = a ? static_cast<Node_Z*>(a->GetNode()) : nullptr;
    if (!n) return;
    if (solid)
        n->EnableFlag(NODE_COLLIDES);
    else
        n->DisableFlag(NODE_COLLIDES);
}
}  // namespace

// The temporary platform exists only so that DeclareBehavior can be called on an instance; it is
// destroyed on return.
void IT_TIMED_PLATFORM_G::InitClass() {
    AnimatedAgent_Z::InitClass();
    IT_TIMED_PLATFORM_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(IT_TIMED_PLATFORM_G::CheckPlayer));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(IT_TIMED_PLATFORM_G::CheckRespawn));
}

// One full cycle in a single behaviour: RunBehavior calls the lambda with a code, conditions
// answer 1 once their message is there, and actions do the work.
int IT_TIMED_PLATFORM_G::CheckPlayer(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(IT_TIMED_PLATFORM_G::CheckPlayer),
        [](ABC_Behavior* r) { r->AddPublicCategory(CAT_DEFAULT, "cat_default"); },
        [this](int code) {
            switch (code) {
            case BHV_START_CONDITION:
                return Message(TIMED_PLATFORM_MSG_STEPPED) ? 1 : 0;
            case BHV_START_ACTION:
                LastAnim = TIMED_PLATFORM_ANIM_COLLAPSE;
                SetAnim(TIMED_PLATFORM_ANIM_COLLAPSE, 0);
                // Both messages are queued at once, so the recovery time does not depend on when
                // the opening is handled.
                if (ABC_ScriptManager* s = gData.ScriptMgr) {
                    s->SendTimed(TIMED_PLATFORM_MSG_OPEN, this, TimedPlatformOpenDelay, TimedPlatformMsgValue);
                    s->SendTimed(TIMED_PLATFORM_MSG_RECOVER, this, TimedPlatformRecoverDelay, TimedPlatformMsgValue);
                }
                return BHV_DEFAULT;
            case BHV_STEP_CONDITION(0):
                return Message(TIMED_PLATFORM_MSG_OPEN) ? 1 : 0;
            case BHV_STEP_ACTION(0):
                TimedPlatformSolid(this, false);
                return BHV_DEFAULT;
            case BHV_END_CONDITION:
                return Message(TIMED_PLATFORM_MSG_RECOVER) ? 1 : 0;
            case BHV_END_ACTION:
                LastAnim = TIMED_PLATFORM_ANIM_RECOVER;
                SetAnimAndMsg(TIMED_PLATFORM_ANIM_RECOVER, TIMED_PLATFORM_MSG_READY, 0, TimedPlatformMsgValue);
                // Without the recovery animation nothing would ever send 108: ready at once.
                if (!GetSequenceManager() || !GetAnimation(TIMED_PLATFORM_ANIM_RECOVER).IsValid())
                    if (ABC_ScriptManager* s = gData.ScriptMgr)
                        s->SendTimed(TIMED_PLATFORM_MSG_READY, this, 0.0f, TimedPlatformMsgValue);
                // The platform is solid from the start of the recovery animation, not from its
                // end.
                TimedPlatformSolid(this, true);
                // The two behaviours take turns: with CheckPlayer off and CheckRespawn on, another
                // step on the platform starts nothing until the ready message arrives.
                CheckPlayer(BHV_DEACTIVATE, nullptr);
                CheckRespawn(BHV_ACTIVATE, nullptr);
                return BHV_DEFAULT;
            default:
                return BHV_DEFAULT;
            }
        });
}

int IT_TIMED_PLATFORM_G::CheckRespawn(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(IT_TIMED_PLATFORM_G::CheckRespawn), [](ABC_Behavior*) {},
        [this](int code) {
            switch (code) {
            case BHV_START_CONDITION:
                return Message(TIMED_PLATFORM_MSG_READY) ? 1 : 0;
            case BHV_START_ACTION:
                // The reverse hand-over: this behaviour goes off before CheckPlayer listens for
                // the hero again.
                CheckRespawn(BHV_DEACTIVATE, nullptr);
                CheckPlayer(BHV_ACTIVATE, nullptr);
                return BHV_DEFAULT;
            default:
                return BHV_DEFAULT;
            }
        });
}
