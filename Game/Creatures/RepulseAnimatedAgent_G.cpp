// RepulseAnimatedAgent_G: the registration and the static list of the repulsing props.
#include "Game/Creatures/RepulseAnimatedAgent_G.h"

#include "Game/Creatures/GuardHooks_G.h"

DynPtrArray_Z<RepulseAnimatedAgent_G*, 8, 4> RepulseAnimatedAgent_G::instances;

RepulseAnimatedAgent_G::RepulseAnimatedAgent_G() { EnableKindFlag(KIND_ANIMATED_PROP); }

RepulseAnimatedAgent_G::~RepulseAnimatedAgent_G() { RemoveFromStaticList(); }

void RepulseAnimatedAgent_G::Reset() {
    AnimatedAgent_Z::Reset();
    if (Node_Z* n = GetNode()) n->EnableFlag(NODE_ANIMATED_PROP);
}

void RepulseAnimatedAgent_G::RegisterWithGame(Game_ZHdl& game) {
    LightVolAnimatedAgent_Z::RegisterWithGame(game);
    AddToStaticList();
}

void RepulseAnimatedAgent_G::AddToStaticList() {
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] == this) return;
    instances.Add(this);
}

void RepulseAnimatedAgent_G::RemoveFromStaticList() {
    const u32 n = instances.GetSize();
    for (u32 i = 0; i < n; ++i) {
        if (instances[i] != this) continue;
        for (u32 j = i + 1; j < n; ++j) instances[j - 1] = instances[j];
        instances.SetSize(n - 1, false);
        return;
    }
}
