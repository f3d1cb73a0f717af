// SubParticlesActionHelper: a prompt's sparkle, its spawn, life and fade.
#include "Game/Interface/SubParticlesActionHelper.h"

#include "Engine/Core/Random_Z.h"

void SubParticlesActionHelper::NewPlace() {
    PosX = 0.4f * (2.0f * Random() - 1.0f);
    PosY = 0.4f * (2.0f * Random() - 1.0f);
}

void SubParticlesActionHelper::StartOnScreen() {
    Life = -1.0f;
    Delay = -1.0f;
    Angle = 0.0f;
    Size = 2.0f;
    Alpha = 0.0f;
    NewPlace();
}

void SubParticlesActionHelper::Wait(f32 dt) {
    if (Delay < 0.0f) Delay = 0.5f + Random();
    Delay -= dt;
    if (Delay < 0.0f) {
        SizeMax = Size = 0.5f * (0.6f * Random() + 0.4f);
        LifeMax = Life = 0.3f * Random() + 0.4f;
        IconId = SPARK_FIRST_ICON + Alea(0, 2);
        // Delay stays negative: the next death draws a new one.
    }
}
