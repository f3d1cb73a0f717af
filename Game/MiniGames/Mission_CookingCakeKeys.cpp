// Mission_CookingCake: the key index, the window queries, the current step, the first failed
// part and the missed keys. The keys are made in increasing time order, so the key order of the
// steps is the time order: a window's keys are found by a binary search over the key times and a
// walk from there, the same keys in the same order as a scan over every step.
#include "Game/MiniGames/Mission_CookingCake.h"

void Mission_CookingCake::IndexKeys() {
    NbKeys = 0;
    for (s32 i = 0; i < GetNbSteps(); ++i)
        for (s32 j = 0; j < Steps[i].NbKeys && NbKeys < CAKE_MAX_KEYS; ++j) {
            KeyTimes[NbKeys] = Steps[i].Keys[j].Time;
            KeyPlace[NbKeys] = static_cast<s16>(i * CAKE_KEYS_PER_STEP + j);
            ++NbKeys;
        }
}

s32 Mission_CookingCake::FirstKeyFrom(f32 from) const {
    s32 lo = 0, hi = NbKeys;
    while (lo < hi) {
        const s32 mid = lo + (hi - lo) / 2;
        if (KeyTimes[mid] < from) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

s32 Mission_CookingCake::GetNbKeysBetween(f32 from, f32 to) const {
    s32 n = 0;
    for (s32 i = FirstKeyFrom(from); i < NbKeys && KeyTimes[i] <= to; ++i) ++n;
    return n;
}

const CakeKey* Mission_CookingCake::GetKeyNb(long n, f32 from, f32 to) const {
    if (n < 0) return nullptr;
    const s32 i = FirstKeyFrom(from) + static_cast<s32>(n);
    if (i >= NbKeys || KeyTimes[i] > to) return nullptr;
    const s32 place = KeyPlace[i];
    return &Steps[place / CAKE_KEYS_PER_STEP].Keys[place % CAKE_KEYS_PER_STEP];
}

s32 Mission_CookingCake::GetCurrentStep() const {
    // The steps' last keys rise with the step index: the last one below the limit.
    const f32 limit = RunningTime - CAKE_KEY_WINDOW;
    s32 lo = 0, hi = GetNbSteps();
    while (lo < hi) {
        const s32 mid = lo + (hi - lo) / 2;
        const CakeStep& s = Steps[mid];
        if (s.Keys[s.NbKeys - 1].Time < limit) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

s32 Mission_CookingCake::GetFirstFailedStep() const {
    for (s32 i = 0; i < NbParts; ++i)
        if (Steps[i].Status == 0) return i;
    for (s32 i = 0; i < NbParts; ++i)
        if (Steps[i].Status == 1) return i;
    return -1;
}

void Mission_CookingCake::UpdateMissed() {
    const f32 limit = RunningTime - CAKE_KEY_WINDOW;
    for (s32 i = 0; i < NbParts; ++i)
        for (s32 j = 0; j < Steps[i].NbKeys; ++j) {
            CakeKey& k = Steps[i].Keys[j];
            if (k.Time <= limit && !k.Hit) k.Missed = true;
        }
}
