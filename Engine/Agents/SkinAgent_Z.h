// SkinAgent_Z: an animated agent without a sequence manager whose behaviour Act plays the action
// animation (index 5) on message 75 and goes back to animation 0 when it has run its length
// (message 76, sent to itself); a new 75 before then restarts the action and its timer. An object
// without animation 5 plays and sends nothing. Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"

DECLARE_HDL_Z(SkinAgent_Z, AnimatedAgent_ZHdl);

constexpr int MSG_SKIN_ACT = 75;
constexpr int MSG_SKIN_ACT_END = 76;
constexpr s32 SKIN_ACT_ANIM = 5;

class SkinAgent_Z : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(SkinAgent_Z, AnimatedAgent_Z)

    SkinAgent_Z() {
        AgentFlags |= AGENT_FLAG_SKIN;
        AgentFlags &= ~AGENT_FLAG_SEQ_MAN;
    }
    ~SkinAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new SkinAgent_Z; }
    // Declares Act.
    static void InitClass();

    // Public in category 0.
    ABC_BEHAVIOR_DECL(Act);
};
