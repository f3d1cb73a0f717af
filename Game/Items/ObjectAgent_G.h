// ObjectAgent_G: the base of the level's item agents (collectables and the other objects a player
// picks up). (Least form: the pick-up entry, counted with the last taker; the items come later.)
// Main thread only.
#pragma once

#include "Game/Creatures/BaseAgent_G.h"

class Player_G;

// The kind flag of a collectable item.
constexpr u32 KIND_COLLECTABLE = 0x80;

class ObjectAgent_G : public BaseAgent_G {
public:
    static BaseObject_Z* NewObject() { return new ObjectAgent_G; }
    // The player takes the item.
    virtual void Collected(Player_G* player) {
        CollectedBy = player;
        ++CollectedCalls;
    }
    // The item counts as a collectable.
    void MarkCollectable() { EnableKindFlag(KIND_COLLECTABLE); }

    Player_G* CollectedBy = nullptr;
    s32 CollectedCalls = 0;
};
