// IT_COLLECT_G: the collectables of a level. (Least form: the class-wide calls the level flow makes,
// counted, with the last saved array handed over; the collectables come with the items.) Main
// thread only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"

class Player_G;

class IT_COLLECT_G {
public:
    // Every collectable flying to a player stops and falls back (the level is being left).
    static void ResetAllGotoPlayer(Player_G* player) {
        (void)player;
        ++GotoPlayerResets;
    }
    // The level's collectables already taken, one bit each, as the save has them.
    static void SetCollectedFromSave(const BitArray_Z& collected) { Collected = &collected; }

    static inline s32 GotoPlayerResets = 0;
    static inline const BitArray_Z* Collected = nullptr;
};
