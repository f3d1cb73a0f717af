// Shop: what the points earned in play buy, among them the cheats. (Least form: the money, the cheats'
// switches, one bit per cheat id, which the shop's purchases and options will set, and the cheats'
// names; the callers below the shop ask them through their hooks.) Main thread only.
#pragma once

#include <cstring>

#include "Engine/Includes/Types_Z.h"

class Shop {
public:
    // The shop's set-up for a new profile: no money. False when the shop cannot be opened (a host
    // sets RefuseInit to stand for that).
    bool Init() {
        Money = 0;
        return !RefuseInit;
    }
    static inline bool RefuseInit = false;
    s32 GetMoney() const { return Money; }
    void SetMoney(s32 money) { Money = money; }
    s32 Money = 0;

    // The cheat of that id (0 to 31) is bought and switched on.
    static bool IsCheatOn(s32 cheat) { return cheat >= 0 && cheat < 32 && (CheatsOn & (1u << cheat)) != 0; }
    static void SetCheat(s32 cheat, bool on) {
        if (cheat < 0 || cheat >= 32) return;
        if (on) CheatsOn |= 1u << cheat;
        else CheatsOn &= ~(1u << cheat);
    }
    static void ResetCheats() { CheatsOn = 0; }
    // The cheat a name stands for (case included); -1 for a name that is no cheat.
    static s32 GetCheatId(const char* name) {
        if (!name) return -1;
        static const struct {
            const char* Name;
            s32 Id;
        } kNames[] = {{"CHEATWRATH", 3}, {"CHEATNODAMAGE", 5}, {"CHEATSHIELDED", 6}, {"CHEATSTEALTH", 7}};
        for (const auto& n : kNames)
            if (std::strcmp(n.Name, name) == 0) return n.Id;
        return -1;
    }

    static inline u32 CheatsOn = 0;
};
