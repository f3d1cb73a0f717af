// The race's standings page and what the multiplayer pages share (background, text lines).
#include "Game/Interface/PageMultiRace.h"

#include <cstring>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/MultiPlayers_G.h"
#include "Game/Interface/TEXTWINDOW.h"

// Builds the race standings page and supplies the background, text layout and HUD filter it draws
// with. The mission's values sit in public fields; on a draw, BuildLines turns them into packed
// text rows, and DrawLines spreads the time and those rows over the page's rectangle. InitPage
// resets the laps, players, ranking and time, so values written before it are lost. Both
// visibility checks go through the owner HUD, and an owner without one keeps the page hidden.
void MultiPage_G::AddBackground(InterfacePage& page) {
    page.AddItem(0);
    if (InterfaceItem* box = page.GetItem(0)) {
        box->X = 0.0f, box->Y = 0.0f, box->Width = 1.0f, box->Height = 1.0f;
        box->BoxStyle = 15;
        box->BoxColor = Color(1.0f, 1.0f, 1.0f, 0.5f);
        box->CornerScale = 0.3f;
    }
}

bool MultiPage_G::OnLaterPlayersHud(BaseInGameDatas_G* owner) {
    InGamePlayer_G* hud = HudOf(owner);
    return hud && hud->PlayerId > 0;
}

void MultiPage_G::DrawLines(InterfacePage& page, const Viewport_Z* vp, BaseInGameDatas_G* layer, const char* const* lines,
                            s32 count) {
    if (!layer || count <= 0) return;
    f32 x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    page.GetMinAndMax(x1, x2, y1, y2, false, true);
    // Width and height are taken before the edges move, so both sides lose the same tenth: 100 to
    // 300 becomes 120 to 280.
    const f32 w = x2 - x1, h = y2 - y1;
    x1 += 0.1f * w, x2 -= 0.1f * w, y1 += 0.1f * h, y2 -= 0.1f * h;
    const f32 step = (y2 - y1) / static_cast<f32>(count);
    for (s32 k = 0; k < count; ++k) {
        TEXTWINDOW win;
        win.X1 = x1, win.X2 = x2;
        win.Y1 = y1 + step * static_cast<f32>(k), win.Y2 = win.Y1 + step;
        win.Id = -1;
        win.Text = lines[k];
        win.TopColor = win.BottomColor = Color(0.5f, 0.5f, 1.0f, 1.0f);
        win.Shadow = 1;
        win.ShadowColor = COLOR_BLACK;
        layer->DrawTextInWindow(vp, win);
    }
}

void PageMultiRace::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 0.22f, Height = 0.25f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    NbLaps = NbPlayers = 0;
    // The identity ranking keeps every entry a valid player index until the mission writes a real
    // order.
    for (s32 i = 0; i < 4; ++i) Ranking[i] = i, CurrentLap[i] = 0;
    TimeText[0] = 0;
    Items.Flush();
    MultiPage_G::AddBackground(*this);
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].UpdatePixelRect();
}

bool PageMultiRace::NeedToBeDrawn() {
    // This test also answers false when there is no HUD at all, so the null check below is still
    // needed.
    if (MultiPage_G::OnLaterPlayersHud(Owner)) return false;
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_MULTI_RACE);
}

void PageMultiRace::SetTimeCount(f32 seconds) {
    char clock[32];
    BaseInGameDatas_G::GetTimeFromFloat(clock, sizeof clock, seconds, false, true, false);
    const VsprintfArg_Z arg = VsprintfArg_Z::FromText(clock);
    Vsprintf(TimeText, sizeof TimeText, "%s", &arg, 1);
}

// Rows are packed: a rank whose player is missing is skipped without using a row, yet the printed
// rank stays k + 1. If the second of three is missing, the rows read 1 and 3.
s32 PageMultiRace::BuildLines(char (*lines)[MULTI_PAGE_LINE], s32 max) const {
    s32 n = 0;
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > 4 ? 4 : NbPlayers);
    for (s32 k = 0; k < players && n < max; ++k) {
        const s32 j = Ranking[k];
        if (j < 0 || j > 3 || !MultiPlayers_G::Get(j)) continue;
        const VsprintfArg_Z args[5] = {VsprintfArg_Z::FromInt(k + 1), VsprintfArg_Z::FromText(MultiPlayers_G::Name(j)),
                                       VsprintfArg_Z::FromText(TT(MULTI_RACE_LAP_TEXT)),
                                       VsprintfArg_Z::FromInt(CurrentLap[j] + 1), VsprintfArg_Z::FromInt(NbLaps)};
        Vsprintf(lines[n++], MULTI_PAGE_LINE, "%d %s %s %d/%d", args, 5);
    }
    return n;
}

void PageMultiRace::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    char lines[4][MULTI_PAGE_LINE];
    const s32 n = BuildLines(lines, 4);
    const char* all[5] = {TimeText, lines[0], lines[1], lines[2], lines[3]};
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > 4 ? 4 : NbPlayers);
    (void)n;
    // n + 1 lines of equal height; a missing player leaves its line empty at the end.
    for (s32 k = n; k < 4; ++k) lines[k][0] = 0;
    // The count comes from NbPlayers, not from n, so the line height does not change when a player
    // is missing.
    MultiPage_G::DrawLines(*this, vp, layer, all, players + 1);
}
