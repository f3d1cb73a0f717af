// Shop: what the points earned in play buy, among them the cheats. (Least form: only the cheats'
// switches, one bit per cheat id, which the shop's purchases and options will set; the states ask
// them through the creature state hooks.) Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Shop {
public:
    // The cheat of that id (0 to 31) is bought and switched on.
    static bool IsCheatOn(s32 cheat) { return cheat >= 0 && cheat < 32 && (CheatsOn & (1u << cheat)) != 0; }
    static void SetCheat(s32 cheat, bool on) {
        if (cheat < 0 || cheat >= 32) return;
        if (on) CheatsOn |= 1u << cheat;
        else CheatsOn &= ~(1u << cheat);
    }

    static inline u32 CheatsOn = 0;
};
