// MissionVolumeAgent_G: the mission volumes' list and what they are told of the player.
#include "Game/Missions/MissionVolumeAgent_G.h"

#include "Game/Creatures/InstanceList_G.h"

DynPtrArray_Z<MissionVolumeAgent_G*, 4, 4> MissionVolumeAgent_G::instances;

MissionVolumeAgent_G::MissionVolumeAgent_G() { InstanceListAdd(instances, this); }
MissionVolumeAgent_G::~MissionVolumeAgent_G() { InstanceListRemove(instances, this); }

void MissionVolumeAgent_G::CheckPlayerPointJump(Player_G* player) {
    ++PointJumpChecks;
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i]) instances[i]->PlayerPointJump(player);
}

void MissionVolumeAgent_G::PlayerPointJump(Player_G*) { ++PointJumps; }
