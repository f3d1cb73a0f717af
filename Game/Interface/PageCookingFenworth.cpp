// PageCookingFenworth: the items, the score and the stations' rings.
#include "Game/Interface/PageCookingFenworth.h"

#include <cstdio>

#include "Engine/Scene/MaterialAnim_Z.h"

// Shows up to three station icons inside ring gauges, with a count of wins near the top left
// corner. The state arrives through SetGame, which stores it in the page's fields; UpdatePage
// turns the wins into text and DrawInterfacePage reads the icons and ratios. RingPart works out
// one ring from an item's pixel rectangle, and DrawInterfacePage passes it to the layer. While
// Active is false, updating and drawing do no more than the base page does.
void PageCookingFenworth::InitPage(BaseInGameDatas_G* owner) {
    InterfacePage::InitPage(owner);
    X = 0.0f, Y = 0.0f, Width = 1.0f, Height = 1.0f;
    Items.Flush();
    for (s32 i = 0; i < 3; ++i) AddItem(6 + i), AddItem(3 + i);
    AddItem(9);
    for (s32 i = 0; i < 3; ++i) {
        // Three gauges of 0.15 and four gaps of 0.1375 fill the width exactly (0.45 + 0.55 = 1),
        // so the left edges are 0.1375, 0.425 and 0.7125.
        const f32 x = 0.15f * static_cast<f32>(i) + 0.1375f * static_cast<f32>(i + 1);
        InterfaceItem* gauge = GetItem(6 + i);
        gauge->X = x, gauge->Y = 0.8f, gauge->Width = 0.15f, gauge->Height = 0.15f;
        gauge->UpdatePixelRect();
        InterfaceItem* icon = GetItem(3 + i);
        icon->X = x + 0.03f, icon->Y = 0.83f, icon->Width = 0.09f, icon->Height = 0.09f;
        icon->UpdatePixelRect();
    }
    InterfaceItem* score = GetItem(9);
    score->X = 0.05f, score->Y = 0.05f, score->Width = 0.15f, score->Height = 0.15f;
    score->UpdatePixelRect();
    Score[0] = 0;
    score->Text = Score;
}

bool PageCookingFenworth::NeedToBeDrawn() { return Active; }

void PageCookingFenworth::SetGame(bool active, s32 stations, const BaseObject_Z* const* icons, const f32* ratios, s32 wins) {
    Active = active;
    Stations = stations < 0 ? 0 : (stations > 3 ? 3 : stations);
    for (s32 i = 0; i < 3; ++i) {
        // All three entries are read whatever the station count, so a non-null array must hold
        // three. The icon pointers are kept until the next call, so the objects must outlive the
        // draws in between.
        Icons[i] = icons ? icons[i] : nullptr;
        Ratios[i] = ratios ? ratios[i] : 0.0f;
    }
    Wins = wins;
    // The HUD asks the pages whether they are wanted only when a mission is added, started or
    // removed. When a station game ends the manager asks while this page still holds the frame
    // before's answer (a station in play), and the page stayed hidden until the next mission
    // change: the game's own push keeps the flag in step with the answer.
    NeedDraw = Active;
}

void PageCookingFenworth::UpdatePage(f32 dt) {
    InterfacePage::UpdatePage(dt);
    if (!Active) return;
    std::snprintf(Score, sizeof Score, "%d / %d", static_cast<int>(Wins), 5);
    if (InterfaceItem* score = GetItem(9)) {
        score->TextId = -1;
        score->Text = Score;
        score->TextScale = 1.2f;
        score->HAlign = 1;
    }
}

bool PageCookingFenworth::RingPart(s32 slot, bool background, CAKEPARTDRAW& out) {
    InterfaceItem* gauge = slot >= 0 && slot < Stations ? GetItem(6 + slot) : nullptr;
    if (!gauge) return false;
    gauge->UpdatePixelRect();
    out.CentreX = 0.5f * (gauge->PixX1 + gauge->PixX2);
    out.CentreY = 0.5f * (gauge->PixY1 + gauge->PixY2);
    // Half the pixel width serves as the radius in both directions; the item's height only sets
    // the centre.
    out.OuterRadius = 0.5f * (gauge->PixX2 - gauge->PixX1);
    out.InnerRadius = 0.7f * out.OuterRadius;
    out.YScale = 1.0f;
    out.NbSegments = 16;
    out.StartAngle = COOKING_RING_START;
    if (background) {
        out.EndAngle = COOKING_RING_BACK_END;
        out.ColorA = out.ColorB = Color(COLOR_BLACK.r, COLOR_BLACK.g, COLOR_BLACK.b, 0.5f);
    } else {
        // The ratio is not clamped here: 0 gives an empty arc, 0.5 ends at about 3.1416, and 1
        // ends where the background ring does.
        out.EndAngle = COOKING_RING_START + COOKING_RING_SPAN * Ratios[slot];
        out.ColorA = COLOR_GREEN;
        out.ColorB = COLOR_RED;
    }
    return true;
}

void PageCookingFenworth::DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) {
    InterfacePage::DrawInterfacePage(vp, layer);
    if (!Active || !layer) return;
    if (InterfaceItem* score = GetItem(9)) score->DrawItem(vp);
    for (s32 i = 0; i < 3; ++i) {
        auto* anim = dynamic_cast<const MaterialAnim_Z*>(Icons[i]);
        InterfaceItem* item = GetItem(3 + i);
        // Slots without an icon, or whose icon is not a material animation, are skipped.
        if (!anim || !item) continue;
        ICONDRAW icon;
        icon.Vp = vp;
        icon.Material = *const_cast<MaterialAnim_Z*>(anim)->GetMaterial();
        icon.X1 = item->PixX1, icon.Y1 = item->PixY1, icon.X2 = item->PixX2, icon.Y2 = item->PixY2;
        icon.Depth = 0.0505f;
        icon.IconColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        layer->DrawIconInVp(icon);
    }
    for (s32 i = 0; i < Stations; ++i)
        for (bool background : {true, false}) {
            CAKEPARTDRAW part;
            part.Vp = vp;
            if (RingPart(i, background, part)) layer->DrawCakePart(part);
        }
}
