// PagePushButton: the dial of the push-button station: the station's background picture, the dial,
// the green zone, the needle's flash and a word for the catch; drawn over them the needle as a
// white ring sector and the needle's value at the second press at half alpha. The station writes
// the progress, the needle, the pressed marker and its background every frame; the page draws
// while a push-button mission runs. Main thread only.
#pragma once

#include "Engine/Includes/Color.h"
#include "Game/Interface/InterfacePage.h"

class PagePushButton : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override;

    // Both colours of the green zone (item 1).
    void SetColorZoneValid(const Color& c);
    // Both colours of the needle's flash (item 2).
    void SetColorjauge(const Color& c);
    // Item 8 shows the text of that id for 0.5 s.
    void SetTextState(s32 id);

    f32 Progress = 0.0f;
    f32 PressedMarker = -1.0f;
    f32 Needle = 0.0f;
    Color Colour = Color(1.0f, 0.0f, 0.0f, 1.0f);
    f32 TextTime = -1.0f;
    // The station's background picture for item 7 (written by the station while it runs).
    Material_ZHdl Background;
    // The sectors of the last draw: the needle's and the marker's angle (radians) and alpha, the
    // marker's -1 when none was drawn.
    f32 DrawnNeedleAngle = -1.0f, DrawnMarkerAngle = -1.0f, DrawnMarkerAlpha = -1.0f;
};
