// The countdown box: layout, the clamped time text, the last ten seconds' blink.
#include "Game/Interface/PageDrawTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Turns the time last given by SetTime into the box's text and colour. InitPage hands the text
// item the TimeText buffer, and each UpdatePage rewrites that buffer from the clamped time. The
// colour is chosen only while the time is not rising, which PreviousTime tracks from one update to
// the next.
constexpr Color kTimerBoxPlain(0.5f, 0.5f, 0.5f, 1.0f);
}

void PageDrawTimer::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.75f, Y = 0.0f, Width = 0.25f, Height = 0.15f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(0);
    AddItem(1);
    InterfaceItem* box = GetItem(0);
    box->X = 0.0f, box->Y = 0.0f, box->Width = 1.0f, box->Height = 1.0f;
    box->BoxStyle = 5;
    box->BoxColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    box->Fill = 1.0f;
    box->CornerScale = 0.3f;
    InterfaceItem* text = GetItem(1);
    text->X = 0.0f, text->Y = 0.2f, text->Width = 1.0f, text->Height = 0.6f;
    text->TextId = -1;
    text->Text = TimeText;
    text->TextScale = 1.2f;
    text->HAlign = 1;
    TimeText[0] = '\0';
    Time = PreviousTime = 0.0f;
    Show = 0;
    UpdateMinAndMax();
}

Color PageDrawTimer::BoxColorAt(f32 time) {
    if (time >= DRAWTIMER_BLINK_BELOW) return kTimerBoxPlain;
    // The fraction decides: 9.7 gives red, 9.3 the plain colour.
    return time - std::floor(time) < 0.5f ? kTimerBoxPlain : COLOR_RED;
}

void PageDrawTimer::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    InGamePlayer_G* hud = HudOf(Owner);
    // Without the level agent the text, colour and PreviousTime all stay as they were.
    if (!hud || !hud->HudLevelAgentFound()) return;
    // NaN counts as 0 (a broken clock shows no time rather than garbage).
    const f32 t = std::isnan(Time) ? 0.0f : std::clamp(Time, 0.0f, DRAWTIMER_MAX_TIME);
    char buffer[32];
    BaseInGameDatas_G::GetTimeFromFloat(buffer, sizeof buffer, t, false, true, false);
    std::snprintf(TimeText, sizeof TimeText, "%s", buffer);
    // A rise, such as a restart from 3 to 60, updates the text but keeps the box colour for this
    // update. An equal time goes on and sets the colour.
    if (t > PreviousTime) {
        PreviousTime = t;
        return;
    }
    if (InterfaceItem* box = GetItem(0)) box->BoxColor = BoxColorAt(t);
    PreviousTime = t;
}
