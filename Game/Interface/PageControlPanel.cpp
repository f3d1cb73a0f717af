// The control panel's switches and score.
#include "Game/Interface/PageControlPanel.h"

#include <cstdio>

#include "Game/Interface/HudStations_G.h"
#include "Game/Interface/InGamePlayer_G.h"

// Lays out a panel with a row of eight switch items and paints the station's state over it.
// InitPage fixes the places once through SwitchX; the items themselves get no switch picture. At
// each draw the page asks the HUD for the station, picks the on or off material per switch and
// draws it as an icon in the item's pixel rectangle.
f32 PageControlPanel::SwitchX(s32 k) {
    f32 x = 0.2625f;
    // Switches are 0.05 wide, so a pair touches and 0.025 stays free between pairs: x runs 0.2625,
    // 0.3125, 0.3875, 0.4375 and so on to 0.6875. The row ends at 0.7375 and is thus centred on
    // 0.5, like the panel.
    for (s32 i = 0; i < k; ++i) x += i % 2 == 0 ? 0.05f : 0.075f;
    return x;
}

void PageControlPanel::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(10);
    for (s32 k = 0; k < CONTROLPANEL_NB_SWITCHES; ++k) AddItem(2 + k);
    InterfaceItem* panel = GetItem(10);
    panel->X = 0.23f, panel->Y = 0.06f, panel->Width = 0.54f, panel->Height = 0.114f;
    panel->BoxStyle = 16;
    panel->BoxColor = Color(1.0f, 1.0f, 1.0f, 0.85f);
    panel->Fill = 1.0f;
    for (s32 k = 0; k < CONTROLPANEL_NB_SWITCHES; ++k) {
        InterfaceItem* it = GetItem(2 + k);
        it->X = SwitchX(k), it->Y = 0.084f, it->Width = 0.05f, it->Height = 0.066665f;
    }
    StationWord = 0;
    ScoreText[0] = '\0';
    UpdateMinAndMax();
}

void PageControlPanel::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    // The panel is drawn first so that the switch icons land on top of it.
    InterfacePage::DrawInterfacePage(vp, layer);
    InGamePlayer_G* hud = HudOf(Owner);
    ControlPanelHudStation* m = hud && hud->HudMissionActive(MISSION_TYPE_CONTROLPANEL) ? hud->HudControlPanel() : nullptr;
    if (!m || !m->IsPanelOn()) return;
    // The page has items for eight switches only; a station with more shows its first eight, one
    // with fewer leaves the remaining places empty.
    const s32 n = m->GetNbSwitches() < CONTROLPANEL_NB_SWITCHES ? m->GetNbSwitches() : CONTROLPANEL_NB_SWITCHES;
    for (s32 k = 0; k < n; ++k) {
        InterfaceItem* it = GetItem(2 + k);
        const Material_ZHdl mat = m->IsSwitchOn(k) ? m->GetSwitchOnMaterial() : m->GetSwitchOffMaterial();
        if (!it || !mat.GetPtr()) continue;
        ICONDRAW icon;
        icon.Vp = vp;
        icon.Material = mat;
        icon.X1 = it->PixX1, icon.Y1 = it->PixY1, icon.X2 = it->PixX2, icon.Y2 = it->PixY2;
        icon.IconColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        icon.Depth = CAKE_DEPTH;
        hud->HudDrawIcon(icon);
    }
    // Extreme scores have more digits than the field: snprintf cuts the text at its end.
    std::snprintf(ScoreText, sizeof ScoreText, "Score: %d / %d", static_cast<int>(m->GetScore()), static_cast<int>(m->GetTargetScore()));
}

bool PageControlPanel::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_CONTROLPANEL);
}
