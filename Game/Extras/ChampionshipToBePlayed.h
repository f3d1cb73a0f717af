// ChampionshipToBePlayed: what the extras menu plays when a championship is chosen: its players,
// rounds and times. The game manager owns it (HVBGameMgr_G::GetIsToBePlayed). (Least form: the
// current round and player the mission flow reads, and the count of the round's time updates; the
// choice of games, the players' names, the times and the ranking come with the extras menus.)
// Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Game/Services/HVBGameMgr_G.h"

class ChampionshipToBePlayed : public IsToBePlayed {
public:
    ChampionshipToBePlayed() = default;
    explicit ChampionshipToBePlayed(const Name_Z& championship) : Championship(championship) {}
    const Name_Z& GetChampionshipName() const { return Championship; }
    // The round being played, 0 for the first.
    s32 GetCurrentRound() const { return CurrentRound; }
    s32 GetCurrentPlayer() const { return CurrentPlayer; }
    // A game of the championship was won: the current player's time for this round is recorded.
    void UpdateTimesForCurrentRound() { ++TimeUpdates; }

    Name_Z Championship;
    s32 CurrentRound = 0;
    s32 CurrentPlayer = 0;
    s32 TimeUpdates = 0;  // rounds' times recorded (diagnostics, tests)
};
