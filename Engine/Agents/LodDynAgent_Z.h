// LodDynAgent_Z: an animated agent without a sequence manager. Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"

DECLARE_HDL_Z(LodDynAgent_Z, AnimatedAgent_ZHdl);

class LodDynAgent_Z : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(LodDynAgent_Z, AnimatedAgent_Z)

    LodDynAgent_Z() {
        AgentFlags |= AGENT_FLAG_LOD_DYN;
        // The base constructor has already run, so this bit ends up clear even if AnimatedAgent_Z
        // set it.
        AgentFlags &= ~AGENT_FLAG_SEQ_MAN;
    }
    ~LodDynAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new LodDynAgent_Z; }
    static void InitClass() {
        AnimatedAgent_Z::InitClass();
        // Built only after the base class's InitClass has run, and destroyed when this function
        // returns.
        LodDynAgent_Z temporary;
        (void)temporary;
    }
};
