// The heist countdown's record.
#include "Game/Interface/PageHeist.h"

#include "Game/Interface/InGamePlayer_G.h"

// Gives the record its idle state, no time left and a red band at scale 1.2, and ties its
// visibility to an owner whose HUD has a heist active.
void PageHeist::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    Remaining = 0.0f;
    Scale = 1.2f;
    CountColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
}

bool PageHeist::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_HEIST);
}
