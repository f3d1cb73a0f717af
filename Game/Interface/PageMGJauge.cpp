// The round mini-game timer: its pie and its end throb.
#include "Game/Interface/PageMGJauge.h"

#include <cmath>

#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Draws a red pie over a clock face to show how much of a time limit has passed, and makes it
// throb near the end. The draw goes through the base page first, then measures the face item, asks
// Throb for opacity and scale, and sends the pie to the HUD. Value is the input for both the angle
// and the throb.
constexpr f32 kGaugePi = 3.14159265358979f;
constexpr f32 kGaugeDeg = kGaugePi / 180.0f;
}  // namespace

void PageMGJauge::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.8f, Y = 0.8f, Width = 0.15f, Height = 0.15f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(0);
    AddItem(1);
    const s32 textures[2] = {88, 89};
    for (s32 i = 0; i < 2; ++i) {
        InterfaceItem* it = GetItem(i);
        it->X = 0.15f, it->Y = 0.0f, it->Width = 0.75f, it->Height = 1.0f;
        it->TextureIndex = textures[i];
        it->Angle = 0.0f;
    }
    Value = SecondValue = 0.0f;
    HomeX = HomeY = 0.8f, HomeW = HomeH = 0.15f;
    UpdateMinAndMax();
}

// Up to 11/12 of the time the result is constant. After that u runs from 0 to 1, alpha swings
// between 0.5 and 0.8 and scale between 0.9 and 1. Past 23/24 the alpha swings twice as fast. For
// a 60 s limit these points fall at 55 s and 57.5 s.
void PageMGJauge::Throb(f32 value, f32& alpha, f32& scale) {
    alpha = 0.5f, scale = 1.0f;
    // The negated comparison also sends NaN to the resting values.
    if (!(value > 11.0f / 12.0f)) return;
    const f32 u = 12.0f * (value - 11.0f / 12.0f);
    alpha = value > 23.0f / 24.0f ? 0.65f + 0.15f * std::cos(kGaugePi + 100.0f * kGaugePi * u)
                                  : 0.65f + 0.15f * std::cos(kGaugePi + 50.0f * kGaugePi * u);
    scale = 0.95f + 0.05f * std::cos(kGaugePi + 60.0f * kGaugePi * u);
}

void PageMGJauge::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    // Caps the pie at one full turn; NaN passes this test and is handled below.
    if (Value > 1.0f) Value = 1.0f;
    InGamePlayer_G* hud = HudOf(Owner);
    InterfaceItem* face = GetItem(0);
    if (!face) return;
    // The face's rectangle as drawn this frame; the scale set next moves the bounds for the next one.
    const f32 w = face->PixX2 - face->PixX1, h = face->PixY2 - face->PixY1;
    const f32 cx = (face->PixX1 + face->PixX2) / 2.0f, cy = (face->PixY1 + face->PixY2) / 2.0f;
    f32 alpha = 0.5f, scale = 1.0f;
    Throb(Value, alpha, scale);
    AppearScale = scale;
    UpdateMinAndMax();
    CAKEPARTDRAW pie;
    pie.Vp = vp;
    pie.CentreX = cx, pie.CentreY = cy;
    pie.InnerRadius = 0.0f;
    pie.OuterRadius = 0.46f * w;
    pie.YScale = w != 0.0f ? h / w : 1.0f;
    pie.NbSegments = 32;
    pie.Material = layer ? layer->InterfaceTextures[1] : Material_ZHdl();
    pie.ColorA = pie.ColorB = Color(COLOR_RED.r, COLOR_RED.g, COLOR_RED.b, alpha);
    pie.StartAngle = -90.0f * kGaugeDeg;
    // A NaN value draws an empty pie.
    const f32 v = std::isnan(Value) ? 0.0f : Value;
    // The pie grows from the top: a value of 0.25 ends at 0 degrees, a quarter turn.
    pie.EndAngle = (-90.0f + 360.0f * v) * kGaugeDeg;
    if (hud) hud->HudDrawPie(pie);
}

bool PageMGJauge::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    // An active semaphore mission hides the gauge even if a mission from the list below is active
    // too.
    if (!hud || hud->HudMissionActive(MISSION_TYPE_SEMAPHORE)) return false;
    static constexpr MISSION_TYPE on[] = {MISSION_TYPE_FENWORTHMAKING, MISSION_TYPE_HEIST, MISSION_TYPE_WII_WASH,
                                          MISSION_TYPE_WII_CREPE, MISSION_TYPE_WII_FISH};
    for (MISSION_TYPE t : on)
        if (hud->HudMissionActive(t)) return true;
    return false;
}
