// MultiPlayerGameToBePlayed: what the extras menu plays with several players: the number of rounds,
// the number of players (humans and computer players) and their names in play order. The set-up
// and name-entry dialogs fill it; the game manager owns it (HVBGameMgr_G::SetIsToBePlayed). Main
// thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/HighScores_G.h"

class MultiPlayerGameToBePlayed : public IsToBePlayed {
public:
    MultiPlayerGameToBePlayed(s32 players, s32 rounds) : NbPlayers(players), NbWins(rounds) {}
    s32 GetNbPlayers() const { return NbPlayers; }
    void SetNbPlayers(s32 players) { NbPlayers = players; }
    // The rounds.
    s32 GetNbWins() const { return NbWins; }
    virtual void SetNbWins(s32 rounds) { NbWins = rounds; }
    // Names the computer players (nothing here).
    virtual void FillIAPlayersNames() {}
    virtual void PopPlayerName();
    virtual void AddPlayerName(String_Z<256> name);
    s32 GetNbPlayerNames() const { return Names.GetSize(); }
    const Name& GetPlayerName(s32 i) const { return Names[i]; }

protected:
    s32 NbPlayers = 0;
    s32 NbWins = 0;
    DynArray_Z<Name, 4, 0, 0, 4> Names;
};
