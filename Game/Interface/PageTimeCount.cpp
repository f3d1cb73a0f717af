// The stopwatch: layout and its two texts.
#include "Game/Interface/PageTimeCount.h"

#include <cstdio>

#include "Game/Interface/InGamePlayer_G.h"

// Lays out a grey box with two centred lines of text and feeds the lines from two character
// buffers. InitPage gives each line a pointer to its buffer, so SetTimeCount changes what is shown
// by rewriting the buffers and touches no item. The buffers must therefore stay members that live
// as long as the items.
void PageTimeCount::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.75f, Y = 0.0f, Width = 0.25f, Height = 0.15f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(0);
    AddItem(1);
    AddItem(2);
    InterfaceItem* box = GetItem(0);
    box->X = 0.0f, box->Y = 0.0f, box->Width = 1.0f, box->Height = 1.0f;
    box->BoxStyle = 5;
    box->BoxColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    box->Fill = 1.0f;
    box->CornerScale = 0.3f;
    struct Line {
        s32 id;
        f32 y;
        char* text;
    } const lines[] = {{1, 0.1f, TimeText}, {2, 0.6f, SpeedText}};
    for (const Line& l : lines) {
        InterfaceItem* it = GetItem(l.id);
        it->X = 0.0f, it->Y = l.y, it->Width = 1.0f, it->Height = 0.3f;
        it->TextId = -1;
        it->Text = l.text;
        it->TextScale = 1.2f;
        it->HAlign = 1;
    }
    // Both strings start empty, so the lines have no text until the first SetTimeCount.
    TimeText[0] = SpeedText[0] = '\0';
    UpdateMinAndMax();
}

void PageTimeCount::ResetPage() {
    InterfacePage::ResetPage();
    TimeText[0] = SpeedText[0] = '\0';
}

bool PageTimeCount::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    // A page without a HUD counts as not drawn.
    return hud && hud->HudMissionActive(MISSION_TYPE_TIMECOUNT);
}

void PageTimeCount::SetTimeCount(f32 time, f32 speed) {
    char buffer[32];
    BaseInGameDatas_G::GetTimeFromFloat(buffer, sizeof buffer, time, false, true, true);
    std::snprintf(TimeText, sizeof TimeText, "%s", buffer);
    // A blown-up speed (1e30) has more digits than the field: snprintf cuts it at the field's end.
    std::snprintf(SpeedText, sizeof SpeedText, "%.1f km/h", static_cast<double>(speed));
}
