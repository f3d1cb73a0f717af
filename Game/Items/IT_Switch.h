// IT_Switch: the switches of a level, pressed by a player landing on them. (Least form: the
// class-wide landing test is counted with its last arguments; the switches come with the items.)
// Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"

class BaseObject_Z;

class IT_Switch {
public:
    // Lets every switch test a one-unit segment from the player's position along dir with the
    // hit kind (the landings pass 1 and straight down).
    static void CollisionWithPlayer(u32 kind, const Vec3f& dir) {
        ++PlayerCollisions;
        LastKind = kind;
        LastDir = dir;
    }

    // Works the switch the agent is (a mission's own use of a switch; the switch's reaction comes
    // with the items). Counted with the last agent.
    static void SwitchAction(BaseObject_Z* agent) {
        ++Actions;
        LastAction = agent;
    }

    static inline s32 PlayerCollisions = 0;
    static inline s32 Actions = 0;
    static inline BaseObject_Z* LastAction = nullptr;
    static inline u32 LastKind = 0;
    static inline Vec3f LastDir{0.0f, 0.0f, 0.0f};
};
