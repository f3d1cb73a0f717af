// Mission_Glissade: the guide's step toward its target.
#include "Game/Missions/Mission_Glissade.h"

#include <cmath>

f32 Mission_Glissade::StepGuide(f32 ratio, f32 target, f32 dt, f32 length, f32& rate, bool& respawn) {
    if (respawn) {
        // Ratios are fractions of the spline's length: with length 160, 16 back is 0.1.
        ratio = target - GLISSADE_GUIDE_RESPAWN_BACK / length;
        if (ratio < 0.0f) ratio = 0.0f;
        respawn = false;
    } else if (std::fabs(target - ratio) < 0.000001f) {
        ratio = target;
    } else {
        // At rate 1.1 a 0.033 s frame closes 1 - 1/1.1, about 9% of the gap; 0.066 s closes about
        // 17%.
        ratio += (target - ratio) * (1.0f - 1.0f / std::pow(rate, dt / GLISSADE_GUIDE_FRAME));
    }
    rate += GLISSADE_GUIDE_RATE_GROWTH * dt;
    return ratio > 1.0f ? 1.0f : ratio;
}
