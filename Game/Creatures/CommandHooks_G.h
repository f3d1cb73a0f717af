// CommandHooks_G: what the AI commands ask of the folders above the creature core: the cutscene
// player, the shop, the level agent, the enemy agents and their spawn points, the detect volumes
// and the carried items. Each call-back is installed by the folder that answers it (the enemy
// agent's class installs its own); a null one answers "no": no cutscene, no cheat, nothing frozen,
// no settings, no spawn point, no volume, nothing carried. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Types_Z.h"

class Agent_Z;
class Creatures_G;
class CreaturesMove_G;
class Node_Z;

// The agent kind bit of the detect volumes (and of the volumes that gate a guard's sight).
constexpr u32 KIND_DETECT_VOLUME = 0x400000;
// The notice bit of a creature's event flags, raised when an enemy perceives the player.
constexpr u32 CREATURE_EVENT_NOTICE = 0x20000;
// The state-flag bit of an item that the smell search must not carry past an enemy.
constexpr u32 ITEM_STATE_SMELL_HIDDEN = 0x2;

// What an enemy agent perceives with: the distance, the volume of its spawn point or the object
// that volume watches, only in front of it, not above it (level perception), and whether it
// charges (it then sees through the stealth cheat).
struct EnemyPerception_G {
    f32 SeeDist = 0.0f;
    bool SeeVol = false;
    bool SeeVolObject = false;
    bool SeeFront = false;
    bool NearAttack = false;
    bool ChargeAttack = false;
    // The enemy watches for the player as a guard does (its wandering command's watch).
    bool SeeGuard = false;
    // The swatter does not strike this enemy.
    bool NoTapetteImpact = false;
};

struct CommandHooks_G {
    // ---- the game's state ----
    // The debug toggle that holds the AI movement commands still (null: never set).
    const u8* FreezeTheCons = nullptr;
    // A cutscene is playing.
    bool (*IsPlayingRtc)() = nullptr;
    // The shop's stealth cheat ("CHEATSTEALTH") is on.
    bool (*IsStealthCheatOn)() = nullptr;
    // The level has frozen the player's interactions.
    bool (*InteractionsFrozen)() = nullptr;
    // The player's mover of the creature's game; null: the first registered player creature of
    // the creature's game is taken.
    CreaturesMove_G* (*GetPlayer)(CreaturesMove_G* creature) = nullptr;
    // ---- enemy agents ----
    // The perception settings of an enemy agent (null: it perceives nothing by its settings).
    const EnemyPerception_G* (*GetPerception)(Creatures_G* enemy) = nullptr;
    void (*SetRunningGravity)(Creatures_G* enemy, f32 gravity) = nullptr;
    void (*RestoreDefaultRunningGravity)(Creatures_G* enemy) = nullptr;
    // The node of the agent's spawn point (null: none).
    Node_Z* (*GetSpawnerNode)(Creatures_G* agent) = nullptr;
    // ---- nodes and volumes ----
    // The node linked from a node (a spawn point's volume, a volume's target); null: its first
    // link when that is a node.
    Node_Z* (*GetLinkedNode)(Node_Z* node) = nullptr;
    // A detect volume (an agent of kind KIND_DETECT_VOLUME): the player is inside; the node of the
    // object it watches (null: none); the last carried object that went through it and where it
    // was left (false: it knows none).
    bool (*IsPlayerInside)(Agent_Z* volume) = nullptr;
    Node_Z* (*GetWatchedObjectNode)(Agent_Z* volume) = nullptr;
    Agent_Z* (*GetLastCarryingObject)(Agent_Z* volume) = nullptr;
    bool (*GetLastCarryingObjectPos)(Agent_Z* volume, Vec3f& pos) = nullptr;
    // ---- carried items ----
    // The agent of the item the creature carries (null: nothing) and that item's state flags.
    Agent_Z* (*GetCarriedItem)(CreaturesMove_G* creature) = nullptr;
    u32 (*GetItemStateFlags)(Agent_Z* item) = nullptr;
};

extern CommandHooks_G gCommandHooks;
