// The shake prompt.
#include "Game/Interface/PageShakePad.h"

#include <algorithm>
#include <cmath>

#include "Game/Interface/InGamePlayer_G.h"

// Shows two full-page pictures in turn to make a rocking prompt. UpdatePage advances the timer
// while the HUD has a player agent, and the draw turns that timer into the hidden flags just
// before the base class draws the items.
void PageShakePad::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.425f, Y = 0.15f, Width = 0.15f, Height = 0.206f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = 0.25f;
    Items.Flush();
    AddItem(0);
    AddItem(1);
    const s32 textures[2] = {94, 93};
    for (s32 i = 0; i < 2; ++i) {
        InterfaceItem* it = GetItem(i);
        it->X = it->Y = 0.0f, it->Width = it->Height = 1.0f;
        it->TextureIndex = textures[i];
        it->IconColorA = it->IconColorB = COLOR_WHITE;
    }
    // The rocking timer is not reset here either: the prompt picks up its rocking where it stopped.
    UpdateMinAndMax();
}

void PageShakePad::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    InGamePlayer_G* hud = HudOf(Owner);
    if (hud && hud->HudHasPlayerAgent()) RockTimer += dt;
}

void PageShakePad::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InGamePlayer_G* hud = HudOf(Owner);
    HudSightState sight;
    if (hud && hud->HudSight(sight)) {
        // A full cycle lasts 2 pi / 20, about 0.31 s, so each picture stays for about 0.16 s.
        const f32 s = std::sin(20.0f * RockTimer);
        const f32 alpha = std::min(AppearAlpha, 1.0f);
        for (s32 i = 0; i < 2; ++i)
            if (InterfaceItem* it = GetItem(i)) {
                it->IconColorA = it->IconColorB = Color(0.5f, 0.5f, 0.5f, alpha);
                // Exactly one picture is visible: item 0 while the sine is above 0, otherwise item
                // 1, which includes a timer of 0.
                it->Hidden = (i == 0) == (s > 0.0f) ? 0 : 1;
            }
    }
    InterfacePage::DrawInterfacePage(vp, layer);
}

bool PageShakePad::NeedToBeDrawn() {
    InGamePlayer_G* hud = HudOf(Owner);
    return hud && hud->HudHasPlayerAgent() && hud->HudNbPlayers() == 1 && hud->HudCaughtByHuman();
}
