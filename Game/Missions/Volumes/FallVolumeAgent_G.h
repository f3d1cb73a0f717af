// FallVolumeAgent_G: a deadly or hurting fall (a pit, a pipe). A player entering it (or found
// inside) starts its animations and is told how he died (its node's line "RTC" with DROWN, HUMAN,
// DOG, FALL or HEALTH; any other word, or none: 4). The kitchen boy is thrown back out of it (a hit
// request toward the volume, skipped while he is immune after a catch); any other character loses
// as many health points as the difficulty level, keeps only his vertical speed (none with the line
// "PIPE") and goes back to the checkpoint (TELEPORTFALL). An enemy with CHARGE_ATTACK is hit
// (IMPACTENEMIES); a physics ball starts the animations and goes back to its stored position.
// Creatures staying inside get the movement flag 0x80 every frame (the wandering paths avoid it).
// Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Includes/Vec3f.h"

class CreaturesMove_G;

// The movement flag (low word) of a creature inside a fall volume.
constexpr u32 MOVE_FLAG_IN_FALL_VOLUME = 0x80;
// The hit request bits the fall writes (EventFlags): the kitchen boy's throw-back, an enemy's hit.
constexpr u32 FALL_VOLUME_HIT_FENWORTH = 0x20000000u;
constexpr u32 FALL_VOLUME_HIT_ENEMY = 0x80000000u;

class FallVolumeAgent_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(FallVolumeAgent_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new FallVolumeAgent_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    ~FallVolumeAgent_G() override = default;

    // Game/Framework/FallVolumeAgentFramework_G.cpp: the player, the enemy and the ball.
    void Entering(const Agent_ZHdl& agent) override;
    // A player or a physics ball: Entering.
    void Inside(const Agent_ZHdl& agent) override;
    // A creature: movement flag 0x80.
    void Staying(const Agent_ZHdl& agent) override;

    // The death kind the node's "RTC" line gives (4 without one, or for an unknown word).
    s32 DeathKind();
    // The horizontal unit direction from p to the volume's node (zero when they are on one
    // vertical).
    Vec3f DirectionToVolume(const Vec3f& p) const;
    // The throw-back request of the kitchen boy's mover: the hit bit, the damage of 1 (through
    // damage, the player mover's field) and the direction toward the volume; false (nothing
    // written) while immune.
    bool ThrowBack(CreaturesMove_G* move, bool immune, s32* damage) const;
    // Everything but the damage of a fall of any other character: his speeds cut (all of them
    // with pipe) and TELEPORTFALL forced.
    static void FallBack(CreaturesMove_G* move, bool pipe);
};
