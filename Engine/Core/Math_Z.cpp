#include "Engine/Core/Math_Z.h"

void MathInitTables() {}
float ComputeMathPrecision() { return 0.0f; }

namespace {
int g_Seed = 1;
}

void InitRandom(int seed) {
    g_Seed = seed < 0 ? -seed : seed;
    if (g_Seed == 0) g_Seed = 1;
    Random();
}

float Random() {
    // Minimal standard generator (16807, modulus 2^31 - 1), by Schrage's method.
    const int k = g_Seed / 127773;
    g_Seed = 16807 * (g_Seed - k * 127773) - 2836 * k;
    if (g_Seed < 0) g_Seed += 2147483647;
    return static_cast<float>(g_Seed) * (1.0f / 2147483647.0f);
}
