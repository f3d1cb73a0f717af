// HBMGXPainter: the home-button overlay's shapes drawn through the graphics stand-in (Platform/GX)
// over whatever the embedded frame buffer holds (the game's last picture, which the panel dims).
// Flat quads and triangles in vertex colour, blended by their alpha, depth neither tested nor
// written. There is no font: labels are left out, the boxes' colours tell the choices apart.
// The launcher installs one (HBMHostSetPainter); main thread only.
#pragma once

#include <cstdint>

#include "Platform/HBM/HBMHost.h"

class HBMGXPainter : public HBMPainter {
public:
    // The embedded frame buffer's area the overlay covers, in pixels.
    explicit HBMGXPainter(uint32_t width = 640, uint32_t height = 480) : m_Width(width), m_Height(height) {}
    // Sets the graphics state the shapes need: viewport, projection, vertex format, one pass-colour stage, blending.
    void Begin(bool wide) override;
    // Leaves blending off and depth testing and writing on again.
    void End() override;
    void Rect(float x0, float y0, float x1, float y1, uint32_t rgba) override;
    void Text(float, float, float, const char*, uint32_t) override {}
    // An arrow with its tip at (x, y), pointing up and left, outlined in black.
    void Pointer(float x, float y, uint32_t rgba) override;

private:
    uint32_t m_Width, m_Height;
};
