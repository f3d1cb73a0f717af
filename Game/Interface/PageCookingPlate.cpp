// PageCookingPlate: the items, the answer pictures and their lights, the plate markers, the
// bubble's fade, swing and rat-mode layout, and the asked component drawn in the bubble.
#include "Game/Interface/PageCookingPlate.h"

#include <cmath>

#include "Engine/Includes/String_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
// Runs the plate page: a bubble with the asked component, two answer pictures with lights, and a
// column of four markers. UpdatePage fetches the pictures and colours from the running game, steps
// the bubble's animation and tints the items; DrawInterfacePage then lays the component's icon
// over the bubble's pixel rectangle. Both look the game up afresh through RunningPlateGame and
// stop early when there is none. BubbleColor and the swing fields are the state shared between the
// layout, the animation step and the drawing.
const Color kPlateBubbleRest(0.5f, 0.5f, 0.5f, 1.0f);

// Adds an item, places it and records its rectangle in Copies under its own id, so ids must stay
// within 0 to PLATE_PAGE_ITEMS.
InterfaceItem* PlatePageItem(PageCookingPlate& page, s32 id, f32 x, f32 y, f32 w, f32 h) {
    page.AddItem(id);
    InterfaceItem* it = page.GetItem(id);
    if (!it) return nullptr;
    it->X = x, it->Y = y, it->Width = w, it->Height = h;
    it->TextureIndex = -1;
    it->UpdatePixelRect();
    page.Copies[id] = PageCookingPlate::ItemCopy{x, y, w, h, it->IconColorA};
    return it;
}
// Accepts null, so callers can pass the result of GetItem unchecked.
void PlatePlace(InterfaceItem* it, f32 x, f32 y) {
    if (!it) return;
    it->X = x, it->Y = y;
    it->UpdatePixelRect();
}
// The size is set first because the shorter overload then refreshes the pixel rectangle, which
// needs both size and position.
void PlatePlace(InterfaceItem* it, f32 x, f32 y, f32 w, f32 h) {
    if (!it) return;
    it->Width = w, it->Height = h;
    PlatePlace(it, x, y);
}
}  // namespace

PlateGameView_G* RunningPlateGame() {
    MissionManager_G* mgr = MissionTemplate_G::Manager();
    MissionTemplate_G* m = nullptr;
    if (!mgr || !mgr->IsMissionActive(MISSION_TYPE_COOKINGPLATE, &m) || !m) return nullptr;
    // The result is also null when the active mission does not implement the view, so callers need
    // a single null test.
    return dynamic_cast<PlateGameView_G*>(m);
}

void PageCookingPlate::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.04f, Y = 0.04f, Width = 0.92f, Height = 0.92f;
    Items.Flush();
    PlatePageItem(*this, 1, 0.5f, 0.045f, 0.15f, 0.1995f);
    PlatePageItem(*this, 2, 0.475f, 0.02f, 0.2f, 0.26666f);
    if (InterfaceItem* panel = PlatePageItem(*this, 3, 0.025f, 0.84f, 0.25f, 0.14f)) {
        panel->BoxStyle = 16;
        panel->BoxColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    PlatePageItem(*this, 4, 0.04f, 0.865f, 0.065f, 0.0866645f);
    PlatePageItem(*this, 5, 0.155f, 0.865f, 0.065f, 0.0866645f);
    PlatePageItem(*this, 6, 0.205f, 0.87f, 0.06f, 0.079998f);
    PlatePageItem(*this, 7, 0.09f, 0.87f, 0.06f, 0.079998f);
    if (InterfaceItem* column = PlatePageItem(*this, 8, 0.84f, 0.075f, 0.075f, 0.53f)) {
        column->BoxStyle = 17;
        column->BoxColor = Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
    // The four markers from the top of the column down: an empty plate under the plate's stage.
    for (s32 i = 0; i < PLATE_MARKERS; ++i) {
        // The tops are 0.085, 0.2125, 0.34 and 0.4675. Each marker takes two ids on the same
        // rectangle, an odd one for the empty plate and the next even one for its stage: 9 and 10,
        // up to 15 and 16.
        const f32 y = 0.085f + static_cast<f32>(i) * 0.1275f;
        PlatePageItem(*this, 9 + 2 * i, 0.8475f, y, 0.06f, 0.08f);
        PlatePageItem(*this, 10 + 2 * i, 0.8475f, y, 0.06f, 0.08f);
    }
    // The two lights start on the rectangles of items 5 and 4, which they light up.
    PlatePageItem(*this, 17, 0.155f, 0.865f, 0.065f, 0.0866645f);
    PlatePageItem(*this, 18, 0.04f, 0.865f, 0.065f, 0.0866645f);
    for (s32 id : {19, 20})
        if (InterfaceItem* tail = PlatePageItem(*this, id, 0.5f, 0.5f, 0.15f, 0.1995f)) tail->Hidden = 1;
    SwingValue = 1.0f;
    SwingDirection = 1.0f;
    BubbleSwing = BubbleFade = false;
    BubbleColor = kPlateBubbleRest;
    Progress = 0.0f;
    RemainingTime = 0.0f;
    PulsePhase = 0.0f;
    TimeText[0] = 0;
}

bool PageCookingPlate::NeedToBeDrawn() { return RunningPlateGame() != nullptr; }

// Side 0 puts the bubble on the left and any other value on the right. The swing restarts from 0
// and a fade in progress is cancelled, with the colour back to full alpha.
void PageCookingPlate::SetInterfaceForRatMode(u8 side) {
    const bool left = side == 0;
    PlatePlace(GetItem(1), left ? 0.305f : 0.425f, 0.75f);
    PlatePlace(GetItem(2), left ? 0.28f : 0.4f, 0.725f);
    PlatePlace(GetItem(19), left ? 0.28f : 0.52f, left ? 0.705f : 0.695f, 0.075f, 0.1f);
    PlatePlace(GetItem(20), left ? 0.27f : 0.55f, left ? 0.65f : 0.64f, 0.03f, 0.04f);
    for (s32 id : {19, 20})
        if (InterfaceItem* tail = GetItem(id)) tail->Hidden = 0;
    // The moved items' new rectangles replace the recorded ones, while the recorded colours stay.
    for (s32 id : {1, 2, 19, 20})
        if (InterfaceItem* it = GetItem(id)) Copies[id].X = it->X, Copies[id].Y = it->Y, Copies[id].W = it->Width, Copies[id].H = it->Height;
    BubbleColor = kPlateBubbleRest;
    BubbleFade = false;
    BubbleSwing = true;
    SwingValue = 0.0f;
    SwingDirection = 1.0f;
}

// Each plate covers 0.25 of the progress and each stage 0.05. At progress 0.35 plate 0 is full
// (5), plate 1 is at stage 2 because 0.10 / 0.05 = 2, and plates 2 and 3 are empty.
s32 PageCookingPlate::MarkerStage(f32 progress, s32 plate) {
    // Keeps a progress that rounding left just under a step from showing the stage before.
    constexpr f32 eps = 1e-4f;
    const s32 done = static_cast<s32>(std::floor(progress / 0.25f + eps));
    if (plate < done) return 5;
    if (plate > done) return 0;
    const s32 stage = static_cast<s32>(std::floor((progress - 0.25f * static_cast<f32>(plate)) / 0.05f + eps));
    // The tolerance can push the stage below 0: at 0.24999 plate 0 already counts as done, and
    // plate 1 gets floor(-0.0001) = -1, which becomes 0.
    return stage < 0 ? 0 : stage > 5 ? 5 : stage;
}

void PageCookingPlate::StepBubble(f32 dt) {
    // From full alpha the fade takes 0.4 s, then holds at 0, since BubbleFade stays set until
    // InitPage or the rat-mode layout clears it.
    if (BubbleFade) BubbleColor.a = BubbleColor.a - 2.5f * dt > 0.0f ? BubbleColor.a - 2.5f * dt : 0.0f;
    if (BubbleSwing) {
        SwingValue += 5.0f * SwingDirection * dt;
        if (SwingValue > 1.2f) SwingDirection = -1.0f;
        // The direction test matters because the swing starts at 0, below 1: without it the first
        // step would end the swing. It climbs past 1.2 in about 0.24 s, falls back under 1 and
        // stops there.
        if (SwingValue < 1.0f && SwingDirection < 0.0f) {
            SwingValue = 1.0f;
            SwingDirection = 1.0f;
            BubbleSwing = false;
        }
    }
}

void PageCookingPlate::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    PlateGameView_G* game = RunningPlateGame();
    if (!game) return;
    // 1. The pictures.
    const s32 pictures[][2] = {{4, 11}, {5, 10}, {7, 21}, {6, 20}, {2, 12}, {19, 12}, {20, 19}};
    // Each pair is an item id and the number of the picture it shows; items 2 and 19 share picture
    // 12.
    for (const auto& p : pictures)
        if (InterfaceItem* it = GetItem(p[0])) it->Material = game->PlateHudBitmap(p[1]);
    // 2. The markers.
    for (s32 i = 0; i < PLATE_MARKERS; ++i) {
        if (InterfaceItem* base = GetItem(9 + 2 * i)) base->Material = game->PlateHudBitmap(13);
        // Stage 0 gives 13, the same empty plate as the item beneath, and stage 5 gives 18.
        if (InterfaceItem* stage = GetItem(10 + 2 * i)) stage->Material = game->PlateHudBitmap(13 + MarkerStage(Progress, i));
    }
    // 3. The feedback lights over the answers given.
    const s32 lights[2][2] = {{17, 5}, {18, 4}};
    for (s32 l = 0; l < 2; ++l) {
        InterfaceItem* light = GetItem(lights[l][0]);
        InterfaceItem* under = GetItem(lights[l][1]);
        if (!light || !under) continue;
        light->Material = game->PlateHudBitmap(22);
        light->IconColorA = light->IconColorB = l == 0 ? game->PlateRefuseColor() : game->PlateAcceptColor();
        // Copied every frame, so a light follows its answer picture if that item is moved.
        PlatePlace(light, under->X, under->Y, under->Width, under->Height);
    }
    // 4. The bubble and the frame's pulse.
    StepBubble(dt);
    if (InterfaceItem* bubble = GetItem(1)) bubble->IconColorA = bubble->IconColorB = BubbleColor;
    PulsePhase += 3.0f * dt;
    if (InterfaceItem* frame = GetItem(2)) {
        const f32 f = 1.2f + 0.5f * std::sin(PulsePhase);  // 0.7 to 1.7
        // With these constants the grey runs from 0.35 to 0.85, so the cap at 1 takes effect only
        // if they are raised. The alpha is the bubble's, so the frame fades along with it.
        const f32 g = 0.5f * f > 1.0f ? 1.0f : 0.5f * f;
        frame->IconColorA = frame->IconColorB = Color(g, g, g, BubbleColor.a);
    }
    // The time text (no item shows it).
    const VsprintfArg_Z arg = VsprintfArg_Z::FromFloat(RemainingTime);
    Vsprintf(TimeText, sizeof TimeText, "Time: %.0f s", &arg, 1);
}

void PageCookingPlate::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    // Cleared first, so that leaving early without a game or a bubble does not keep the previous
    // drawing's rectangle.
    IconX1 = IconY1 = IconX2 = IconY2 = -1.0f;
    InterfacePage::DrawInterfacePage(vp, layer);
    PlateGameView_G* game = RunningPlateGame();
    InterfaceItem* bubble = GetItem(1);
    if (!game || !bubble) return;
    // The icon inside the bubble, scaled up with the swing (up to 1.1 times).
    const f32 scale = BubbleSwing ? 1.0f + 0.1f * (SwingValue > 1.0f ? 1.0f : SwingValue < 0.0f ? 0.0f : SwingValue) : 1.0f;
    const f32 cx = (bubble->PixX1 + bubble->PixX2) * 0.5f, cy = (bubble->PixY1 + bubble->PixY2) * 0.5f;
    // Scaling the half sizes grows the icon evenly about the bubble's centre: at a swing value of
    // 0.5 a bubble 100 pixels wide gives an icon 105 wide.
    const f32 hw = (bubble->PixX2 - bubble->PixX1) * 0.5f * scale, hh = (bubble->PixY2 - bubble->PixY1) * 0.5f * scale;
    IconX1 = cx - hw, IconX2 = cx + hw, IconY1 = cy - hh, IconY2 = cy + hh;
    const Material_ZHdl icon = game->GetAskedComponentMat();
    if (!layer || !icon.GetPtr()) return;
    ICONDRAW d;
    d.Vp = vp;
    d.Material = icon;
    d.X1 = IconX1, d.Y1 = IconY1, d.X2 = IconX2, d.Y2 = IconY2;
    d.Depth = 0.0505f;
    d.IconColor = Color(0.5f, 0.5f, 0.5f, BubbleColor.a);
    layer->DrawIconInVp(d);
}
