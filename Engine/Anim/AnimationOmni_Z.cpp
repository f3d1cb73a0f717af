// AnimationOmni_Z: reading a cutscene's omni-light track.
#include "Engine/Anim/AnimationOmni_Z.h"

#include "Engine/Core/ClassManager_Z.h"

// Reads the fields in stored order from one cursor, so the calls must not be reordered.
void AnimationOmni_Z::Load(ReadCursor_Z& cursor) {
    ClassManager_Z::LoadName(Name, cursor);
    NodeIndex = cursor.ReadS16();
    Color.Load(cursor);
    RangeStart.Load(cursor);
    RangeEnd.Load(cursor);
}
