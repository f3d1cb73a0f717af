// The collect duel's score page.
#include "Game/Interface/PageMultiCollect.h"

#include <cstring>

#include "Engine/Includes/String_Z.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/MultiPlayers_G.h"

// Keeps a duel's score table and clock text and turns them into text lines at draw time.
// Initialising clears the counters, both tables and the clock, then adds just a background,
// because the lines are not items. BuildLines formats one line per present player and
// DrawInterfacePage passes them, after the clock, to the shared line drawing.
void PageMultiCollect::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.7f, Y = 0.85f, Width = 0.3f, Height = 0.15f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    RoundsPlayed = NbPlayers = 0;
    std::memset(RoundsWon, 0, sizeof RoundsWon);
    std::memset(Collected, 0, sizeof Collected);
    TimeText[0] = 0;
    Items.Flush();
    MultiPage_G::AddBackground(*this);
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].UpdatePixelRect();
}

bool PageMultiCollect::NeedToBeDrawn() {
    if (MultiPage_G::OnLaterPlayersHud(Owner)) return false;
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_MULTI_COLLECT);
}

// The clock is formatted into a local buffer and then copied with a bounded print, so TimeText
// stays within its size.
void PageMultiCollect::SetTimeCount(f32 seconds) {
    char clock[32];
    BaseInGameDatas_G::GetTimeFromFloat(clock, sizeof clock, seconds, false, true, false);
    const VsprintfArg_Z arg = VsprintfArg_Z::FromText(clock);
    Vsprintf(TimeText, sizeof TimeText, "%s", &arg, 1);
}

// Writes at most max lines and returns how many. With RoundsPlayed at 2, a line holds the name,
// the rounds won and the amounts of rounds 0 to 2.
s32 PageMultiCollect::BuildLines(char (*lines)[MULTI_PAGE_LINE], s32 max) const {
    s32 n = 0;
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > 4 ? 4 : NbPlayers);
    // The table holds every round a match can reach; the current round's column is the last drawn.
    const s32 last = RoundsPlayed < 0 ? 0 : (RoundsPlayed >= MULTI_COLLECT_MAX_ROUNDS ? MULTI_COLLECT_MAX_ROUNDS - 1 : RoundsPlayed);
    for (s32 p = 0; p < players && n < max; ++p) {
        // A missing player uses up no line, so the lines of the others stay packed together and
        // the count can be below NbPlayers.
        if (!MultiPlayers_G::Get(p)) continue;
        char* line = lines[n++];
        const VsprintfArg_Z args[2] = {VsprintfArg_Z::FromText(MultiPlayers_G::Name(p)), VsprintfArg_Z::FromInt(RoundsWon[p])};
        Vsprintf(line, MULTI_PAGE_LINE, "%s: %d -", args, 2);
        for (s32 r = 0; r <= last; ++r) {
            const size_t used = std::strlen(line);
            // Stops when only the terminator still fits, which keeps the size passed below above
            // 1.
            if (used + 1 >= static_cast<size_t>(MULTI_PAGE_LINE)) break;
            const VsprintfArg_Z a = VsprintfArg_Z::FromInt(Collected[p][r]);
            Vsprintf(line + used, static_cast<u32>(MULTI_PAGE_LINE - used), "%d", &a, 1);
        }
    }
    return n;
}

void PageMultiCollect::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    char lines[4][MULTI_PAGE_LINE];
    const s32 n = BuildLines(lines, 4);
    // The local buffers start uninitialised, so those BuildLines did not fill are made empty
    // before their pointers are handed on.
    for (s32 k = n; k < 4; ++k) lines[k][0] = 0;
    const char* all[5] = {TimeText, lines[0], lines[1], lines[2], lines[3]};
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > 4 ? 4 : NbPlayers);
    // The extra one is the clock line at the front; with 2 players, 3 lines are passed.
    MultiPage_G::DrawLines(*this, vp, layer, all, players + 1);
}
