// Host-side controls of the home-button overlay stand-in: its painter, its pump and its state.
#pragma once

#include <cstdint>

// What the overlay draws, in the projection's units: x from -304 to 304 (-416 to 416 wide), y from
// -228 (top) to 228; colours are 0xRRGGBBAA, drawn blended by their alpha. HBMDraw calls Begin, the
// shapes back to front, then End. HBMGXPainter (Platform/HBM/HBMGXPainter.h) draws them through GX.
class HBMPainter {
public:
    virtual ~HBMPainter() = default;
    virtual void Begin(bool wide) { (void)wide; }
    virtual void End() {}
    virtual void Rect(float x0, float y0, float x1, float y1, uint32_t rgba) = 0;
    virtual void Text(float x, float y, float height, const char* text, uint32_t rgba) = 0;
    // A remote's pointer with its tip at (x, y); a small square unless the painter draws an arrow.
    virtual void Pointer(float x, float y, uint32_t rgba) { Rect(x - 6.0f, y - 6.0f, x + 6.0f, y + 6.0f, rgba); }
};
void HBMHostSetPainter(HBMPainter* painter);
// Run once per overlay frame: the host's event pump (window, input, audio), null for none.
void HBMHostSetPump(void (*pump)());

// The overlay's layout and state, for tests.
constexpr int32_t HBM_CHOICE_COUNT = 3;
constexpr int32_t HBM_FADE_FRAMES = 20;  // a choice's fade to black: its last frame is black
// The overlay's colours (0xRRGGBBAA): the panel over the dimmed game picture, a choice, the
// focused choice, the pointer.
constexpr uint32_t HBM_COLOR_PANEL = 0x101820C0u;
constexpr uint32_t HBM_COLOR_CHOICE = 0x46464EFFu;
constexpr uint32_t HBM_COLOR_FOCUS = 0x3C78E6FFu;
constexpr uint32_t HBM_COLOR_POINTER = 0xFFFFFFFFu;
struct HBMHostState {
    bool created = false;
    bool open = false;
    bool wide = false;
    bool soundReady = false;
    int32_t focus = 0;          // 0 back, 1 menu, 2 reset
    int32_t chosen = -1;        // the choice being faded out, -1 none
    int32_t fade = 0;           // frames of fade done
    bool blackOut = false;      // a black-out was started
    uint32_t blackOutStarts = 0;
    uint32_t calcCount = 0;
    uint32_t soundUpdates = 0;
    uint32_t createCount = 0;
    uint32_t initCount = 0;
    const void* layoutBuf = nullptr;
    int32_t messageFlag = 0;
};
const HBMHostState& HBMHostGetState();
// The choice's rectangle (x0, y0, x1, y1) in the current layout.
void HBMHostChoiceRect(int32_t choice, float rect[4]);
void HBMHostReset();
