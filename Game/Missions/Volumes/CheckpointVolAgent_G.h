// CheckpointVolAgent_G: where a character comes back after a death or a failed section. A player
// entering it (outside frozen moments) takes the volume node's world position and rotation as its
// checkpoint and the mission manager is told; a physics ball entering it takes the node's position
// as the place it is put back to. The volume's own reaction never waits for the player's state.
//
// The registered volumes are listed class-wide in registration order (GetIndAgent), from
// RegisterWithGame to UnRegisterFromGame or the destructor. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"

class CheckpointVolAgent_G : public VolumeDelayedStart_G {
public:
    ABC_AGENT_CATEGORIES(CheckpointVolAgent_G, VolumeDelayedStart_G)

    static BaseObject_Z* NewObject() { return new CheckpointVolAgent_G; }
    static void InitClass() { VolumeDelayedStart_G::InitClass(); }
    ~CheckpointVolAgent_G() override;

    // The base's, then listed (once).
    void RegisterWithGame(Game_ZHdl& game) override;
    // Unlisted, then the agent's own.
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // The base's entry, then (interactions not frozen) the checkpoint of a player or the stored
    // position of a physics ball. (Game/Framework/MissionVolumeServicesFramework_G.cpp)
    void Entering(const Agent_ZHdl& agent) override;
    // Players and physics balls only: the virtual Entering.
    void Inside(const Agent_ZHdl& agent) override;

    // Volume i of the list in registration order; null outside the list.
    static CheckpointVolAgent_G* GetIndAgent(s32 i);
    static s32 GetNbAgents() { return static_cast<s32>(Instances().GetSize()); }
    // The class-wide list; empty at program start and again once every volume has gone.
    static DynPtrArray_Z<CheckpointVolAgent_G*, 8, 4>& Instances();
    // Checks, at the game's shut-down, that no volume is left listed (one report otherwise).
    static void CheckListEmpty();
};
