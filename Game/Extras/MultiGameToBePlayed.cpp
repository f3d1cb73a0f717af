// MultiGameToBePlayed: the players and their points, the computer players' names and the ranking.
#include "Game/Extras/MultiGameToBePlayed.h"

#include "Engine/Runtime/Language_Z.h"
#include "Game/Extras/MultiGame.h"

// Keeps a point total beside each player name and ranks players by those totals. The constructor
// adds the record's computer players to the humans, or none when the record isn't found. Names go
// in play order, humans first, then FillIAPlayersNames once.
MultiGameToBePlayed::MultiGameToBePlayed(s32 players, s32 rounds, Name_Z multiGame, s32 level)
    : MultiPlayerGameToBePlayed(players, rounds), NbTotalRounds(rounds), LevelIndex(level), MultiGameName(multiGame) {
    if (const MultiGame* g = GetMultiGame()) NbPlayers += g->GetIAPlayers();
}

MultiGame* MultiGameToBePlayed::GetMultiGame() const { return MultiGame::Find(MultiGameName); }

void MultiGameToBePlayed::AddPlayerName(String_Z<256> name) {
    MultiPlayerGameToBePlayed::AddPlayerName(name);
    // Names and Points grow and shrink together, so one index serves both.
    Points.Add(0);
}

void MultiGameToBePlayed::PopPlayerName() {
    MultiPlayerGameToBePlayed::PopPlayerName();
    if (Points.GetSize() > 0) Points.Remove(Points.GetSize() - 1);
}

void MultiGameToBePlayed::FillIAPlayersNames() {
    const MultiGame* g = GetMultiGame();
    const s32 ia = g ? g->GetIAPlayers() : 0;
    if (ia <= 0) return;
    // With 2 humans and 2 computer players NbPlayers is 4, so i takes 2 and 3.
    for (s32 i = NbPlayers - ia; i < NbPlayers; ++i) {
        const char* text = i == 3 ? TT(TT_MULTI_IA_PLAYER_3) : i == 2 ? TT(TT_MULTI_IA_PLAYER_2) : "";
        AddPlayerName(String_Z<256>(text));
    }
}

// Points 5, 9, 9, 2 give ranks 1, 0, 0, 2: the repeated 9 counts once.
void MultiGameToBePlayed::RankByPoints(const s32* points, s32 count, s32* ranks) {
    for (s32 p = 0; p < count; ++p) {
        // The distinct values above his own.
        s32 rank = 0;
        for (s32 q = 0; q < count; ++q) {
            if (points[q] <= points[p]) continue;
            bool seen = false;
            for (s32 r = 0; r < q && !seen; ++r) seen = points[r] == points[q];
            if (!seen) ++rank;
        }
        ranks[p] = rank;
    }
}

void MultiGameToBePlayed::SortPlayers(s32* ranks, s32 capacity) const {
    const s32 n = Points.GetSize() < capacity ? Points.GetSize() : capacity;
    // Ranks past n stay unwritten; with no players, Points[0] is never touched.
    if (n > 0) RankByPoints(&Points[0], n, ranks);
}
