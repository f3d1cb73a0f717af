// MovieManipulator_Z: the letterboxed picture rectangle and its black bars.
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/MovieManipulator_Z.h"

void MovieManipulator_Z::ComputeRects(const MovieViewRect_Z& vp) {
    if (Width == 0 || Height == 0) return;
    f32 a = static_cast<f32>(Width) / static_cast<f32>(Height);
    f32 s = Renderer_Z::ScreenRatio / 1.3333334f;
    f32 hh = s * vp.w / (Renderer_Z::PixelRatio * a);
    if (Flags & MOVIE_FIT_HEIGHT) hh = hh < 0.0f ? 0.0f : hh > vp.h ? vp.h : hh;
    if (hh > vp.h) {
        // Too tall: full height, centred across, bars left and right.
        f32 ww = vp.h * Renderer_Z::PixelRatio * a / s;
        Left = vp.x + vp.w / 2.0f - ww / 2.0f;
        Right = vp.x + vp.w / 2.0f + ww / 2.0f;
        Top = vp.y;
        Bottom = vp.y + vp.h;
        BarTopLeft[0][0] = vp.x;
        BarTopLeft[0][1] = vp.y;
        BarBottomRight[0][0] = Left;
        BarBottomRight[0][1] = vp.y + vp.h;
        BarTopLeft[1][0] = Right - 1.0f;
        BarTopLeft[1][1] = vp.y;
        BarBottomRight[1][0] = vp.x + vp.w;
        BarBottomRight[1][1] = vp.y + vp.h;
    } else {
        // Full width, centred down, bars above and below.
        Top = vp.y + vp.h / 2.0f - hh / 2.0f;
        Bottom = Top + hh;
        Left = vp.x;
        Right = vp.x + vp.w;
        BarTopLeft[0][0] = vp.x;
        BarTopLeft[0][1] = vp.y;
        BarBottomRight[0][0] = vp.x + vp.w;
        BarBottomRight[0][1] = Top;
        BarTopLeft[1][0] = vp.x;
        BarTopLeft[1][1] = Bottom - 1.0f;
        BarBottomRight[1][0] = vp.x + vp.w;
        BarBottomRight[1][1] = vp.y + vp.h;
    }
}
