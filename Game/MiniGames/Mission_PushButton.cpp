// Mission_PushButton: the catch accuracy, the tiers and the hero's reaction to a gain.
#include "Game/MiniGames/Mission_PushButton.h"

#include <cmath>

#include "Engine/Runtime/Language_Z.h"

namespace {
// A number outside the table reads as 0 instead of indexing past ParameterValues.
f32 PushButtonParam(s32 n) { return n >= 0 && n < PARAMETER_COUNT ? ParameterValues[n] : 0.0f; }
}  // namespace

f32 Mission_PushButton::CatchAccuracy(f32 needle) {
    // The zone runs from about 0.0838 to 0.3297, so a needle at 0.2682, half of the half width off
    // centre, gives about 0.5.
    return 1.0f - std::fabs(needle - PUSHBUTTON_ZONE_CENTRE) / PUSHBUTTON_ZONE_HALF;
}

s32 Mission_PushButton::TierOf(f32 score, f32& gain) {
    // The first match ends the search, so the thresholds must descend. The test is strict: a score
    // equal to a threshold drops to the next tier.
    for (s32 k = 0; k < PUSHBUTTON_TIERS; ++k)
        if (PushButtonParam(PUSHBUTTON_PARAM_TIER_SCORE + 2 * k) < score) {
            gain = PushButtonParam(PUSHBUTTON_PARAM_TIER_GAIN + 2 * k);
            return k;
        }
    gain = PushButtonParam(PUSHBUTTON_PARAM_NO_TIER_GAIN);
    return -1;
}

void Mission_PushButton::ReactionOf(f32 gain, s32& anim, f32& speed) {
    static const s32 anims[PUSHBUTTON_TIERS] = {325, 325, 328, 327, 324};
    static const f32 speeds[PUSHBUTTON_TIERS] = {2.0f, 2.0f, 1.45f, 1.3f, 1.0f};
    // TierOf hands out these same table values, so with descending gains the comparison finds the
    // tier again.
    for (s32 k = 0; k < PUSHBUTTON_TIERS; ++k)
        if (gain >= PushButtonParam(PUSHBUTTON_PARAM_TIER_GAIN + 2 * k)) {
            anim = anims[k], speed = speeds[k];
            return;
        }
    // A gain below every tier's (the value 113): the weakest reaction.
    anim = anims[PUSHBUTTON_TIERS - 1], speed = speeds[PUSHBUTTON_TIERS - 1];
}

f32 Mission_PushButton::GetReussitePercent() {
    if (Progress > 1.0f) Progress = 1.0f;
    return Progress;
}
