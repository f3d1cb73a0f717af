// ObjectAgent_G: the base of the items a player picks up: a game agent that owns a collectable
// mover ("IT_COLLECTMove_G", made at Init: no default Lod mover) and adds the pick-up entry
// Collected. Its idle animation turns (Spin) and pulses (Pulse) the object while the flags are set.
// Main thread only.
#pragma once

#include "Game/Creatures/BaseAgent_G.h"

class Player_G;

// The kind flag of a collectable item (the player's touch sweep looks for it).
constexpr u32 KIND_COLLECTABLE = 0x80;
// The kind flag every object agent carries.
constexpr u32 KIND_OBJECT_AGENT = 0x40000;
// The message the base pick-up sends the agent itself.
constexpr int MSG_OBJECT_COLLECTED = 109;

class ObjectAgent_G : public BaseAgent_G {
public:
    ABC_AGENT_CATEGORIES(ObjectAgent_G, BaseAgent_G)

    ObjectAgent_G() { AgentFlags &= ~AGENT_FLAG_LOD_MOVE; }
    ~ObjectAgent_G() override = default;
    static BaseObject_Z* NewObject() { return new ObjectAgent_G; }
    static void InitClass();

    // The game agent's Init, then the collectable mover made and bound, and KIND_OBJECT_AGENT.
    void Init() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    // The player takes the item: the base hides the node (not its sons) and sends the agent
    // message 109 (no value).
    virtual void Collected(Player_G* player);

    bool Pulse = true;
    bool Spin = true;
};
