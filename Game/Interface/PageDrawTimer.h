// PageDrawTimer: a player's countdown box at the top right, for the dream and slide missions. The
// mission writes the time left every frame and raises or lowers the show flag (then refreshes the
// page's need-to-be-drawn flag at once); the page shows 0 to 1000 s, and in the last 10 s of a
// falling countdown the box blinks red in the second half of each second. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

constexpr f32 DRAWTIMER_MAX_TIME = 1000.0f;
constexpr f32 DRAWTIMER_BLINK_BELOW = 10.0f;

class PageDrawTimer : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    // The base update; with the level agent, the text from the clamped time and the box colour.
    void UpdatePage(f32 dt) override;
    bool NeedToBeDrawn() override { return Show != 0; }

    // The missions' setters: the show flag, the time left (seconds).
    void SetOn(bool on) { Show = on ? 1 : 0; }
    void SetTime(f32 seconds) { Time = seconds; }
    // The need-to-be-drawn flag from NeedToBeDrawn, at once.
    void Refresh() { NeedDraw = NeedToBeDrawn(); }
    // The box colour of a falling countdown at that (clamped) time.
    static Color BoxColorAt(f32 time);

    char TimeText[32] = {};
    f32 Time = 0.0f;
    f32 PreviousTime = 0.0f;
    u8 Show = 0;
};
