// PagePushButton and PagePushButtonJauge: the dial's items, its needle sectors, the catch word,
// and the gauge following the station's progress.
#include "Game/Interface/PagePushButton.h"

#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/PagePushButtonJauge.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// Draws the push-button station's dial and its gauge, both tied to one test of whether that
// mission is active. The station writes the input fields; UpdatePage runs the word's timer and the
// flash's fade, and the draw adds the needle and marker sectors over the dial's items. The gauge
// works differently: its shown value moves inside the draw call, so it advances per drawn frame
// and not per second. Items are found by id, and InitPage must have added them before the setters
// have an effect.
bool PushButtonRunning() {
    MissionManager_G* manager = MissionTemplate_G::Manager();
    return manager && manager->IsMissionActive(MISSION_TYPE_PUSHBUTTON, nullptr);
}
// A player HUD draws the sector through its own HudDrawPie, another layer through DrawCakePart; a
// null layer fails the cast and draws nothing.
void PushButtonPie(BaseInGameDatas_G* layer, CAKEPARTDRAW& pie) {
    if (auto* hud = dynamic_cast<InGamePlayer_G*>(layer)) hud->HudDrawPie(pie);
    else if (layer) layer->DrawCakePart(pie);
}
void PushButtonPlace(InterfaceItem* it, f32 x, f32 y, f32 w, f32 h) {
    if (it) it->X = x, it->Y = y, it->Width = w, it->Height = h;
}
}  // namespace

void PagePushButton::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    PressedMarker = -1.0f, TextTime = -1.0f, Progress = 0.0f, Needle = 0.0f;
    Colour = Color(1.0f, 0.0f, 0.0f, 1.0f);
    X = 0.05f, Y = 0.05f, Width = 0.9f, Height = 0.9f;
    Items.Flush();
    // Background first so that the dial draws over it.
    for (s32 id : {7, 0, 1, 2, 8}) AddItem(id);
    PushButtonPlace(GetItem(7), 0.51f, 0.6875f, 0.28f, 0.325f);
    // Dial, green zone and flash share one rectangle, so they overlay exactly; the textures are
    // not in id order, as item 1 takes 22 and item 2 takes 21.
    const s32 icons[3] = {20, 22, 21};
    for (s32 id = 0; id < 3; ++id) {
        PushButtonPlace(GetItem(id), 0.6f, 0.725f, 0.18f, 0.25f);
        GetItem(id)->TextureIndex = icons[id];
    }
    InterfaceItem* text = GetItem(8);
    PushButtonPlace(text, 0.55f, 0.68f, 0.4f, 0.025f);
    text->TextId = 670;  // the first tier's word (PUSHBUTTON_TIER_TEXT)
    text->Hidden = 1;
}

void PagePushButton::SetColorZoneValid(const Color& c) {
    if (InterfaceItem* it = GetItem(1)) it->IconColorA = it->IconColorB = c;
}

void PagePushButton::SetColorjauge(const Color& c) {
    if (InterfaceItem* it = GetItem(2)) it->IconColorA = it->IconColorB = c;
}

void PagePushButton::SetTextState(s32 id) {
    if (InterfaceItem* it = GetItem(8)) it->TextId = id;
    // The word appears at the next UpdatePage, which clears the hidden flag while this timer is
    // above 0. A new call restarts the half second.
    TextTime = 0.5f;
}

void PagePushButton::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    if (InterfaceItem* text = GetItem(8)) {
        if (TextTime > 0.0f) {
            text->Hidden = 0;
            TextTime -= dt;
            if (TextTime <= 0.0f) text->Hidden = 1;
        }
    }
    if (InterfaceItem* flash = GetItem(2)) {
        // The flash loses 2 of alpha per second, so a full flash is gone after 0.5 s. Its colour
        // is left alone, and SetColorjauge starts it again by writing a colour with alpha.
        f32 a = flash->IconColorA.a - 2.0f * dt;
        if (a < 0.0f) a = 0.0f;
        flash->IconColorA.a = flash->IconColorB.a = a;
    }
    // The picture is copied only while the mission runs, so item 7 keeps its last one afterwards.
    if (PushButtonRunning())
        if (InterfaceItem* back = GetItem(7)) back->Material = Background;
}

void PagePushButton::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    // Reset before the early return, so that a draw without sectors does not leave the angles of
    // an earlier one.
    DrawnNeedleAngle = DrawnMarkerAngle = DrawnMarkerAlpha = -1.0f;
    InterfaceItem* dial = GetItem(0);
    if (!dial || !PushButtonRunning()) return;
    f32 x1, x2, y1, y2;
    dial->GetItemMinAndMax(x1, x2, y1, y2, false);
    CAKEPARTDRAW pie;
    pie.Vp = vp;
    pie.CentreX = 0.5f * (x1 + x2), pie.CentreY = 0.5f * (y1 + y2);
    pie.OuterRadius = 1.05f * 0.5f * (x2 - x1);
    pie.InnerRadius = 0.5f * pie.OuterRadius;
    pie.NbSegments = 2;
    // Maps the needle's 0 to 1 onto 0.835 to 5.448 radians; 0.5 lands on pi, so the sweep is
    // symmetric about it. The marker below must use the same two constants to line up with the
    // needle.
    const f32 a = 0.8353982f + 4.612389f * Needle;
    pie.StartAngle = a - 0.05f, pie.EndAngle = a + 0.05f;
    pie.ColorA = pie.ColorB = Color(1.0f, 1.0f, 1.0f, AppearAlpha);
    PushButtonPie(layer, pie);
    DrawnNeedleAngle = a;
    if (PressedMarker > 0.0f) {
        const f32 m = 0.8353982f + 4.612389f * PressedMarker;
        pie.StartAngle = m - 0.05f, pie.EndAngle = m + 0.05f;
        pie.ColorA = pie.ColorB = Color(1.0f, 1.0f, 1.0f, 0.5f * AppearAlpha);
        PushButtonPie(layer, pie);
        DrawnMarkerAngle = m, DrawnMarkerAlpha = 0.5f * AppearAlpha;
    }
}

bool PagePushButton::NeedToBeDrawn() { return PushButtonRunning(); }

void PagePushButtonJauge::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    Displayed = 0.0f;
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    Items.Flush();
    AddItem(5);
    AddItem(6);
    InterfaceItem* box = GetItem(5);
    PushButtonPlace(box, 0.85f, 0.154f, 0.075f, 0.466f);
    box->BoxStyle = 17;
    box->BoxColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    InterfaceItem* icon = GetItem(6);
    PushButtonPlace(icon, 0.843f, 0.572f, 0.09f, 0.119997f);
    icon->TextureIndex = 0;
}

// Before 0.5 s of station time the value jumps to the target; later it moves one step and is
// clamped so it cannot overshoot. From 0.498 towards 0.5 a full step would give 0.503, so it stops
// at 0.5. Going from 0 to 1 takes about 200 drawn frames.
void PagePushButtonJauge::Follow(f32 target, f32 elapsed) {
    if (elapsed < 0.5f) {
        Displayed = target;
        return;
    }
    if (Displayed < target) Displayed = Displayed + PUSHBUTTON_GAUGE_STEP < target ? Displayed + PUSHBUTTON_GAUGE_STEP : target;
    else if (Displayed > target) Displayed = Displayed - PUSHBUTTON_GAUGE_STEP > target ? Displayed - PUSHBUTTON_GAUGE_STEP : target;
}

void PagePushButtonJauge::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    if (!PushButtonRunning()) return;
    if (InterfaceItem* icon = GetItem(6)) icon->Material = Materials[0];
    InterfacePage::DrawInterfacePage(vp, layer);
    Follow(Target, StationTime);
    Jauge_Parameter gauge;
    gauge.Vp = vp;
    gauge.Layer = layer;
    gauge.X = 0.86f, gauge.Y = 0.164f, gauge.Width = 0.055f, gauge.Height = 0.43998897f;
    gauge.NbSegments = 6;
    // Entry 0 is the icon, so the gauge's six pieces start at entry 1; NbSegments must match the
    // entries that remain.
    gauge.Materials = &Materials[1];
    gauge.Value = Displayed;
    DrawVerticalJauge(&gauge);
}

bool PagePushButtonJauge::NeedToBeDrawn() { return PushButtonRunning(); }
