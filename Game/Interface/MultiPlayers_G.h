// MultiPlayers_G: what the multiplayer mini-games and their pages ask of the game above them: the
// players by index, the names the extras' multiplayer game gave them, and the shared HUD's fade.
// The game installs the table at start-up (Game/Framework); tests install doubles. Null entries
// answer none. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Player_G;

struct MultiPlayersHooks_G {
    // Players in the game, and player i (null when there is none of that index).
    s32 (*NbPlayers)() = nullptr;
    Player_G* (*GetPlayer)(s32 i) = nullptr;
    // Whether a multiplayer game of the extras is being played (its name list exists), and the
    // name of player i in it (null without a list or without an entry of that index).
    bool (*NameListExists)() = nullptr;
    const char* (*PlayerName)(s32 i) = nullptr;
    // The level's shared HUD fades to black at once (duration 0, no agent).
    void (*FadeToBlackNow)() = nullptr;
};
inline MultiPlayersHooks_G gMultiPlayersHooks;

struct MultiPlayers_G {
    static s32 NbPlayers() { return gMultiPlayersHooks.NbPlayers ? gMultiPlayersHooks.NbPlayers() : 0; }
    static Player_G* Get(s32 i) {
        return i >= 0 && i < 4 && gMultiPlayersHooks.GetPlayer ? gMultiPlayersHooks.GetPlayer(i) : nullptr;
    }
    static bool NameListExists() { return gMultiPlayersHooks.NameListExists && gMultiPlayersHooks.NameListExists(); }
    // The name, or the empty text without a list or an entry.
    static const char* Name(s32 i) {
        const char* n = gMultiPlayersHooks.PlayerName ? gMultiPlayersHooks.PlayerName(i) : nullptr;
        return n ? n : "";
    }
    static void FadeToBlackNow() {
        if (gMultiPlayersHooks.FadeToBlackNow) gMultiPlayersHooks.FadeToBlackNow();
    }
};
