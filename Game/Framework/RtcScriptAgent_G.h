// RtcScriptAgent_G: the game's cutscene agent, one per loaded cutscene of a game. It runs the
// cutscene's script commands as the cutscene player hands it their track messages, holds a calling
// script ("WaitEndRtc") until its cutscene ends, and, unless told to keep running, is shut when its
// cutscene ends. (Least form: the members the game commands read and write; the command queue
// comes with the cutscene scripts.) Main thread only.
#pragma once

#include "Engine/Agents/RtcAgent_Z.h"

DECLARE_HDL_Z(RtcScriptAgent_G, RtcAgent_ZHdl);

class RtcScriptAgent_G : public RtcAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RtcScriptAgent_G, RtcAgent_Z)
    static BaseObject_Z* NewObject() { return new RtcScriptAgent_G; }

    // True while a cutscene agent plays its cutscene.
    static bool IsPlayingRtc() { return PlayingRtc > 0; }
    // Runs the next queued script command (none in this form).
    void InterpNextCommand() {}

    // The dummy node the next cutscene to start is placed under; empty for none.
    static inline char dummyRtcStart[32] = {};
    // The number of cutscene agents playing (the cutscene agents keep it).
    static inline s32 PlayingRtc = 0;
    // Shut when the cutscene ends; cleared by "KeepPreLoadedRunningRTC".
    u8 ShutAtEnd = 1;
};
