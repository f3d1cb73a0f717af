// AnimationCamera_Z: the track of one camera of a cutscene (roll, field of view, far and near
// clip). An element of the cutscene resource's camera-track array; the cutscene player
// evaluates it.
//
// Stored form: the name identifier, the 16-bit node index, then roll, field of view, far clip
// and near clip.
#pragma once

#include "Engine/Anim/Keyframer_Z.h"

class Camera_Z;

class AnimationCamera_Z {
public:
    RAW_MOVABLE_Z;

    // Reads the track; a track cut short fails the cursor.
    void Load(ReadCursor_Z& cursor);
    // Each keyframer with keys at t (key index 1): roll, field of view, far clip, then the near
    // clip when it is above 0.
    void UpdateFrame(f32 t, Camera_Z* camera) const;

    Name_Z Name;
    // Index in the cutscene's node table of the camera's node.
    s16 NodeIndex = -1;
    KeyframerFloatComp_Z Roll;
    KeyframerFloatComp_Z Fov;
    KeyframerFloat_Z FarClip;
    KeyframerFloatComp_Z NearClip;
};
