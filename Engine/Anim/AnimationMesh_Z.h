// AnimationMesh_Z: the mesh visibility tracks of a skeletal animation: a value of 0.0 hides the
// skeleton's sub-object of the track's name, any other value shows it.
#pragma once

#include "Engine/Anim/AnimationTrack_Z.h"

class Skel_Z;

class AnimationMesh_Z {
public:
    static void Load(AnimationMeshData_Z& data, ReadCursor_Z& cursor) { data.Values.Load(cursor); }
    static void UpdateCct(f32 t, const AnimationMeshData_Z& data, const AnimationConcat_Z& track,
                          AnimationMeshKeyId_Z& keyId, Skel_Z* skeleton);
    // The visibility of the track's last key (an animation cut short ends in it); t is not used.
    static void EndCct(f32 t, const AnimationMeshData_Z& data, const AnimationConcat_Z& track, Skel_Z* skeleton);
};
