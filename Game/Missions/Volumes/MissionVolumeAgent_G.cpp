// MissionVolumeAgent_G: the volumes' list, the type lookup, what they are told of the player and
// the slide track a slide mission's volume gives the slide states.
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"

#include "Game/Creatures/InstanceList_G.h"
#include "Game/Missions/MissionRegistry_G.h"

#include "Engine/Scene/Spline_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Services/SplineTangent_G.h"

DynPtrArray_Z<MissionVolumeAgent_G*, 8, 4> MissionVolumeAgent_G::instances;

MissionVolumeAgent_G::MissionVolumeAgent_G() { InstanceListAdd(instances, this); }
MissionVolumeAgent_G::~MissionVolumeAgent_G() {
    InstanceListRemove(instances, this);
    // Console lines that named the volume name nothing from now on.
    MissionRegistry_G::UnregisterVolume(GetHandle());
}
void MissionVolumeAgent_G::AddToList() { InstanceListAdd(instances, this); }
void MissionVolumeAgent_G::RemoveFromList() { InstanceListRemove(instances, this); }

MissionVolumeAgent_G* MissionVolumeAgent_G::GetVolumeType(const Name_Z& type, s32 number) {
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i]->VolumeType == type && instances[i]->VolumeNumber == number) return instances[i];
    return nullptr;
}

void MissionVolumeAgent_G::CheckPlayerPointJump(Player_G* player) {
    ++PointJumpChecks;
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i]) instances[i]->PlayerPointJump(player);
}

void MissionVolumeAgent_G::PlayerPointJump(Player_G*) { ++PointJumps; }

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

MissionVolumeAgent_G* MissionVolumeAgent_G::GetVolumeForMissionDef(const MissionDef_G* def) {
    if (!def) return nullptr;
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] && instances[i]->MissionDef == def) return instances[i];
    return nullptr;
}

Node_ZHdl MissionVolumeAgent_G::GetStartNode() {
    static constinit const Name_Z kStart{"START"};
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    for (Node_Z* son = node ? node->GetHeadSon() : nullptr; son; son = son->GetNext())
        if (son->GetName() == kStart) return Node_ZHdl(son->GetHandle());
    return Node_ZHdl();
}

void MissionVolumeAgent_G::VolumeHide(const BaseObject_ZHdl& volume, bool hide) {
    if (!volume.IsValid()) return;
    HideCalls.Add(HideCall{volume, hide});
}
