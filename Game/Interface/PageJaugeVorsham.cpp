// The anger gauge: its value, its flash and its layout.
#include "Game/Interface/PageJaugeVorsham.h"

#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Shows a value as a vertical bar with a portrait whose picture follows it. SetInterfaceValue
// records the old and new values and arms the timers, UpdatePage runs them and toggles BlinkPhase,
// and DrawInterfacePage turns the result into colours and cuts. Two boxes share one rectangle, and
// making one of them transparent selects which level is visible.
constexpr Color kVorshamClear(0.0f, 0.0f, 0.0f, 0.0f);

void VorshamBox(InterfaceItem* it, f32 x, f32 y, f32 w, f32 h, const Color& c) {
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->BoxStyle = 8;
    it->BoxColor = c;
    it->Fill = 1.0f;
}
}  // namespace

void PageJaugeVorsham::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 0.1f, Height = 0.7f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(3);
    AddItem(0);
    AddItem(1);
    AddItem(2);
    InterfaceItem* portrait = GetItem(3);
    portrait->X = 0.0f, portrait->Y = 0.0f, portrait->Width = 1.0f, portrait->Height = 0.15f;
    portrait->TextureIndex = 24;
    VorshamBox(GetItem(0), 0.1f, 0.17f, 0.8f, 0.83f, Color(0.5f, 0.5f, 0.5f, 0.85f));
    VorshamBox(GetItem(1), 0.15f, 0.18f, 0.7f, 0.81f, COLOR_GREEN);
    VorshamBox(GetItem(2), 0.15f, 0.18f, 0.7f, 0.81f, kVorshamClear);
    Value = 1.0f;
    PreviousValue = VORSHAM_NO_VALUE;
    ChangeTimer = BlinkPeriod = BlinkTimer = 0.0f;
    BlinkPhase = 0;
    UpdateMinAndMax();
}

void PageJaugeVorsham::SetInterfaceValue(f32 v) {
    // The marker means that no value has arrived yet; storing v in both fields removes it, so
    // later calls take the path below.
    if (PreviousValue == VORSHAM_NO_VALUE) {
        Value = PreviousValue = v;
        return;
    }
    // Sending the same value repeatedly must not restart a running flash.
    if (v == Value) return;
    PreviousValue = Value;
    Value = v;
    ChangeTimer = VORSHAM_CHANGE_TIME;
    BlinkPeriod = VORSHAM_BLINK_PERIOD;
    BlinkTimer = 0.0f;
    BlinkPhase = 0;
}

void PageJaugeVorsham::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    if (ChangeTimer > 0.0f) {
        ChangeTimer -= dt;
        BlinkTimer += dt;
        // The phase starts at 0, so the new level shows first and the old one takes over after one
        // period.
        if (BlinkTimer >= BlinkPeriod) {
            BlinkTimer = 0.0f;
            BlinkPhase = BlinkPhase ? 0 : 1;
        }
    }
    if (ChangeTimer <= 0.0f) ChangeTimer = 0.0f;
}

// Both limits belong to the lower band: exactly 0.7 gives 25 and exactly 0.35 gives 26.
s32 PageJaugeVorsham::PortraitAt(f32 v) { return v > 0.7f ? 24 : (v > 0.35f ? 25 : 26); }

void PageJaugeVorsham::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    InterfaceItem* portrait = GetItem(3);
    InterfaceItem* level = GetItem(1);
    InterfaceItem* old = GetItem(2);
    if (!portrait || !level || !old) return;
    const f32 v = Value, p = PreviousValue;
    portrait->TextureIndex = PortraitAt(v);
    level->BoxColor = v > 0.7f ? COLOR_GREEN : COLOR_RED;
    // The cut is the empty share at the top: a value of 0.3 removes 0.7 of the bar.
    level->TopCut = 1.0f - v;
    if (BlinkPhase && ChangeTimer > 0.0f) {
        old->BoxColor = p > 0.7f ? COLOR_GREEN : COLOR_RED;
        old->TopCut = 1.0f - p;
        level->BoxColor = kVorshamClear;
    } else {
        // During the flash the direction of change outranks the level's own colour: a drop from
        // 0.9 to 0.8 shows red, then returns to green when the timer ends.
        if (ChangeTimer > 0.0f) level->BoxColor = v > p ? COLOR_GREEN : COLOR_RED;
        old->BoxColor = kVorshamClear;
    }
}
