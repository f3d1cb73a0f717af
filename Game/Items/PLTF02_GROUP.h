// PLTF02_GROUP: a group of platforms moving with one looping animation (its animation 0), kept in
// step with the platform clock the script manager shares between all groups of the level, so that
// groups placed apart or streamed in later move in phase. The first group that registers with an
// animation 0 of positive length sets the clock's wrap length (animDefaultDuration). A suspended
// group is marked (agent flag 0x200000, also set at construction) and jumps back to the clock's
// phase when it is restored. Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"

// The agent flag of a group that re-synchronises on its next restore.
constexpr u32 PLATFORM_GROUP_RESYNC = 0x200000;

class PLTF02_GROUP : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(PLTF02_GROUP, AnimatedAgent_Z)

    PLTF02_GROUP() = default;
    ~PLTF02_GROUP() override = default;
    static BaseObject_Z* NewObject() { return new PLTF02_GROUP; }
    static void InitClass();

    // The animated agent's registration; the shared length taken from animation 0 when none is
    // set yet (a length of 0 or less is refused, with one report); then in step with the clock.
    void RegisterWithGame(Game_ZHdl& game) override;
    void Suspend() override;
    // Re-synchronised when marked.
    void Restore() override;
    // Plays animation 0 looping from the clock's phase (the clock less the animation's length,
    // once, when the clock has passed it). Nothing without animation 0.
    void SetSynchroAnim();

    // The shared clock's wrap length, seconds; -1 while no group has set it.
    static f32 animDefaultDuration;
    // A length of 0 or less was reported (once per program).
    static bool lengthReported;
    // The time the last SetSynchroAnim started the animation at (-1: never), for diagnostics and tests.
    f32 GetSynchroTime() const { return SynchroTime; }

private:
    f32 SynchroTime = -1.0f;
};
