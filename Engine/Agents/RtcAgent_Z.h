// RtcAgent_Z: the agent of a cutscene slot of a game: its cutscene and player. (Least form: the
// cutscene agents complete its behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"

DECLARE_HDL_Z(RtcAgent_Z, AnimatedMsgAgent_ZHdl);

class RtcAgent_Z : public AnimatedMsgAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RtcAgent_Z, AnimatedMsgAgent_Z)

    RtcAgent_Z() { AgentFlags |= AGENT_FLAG_RTC; }
    static BaseObject_Z* NewObject() { return new RtcAgent_Z; }
    static void InitClass() {
        AnimatedMsgAgent_Z::InitClass();
        RtcAgent_Z temporary;
        (void)temporary;
    }
    void SetRtc(const Rtc_ZHdl& rtc) { Rtc = rtc; }
    // Starts the cutscene on the viewport.
    virtual void Start(s32 viewport) {
        StartedVp = viewport;
        if (RtcPlayer_Z* p = Player) p->Activate();
    }
    virtual void Shut() {
        if (RtcPlayer_Z* p = Player) p->Deactivate();
    }
    virtual void End() { Shut(); }

    Rtc_ZHdl Rtc;
    RtcPlayer_ZHdl Player;
    s32 StartedVp = -1;
};
