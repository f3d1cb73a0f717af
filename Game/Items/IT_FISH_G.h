// IT_FISH_G: a fish of the fishing game (script class "IT_FISH_G"): an agent with a plain mover
// (IT_FishMove_G) and no behaviour of its own. Every fish that has registered with a game is
// listed once, in registration order, until it is destroyed (unregistering keeps it listed); the
// fishing game finds, counts and drives the fish through the list. Main thread only.
#pragma once

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class IT_FISH_G : public MovingAgent_Z {
public:
    // (The script runtime keeps no category names: GetCategory answers -1 for every name.)
    ABC_AGENT_CATEGORIES(IT_FISH_G, MovingAgent_Z)

    IT_FISH_G() = default;
    // Leaves the list.
    ~IT_FISH_G() override;
    static BaseObject_Z* NewObject() { return new IT_FISH_G; }
    static void InitClass();

    // Agent_Z's Init, then an "IT_FishMove_G" made by the class manager as the mover.
    void Init() override;
    // The moving agent's registration; listed unless it is already.
    void RegisterWithGame(Game_ZHdl& game) override;

    // The plain mover the fishing game places.
    ObjectMove_Z* GetFishMove() const { return GetMover(); }

    static DynPtrArray_Z<IT_FISH_G*, 8, 4>& Instances();
    static long GetAgentCount() { return static_cast<long>(Instances().GetSize()); }
    // The i-th listed fish; null at or past the count.
    static IT_FISH_G* GetIndAgent(unsigned long i) {
        return i < Instances().GetSize() ? Instances()[static_cast<u32>(i)] : nullptr;
    }
};
