// Friends_G: the friendly computer-driven characters and the base of the players and the enemies.
// It keeps the class-wide list of registered friends (which cutscene scripts search first for a
// node's agent), makes the friend's mover (a "FriendsMove_G"; a player makes its own), turns the
// contextual-sound messages into mover event flags, and reads the small AI command language of its
// node's user-define lines (FriendsCommands_G.cpp). Enemies_G (the enemies) sits on it.
// Main thread only.
#pragma once

#include "Game/Characters/FriendsMove_G.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/Creatures_G.h"

class MaterialAnim_Z;

DECLARE_HDL_Z(Friends_G, Creatures_GHdl);
DECLARE_HDL_Z(Enemies_G, Friends_GHdl);

// The mover event flags the contextual-sound messages raise.
constexpr u32 FRIEND_EVENT_SOUND_210 = 0x40;
constexpr u32 FRIEND_EVENT_SOUND_OTHER = 0x80;

class Friends_G : public Creatures_G {
public:
    ABC_AGENT_CATEGORIES(Friends_G, Creatures_G)

    Friends_G() { EnableKindFlag(KIND_FRIEND); }
    // Leaves both class-wide lists.
    ~Friends_G() override;
    static BaseObject_Z* NewObject() { return new Friends_G; }
    // The creature's classes, then the contextual-sound behaviour declared.
    static void InitClass();
    // Frees the class-wide list (the game's shutdown, before the engine heap closes).
    static void FreeInstances();

    // Wake-up distance 50; the creature's Init; behaviours off; a friend's mover (0x4 without
    // 0x8); category 0 and the contextual-sound behaviour on.
    void Init() override;
    // The creature's Reset, behaviours off, category 0, the command stack emptied, the
    // contextual-sound behaviour on.
    void Reset() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;
    bool MarkHandles() override;

    // Both class-wide lists: the creatures' and the friends' (each agent once, in order).
    void AddToStaticList();
    void RemoveFromStaticList();
    static u32 GetAgentCount() { return instances.GetSize(); }
    // Entry i, or null when i is not below the count.
    static Friends_G* GetIndAgent(u32 i) { return i < instances.GetSize() ? instances[i] : nullptr; }

    // Appends one AI command per user-define line of the node (FriendsCommands_G.cpp), then
    // CheckDefaultCommand. Nothing at all without a mover or a node.
    virtual void GetCommandsFromUserdefine();
    ABC_BEHAVIOR_DECL(CheckContextualSound);
    // The contextual-sound action: 0x40 in the mover's event flags for a pending 210, else 0x80;
    // nothing without a mover.
    void ContextualSound();

    static DynPtrArray_Z<Friends_G*, 8, 4> instances;

protected:
    // The agent's bad-name report is given once.
    bool NameReported = false;
};

// The enemies sit on the friends (their header needs this one whole first).
#include "Game/Characters/Enemies_G.h"
