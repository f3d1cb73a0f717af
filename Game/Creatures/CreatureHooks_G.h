// CreatureHooks_G: what the creature core asks of the game folders above it (the players, the
// carried items, the missions, the particle manager). Each call-back is installed by the folder
// that answers it (the player agent's constructor installs the player's); a null one answers
// "no": not a chase, no checkpoint, nothing carried, no effect played. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"

class Creatures_G;
class CreaturesMove_G;
class Node_Z;

struct CreatureHooks_G {
    // ---- players ----
    // The player's id (0 for the first), -1 when the agent is no player.
    s32 (*GetPlayerId)(Creatures_G* agent) = nullptr;
    // The player is being driven by the computer.
    bool (*IsIAControlled)(Creatures_G* agent) = nullptr;
    // The player's stored checkpoint pose; false when the agent is no player.
    bool (*GetCheckPoint)(Creatures_G* agent, Vec3f& pos, Quat& rot) = nullptr;
    // ---- missions ----
    // A mission of that type is running.
    bool (*IsMissionActive)(s32 type) = nullptr;
    // The player was put back at its checkpoint.
    void (*PlayerToCheckPoint)(Creatures_G* agent) = nullptr;
    // ---- carried objects ----
    // The creature carries an item; StopCarry drops it (the item's own arguments).
    bool (*IsCarrying)(CreaturesMove_G* creature) = nullptr;
    void (*StopCarry)(CreaturesMove_G* creature, bool thrown, bool keep, f32 value) = nullptr;
    // ---- particles ----
    void (*StartEffect)(const char* name, Node_Z* node) = nullptr;
    void (*StopEffect)(const char* name, Node_Z* node) = nullptr;
    void (*KillEffectsOnNode)(Node_Z* node) = nullptr;
    void (*FreeEffectsFrom)(Node_Z* node) = nullptr;
};

extern CreatureHooks_G gCreatureHooks;
