// RtcPlayer_Z: drawing over the viewport: the full-screen picture and the letterbox bars, which
// open and close over a number of frames.
#include "Engine/Anim/RtcPlayer_Z.h"

#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Bitmap_Z.h"

// Paints the current picture across the whole viewport, then the two letterbox bars at the height
// their opening or closing has reached. Each drawn transition frame advances BarFrame, so the bars
// move by Draw calls, not by cutscene time.
void RtcPlayer_Z::Draw(const Viewport_Z* viewport) {
    if (!viewport) return;
    Renderer_Z* rdr = viewport->GetRenderer() ? viewport->GetRenderer() : gGlobals.MainRdr;
    if (!rdr) return;
    s32 x = 0, y = 0, w = 0, h = 0;
    viewport->GetPosAndSize(x, y, w, h);
    const f32 fw = static_cast<f32>(w), fh = static_cast<f32>(h);

    if (Bitmap_Z* picture = Picture) {
        const Color grey(0.5f, 0.5f, 0.5f, 1.0f);
        rdr->SetBlankMaterial();
        rdr->SetActiveTexture(picture, 0);
        rdr->Draw2DQuad(Vec2f(0.0f, 0.0f), Vec2f(fw, fh), Vec2f(0.0f, 0.0f), Vec2f(1.0f, 1.0f), grey, grey, 1.0f);
    }

    f32 ratio = 1.0f;
    // BarFrames 0 skips this division and leaves the ratio at 1, so opened bars stand at full
    // height at once.
    if (BarFrame < BarFrames) {
        ratio = static_cast<f32>(BarFrame) / static_cast<f32>(BarFrames);
        // Closing runs the fraction backwards: at frame 3 of 10, opening gives 0.3 and closing
        // 0.7.
        if (!(Flags & BARS_OPEN)) ratio = 1.0f - ratio;
        ++BarFrame;
    } else if (!(Flags & BARS_OPEN)) {
        return;  // closed
    }
    BarColor.a = ratio;
    const s32 top = static_cast<s32>(static_cast<f32>(TopBar) * ratio);
    const s32 bottom = static_cast<s32>(static_cast<f32>(BottomBar) * ratio);
    const Color solid(BarColor.r, BarColor.g, BarColor.b, 1.0f);
    const Color faded(BarColor.r, BarColor.g, BarColor.b, ratio);
    rdr->SetBlankMaterial();
    const f32 fx = static_cast<f32>(x), fy = static_cast<f32>(y);
    // A height truncated to 0 draws nothing.
    if (top != 0) rdr->DrawQuad(Vec2f(fx, fy), Vec2f(fx + fw, fy + static_cast<f32>(top)), solid, faded, 1.0f);
    if (bottom != 0)
        rdr->DrawQuad(Vec2f(fx, fy + fh - static_cast<f32>(bottom)), Vec2f(fx + fw, fy + fh), solid, faded, 1.0f);
}
