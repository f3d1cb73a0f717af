// SkinAgent_Z: the action animation on request.
#include "Engine/Agents/SkinAgent_Z.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Core/Globals_Z.h"

void SkinAgent_Z::InitClass() {
    AnimatedAgent_Z::InitClass();
    SkinAgent_Z temporary;
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(SkinAgent_Z::Act));
}

int SkinAgent_Z::Act(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(SkinAgent_Z::Act), [](ABC_Behavior* r) { r->AddPublicCategory(CAT_DEFAULT, "cat_default"); },
        [this](int code) {
            switch (code) {
            case BHV_END_CONDITION:
                // A new request wins over an end that arrives with it: when 75 and 76 are both
                // present the behaviour goes on, so step 0 can restart the action.
                return Message(MSG_SKIN_ACT_END) && !Message(MSG_SKIN_ACT) ? 1 : 0;
            case BHV_END_ACTION: {
                const Animation_ZHdl idle = GetAnimation(0);
                // Without a valid animation 0 the player is left on what it has.
                if (PlayAnim_Z* p = PlayAnim; p && idle.IsValid()) p->SetAnim(idle, 0, true, 0.0f);
                return BHV_DEFAULT;
            }
            case BHV_STEP_CONDITION(0):
                return Message(MSG_SKIN_ACT);
            case BHV_STEP_ACTION(0): {
                // Without the action animation there is nothing to play and nothing to wait for.
                const Animation_ZHdl action = GetAnimation(SKIN_ACT_ANIM);
                const Animation_Z* a = action;
                if (!a) return BHV_DEFAULT;
                // Drops the end message still pending from an earlier request. Otherwise an action
                // of length 2.0 restarted at 1.5 would be ended at 2.0 by the old timer instead of
                // at 3.5 by the new one.
                if (gGlobals.ScriptMgr) gGlobals.ScriptMgr->FlushTimedMessagesTo(this, MSG_SKIN_ACT_END);
                if (PlayAnim_Z* p = PlayAnim) p->SetAnim(action, 0, true, 0.0f);
                // The delay is the animation's own length, so the end message arrives when one run
                // is over. It is sent even without an animation player.
                SendTimed(MSG_SKIN_ACT_END, this, a->Duration, -1612.0f);
                return BHV_DEFAULT;
            }
            default:
                return BHV_DEFAULT;
            }
        });
}
