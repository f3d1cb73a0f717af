// AnimationOmni_Z: the track of one omni light of a cutscene (colour, start and end of its
// range). An element of the cutscene resource's omni-track array; the cutscene player
// evaluates it.
//
// Stored form: the name identifier, the 16-bit node index, then colour, range start and range end.
#pragma once

#include "Engine/Anim/Keyframer_Z.h"

class Omni_Z;

class AnimationOmni_Z {
public:
    RAW_MOVABLE_Z;

    // Reads the track; a track cut short fails the cursor.
    void Load(ReadCursor_Z& cursor);
    // Each keyframer with keys at t (key index 1): range start, range end, then the colour with
    // the omni's Changed (only after a colour key).
    void UpdateFrame(f32 t, Omni_Z* omni) const;

    Name_Z Name;
    // Index in the cutscene's node table of the light's node.
    s16 NodeIndex = -1;
    KeyframerVec3fComp_Z Color;
    KeyframerFloatComp_Z RangeStart;
    KeyframerFloatComp_Z RangeEnd;
};
