// The home-button overlay stand-in: three choices, a focus moved by pointer or cross, a fade to
// black that ends the overlay with the choice.
#include "Platform/HBM/HBM.h"

#include <cstdio>

#include "Platform/HBM/HBMHost.h"

namespace {

// Keeps the overlay's whole state in one static record, which HBMCalc advances by one step a call.
// HBMCreate and then HBMInit must run before the overlay opens. While it is open, HBMCalc turns
// the pad records into a focus and a choice, then counts the fade, closes the overlay and answers.
// HBMDraw changes nothing and shows what the last HBMCalc left.
constexpr float kHeight = 228.0f;
constexpr float kChoiceHalfWidth = 90.0f;
constexpr float kChoiceHalfHeight = 40.0f;
constexpr float kChoiceCentreY = 80.0f;  // below the centre, where the cursors start
constexpr float kChoiceSpacing = 200.0f;
// Indexed by the HBM_SELECT_ values, so the order must follow them.
constexpr const char* kChoiceText[HBM_CHOICE_COUNT] = {"Back to the game", "Console menu", "Reset"};

struct Overlay {
    HBMHostState state;
    HBMDataInfo info{};
    HBMKPadData pads[4]{};
    HBMPainter* painter = nullptr;
    void (*pump)() = nullptr;
};

Overlay& O() {
    static Overlay o;
    return o;
}

// Scales the pointers' -1..1 positions to layout units; it must match the width the painter
// projects, or the hit test drifts away from the drawn boxes.
float HalfWidth() { return O().state.wide ? 416.0f : 304.0f; }

void Sound(int32_t event, int32_t value) {
    if (O().info.soundCallback) O().info.soundCallback(event, value);
}

void Focus(int32_t choice) {
    if (choice < 0) choice = 0;
    if (choice >= HBM_CHOICE_COUNT) choice = HBM_CHOICE_COUNT - 1;
    // An unchanged focus stays silent; otherwise a pointer resting on a choice would sound on
    // every frame.
    if (choice == O().state.focus) return;
    O().state.focus = choice;
    Sound(HBM_SOUND_FOCUS, choice);
}

void Choose(int32_t choice) {
    // The first choice wins: a second button or another remote cannot replace it or restart its
    // fade.
    if (O().state.chosen >= 0) return;
    O().state.chosen = choice;
    O().state.fade = 0;
    Sound(HBM_SOUND_SELECT, choice);
}

}  // namespace

void HBMHostSetPainter(HBMPainter* painter) { O().painter = painter; }
void HBMHostSetPump(void (*pump)()) { O().pump = pump; }
const HBMHostState& HBMHostGetState() { return O().state; }

// Shared by the hit test and the drawing. Choice 1 sits in the middle; choice 2 has its centre at
// x = 200 and spans 110 to 290, y 40 to 120, which leaves a gap of 20 units between neighbours.
void HBMHostChoiceRect(int32_t choice, float rect[4]) {
    const float cx = (static_cast<float>(choice) - 1.0f) * kChoiceSpacing;
    rect[0] = cx - kChoiceHalfWidth;
    rect[1] = kChoiceCentreY - kChoiceHalfHeight;
    rect[2] = cx + kChoiceHalfWidth;
    rect[3] = kChoiceCentreY + kChoiceHalfHeight;
}

// Clears the counters, the wide flag and the set-up record too; only the host's painter and pump
// survive.
void HBMHostReset() {
    HBMPainter* painter = O().painter;
    void (*pump)() = O().pump;
    O() = Overlay{};
    O().painter = painter;
    O().pump = pump;
}

void HBMCreate(const HBMDataInfo* info) {
    Overlay& o = O();
    // The record is copied, so the caller's may go away, but the buffers it points to are not.
    // Null gives an all-zero record, hence no sound callback.
    o.info = info ? *info : HBMDataInfo{};
    o.state.created = true;
    o.state.open = false;
    o.state.layoutBuf = o.info.layoutBuf;
    o.state.messageFlag = o.info.messageFlag;
    o.state.createCount += 1;
}

void HBMDelete() {
    O().state.created = false;
    O().state.open = false;
    O().state.soundReady = false;
}

void HBMInit() {
    HBMHostState& s = O().state;
    // Needs HBMCreate first; otherwise the overlay stays closed.
    if (!s.created) return;
    s.open = true;
    s.focus = 0;
    s.chosen = -1;
    s.fade = 0;
    s.blackOut = false;
    s.initCount += 1;
    for (HBMKPadData& p : O().pads) p = HBMKPadData{};
}

void HBMSetAdjustFlag(bool wide) { O().state.wide = wide; }

void HBMCreateMemorySound(const void* soundData, void* memory, uint32_t) {
    O().state.soundReady = soundData != nullptr && memory != nullptr;
}

void HBMDeleteSound() { O().state.soundReady = false; }
void HBMUpdateSound() { O().state.soundUpdates += 1; }

// Also works while a choice is fading: the fade starts again from 0 and HBMCalc ends with reset
// instead of that choice. Repeated calls do not prolong the fade.
void HBMStartBlackOut() {
    HBMHostState& s = O().state;
    if (!s.open || s.blackOut) return;
    s.blackOut = true;
    s.blackOutStarts += 1;
    s.fade = 0;
}

int32_t HBMCalc(const HBMKPadData pads[4]) {
    if (O().pump) O().pump();
    HBMHostState& s = O().state;
    s.calcCount += 1;
    // Without an instance there is no overlay to wait for.
    if (!s.created) return HBM_SELECT_BACK;
    // Once closed, further calls repeat the last answer until HBMInit clears it; an overlay
    // created but never opened answers "back".
    if (!s.open) return s.blackOut ? HBM_SELECT_RESET : (s.chosen >= 0 ? s.chosen : HBM_SELECT_BACK);
    if (s.blackOut || s.chosen >= 0) {
        // The call that takes the choice leaves fade at 0, so the next 19 calls answer -1 and the
        // 20th closes the overlay and gives the result. Pads are not read meanwhile, so the drawn
        // pointers stand still.
        if (++s.fade < HBM_FADE_FRAMES) return HBM_SELECT_NULL;
        s.open = false;
        return s.blackOut ? HBM_SELECT_RESET : s.chosen;
    }
    for (int i = 0; i < 4; ++i) {
        const HBMKPadData& p = pads ? pads[i] : HBMKPadData{};
        // Kept for HBMDraw, even without samples, so that a remote that stops pointing loses its
        // pointer.
        O().pads[i] = p;
        if (!p.hasSamples) continue;
        const float x = p.pos.x * HalfWidth(), y = p.pos.y * kHeight;
        for (int32_t c = 0; c < HBM_CHOICE_COUNT; ++c) {
            float r[4];
            HBMHostChoiceRect(c, r);
            if (x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]) Focus(c);
        }
        // The cross acts after the pointer and A after both, so Left and A pressed together take
        // the newly focused choice. With A and HOME together, A wins.
        if (p.trigger & HBM_BUTTON_LEFT) Focus(s.focus - 1);
        if (p.trigger & HBM_BUTTON_RIGHT) Focus(s.focus + 1);
        if (p.trigger & HBM_BUTTON_A) Choose(s.focus);
        if (p.trigger & HBM_BUTTON_HOME) Choose(HBM_SELECT_BACK);
    }
    return HBM_SELECT_NULL;
}

void HBMDraw() {
    const Overlay& o = O();
    const HBMHostState& s = o.state;
    if (!o.painter || !s.created || !s.open) return;
    HBMPainter& p = *o.painter;
    const float w = HalfWidth();
    p.Begin(s.wide);
    p.Rect(-w, -kHeight, w, kHeight, HBM_COLOR_PANEL);
    p.Text(0.0f, -160.0f, 32.0f, "HOME", 0xFFFFFFFFu);
    for (int32_t c = 0; c < HBM_CHOICE_COUNT; ++c) {
        float r[4];
        HBMHostChoiceRect(c, r);
        p.Rect(r[0], r[1], r[2], r[3], c == s.focus ? HBM_COLOR_FOCUS : HBM_COLOR_CHOICE);
        p.Text((r[0] + r[2]) * 0.5f, kChoiceCentreY, 18.0f, kChoiceText[c], 0xFFFFFFFFu);
    }
    for (const HBMKPadData& pad : o.pads) {
        if (!pad.hasSamples) continue;
        p.Pointer(pad.pos.x * w, pad.pos.y * kHeight, HBM_COLOR_POINTER);
    }
    if (s.blackOut || s.chosen >= 0) {
        // Black over the whole screen, opaque on the fade's last drawn frame.
        const int32_t last = HBM_FADE_FRAMES - 1;
        // Runs from 0 to 255 over fade 0 to 19: fade 10 gives 2550 / 19 = 134. The bare value is a
        // black colour, since alpha is the lowest byte.
        const uint32_t alpha = static_cast<uint32_t>(255 * (s.fade < last ? s.fade : last) / last);
        p.Rect(-w, -kHeight, w, kHeight, alpha);
    }
    p.End();
}
