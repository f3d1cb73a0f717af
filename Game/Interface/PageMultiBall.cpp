// The lives pages of the ball and rope games.
#include "Game/Interface/PageMultiBall.h"

#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PageMultiRope.h"

// Builds one shared layout for two lives pages, a background with two text lines each filling half
// the height, and decides when each page shows. Each page empties its own line buffers before
// passing them to the layout function, which ties the first two to the text items. Visibility
// needs the right HUD and the matching active mission.
void MultiLivesPageInit(InterfacePage& page, char (*lines)[MULTI_PAGE_LINE]) {
    page.X = 0.0f, page.Y = 0.0f, page.Width = 0.3f, page.Height = 0.15f;
    page.AppearType = APPEAR_FADE;
    page.AppearTime = page.DisappearTime = 0.25f;
    page.Items.Flush();
    MultiPage_G::AddBackground(page);
    for (s32 k = 0; k < 2; ++k) {
        page.AddItem(k + 1);
        if (InterfaceItem* text = page.GetItem(k + 1)) {
            text->X = 0.0f, text->Y = 0.5f * static_cast<f32>(k), text->Width = 1.0f, text->Height = 0.5f;
            text->Text = lines[k];
            // An item's text scale starts at 0, which draws nothing: the lives lines are drawn at
            // the font's size.
            text->TextScale = 1.0f;
        }
    }
    // Runs after the loop so that the background and both text items have their final rectangles.
    for (s32 i = 0; i < page.Items.GetSize(); ++i) page.Items[i].UpdatePixelRect();
}

void PageMultiBall::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    NbPlayers = 0;
    for (auto& l : Lines) l[0] = 0;
    MultiLivesPageInit(*this, Lines);
}

bool PageMultiBall::NeedToBeDrawn() {
    // The test on the owner comes first, so a later player's HUD refuses the page whatever mission
    // is active.
    if (MultiPage_G::OnLaterPlayersHud(Owner)) return false;
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_MULTI_BALL);
}

void PageMultiRope::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    NbPlayers = 0;
    for (auto& l : Lines) l[0] = 0;
    MultiLivesPageInit(*this, Lines);
}

bool PageMultiRope::NeedToBeDrawn() {
    if (MultiPage_G::OnLaterPlayersHud(Owner)) return false;
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudMissionActive(MISSION_TYPE_MULTI_ROPE);
}
