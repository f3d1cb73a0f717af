// PageCookingCake and PageCookingCakeJauge: the strip's items, the hit mark's flashes, the
// picture's wobble, the scrolling keys, and the gauge following the cake's score.
#include "Game/Interface/PageCookingCake.h"

#include <cmath>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Interface/PageCookingCakeJauge.h"
#include "Game/Interface/TEXTWINDOW.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// Shows a running cake game as a strip of scrolling keys and a vertical gauge. Both pages fetch
// the game through RunningCakeGame whenever they need it and keep no pointer between frames. The
// strip's update animates the hit mark and the picture, while its draw takes materials from the
// game, has LayOutKeys turn key times into screen positions and draws a glyph for each. The
// gauge's draw moves ShownValue towards the score before drawing it.
constexpr f32 kCakeTransition = 0.5f;
const Color kCakeMarkRest(1.0f, 1.0f, 1.0f, 0.5f);
const Color kCakeMarkGreen(0.0f, 0.5f, 0.0f, 1.0f);
const Color kCakeMarkRed(0.5f, 0.0f, 0.0f, 1.0f);
const Color kCakeMarkGrey(0.5f, 0.5f, 0.5f, 1.0f);

InterfaceItem* CakePageItem(InterfacePage& page, s32 id, f32 x, f32 y, f32 w, f32 h) {
    page.AddItem(id);
    InterfaceItem* it = page.GetItem(id);
    if (!it) return nullptr;
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->TextureIndex = 0;
    it->UpdatePixelRect();
    return it;
}
}  // namespace

// Gives null without a manager, without an active cake mission, or when that mission does not
// implement CakeGameView_G; callers treat all three as no game.
CakeGameView_G* RunningCakeGame() {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    MissionTemplate_G* m = nullptr;
    if (!mgr || !mgr->IsMissionActive(MISSION_TYPE_COOKINGCAKE, &m) || !m) return nullptr;
    return dynamic_cast<CakeGameView_G*>(m);
}

// ---- the strip ----

void PageCookingCake::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    WobbleA = WobbleB = 0.0f;
    PictureWidth = PictureHeight = 0.0f;
    X = 0.15f, Y = 0.0f, Width = 0.7f, Height = 0.2f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = kCakeTransition;
    Items.Flush();
    CakePageItem(*this, 3, 0.012f, 0.11f, 0.2f, 0.75f);
    PictureWidth = 0.2f, PictureHeight = 0.75f;
    // The centre, here 0.112 and 0.485, is kept so that UpdatePage can change the picture's size
    // without shifting it.
    PictureCenterX = 0.012f + 0.2f / 2.0f, PictureCenterY = 0.11f + 0.75f / 2.0f;
    CakePageItem(*this, 2, 0.0f, 0.45f, 1.0f, 0.1f);
    if (InterfaceItem* mark = CakePageItem(*this, 1, 0.06428571f, 0.28f, 0.1f, 0.44f))
        mark->IconColorA = mark->IconColorB = kCakeMarkRest;
    GreenFlashTime = -1.0f;
    RedFlashTime = -1.0f;
    NbDrawn = 0;
    StripDrawn = false;
}

void PageCookingCake::ResetPage() {
    InterfacePage::ResetPage();
    GreenFlashTime = -1.0f;
    RedFlashTime = -1.0f;
}

bool PageCookingCake::NeedToBeDrawn() { return RunningCakeGame() != nullptr; }

void PageCookingCake::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    if (InterfaceItem* mark = GetItem(1)) {
        Color c = kCakeMarkGrey;
        // Green goes before red, and red's time does not run meanwhile: with both at 0.2 s, red
        // follows once green is over. The colour is chosen before the time is reduced, so even a
        // very short flash lasts one update.
        if (GreenFlashTime > 0.0f) {
            c = kCakeMarkGreen;
            GreenFlashTime -= dt;
        } else if (RedFlashTime > 0.0f) {
            RedFlashTime -= dt;
            c = kCakeMarkRed;
        }
        mark->IconColorA = mark->IconColorB = c;
    }
    if (InterfaceItem* picture = GetItem(3)) {
        // The width swings between 0.18 and 0.22 and the height between 0.71 and 0.79. The two
        // angles advance at different speeds, so the picture keeps changing shape instead of just
        // pulsing.
        const f32 w = PictureWidth + 0.02f * std::sin(WobbleA);
        const f32 h = PictureHeight + 0.04f * std::sin(WobbleB);
        picture->Width = w, picture->Height = h;
        picture->X = PictureCenterX - w / 2.0f;
        picture->Y = PictureCenterY - h / 2.0f;
        picture->UpdatePixelRect();
        WobbleA += 1.1f * dt;
        WobbleB += 1.3f * dt;
    }
}

// Maps each key's time in the window from CAKE_PAGE_PAST before now onto the strip, so keys slide
// left as time runs. A key is 5% of the strip wide and centred on its time: between 100 and 1100,
// one halfway through the window covers 575 to 625.
s32 PageCookingCake::LayOutKeys(const CakeGameView_G& game, f32 minX, f32 maxX) {
    NbDrawn = 0;
    const f32 t = game.CakeRunningTime();
    const f32 from = t - CAKE_PAGE_PAST, to = from + CAKE_PAGE_SPAN;
    const s32 n = game.GetNbKeysBetween(from, to);
    const f32 span = maxX - minX;
    for (s32 k = 0; k < n; ++k) {
        const CakeKey* key = game.GetKeyNb(k, from, to);
        if (!key) continue;
        const f32 f = (key->Time - t + CAKE_PAGE_PAST) / CAKE_PAGE_SPAN;
        const f32 left = minX + f * span - 0.025f * span;
        const f32 right = left + 0.05f * span;
        // Leaving the loop at the first key that would stick out on the right relies on the keys
        // coming in order of time.
        if (right > maxX) break;
        if (NbDrawn >= CAKE_PAGE_MAX_DRAWN) break;
        Drawn[NbDrawn++] = DrawnKey{left, right, key->Button, key->Time};
    }
    return NbDrawn;
}

void PageCookingCake::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    // Cleared before any return, so a draw without a strip leaves no keys from the frame before.
    NbDrawn = 0;
    StripDrawn = false;
    CakeGameView_G* game = RunningCakeGame();
    if (!game) return;
    f32 minX, maxX, minY, maxY;
    GetMinAndMax(minX, maxX, minY, maxY, false, false);
    if (InterfaceItem* track = GetItem(2)) track->Material = game->CakeBitmap(1);
    if (InterfaceItem* picture = GetItem(3)) picture->Material = game->CakeBitmap(0);
    // A won or nearly full cake hides the strip although NeedToBeDrawn still holds while the
    // mission is active.
    if (game->CakeWon() || game->CakeScore() >= 0.99f) return;
    InterfacePage::DrawInterfacePage(vp, layer);
    StripDrawn = true;
    if (InterfaceItem* mark = GetItem(1)) mark->Material = game->CakeBitmap(2);
    const s32 n = LayOutKeys(*game, minX, maxX);
    // The keys are laid out even without a layer; only their text needs one.
    if (!layer) return;
    for (s32 k = 0; k < n; ++k) {
        TEXTWINDOW w;
        w.X1 = Drawn[k].Left, w.X2 = Drawn[k].Right, w.Y1 = minY, w.Y2 = maxY;
        w.Text = TT(CAKE_GLYPH_TEXT_BASE + Drawn[k].Button);
        w.Scale = 1.5f;
        w.HAlign = 1;
        w.VCenter = 1;
        w.TopColor = w.BottomColor = COLOR_WHITE;
        w.Shadow = 1;
        layer->DrawTextInWindow(vp, w);
    }
}

// ---- the gauge ----

void PageCookingCakeJauge::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    ShownValue = 0.0f;
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    AppearType = APPEAR_FADE;
    AppearTime = DisappearTime = kCakeTransition;
    Items.Flush();
    if (InterfaceItem* box = CakePageItem(*this, 5, 0.85f, 0.154f, 0.075f, 0.466f)) {
        box->TextureIndex = -1;
        box->BoxStyle = 17;
        box->BoxColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
        box->CornerScale = 1.0f;
    }
    CakePageItem(*this, 4, 0.837f, 0.584f, 0.09f, 0.119997f);
}

bool PageCookingCakeJauge::NeedToBeDrawn() { return RunningCakeGame() != nullptr; }

// Moves one fixed step per draw, whatever the frame time. Within one step of the score it takes
// the score itself, so it cannot swing around it. During the game's first half second it jumps
// straight there, so a value left from before does not slide.
void PageCookingCakeJauge::Follow(f32 score, f32 elapsed) {
    if (score > ShownValue + CAKE_GAUGE_STEP) ShownValue += CAKE_GAUGE_STEP;
    else if (score < ShownValue - CAKE_GAUGE_STEP) ShownValue -= CAKE_GAUGE_STEP;
    else ShownValue = score;
    if (elapsed < 0.5f) ShownValue = score;
}

void PageCookingCakeJauge::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    CakeGameView_G* game = RunningCakeGame();
    if (!game) return;
    InterfacePage::DrawInterfacePage(vp, layer);
    Follow(game->CakeScore(), game->CakeRunningTime());
    Material_ZHdl segments[6];
    for (s32 i = 0; i < 6; ++i) segments[i] = game->CakeBitmap(5 + i);
    Jauge_Parameter gauge;
    gauge.Vp = vp;
    gauge.Layer = layer;
    // Lies 0.01 inside the box's left, right and top edges.
    gauge.X = 0.86f, gauge.Y = 0.164f, gauge.Width = 0.055f, gauge.Height = 0.43998897f;
    gauge.NbSegments = 6;
    gauge.Materials = segments;
    gauge.Value = ShownValue;
    DrawVerticalJauge(&gauge);
    // The icon's top at 0.584 is above the gauge's bottom at about 0.604, so it is drawn after the
    // gauge to cover that end.
    if (InterfaceItem* icon = GetItem(4)) {
        icon->Material = game->CakeBitmap(4);
        icon->DrawItem(vp);
    }
}
