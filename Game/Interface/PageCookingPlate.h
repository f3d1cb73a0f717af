// PageCookingPlate: the plate station's page: a speech bubble showing the component the plate
// asks for, the pictures of the two answers (accept with the remote, refuse with the nunchuk) with
// their feedback lights, and four plate markers that fill with the components placed. In rat mode
// the bubble stands beside the presenting rats, on the side the camera looks from, with a tail.
// The plate game writes the remaining time and the progress every frame; the page reads the rest
// of the running game through PlateGameView_G (the game sits above the interface). Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/Color.h"
#include "Game/Interface/InterfacePage.h"

// What the plate page reads of the running plate game (kind 36).
class PlateGameView_G {
public:
    virtual ~PlateGameView_G() = default;
    // The picture of the asked component; null when none is asked.
    virtual Material_ZHdl GetAskedComponentMat() const = 0;
    // The picture of the volume's material of that number (10 to 22: the page's pictures).
    virtual Material_ZHdl PlateHudBitmap(s32 material) const = 0;
    // The feedback colours of the last accept and refuse (their alpha fades).
    virtual Color PlateAcceptColor() const = 0;
    virtual Color PlateRefuseColor() const = 0;
};

// The running plate game, or null.
PlateGameView_G* RunningPlateGame();

constexpr s32 PLATE_PAGE_ITEMS = 20;
constexpr s32 PLATE_MARKERS = 4;

class PageCookingPlate : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // True while a plate game (kind 36) is active.
    bool NeedToBeDrawn() override;

    // The rat-mode layout of the bubble for camera side 0 or 1; the bubble pops up again.
    void SetInterfaceForRatMode(u8 side);
    void StartFadeBubble() { BubbleFade = true; }
    // The stage (0 to 5, materials 13 to 18) a plate marker shows for the progress.
    static s32 MarkerStage(f32 progress, s32 plate);
    // One frame's move of the bubble's fade and swing.
    void StepBubble(f32 dt);

    // Written by the plate game every frame.
    f32 RemainingTime = 0.0f;
    f32 Progress = 0.0f;
    // The items' starting rectangles and colours (the animations work from them).
    struct ItemCopy {
        f32 X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
        Color C = COLOR_WHITE;
    };
    ItemCopy Copies[PLATE_PAGE_ITEMS + 1];
    Color BubbleColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    bool BubbleFade = false;
    bool BubbleSwing = false;
    f32 SwingValue = 1.0f;
    f32 SwingDirection = 1.0f;
    f32 PulsePhase = 0.0f;
    char TimeText[64] = {};
    // The asked component's icon rectangle of the last drawing (screen pixels); -1 when not drawn.
    f32 IconX1 = -1.0f, IconY1 = -1.0f, IconX2 = -1.0f, IconY2 = -1.0f;
};
