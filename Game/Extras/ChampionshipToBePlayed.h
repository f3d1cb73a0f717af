// ChampionshipToBePlayed: a hot-seat championship the extras menu plays: its record, the chosen
// solo games in play order, the players, the current round and player, each player's round and total
// times, the ranking and the new-high-score flag. The set-up and name-entry dialogs fill it, the
// mission manager records a won round's time into it, the result dialogs read and advance it. The
// game manager owns it (HVBGameMgr_G::GetIsToBePlayed). Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Game/Extras/MultiPlayerGameToBePlayed.h"

class Championship;
class Dialog_G;
class MissionDef_G;

// Which times a score table shows.
enum TIMES : s32 {
    TIMES_ROUND = 0,
    TIMES_TOTAL = 1,
};

using ChampionshipTimes = DynArray_Z<Time, 4, 1, 1, 4>;

class ChampionshipToBePlayed : public MultiPlayerGameToBePlayed {
public:
    ChampionshipToBePlayed() : MultiPlayerGameToBePlayed(2, 1) {}
    // Two players, one round, round and player 0, nothing chosen.
    explicit ChampionshipToBePlayed(const Name_Z& championship)
        : MultiPlayerGameToBePlayed(2, 1), ChampionshipName(championship) {}

    const Name_Z& GetChampionshipName() const { return ChampionshipName; }
    Championship* GetChampionship() const;

    // Appends a chosen game while the chosen games minus one are below the rounds (at most rounds
    // + 1); false when refused.
    bool Add(s32 game);
    // Removes that game when chosen.
    void Remove(s32 game);
    void Clear() { Games.Empty(); }
    s32 GetRound(s32 i) const { return i >= 0 && i < Games.GetSize() ? Games[i] : -1; }
    // The place of a game among the chosen ones, -1 when absent.
    s32 GetPurchase(s32 game) const;
    s32 GetNbSologamePushed() const { return Games.GetSize(); }
    // The rounds, and the chosen games beyond them dropped.
    void SetNbWins(s32 rounds) override;
    void AddPlayerName(String_Z<256> name) override;
    void PopPlayerName() override;

    s32 GetCurrentPlayer() const { return CurrentPlayer; }
    s32 GetCurrentRound() const { return CurrentRound; }
    // Plays the current round's game (its solo purchase's PlayMission) with the championship
    // launcher; nothing past the chosen games.
    void Play() override;
    // The next player, or the first player of the next round after the last one.
    void NextPlayer();
    bool IsRoundOver() const { return CurrentPlayer == NbPlayers - 1; }
    bool IsOver() const { return CurrentRound == Games.GetSize() - 1 && IsRoundOver(); }
    // A won round: the current player's round time is the mission record's current time, added to
    // his total (-1.0 counts as 0.0), then the running time offered to the record's best times.
    void UpdateTimesForCurrentRound();
    // The current round's mission record (its solo purchase's); null when none.
    MissionDef_G* GetCurrentMission() const;
    // Offers a time with the current player's name to the record's best times; the new-high-score
    // flag tells whether it entered. RegisterHighScore takes the running mission's time
    // (Game/Framework/ExtrasFramework_G.cpp).
    void RegisterHighScore(MissionDef_G* mission);
    void RegisterTime(MissionDef_G* mission, f32 time);
    bool NeedToBeSaved() const { return NewHighScore; }
    // The ranking order of the players by those times: lower times first, equal times the higher
    // index first, no time (-1.0) before every real time.
    void SortPlayers(const ChampionshipTimes& times);
    s32 GetNbRanked() const { return Order.GetSize(); }
    s32 GetRanked(s32 i) const { return Order[i]; }
    // The score table of the round or total times: row k the k-th ranked player's name and time;
    // rows past the players (up to 4) hidden.
    void SetScoresButtons(TIMES which, Dialog_G* dialog, const s32* names, const s32* times, const s32* rows);
    // The name of the player with the lowest total time (equal times: the higher index).
    const char* GetBestPlayer() const;
    // A restart from the end screen: no ranking, no times, round and player 0.
    void Reset();
    const ChampionshipTimes& GetRoundTimes() const { return RoundTimes; }
    const ChampionshipTimes& GetTotalTimes() const { return TotalTimes; }

    Name_Z ChampionshipName;
    s32 CurrentRound = 0;
    s32 CurrentPlayer = 0;
    s32 TimeUpdates = 0;  // rounds' times recorded (diagnostics, tests)

private:
    DynArray_Z<s32, 4, 0, 0, 4> Games;
    bool NewHighScore = false;
    DynArray_Z<s32, 4, 0, 0, 4> Order;
    ChampionshipTimes RoundTimes;
    ChampionshipTimes TotalTimes;
};
