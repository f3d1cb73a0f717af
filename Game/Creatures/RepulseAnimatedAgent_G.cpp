// RepulseAnimatedAgent_G: the registration and the static list of the repulsing props.
#include "Game/Creatures/RepulseAnimatedAgent_G.h"
#include "Game/Creatures/InstanceList_G.h"

#include "Game/Creatures/GuardHooks_G.h"

// Holds the props in one shared list: registering with the game adds the agent, and its destructor
// takes it out so that no dead pointer stays behind.
DynPtrArray_Z<RepulseAnimatedAgent_G*, 8, 4> RepulseAnimatedAgent_G::instances;

RepulseAnimatedAgent_G::RepulseAnimatedAgent_G() { EnableKindFlag(KIND_ANIMATED_PROP); }

RepulseAnimatedAgent_G::~RepulseAnimatedAgent_G() { RemoveFromStaticList(); }

void RepulseAnimatedAgent_G::Reset() {
    AnimatedAgent_Z::Reset();
    // Set after the base reset, and skipped when the agent has no node.
    if (Node_Z* n = GetNode()) n->EnableFlag(NODE_ANIMATED_PROP);
}

void RepulseAnimatedAgent_G::RegisterWithGame(Game_ZHdl& game) {
    LightVolAnimatedAgent_Z::RegisterWithGame(game);
    AddToStaticList();
}

void RepulseAnimatedAgent_G::AddToStaticList() { InstanceListAdd(instances, this); }

void RepulseAnimatedAgent_G::RemoveFromStaticList() { InstanceListRemove(instances, this); }
