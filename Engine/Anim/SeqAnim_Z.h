// SeqAnim_Z: one request to play a skeletal animation on a layer of a player (PlayAnim_Z), also
// the element of the sequence managers' queues.
#pragma once

#include "Engine/Anim/Animation_Z.h"

struct SeqAnim_Z {
    Animation_ZHdl Anim;        // null stops the layer
    s32 EndMessage = 0;         // sent by the sequence manager when the animation ends or loops; 0: none
    f32 EndMessageParam = 0.0f;
    f32 BlendFactor = 0.1f;     // transition time = blend factor x the animation's blend scale
    f32 TransSpeed = 1.0f;      // factor on the frame time during the transition
    f32 StartTime = 0.0f;
    bool Smooth = false;        // start with a transition from the current pose
    bool NoLoop = false;        // a looping animation stops at its end
    f32 Speed = 1.0f;           // factor on the frame time while playing
};
