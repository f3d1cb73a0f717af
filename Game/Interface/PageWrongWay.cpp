// The wrong-way warning's throb.
#include "Game/Interface/PageWrongWay.h"

#include <cmath>

// Sets up one centred text item and makes it throb. The item shows text by id, so its Text pointer
// stays null. UpdatePage replaces the starting scale with one worked out from ShownTime.
void PageWrongWay::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.2f, Y = 0.15f, Width = 0.6f, Height = 0.15f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(0);
    InterfaceItem* text = GetItem(0);
    text->X = 0.0f, text->Y = 0.0f, text->Width = 1.0f, text->Height = 1.0f;
    text->TextId = WRONGWAY_TEXT_ID;
    text->Text = nullptr;
    text->TextScale = 1.0f;
    text->HAlign = 1;
    text->Shadow = 1;
    MustBeDrawn = false;
    UpdateMinAndMax();
}

// The cosine runs from 1 to -1: 1.6 at time 0, 1.0 at pi / 2, and 1.6 again at pi.
f32 PageWrongWay::ThrobScale(f32 shownTime) { return 1.3f + 0.3f * std::cos(2.0f * shownTime); }

void PageWrongWay::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    if (InterfaceItem* text = GetItem(0)) {
        text->TextScale = ThrobScale(ShownTime);
        text->HAlign = 1;
    }
}
