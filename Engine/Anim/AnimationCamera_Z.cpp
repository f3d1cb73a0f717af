// AnimationCamera_Z: reading a cutscene's camera track.
#include "Engine/Anim/AnimationCamera_Z.h"

#include "Engine/Core/ClassManager_Z.h"

// Reads the camera track's fields from one cursor in stored order; reordering the calls would
// misread the data.
void AnimationCamera_Z::Load(ReadCursor_Z& cursor) {
    ClassManager_Z::LoadName(Name, cursor);
    NodeIndex = cursor.ReadS16();
    Roll.Load(cursor);
    Fov.Load(cursor);
    FarClip.Load(cursor);
    NearClip.Load(cursor);
}
