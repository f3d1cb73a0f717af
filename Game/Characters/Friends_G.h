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

private:
    // The agent's bad-name report is given once.
    bool NameReported = false;
};

// The gravity an enemy runs with, and the mover's event bit of an enemy that moves without the
// world's collision (it then runs without gravity).
constexpr f32 ENEMY_RUNNING_GRAVITY = 9.81f;
constexpr u32 ENEMY_EVENT_HIGH_NO_DECOR = 0x2;

class Enemies_G : public Friends_G {
public:
    ABC_AGENT_CATEGORIES(Enemies_G, Friends_G)

    // Kind KIND_ENEMY; installs the enemy's answers to the AI commands (perception settings and
    // running gravity).
    Enemies_G();
    static BaseObject_Z* NewObject() { return new Enemies_G; }
    static void InitClass() { Friends_G::InitClass(); }
    bool IsEnemy() override { return true; }
    f32 GetRunningGravity() override { return RunningGravity; }

    virtual void SetRunningGravity(f32 g) { RunningGravity = g; }
    // 0 for an enemy that moves without the world's collision, else the default gravity.
    virtual void RestoreDefaultRunningGravity();

    // Each detection override above 0 replaces the watched player's value; the others leave it.
    void UpdateGuardParameters(f32* distMin, f32* distMax, f32* valueMin, f32* valueMax) const {
        if (GuardDistMin > 0.0f && distMin) *distMin = GuardDistMin;
        if (GuardDistMax > 0.0f && distMax) *distMax = GuardDistMax;
        if (GuardValueMin > 0.0f && valueMin) *valueMin = GuardValueMin;
        if (GuardValueMax > 0.0f && valueMax) *valueMax = GuardValueMax;
    }
    // The material the player's sight and danger pages show for this enemy (null: none; the spawn
    // points that own enemies come later).
    MaterialAnim_Z* GetVolumeMaterial(s32 id) const {
        (void)id;
        return nullptr;
    }

    // What the enemy perceives the player with (its perception keywords fill it).
    EnemyPerception_G Perception;
    f32 RunningGravity = ENEMY_RUNNING_GRAVITY;
    // The hero kills it by touching it while the wrath cheat is on.
    u8 Wrath = 0;
    // Overrides of the watched player's detection parameters (0 or less: none).
    f32 GuardDistMin = -1.0f, GuardDistMax = -1.0f, GuardValueMin = -1.0f, GuardValueMax = -1.0f;
};
