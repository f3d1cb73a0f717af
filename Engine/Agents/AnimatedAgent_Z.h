// AnimatedMsgAgent_Z: an agent that reads the animation messages sent to it by index.
// AnimatedAgent_Z: the agent of an animated object, with its animation player. (Least form: the
// agents subsystem completes their behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"

class AnimatedMsgAgent_Z : public Agent_Z {
public:
    static BaseObject_Z* NewObject() { return new AnimatedMsgAgent_Z; }
};

class AnimatedAgent_Z : public AnimatedMsgAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new AnimatedAgent_Z; }
    // Sound class look-up, skeleton collision messages, sequence manager and animation player.
    AnimatedAgent_Z() { AgentFlags |= 0x4000 | 0x400 | 0x200 | AGENT_FLAG_80; }

    PlayAnim_ZHdl& GetPlayAnim() { return PlayAnim; }

protected:
    BaseObject_ZHdl SeqAnim;
    PlayAnim_ZHdl PlayAnim;
};
