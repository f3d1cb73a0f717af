// SubParticlesActionHelper: one twinkling sparkle of an action prompt. Dead, it waits a random
// 0.5 to 1.5 s, then lives 0.4 to 0.7 s with one of the three spark pictures, fading and shrinking
// to nothing, and dies again at a new random place around the prompt's point. It turns at one
// radian a second all the while. Its draws come from the engine's generator (Random, Alea), so a
// seeded run repeats. A plain record, copied by value. Main thread only.
#pragma once

#include <cmath>

#include "Engine/Includes/Types_Z.h"

// The interface texture rows of the three spark pictures ("INT_SPARK", "INT_SPARK02", "INT_SPARK03").
constexpr s32 SPARK_FIRST_ICON = 30;

struct SubParticlesActionHelper {
    s32 IconId = -1;      // the overlay's interface texture row once spawned; -1 never spawned
    f32 PosX = 0.0f;      // offset along the billboard's right axis, in billboard units
    f32 PosY = 0.0f;      // offset along its up axis
    f32 Delay = -1.0f;    // seconds to the next spawn; -1 when no delay runs
    f32 Life = -1.0f;     // seconds of life left; 0 or less: dead
    f32 LifeMax = 0.0f;   // life at spawn
    f32 Angle = 0.0f;     // rotation of the quad, radians
    f32 SizeMax = 0.0f;   // size at spawn
    f32 Size = 0.0f;      // current size
    f32 Alpha = 0.0f;     // life left over life at spawn; 0: not drawn
    // The cosine and sine of TurnedAngle: a frame's viewports share one evaluation.
    f32 TurnedAngle = 0.0f, CosAngle = 1.0f, SinAngle = 0.0f;

    // The cosine and sine of Angle (evaluated once per change of the angle).
    void Turn(f32& c, f32& s) {
        if (Angle != TurnedAngle) TurnedAngle = Angle, CosAngle = std::cos(Angle), SinAngle = std::sin(Angle);
        c = CosAngle, s = SinAngle;
    }

    // The prompt came on screen: dead, no delay, unturned, size 2, invisible, at a new place.
    void StartOnScreen();
    // Turns, ages, fades; a dead sparkle waits out its delay and respawns. (The live step is
    // here, inline: every sparkle of every prompt on screen takes it each frame.)
    void Update(f32 dt) {
        Angle -= dt;
        if (Life > 0.0f) {
            Life -= dt;
            if (Life < 0.0f) {
                NewPlace();
                Alpha = 0.0f;
            } else {
                Alpha = LifeMax > 0.0f ? Life / LifeMax : 0.0f;
                Size = Alpha * SizeMax;
            }
            return;
        }
        Wait(dt);
    }
    // A dead sparkle's step: it draws its delay when none runs, waits it out, then spawns.
    void Wait(f32 dt);
    // A new random place within 0.4 billboard units of the point on each axis.
    void NewPlace();
};
