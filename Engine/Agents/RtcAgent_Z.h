// RtcAgent_Z: the agent of a cutscene slot of a game: its cutscene and player. (Least form: the
// cutscene agents complete its behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"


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
    virtual void End() {
        ++Ends;
        Shut();
    }
    // The cutscene player's messages it does not act on itself: those of a node's track and
    // those of the global track (atEnd: applied while jumping to the end).
    virtual void NodeMessage(RegMessage_Z& message, bool atEnd) {
        (void)message, (void)atEnd;
        ++NodeMessages;
    }
    virtual void GlobalTrackMessage(RegMessage_Z& message, bool atEnd) {
        (void)message, (void)atEnd;
        ++GlobalMessages;
    }

    Rtc_ZHdl Rtc;
    RtcPlayer_ZHdl Player;
    s32 StartedVp = -1;
    s32 Ends = 0, NodeMessages = 0, GlobalMessages = 0;
};
