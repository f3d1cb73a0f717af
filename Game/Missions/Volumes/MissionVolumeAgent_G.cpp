// MissionVolumeAgent_G: the slide track a slide mission's volume gives the slide states.
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

#include "Engine/Scene/Spline_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/GameScriptTools_G.h"

bool MissionVolumeAgent_G::SlideTrackTangent(CreaturesMove_G* creature, Vec3f& tangent) {
    tangent = Vec3f(0.0f, 0.0f, 0.0f);
    const MissionVolumeAgent_G* volume = creature ? GetVolumeType(GLISSADEName, 0) : nullptr;
    Node_Z* node = volume ? static_cast<Node_Z*>(volume->TrackNode.GetPtr()) : nullptr;
    const Spline_Z* spline = volume ? dynamic_cast<const Spline_Z*>(volume->TrackSpline.GetPtr()) : nullptr;
    if (!node || !spline) return false;
    // The node's inverse world matrix is recomputed when it is marked stale.
    const Vec3f local = node->GetInverseWorldMatrix() * creature->GetPos(0);
    f32 distance = 0.0f;
    u32 segment = 0;
    Vec3f chord(0.0f, 0.0f, 0.0f);
    const f32 ratio = spline->GetTrackRatioFromNearestPoint(local, distance, segment, chord, -1, -1, 8, 0.0f, 1.0f);
    EXT_GetTangentFromSpline(spline, volume->TrackNode, ratio, tangent);
    return tangent * tangent > 0.000001f;
}
