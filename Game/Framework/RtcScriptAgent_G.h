// RtcScriptAgent_G: the script agent of one cutscene. (Least form: whether a cutscene script is
// playing, which the logic agents ask before fading in or showing the HUD; the cutscene agent itself
// comes with the cutscene scripting.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class RtcScriptAgent_G {
public:
    // True while a cutscene script plays.
    static bool IsPlayingRtc() { return PlayingCount > 0; }
    static inline s32 PlayingCount = 0;
};
