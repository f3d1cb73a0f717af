// The danger sign.
#include "Game/Interface/PageHumanDanger.h"

#include "Game/Interface/InGamePlayer_G.h"

namespace {
// Lays out three items in the lower right corner and draws a full green disc behind them while the
// HUD reports danger. Both the update and the draw read a fresh HudSightState from the owner's
// HUD, so the page keeps no copy of the danger itself. The update turns that state into NeedDraw,
// and the draw places the disc from the ring item's pixel rectangle before handing over to the
// base page.
constexpr f32 kDangerDeg = 3.14159265358979f / 180.0f;
}

void PageHumanDanger::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.8f, Y = 0.75f, Width = 0.2f, Height = 0.275f;
    Items.Flush();
    AddItem(2);
    AddItem(0);
    AddItem(1);
    InterfaceItem* mark = GetItem(2);
    // Half of what the size leaves over goes on each side: (1 - 0.37) / 2 = 0.315 centres the
    // item.
    mark->X = mark->Y = (1.0f - 0.37f) / 2.0f, mark->Width = mark->Height = 0.37f, mark->TextureIndex = 84;
    InterfaceItem* pic = GetItem(0);
    pic->X = pic->Y = 0.27f, pic->Width = pic->Height = 0.46f, pic->TextureIndex = 84;
    InterfaceItem* ring = GetItem(1);
    ring->X = ring->Y = 0.2f, ring->Width = ring->Height = 0.6f, ring->TextureIndex = 83;
    for (s32 i = 0; i < Items.GetSize(); ++i) Items[i].Angle = 0.0f;
    Timer = 0.0f;
    UpdateMinAndMax();
}

void PageHumanDanger::ChangeMaterial(const Material_ZHdl& material) {
    // An invalid handle leaves the previous picture in place.
    if (!material.IsValid()) return;
    if (InterfaceItem* it = GetItem(0)) it->Material = material, it->Angle = 0.0f;
}

void PageHumanDanger::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    InGamePlayer_G* hud = HudOf(Owner);
    HudSightState s;
    // Without a readable sight state NeedDraw is not touched here.
    if (hud && hud->HudSight(s)) NeedDraw = NeedToBeDrawn();
}

bool PageHumanDanger::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    HudSightState s;
    if (!hud || !hud->HudSight(s) || hud->HudNbPlayers() != 1) {
        Timer = 0.0f;
        return false;
    }
    // Being seen by a human outranks danger, so the sign gives way even when Danger is set.
    if (s.SeenByHuman) return false;
    return s.Danger;
}

void PageHumanDanger::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InGamePlayer_G* hud = HudOf(Owner);
    HudSightState s;
    if (!hud || !hud->HudSight(s)) return;
    if (InterfaceItem* ring = GetItem(1)) {
        ring->X = ring->Y = 0.2f, ring->Width = ring->Height = 0.6f;
        // The pixel corners read below must match the rectangle just set, so they are recomputed
        // first.
        ring->UpdatePixelRect();
        const f32 w = ring->PixX2 - ring->PixX1, h = ring->PixY2 - ring->PixY1;
        CAKEPARTDRAW pie;
        pie.Vp = vp;
        pie.CentreX = (ring->PixX1 + ring->PixX2) / 2.0f, pie.CentreY = (ring->PixY1 + ring->PixY2) / 2.0f;
        pie.OuterRadius = w / 2.0f - 3.0f;
        // The height ratio flattens the circle to the item's shape: 120 by 90 pixels gives a
        // radius of 57 and a YScale of 0.75.
        pie.YScale = w != 0.0f ? h / w : 1.0f;
        pie.NbSegments = 32;
        pie.Material = layer ? layer->InterfaceTextures[1] : Material_ZHdl();
        pie.StartAngle = -90.0f * kDangerDeg, pie.EndAngle = 270.0f * kDangerDeg;
        pie.ColorA = pie.ColorB = Color(0.0f, 0.3f, 0.0f, AppearAlpha);
        hud->HudDrawPie(pie);
    }
    InterfacePage::DrawInterfacePage(vp, layer);
}
