// Shop: the extras shop, where the bought cheats are switched on and off. (Least form: the cheats'
// switches, set by the shop's menus and by tests, and the cheats' names; the shop comes with the
// extras.) Main thread only.
#pragma once

#include <cstring>

#include "Engine/Includes/Types_Z.h"

enum CHEAT_ID : s32 {
    CHEAT_WRATH = 3,     // "CHEATWRATH": the hero's touch crushes and kills
    CHEAT_NODAMAGE = 5,  // "CHEATNODAMAGE": hazards do no damage
    CHEAT_SHIELDED = 6,  // "CHEATSHIELDED": hazards do no damage
    CHEAT_STEALTH = 7,   // "CHEATSTEALTH": the player is never seen
    CHEAT_COUNT = 16,
};

class Shop {
public:
    static bool IsCheatOn(CHEAT_ID id) { return id >= 0 && id < CHEAT_COUNT && On[id]; }
    static void SetCheatOn(CHEAT_ID id, bool on) {
        if (id >= 0 && id < CHEAT_COUNT) On[id] = on;
    }
    static void ResetCheats() {
        for (bool& b : On) b = false;
    }
    // The cheat a name stands for (case included); -1 for a name that is no cheat.
    static s32 GetCheatId(const char* name) {
        if (!name) return -1;
        static const struct {
            const char* Name;
            CHEAT_ID Id;
        } kNames[] = {{"CHEATWRATH", CHEAT_WRATH},
                      {"CHEATNODAMAGE", CHEAT_NODAMAGE},
                      {"CHEATSHIELDED", CHEAT_SHIELDED},
                      {"CHEATSTEALTH", CHEAT_STEALTH}};
        for (const auto& n : kNames)
            if (std::strcmp(n.Name, name) == 0) return n.Id;
        return -1;
    }

    static inline bool On[CHEAT_COUNT] = {};
};
