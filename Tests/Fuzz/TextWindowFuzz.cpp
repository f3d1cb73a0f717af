// libFuzzer target of the overlay's text windows: the input's first bytes choose a window (its
// rectangle or a polygon outline of up to 8 points, alignment, centring, scrolling, colour tags,
// typewriter limit, indent, fixed line height, box kind, shadow, scale, cache key), the rest is
// cut in two texts (markup signs, broken UTF-8 and all) that are laid out and drawn in that window
// one after the other, the second under the same key and size (a cached layout of the first text
// read within the second). The same bytes then make a dialogue subtitle (pieces, timing, drawing)
// and a time as text into a buffer of the chosen capacity. Each text lives in a block of its exact
// size, so that a read past its terminator is caught. The layer and its four-entry cache stay from
// one input to the next. Built and run by scripts/fuzz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/ByteWriter.h"

namespace {

// A renderer whose quads must have finite corners.
struct TextWindowFuzzRenderer : Renderer_Z {
    void Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f&, const Vec2f&, const Color&, const Color&,
                    f32) override {
        if (!std::isfinite(p0.x + p0.y + p1.x + p1.y)) std::abort();
    }
    void Draw2DQuad(const Vec2f* pos, const Vec3f*, const Vec2f*, f32, f32) override {
        for (int i = 0; i < 4; ++i)
            if (!std::isfinite(pos[i].x + pos[i].y)) std::abort();
    }
};

// The layer the windows are drawn by: only its text drawing is used.
struct TextWindowFuzzLayer : BaseInGameDatas_G {};

struct TextWindowFuzzScene {
    TextWindowFuzzRenderer Rdr;
    TextWindowFuzzLayer* Layer = nullptr;
    TextWindowFuzzScene() {
        MemHostUseHostAllocator(true);
        OSHostSetQuietReport(true);
        gData.SystemDatas = new SystemDatas_Z;
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, [] () -> BaseObject_Z* { return new Material_Z; });
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
        gData.MainRdr = &Rdr;
        Rdr.SetSize(640, 480);
        const Material_ZHdl page = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("PAGE"));
        Bitmap_Z* b = static_cast<Bitmap_Z*>(gData.ClassMgr->NewObject("Bitmap_Z").GetPtr());
        b->Width = b->Height = 256;
        static_cast<Material_Z*>(page)->Bitmaps[0] = b->GetHandle();
        // ASCII, accented letters, "²", a kana, the long-vowel mark, a four-byte character and
        // icon codes, of advances 4 to 12 pixels and glyph tops -12 to -6.
        std::vector<uint32_t> codes;
        for (uint32_t c = 32; c < 127; ++c) codes.push_back(c);
        for (uint32_t c : {0xC3A9u, 0xC3BCu, 0xC385u, 0xC2B2u, 0xE38182u, 0xE383BCu, 0xF09F9880u, 0x01u, 0x03u, 0x13u})
            codes.push_back(c);
        ByteWriter w;
        w.U32(static_cast<uint32_t>(codes.size()));
        for (size_t i = 0; i < codes.size(); ++i) {
            const float x0 = float(i % 16) * 16.0f, y0 = float(i / 16) * 16.0f;
            w.U32(codes[i]).S32(0).F32(-6.0f - float(i % 7)).F32(x0).F32(y0).F32(x0 + 4.0f + float(i % 9)).F32(y0 + 14.0f);
        }
        w.U32(1).U32(Name_Z("PAGE").ID);
        const Fonts_ZHdl font = gData.ClassMgr->NewResource(Name_Z("Fonts_Z"), Name_Z("BIG_FONT"));
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        static_cast<Fonts_Z*>(font)->Load(c);
        static_cast<Fonts_Z*>(font)->EndLoad();
        gData.SystemDatas->Fonts.Add(font);
        Layer = new TextWindowFuzzLayer;
        BaseInGameDatas_G::BigFontID = 0;
        BaseInGameDatas_G::SmallFontID = 255;
    }
};

// The option bytes, read in order (0 past their end).
struct TextWindowFuzzBytes {
    const uint8_t* Data;
    size_t Size, At = 0;
    uint8_t U8() { return At < Size ? Data[At++] : 0; }
    // -range to range in 256 steps.
    f32 Signed(f32 range) { return (f32(U8()) - 128.0f) / 128.0f * range; }
    f32 Unsigned(f32 range) { return f32(U8()) / 255.0f * range; }
};

constexpr size_t kTextWindowOptionBytes = 40;

// A zero-terminated copy of bytes in a block of its exact size.
std::unique_ptr<char[]> TextWindowFuzzText(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> t(new char[size + 1]);
    if (size) std::memcpy(t.get(), data, size);
    t[size] = '\0';
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TextWindowFuzzScene scene;
    TextWindowFuzzBytes in{data, size};
    const Viewport_Z* vp = scene.Rdr.GetViewport(Renderer_Z::FullScreenViewport);

    TEXTWINDOW w;
    w.X1 = in.Signed(700.0f), w.Y1 = in.Signed(500.0f);
    w.X2 = w.X1 + in.Signed(700.0f), w.Y2 = w.Y1 + in.Signed(500.0f);
    const uint8_t flags = in.U8();
    w.Shaped = flags & 1;
    w.HAlign = (flags >> 1) & 3;
    w.VCenter = (flags >> 3) & 1;
    w.ScrollWhenTooLong = (flags >> 4) & 1;
    w.OverflowFromStart = (flags >> 5) & 1;
    w.ContinuousScroll = (flags >> 6) & 1;
    w.ColorTags = (flags >> 7) & 1;
    const uint8_t more = in.U8();
    w.FixedLineHeight = more & 1;
    w.Shadow = (more >> 1) & 1;
    w.SmallFont = (more >> 2) & 1;  // no small font: nothing laid out
    w.OnPlane = (more >> 3) & 1;
    w.Id = (more >> 4) & 1 ? -1 : s32(in.U8() % 8);
    w.MaxChars = (more >> 5) & 1 ? s32(in.U8()) - 8 : -1;
    w.BoxKind = (more >> 6) & 1 ? s32(in.U8()) - 100 : 0;
    w.ScrollPos = in.Signed(2.0f);
    w.Scale = in.Unsigned(4.0f);
    w.Indent = in.Signed(60.0f), w.IndentHeight = in.Unsigned(60.0f);
    w.XOffset = in.Signed(40.0f), w.YOffset = in.Signed(40.0f);
    w.BottomColor = (more >> 7) & 1 ? COLOR_BLACK : COLOR_WHITE;
    Vec2f points[8];
    w.NbPoints = in.U8() % 9;
    for (s32 i = 0; i < w.NbPoints; ++i) points[i] = Vec2f(in.Signed(700.0f), in.Signed(500.0f));
    // The outline in a block of its exact size.
    std::unique_ptr<Vec2f[]> outline(new Vec2f[w.NbPoints ? w.NbPoints : 1]);
    for (s32 i = 0; i < w.NbPoints; ++i) outline[i] = points[i];
    w.Points = outline.get();
    const uint8_t cut = in.U8();
    const uint8_t timeBytes[4] = {in.U8(), in.U8(), in.U8(), in.U8()};
    const uint8_t timeFlags = in.U8();
    const f32 subtitleSeconds = in.Unsigned(8.0f), subtitleStep = in.Unsigned(0.5f) + 0.01f;

    const uint8_t* text = data + std::min(size, kTextWindowOptionBytes);
    const size_t textSize = size - std::min(size, kTextWindowOptionBytes);
    const size_t split = textSize ? (textSize * cut) / 255 : 0;
    const std::unique_ptr<char[]> first = TextWindowFuzzText(text, split);
    const std::unique_ptr<char[]> second = TextWindowFuzzText(text + split, textSize - split);

    // Both texts in the window: the second under the first one's key and size.
    const f32 x1 = w.X1, y1 = w.Y1, x2 = w.X2, y2 = w.Y2;
    TEXTWINDOWSIZE layout;
    w.Text = first.get();
    scene.Layer->CalcSizeForTextInWindow(w, layout);
    if (layout.NbLines > TEXT_LAYOUT_MAX_LINES || layout.Done != 1) std::abort();
    for (s32 i = 0; i <= layout.NbLines; ++i)
        if (layout.LineStart[i] < 0 || size_t(layout.LineStart[i]) > split) std::abort();
    scene.Layer->DrawTextInWindow(vp, w);
    w.X1 = x1, w.Y1 = y1, w.X2 = x2, w.Y2 = y2;  // a box moved the rectangle inwards
    w.Text = second.get();
    scene.Layer->DrawTextInWindow(vp, w);
    w.Points = nullptr;
    w.NbPoints = 0;

    // The same bytes as a dialogue subtitle, stepped to its end and drawn at each step.
    Text_G& dialog = scene.Layer->Dialog;
    dialog.SetText(second.get());
    scene.Layer->InitTextWindowForDialog(&dialog.Window, dialog.Buffer);
    dialog.Duration = subtitleSeconds;
    dialog.Elapsed = 0.0f;
    dialog.CutPieces();
    for (s32 step = 0; step < 20 && dialog.UpdateText(subtitleStep); ++step) {
        if (dialog.CurPiece < 0 || dialog.CurPiece >= dialog.NbPieces) std::abort();
        scene.Layer->DrawTextInWindow(vp, dialog.Window);
    }

    // A time as text: any float (NaN and infinities included) into the chosen capacity.
    uint32_t bits = uint32_t(timeBytes[0]) << 24 | uint32_t(timeBytes[1]) << 16 | uint32_t(timeBytes[2]) << 8 | timeBytes[3];
    f32 seconds;
    std::memcpy(&seconds, &bits, sizeof seconds);
    const s32 capacity = s32(timeFlags >> 3) + 1;
    std::unique_ptr<char[]> time(new char[size_t(capacity)]);
    BaseInGameDatas_G::GetTimeFromFloat(time.get(), capacity, seconds, timeFlags & 1, timeFlags & 2, timeFlags & 4);
    if (std::strlen(time.get()) >= size_t(capacity)) std::abort();
    return 0;
}
