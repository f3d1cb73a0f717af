// RepulseAnimatedAgent_G: an animated prop the player is pushed away from: a light-volume animated
// agent kept, once each, in a static list the player's mover walks every frame. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Game/Creatures/LightVolAnimatedAgent_Z.h"

DECLARE_HDL_Z(RepulseAnimatedAgent_G, LightVolAnimatedAgent_ZHdl);

class RepulseAnimatedAgent_G : public LightVolAnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RepulseAnimatedAgent_G, LightVolAnimatedAgent_Z)

    // Marks the agent's kind as an animated prop.
    RepulseAnimatedAgent_G();
    // Leaves the list.
    ~RepulseAnimatedAgent_G() override;
    static BaseObject_Z* NewObject() { return new RepulseAnimatedAgent_G; }
    static void InitClass() { LightVolAnimatedAgent_Z::InitClass(); }
    // The animated agent's reset, then the node's prop flag.
    void Reset() override;
    // The light volume, then the list.
    void RegisterWithGame(Game_ZHdl& game) override;

    void AddToStaticList();
    void RemoveFromStaticList();

    static DynPtrArray_Z<RepulseAnimatedAgent_G*, 8, 4> instances;
};
