// Renderer_Z: the debug overlay over the full-screen viewport: the smoothed frame rate, the red
// border of slow frames, the statistics panels and the tail of the console's message log.
#include <cmath>
#include <cstring>

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/Smooth_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"

namespace {

// Draws the debug layer for one frame from the draw context's time step. The step feeds the
// smoothed frame rate, which decides the red border and fills the statistics texts. Those texts
// are kept in the renderer between frames and formatted about ten times a second, while the quads
// and strings are issued again in each frame that shows them. The signed timer StatPhase switches
// the cache figures between two counters. The message log is read backwards from its end, so the
// newest lines are found without scanning for the start of the tail.
constexpr u32 CONSOLE_RED_LOG = 0x20;
constexpr s32 LOG_LINES = 20;
constexpr u32 LOG_LINE_BYTES = 63;

// These values index StatTexts, and the two panels loop over TIME to FREE and MAT to PATCH. A new
// entry must go inside the right range, and NbStatTexts must grow with it.
enum StatText { TIME, FPS, FRAGMENTS, LARGEST, FREE, MAT, LIGHT1, LIGHT2, PATCH };

// "%d.%d Mo": the whole megabytes and the first decimal digit.
void Megabytes(String_Z<256>& out, const char* label, u32 bytes) {
    const s32 whole = static_cast<s32>(bytes / 1048576u);
    // The product is taken in 64 bits because bytes * 10 overflows 32 bits above 429496729. The
    // digit is truncated, not rounded: 1572864 bytes give whole = 1 and 15 - 10 = 5, shown as "1.5
    // Mo".
    const s32 tenths = static_cast<s32>(static_cast<u64>(bytes) * 10u / 1048576u) - 10 * whole;
    out.Sprintf("%s: %d.%d Mo", label, whole, tenths);
}

bool IsBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

void Renderer_Z::DrawDebugOverlay(DrawInfo_Z& di) {
    const f32 dt = di.DTime;
    // A frame without time gives no rate: the smoothed rate stays finite.
    if (dt > 0.0f) {
        InstantFps = 1.0f / dt;
        FastSmooth(SmoothFps, InstantFps, 1.1f, dt, SmoothFps);
    }
    const f32 W = static_cast<f32>(ScreenWidth), H = static_cast<f32>(ScreenHeight);
    const bool showFps = gGlobals.DebugFlags & DEBUG_DISPLAY_FPS;
    // The limit sits just under 30 or 60 frames per second, and it is compared with the smoothed
    // rate rather than that of the last frame.
    const f32 threshold = (gGlobals.PlatformFlags & PLATFORM_TWO_FRAMES) ? 29.0f : 59.0f;
    if (showFps && SmoothFps < threshold) {
        const Color red(1.0f, 0.0f, 0.0f, 0.5f);
        // The side bands start and stop 16 pixels from the top and bottom, so the four quads never
        // overlap. At alpha 0.5 an overlap would blend twice and darken the corners.
        DrawQuad(Vec2f(0.0f, 0.0f), Vec2f(W, 16.0f), red, 0.1f);
        DrawQuad(Vec2f(W - 16.0f, 16.0f), Vec2f(W, H - 16.0f), red, 0.1f);
        DrawQuad(Vec2f(0.0f, H - 16.0f), Vec2f(W, H), red, 0.1f);
        DrawQuad(Vec2f(0.0f, 16.0f), Vec2f(16.0f, H - 16.0f), red, 0.1f);
    }
    if (showFps) {
        CacheState_Z mat;
        if (gGlobals.MatrixBuffer) gGlobals.MatrixBuffer->GetState(mat);
        bool second = false;
        // The sign of StatPhase is the state and its magnitude the time spent in it. Each step
        // moves away from zero, so adding dt cannot change the sign; only the flip further down
        // does.
        if (StatPhase < 0.0f) {
            StatPhase -= dt;
            second = true;
        } else {
            StatPhase += dt;
        }
        // Picks the peak count during the negative phase and the current use during the positive
        // one.
        const auto shown = [second](const CacheState_Z& s) { return second ? s.Peak : s.Used; };
        StatRefresh -= dt;
        // StatRefresh starts at 0, so the first frame that shows the panels formats the texts
        // before they are drawn. The panel colour follows StatPhase each frame, so after a flip
        // the figures can lag behind it by up to about 0.1 s.
        if (StatRefresh <= 0.0f) {
            StatRefresh = 0.1f;
            const f32 T = gGlobals.TotalTime;
            const s32 hours = TruncToS32(T / 3600.0f) % 3600;
            // The remainder keeps only the part below the next unit: at T = 3725, 62 % 60 gives 2
            // minutes and 3725 % 60 gives 5 seconds.
            const s32 minutes = TruncToS32(T / 60.0f) % 60;
            const s32 seconds = TruncToS32(T) % 60;
            StatTexts[TIME].Sprintf("Time: %2dh%02dm%02ds", hours, minutes, seconds);
            StatTexts[FPS].Sprintf("Fps: %.1f (%.2fms) %s", static_cast<double>(SmoothFps),
                                   static_cast<double>(1000.0f / SmoothFps), IsEffectFlag(RENDERER_VSYNC) ? "Vsynced" : "");
            StatTexts[FRAGMENTS].Sprintf("Fragments: %d", static_cast<s32>(MemManager.GetFragments()));
            Megabytes(StatTexts[LARGEST], "Largest Block", MemManager.GetLargestFree());
            Megabytes(StatTexts[FREE], "Free Mem", MemManager.GetFreeMem());
            StatTexts[MAT].Sprintf("Mat: %d/%d", shown(mat), mat.Total);
            StatTexts[LIGHT1].Sprintf("LightC1: %d/%d", shown(LightCacheState), LightCacheState.Total);
            StatTexts[LIGHT2].Sprintf("LightC2: %d/%d", shown(LightCacheState2), LightCacheState2.Total);
            StatTexts[PATCH].Sprintf("PatchCD: %d/%d", shown(PatchCacheState), PatchCacheState.Total);
        }
        const Color white(1.0f, 1.0f, 1.0f, 1.0f);
        const f32 near = GetDefaultNear();
        f32 y = H - 24.0f;
        // Lines stack upwards from the bottom, 8 pixels apart: five texts take H - 24 to H - 56,
        // and the track string follows at H - 64.
        for (s32 i = TIME; i <= FREE; ++i, y -= 8.0f) DrawString(Vec2f(W - 210.0f, y), StatTexts[i], white, near, 1.0f);
        const char* tracks = gGlobals.SoundMgr ? gGlobals.SoundMgr->GetUsedTrackString() : nullptr;
        DrawString(Vec2f(W - 210.0f, y), tracks ? tracks : "", white, near, 1.0f);
        y -= 8.0f;
        // The background can only be sized once y has passed the last line: y is H - 72 here, so
        // the quad runs from H - 68 to H - 12. Its depth is slightly above the 0.05 that
        // DefaultNear starts with, which the texts use.
        DrawQuad(Vec2f(W - 214.0f, y + 4.0f), Vec2f(W - 6.0f, H - 12.0f), Color(0.1f, 0.2f, 0.2f, 0.6f), 0.05f + 0.000001f);
        const Color panel = StatPhase < 0.0f ? Color(1.0f, 0.0f, 0.0f, 0.4f) : Color(0.1f, 0.2f, 0.2f, 0.6f);
        // Past one second the phase restarts on the other side of zero, 1.02 becoming -0.000001.
        // The tiny value matters: a plain or negative zero would fail the "< 0" test and the peak
        // phase would never begin.
        if (std::fabs(StatPhase) > 1.0f) StatPhase = (StatPhase > 0.0f ? -1.0f : 1.0f) * 0.000001f;
        y = H - 24.0f;
        for (s32 i = MAT; i <= PATCH; ++i, y -= 8.0f) DrawString(Vec2f(W - 360.0f, y), StatTexts[i], white, near, 1.0f);
        DrawQuad(Vec2f(W - 364.0f, y + 4.0f), Vec2f(W - 212.0f, H - 12.0f), panel, 0.05f + 0.001f);
    }
    if ((gGlobals.DebugFlags & DEBUG_INGAME_CONSOLE) && gGlobals.Cons) {
        const char* log = gGlobals.Cons->GetMessageBuffer();
        const Color colour = gGlobals.Cons->IsFlagEnable(CONSOLE_RED_LOG) ? Color(0.4f, 0.0f, 0.0f, 1.0f)
                                                                          : Color(0.4f, 0.4f, 0.4f, 1.0f);
        // The index is signed so that -1 can mean nothing left, which covers both a null and an
        // empty log.
        s32 end = log ? static_cast<s32>(std::strlen(log)) - 1 : -1;
        while (end >= 0 && IsBreak(log[end])) --end;
        // k counts drawn lines only, so empty lines use up none of the 20 rows. With "ab\ncd\n",
        // end first settles on 4, start stops at 2 and "cd" is drawn; then end = 1, start = -1 and
        // "ab" follows.
        for (s32 k = 0; end >= 0 && k < LOG_LINES;) {
            s32 start = end;
            while (start >= 0 && !IsBreak(log[start])) --start;
            // The line's own characters, without the break before it (the debug font would move
            // the text down a line for it), cut at 63 bytes.
            const u32 length = static_cast<u32>(end - start);
            if (length > 0) {
                char line[LOG_LINE_BYTES + 1];
                const u32 n = length < LOG_LINE_BYTES ? length : LOG_LINE_BYTES;
                std::memcpy(line, log + start + 1, n);
                line[n] = 0;
                // The newest line (k = 0) is lowest, at y = 300, and the twentieth is at y = 110.
                DrawString(Vec2f(10.0f, 100.0f + 10.0f * static_cast<f32>(LOG_LINES - k)), line, colour, 0.1f, 1.0f);
                ++k;
            }
            // Steps over the break that ended the scan. For the first line of the log start is -1,
            // so end becomes -2 and the loop stops.
            end = start - 1;
        }
    }
    // The console draws itself whatever the debug flags say; they only control the log tail above.
    if (gGlobals.Cons) gGlobals.Cons->Draw(di);
}
