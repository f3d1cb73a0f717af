// The global random generator (ran1 with Schrage's method for the multiplication).
#include "Engine/Core/Random_Z.h"

#include <climits>

s32 SEED = 0;

namespace {
constexpr s32 IA = 16807;
constexpr s32 IM = 2147483647;
constexpr s32 IQ = 127773;
constexpr s32 IR = 2836;
constexpr s32 NTAB = 32;
constexpr s32 NDIV = 1 + (IM - 1) / NTAB;  // 67108864
constexpr float AM = 4.656613e-10f;
constexpr float RNMX = 0.99999988f;

s32 gShuffle[NTAB];
s32 gLastOut = 0;  // iy

// One step of the multiplicative generator; never overflows for 0 <= state <= IM.
inline void Step(s32* idum) {
    const s32 k = *idum / IQ;
    *idum = IA * (*idum - k * IQ) - IR * k;
    if (*idum < 0) *idum += IM;
}

// The generator's step over one shuffle table and its last output.
float Ran1Core(s32* idum, s32* shuffle, s32& lastOut) {
    if (*idum <= 0 || lastOut == 0) {
        // The most negative state has no positive counterpart; it starts from 1, as the console's
        // wrapping negation did.
        if (*idum == INT_MIN || -*idum < 1)
            *idum = 1;
        else
            *idum = -*idum;
        for (s32 j = NTAB + 7; j >= 0; --j) {
            Step(idum);
            if (j < NTAB) shuffle[j] = *idum;
        }
        lastOut = shuffle[0];
    }
    Step(idum);
    const s32 j = lastOut / NDIV;
    lastOut = shuffle[j];
    shuffle[j] = *idum;
    const float temp = AM * static_cast<float>(lastOut);
    return temp > RNMX ? RNMX : temp;
}
}  // namespace

float ran1(s32* idum) { return Ran1Core(idum, gShuffle, gLastOut); }

float Ran1State_Z::Next() { return Ran1Core(&State, Shuffle, LastOut); }

void ResetRandom() {
    SEED = 0;
    gLastOut = 0;
    for (s32& entry : gShuffle) entry = 0;
}

void InitRandom(s32 seed) {
    SEED = seed == INT_MIN ? INT_MIN : (seed < 0 ? seed : -seed);
    ran1(&SEED);
}

float Random() { return ran1(&SEED); }

s32 Alea(s32 min, s32 max) {
    const s64 range = static_cast<s64>(max) - min;
    const s64 pick = static_cast<s64>((static_cast<float>(range) + 0.9999f) * Random());
    s64 v = min + pick;
    // Float rounding of very wide ranges must not step outside them.
    if (min <= max && v > max) v = max;
    return static_cast<s32>(v);
}
