// RtcAnimationNode_Z: reading a cutscene's node track.
#include "Engine/Anim/RtcAnimationNode_Z.h"

#include "Engine/Core/ClassManager_Z.h"

// Fills one node track from the cursor in stored order, which puts translation after rotation and
// scale, unlike the members.
void RtcAnimationNode_Z::Load(ReadCursor_Z& cursor) {
    ClassManager_Z::LoadName(Name, cursor);
    NodeIndex = cursor.ReadS16();
    Rotation.Load(cursor);
    Scale.Load(cursor);
    Translation.Load(cursor);
    Messages.Load(cursor);
}
