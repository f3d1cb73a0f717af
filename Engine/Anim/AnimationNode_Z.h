// AnimationNode_Z: the bone tracks of a skeletal animation: reading their shared keyframers and
// posing one bone from its track (every channel with keys, with rest-pose fallbacks; or, with the
// player's key indices, only the animated channels) and collecting its messages.
#pragma once

#include "Engine/Anim/AnimationTrack_Z.h"

class AnimationNode_Z {
public:
    // The word, rotation, Bezier rotation, translation, scale, messages.
    static void Load(AnimationNodeData_Z& data, ReadCursor_Z& cursor);
    // The full pose at times.y (key index 1): channels with keys, else the rest pose where the
    // track's fallback flags ask for it (nothing without an original pose); the modifier's offsets
    // are added to translation and scale; messages of (times.x, times.y) on a time line of times.z
    // appended at count.
    static void GetCct(const Vec3f& times, AnimationCctNodeFrame_Z& frame, s32& count);
    // GetCct's pose, the channels of two keys or more searched from the frame's key indices
    // (updated): the same values as GetCct while the time only moves forward from the indices
    // (the player resets them when its time line jumps back).
    static void GetCctHeld(const Vec3f& times, AnimationCctNodeFrame_Z& frame, s32& count);
    // Only channels of two keys or more, with the frame's key indices (updated); then messages.
    static void UpdateCct(const Vec3f& times, AnimationCctNodeFrame_Z& frame, s32& count);
    // The messages alone.
    static void CctMessage(const Vec3f& times, AnimationCctNodeFrame_Z& frame, s32& count);
};
