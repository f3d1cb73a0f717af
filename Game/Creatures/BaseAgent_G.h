// BaseAgent_G: the root of the game's own moving script agents (creatures, creature groups,
// pick-up objects, physics items). It is the engine's character agent with a mark in the second
// flag word (KIND_GAME_AGENT) that tells code holding only an agent handle that the game-agent
// operations (IsCreature, Sleep, WakeUp) may be called, and one behaviour, CheckReset: script
// message 111 resets the agent and then its mover. Registered as a script class of its own, so a
// level may give a node a plain BaseAgent_G. Main thread only.
#pragma once

#include "Engine/Agents/LodAgent_Z.h"

DECLARE_HDL_Z(BaseAgent_G, LodAgent_ZHdl);

// The kinds of the game's agents (the agent's second flag word).
constexpr u32 KIND_GAME_AGENT = 0x1;
constexpr u32 KIND_CREATURE = 0x2;
constexpr u32 KIND_FRIEND = 0x4;
constexpr u32 KIND_PLAYER = 0x8;
constexpr u32 KIND_ENEMY = 0x400;

// The message that resets a game agent and its mover.
constexpr int MSG_GAME_AGENT_RESET = 111;

class BaseAgent_G : public LodAgent_Z {
public:
    ABC_AGENT_CATEGORIES(BaseAgent_G, LodAgent_Z)

    BaseAgent_G() { EnableKindFlag(KIND_GAME_AGENT); }
    ~BaseAgent_G() override = default;
    static BaseObject_Z* NewObject() { return new BaseAgent_G; }
    // The engine's class set-up, then CheckReset declared (public in category 0).
    static void InitClass();

    // The character agent's Init, then CheckReset activated in no category (always runs).
    void Init() override;

    virtual bool IsCreature() { return false; }
    virtual void Sleep() {}
    virtual void WakeUp() {}
    // Step 0: on message 111, Reset, then the mover's Reset when the mover resolves.
    ABC_BEHAVIOR_DECL(CheckReset);
};
