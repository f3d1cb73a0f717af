// ABC_Agent: a script agent, the receiver of numbered script messages. (Start-up placeholder: the
// script runtime completes it.)
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class ABC_Agent : public BaseObject_Z {
public:
    // Appends the message (with its sender and value) to the agent's incoming list.
    virtual void Receive(int message, const BaseObject_ZHdl& sender, f32 value) {
        (void)message;
        (void)sender;
        (void)value;
    }
    // Removes the first pending message with that number; 1 when one was removed.
    virtual s32 FlushMessage(int message) {
        (void)message;
        return 0;
    }
};
