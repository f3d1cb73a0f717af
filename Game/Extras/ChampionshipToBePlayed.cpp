// ChampionshipToBePlayed: the chosen games, the players and their times, the turn order, the
// ranking and the score tables.
#include "Game/Extras/ChampionshipToBePlayed.h"

#include "Game/Extras/Championship.h"
#include "Game/Extras/Purchase.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/Dialog_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MissionDef_G.h"

// Runs a championship from the chosen games to the final ranking. Games holds places in the
// Championship record's purchase list, so Play and GetCurrentMission go from the round to a place,
// to the shop's purchase and then to its mission. RoundTimes and TotalTimes are indexed by player
// like Names, with -1.0 for no time yet. UpdateTimesForCurrentRound fills them for the current
// player, so it must run before the turn moves on; SetScoresButtons then ranks the players and
// writes the table.
Championship* ChampionshipToBePlayed::GetChampionship() const { return Championship::Find(ChampionshipName); }

bool ChampionshipToBePlayed::Add(s32 game) {
    // With NbWins at 1, sizes 0 and 1 pass and size 2 is refused, so two games can be chosen.
    if (Games.GetSize() - 1 >= NbWins) return false;
    return Games.Add(game) >= 0;
}

void ChampionshipToBePlayed::Remove(s32 game) {
    const s32 at = GetPurchase(game);
    if (at >= 0) Games.Remove(at);
}

s32 ChampionshipToBePlayed::GetPurchase(s32 game) const {
    for (s32 i = 0; i < Games.GetSize(); ++i)
        if (Games[i] == game) return i;
    return -1;
}

void ChampionshipToBePlayed::SetNbWins(s32 rounds) {
    // Games are dropped from the end, which keeps the earliest choices in their play order. A
    // negative count empties the list as 0 does.
    NbWins = rounds;
    while (Games.GetSize() > (rounds > 0 ? rounds : 0)) Games.Remove(Games.GetSize() - 1);
}

void ChampionshipToBePlayed::AddPlayerName(String_Z<256> name) {
    MultiPlayerGameToBePlayed::AddPlayerName(name);
    // The new player gets a slot in both time arrays, since one player index serves names, round
    // times and totals.
    RoundTimes.Add(Time(-1.0f));
    TotalTimes.Add(Time(-1.0f));
}

void ChampionshipToBePlayed::PopPlayerName() {
    MultiPlayerGameToBePlayed::PopPlayerName();
    if (RoundTimes.GetSize() > 0) RoundTimes.Remove(RoundTimes.GetSize() - 1);
    if (TotalTimes.GetSize() > 0) TotalTimes.Remove(TotalTimes.GetSize() - 1);
}

void ChampionshipToBePlayed::Play() {
    if (CurrentRound < 0 || CurrentRound >= Games.GetSize()) return;
    const Championship* c = GetChampionship();
    auto* solo = c ? dynamic_cast<SologamePurchase*>(c->GetPurchase(Games[CurrentRound])) : nullptr;
    if (!solo || !solo->PlayMission()) return;
    // The launcher is set last, once PlayMission has succeeded, so a refused start leaves the
    // previous launcher in place.
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_CHAMPIONSHIP);
}

void ChampionshipToBePlayed::NextPlayer() {
    if (CurrentPlayer == NbPlayers - 1) {
        CurrentPlayer = 0;
        if (IsOver()) CurrentRound = 0;
        else ++CurrentRound;
    } else {
        ++CurrentPlayer;
    }
}

MissionDef_G* ChampionshipToBePlayed::GetCurrentMission() const {
    const Championship* c = GetChampionship();
    // GetRound answers -1 past the chosen games, and the record's GetPurchase turns that into
    // null, so no range check is needed here.
    const auto* solo = c ? dynamic_cast<const SologamePurchase*>(c->GetPurchase(GetRound(CurrentRound))) : nullptr;
    return solo ? solo->GetMission() : nullptr;
}

void ChampionshipToBePlayed::UpdateTimesForCurrentRound() {
    ++TimeUpdates;
    MissionDef_G* mission = GetCurrentMission();
    if (!mission || CurrentPlayer < 0 || CurrentPlayer >= RoundTimes.GetSize()) return;
    const f32 time = mission->CurrentTime.Seconds;
    RoundTimes[CurrentPlayer] = Time(time);
    // The -1.0 marker must become 0 before the sum, or a first round of 60 seconds would total 59.
    if (TotalTimes[CurrentPlayer].IsNone()) TotalTimes[CurrentPlayer] = Time(0.0f);
    TotalTimes[CurrentPlayer] = Time(TotalTimes[CurrentPlayer].Seconds + time);
    RegisterHighScore(mission);
}

void ChampionshipToBePlayed::RegisterTime(MissionDef_G* mission, f32 time) {
    if (!mission) return;
    const char* name = CurrentPlayer >= 0 && CurrentPlayer < Names.GetSize() ? Names[CurrentPlayer].Get() : "";
    // UpdateBestTimes answers a negative number when the time did not enter the table. The flag is
    // overwritten at each offer, so it tells about the latest one.
    NewHighScore = mission->UpdateBestTimes(time, name) >= 0;
}

// Fills Order with player indices by repeated selection, leaving the times where they are. Times
// of 12, -1 and 12 give the order 1, 2, 0: the player without a time, then the equal times with
// the higher index first.
void ChampionshipToBePlayed::SortPlayers(const ChampionshipTimes& times) {
    Order.Empty();
    const s32 n = times.GetSize();
    // The best not yet ranked, again and again: no time first, then the lowest time, equal times
    // the higher index.
    for (s32 k = 0; k < n; ++k) {
        s32 best = -1;
        for (s32 p = 0; p < n; ++p) {
            bool ranked = false;
            for (s32 o = 0; o < Order.GetSize() && !ranked; ++o) ranked = Order[o] == p;
            if (ranked) continue;
            if (best < 0) {
                best = p;
                continue;
            }
            const f32 b = times[best].Seconds, t = times[p].Seconds;
            const bool bNone = b == -1.0f, tNone = t == -1.0f;
            // A candidate without a time wins at once; a real time wins only against another real
            // time that is not lower.
            if (tNone ? true : (!bNone && t <= b)) best = p;
        }
        Order.Add(best);
    }
}

void ChampionshipToBePlayed::SetScoresButtons(TIMES which, Dialog_G* dialog, const s32* names, const s32* times,
                                              const s32* rows) {
    const ChampionshipTimes& shown = which == TIMES_ROUND ? RoundTimes : TotalTimes;
    // The ranking is redone before the dialog is tested, so Order is up to date even when there is
    // nothing to draw.
    SortPlayers(shown);
    if (!dialog) return;
    char text[64];
    for (s32 k = 0; k < Order.GetSize() && k < 4; ++k) {
        const s32 p = Order[k];
        if (Button_G* b = rows ? dialog->GetButton(rows[k]) : nullptr) b->SetHidden(false);
        if (Button_G* b = names ? dialog->GetButton(names[k]) : nullptr) {
            b->SetTextId(-1, -1);
            b->SetAddText(p < Names.GetSize() ? Names[p].Get() : "");
        }
        if (Button_G* b = times ? dialog->GetButton(times[k]) : nullptr) {
            shown[p].Display(text, sizeof text);
            b->SetTextId(-1, -1);
            b->SetAddText(text);
        }
    }
    // Hiding goes by NbPlayers, while the rows shown above go by the number of times. The tables
    // passed in need four entries, as k runs up to 3.
    for (s32 k = NbPlayers < 0 ? 0 : NbPlayers; k < 4; ++k)
        if (Button_G* b = rows ? dialog->GetButton(rows[k]) : nullptr) b->SetHidden(true);
}

// A missing total takes part as -1.0, so such a player comes before those with a real total, as in
// SortPlayers.
const char* ChampionshipToBePlayed::GetBestPlayer() const {
    s32 best = -1;
    for (s32 p = 0; p < TotalTimes.GetSize(); ++p)
        if (best < 0 || TotalTimes[p].Seconds <= TotalTimes[best].Seconds) best = p;
    return best >= 0 && best < Names.GetSize() ? Names[best].Get() : "";
}

// The chosen games, the names and the NewHighScore flag are kept, so the same championship can be
// played again.
void ChampionshipToBePlayed::Reset() {
    Order.Empty();
    for (s32 p = 0; p < RoundTimes.GetSize(); ++p) RoundTimes[p] = Time(-1.0f);
    for (s32 p = 0; p < TotalTimes.GetSize(); ++p) TotalTimes[p] = Time(-1.0f);
    CurrentRound = 0;
    CurrentPlayer = 0;
}
