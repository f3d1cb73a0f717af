// IT_TIMED_PLATFORM_G: a platform that gives way under the hero (script class
// "IT_TIMED_PLATFORM_G"). The player's ground check sends it message 105 when the hero stands on
// it (agent kind flag 0x800); it then plays its collapse animation (26), stops colliding 1.0 s
// later (message 109 to itself), and 5.0 s after the start (message 107) plays its recovery
// animation (85) with message 108 at its start, collides again and waits for 108 to be ready for
// the next time. A 105 while a cycle runs does nothing. Main thread only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"

// The messages and animations of a timed platform.
constexpr int TIMED_PLATFORM_MSG_STEPPED = 105;  // the player stands on it
constexpr int TIMED_PLATFORM_MSG_RECOVER = 107;  // to itself, 5.0 s after the start
constexpr int TIMED_PLATFORM_MSG_READY = 108;    // at time 0 of the recovery animation
constexpr int TIMED_PLATFORM_MSG_OPEN = 109;     // to itself, 1.0 s after the start
constexpr s32 TIMED_PLATFORM_ANIM_COLLAPSE = 26;
constexpr s32 TIMED_PLATFORM_ANIM_RECOVER = 85;
// The agent kind flag the player's ground check looks for.
constexpr u32 TIMED_PLATFORM_KIND_FLAG = 0x800;

class IT_TIMED_PLATFORM_G : public AnimatedAgent_Z {
public:
    ABC_AGENT_CATEGORIES(IT_TIMED_PLATFORM_G, AnimatedAgent_Z)

    IT_TIMED_PLATFORM_G() { EnableKindFlag(TIMED_PLATFORM_KIND_FLAG); }
    ~IT_TIMED_PLATFORM_G() override = default;
    static BaseObject_Z* NewObject() { return new IT_TIMED_PLATFORM_G; }
    static void InitClass();

    // Waiting for the hero (default category): the collapse, the opening and the recovery.
    ABC_BEHAVIOR_DECL(CheckPlayer);
    // Activated by the recovery: message 108 makes the platform ready again.
    ABC_BEHAVIOR_DECL(CheckRespawn);

    // The last animation asked for (-1: none yet), for diagnostics and tests.
    s32 GetLastAnim() const { return LastAnim; }

private:
    s32 LastAnim = -1;
};
