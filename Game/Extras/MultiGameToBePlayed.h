// MultiGameToBePlayed: a multiplayer game the extras menu plays: its record and level, the rounds
// chosen and the rounds left, and each player's points. The multiplayer result dialog adds the
// points and lowers the rounds; the game is over when one round is left. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Game/Extras/MultiPlayerGameToBePlayed.h"

class MultiGame;

// The computer players' name texts (players 2 and 3).
constexpr s32 TT_MULTI_IA_PLAYER_2 = 5752;
constexpr s32 TT_MULTI_IA_PLAYER_3 = 5753;

class MultiGameToBePlayed : public MultiPlayerGameToBePlayed {
public:
    // The players, the rounds, the record's name and the level index; the record's computer players
    // join the players.
    MultiGameToBePlayed(s32 players, s32 rounds, Name_Z multiGame, s32 level);
    void AddPlayerName(String_Z<256> name) override;
    void PopPlayerName() override;
    void FillIAPlayersNames() override;
    // "PlayLevelMulti <level> ..." for after the 0.2 s fade, the multiplayer launcher, the players
    // not placed and the level's missions opened (Game/Framework/ExtrasFramework_G.cpp).
    void Play() override;

    bool IsFirstRound() const { return NbWins == NbTotalRounds; }
    // One round left.
    bool IsOver() const { return NbWins <= 1; }
    s32 GetNbTotalRounds() const { return NbTotalRounds; }
    const Name_Z& GetMultiGameName() const { return MultiGameName; }
    s32 GetLevelIndex() const { return LevelIndex; }
    MultiGame* GetMultiGame() const;
    s32 GetPoints(s32 player) const { return player >= 0 && player < Points.GetSize() ? Points[player] : 0; }
    void AddPoints(s32 player, s32 points) {
        if (player >= 0 && player < Points.GetSize()) Points[player] += points;
    }
    // Each player's rank by points into ranks (one entry per player): the number of distinct
    // point values above his, so equal points share a rank (0 for the best). Nothing is allocated.
    void SortPlayers(s32* ranks, s32 capacity) const;
    // The same over plain points (tables of the tests, the result dialog).
    static void RankByPoints(const s32* points, s32 count, s32* ranks);

private:
    s32 NbTotalRounds = 0;
    s32 LevelIndex = 0;
    Name_Z MultiGameName;
    DynArray_Z<s32, 4, 0, 0, 4> Points;
};
