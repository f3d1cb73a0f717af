// The global random generator: Park and Miller's minimal standard generator with a Bays-Durham
// shuffle table of 32 entries (the published ran1). Missions and gameplay depend on the order of
// draws, so the sequence of a seed is fixed.
//
// Main thread only; the state (SEED, the shuffle table and the last output) is not locked.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Current value of the global generator (0 at program start: the first draw seeds with 1).
extern s32 SEED;

// Next value of the generator whose state is *idum, in (0, 0.99999988]. A state <= 0 (or a
// generator never drawn from) re-initialises from |*idum| (1 for 0).
float ran1(s32* idum);
// A generator of the same sequence with a state and shuffle table of its own, for tables that must
// come out the same on every run without moving the global sequence. A state <= 0 seeds it.
struct Ran1State_Z {
    s32 State = -1;
    s32 Shuffle[32] = {};
    s32 LastOut = 0;
    explicit Ran1State_Z(s32 seed) : State(seed > 0 ? -seed : seed) {}
    float Next();
};
// Restarts the global sequence from |seed| and draws its first value, which callers ignore.
void InitRandom(s32 seed);
// Puts the global generator back as the program finds it when it starts (SEED 0, no shuffle
// table drawn yet): a program started again in the same process draws the same sequence.
void ResetRandom();
float Random();
// An integer from min to max inclusive (max slightly less often than the others).
s32 Alea(s32 min, s32 max);
