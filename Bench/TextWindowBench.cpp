// Speed of the overlay's text windows: a 500-byte text with colour and size tags drawn each frame in
// one window whose layout is cached (hit), laid out again each frame (id -1: miss), a window small
// enough that its layout shrinks, and six id-keyed windows (more than the four cache entries: every
// draw lays out again), against a plain loop that draws the same laid-out lines with
// Fonts_Z::DrawString (the lines cut once, outside the timing). All draw into the console
// renderer's 2D batcher, ended each frame (no pixels filled). "allocs" counts the engine allocations of the timed
// frames (Tests/Support/ZAllocSpy.h): text windows allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/ByteWriter.h"
#include "Tests/Support/ZAllocSpy.h"

namespace {

struct TextBenchLayer : BaseInGameDatas_G {};

struct TextScene {
    std::unique_ptr<GCRenderer_Z> R = std::make_unique<GCRenderer_Z>();
    std::unique_ptr<TextBenchLayer> Layer;
    Fonts_Z* Font = nullptr;
    std::string Text;
    std::vector<u8> Pixels = std::vector<u8>(256 * 256 * 4, 0xFF);

    TextScene() {
        MathInitTables();
        // The batches go to the graphics stand-in's triangles without filling pixels: the text's own
        // cost is what is compared.
        GXHostSetRaster(false);
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, &MaterialGC_Z::NewObject);
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
        gData.SystemDatas = new SystemDatas_Z;
        R->Init(640, 480);
        R->BeginRender();
        R->Draw(6, 0.0f);
        gData.MainRdr = R.get();
        const Material_ZHdl page = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("PAGE"));
        Bitmap_Z* b = static_cast<Bitmap_Z*>(gData.ClassMgr->NewObject("Bitmap_Z").GetPtr());
        b->Data = Pixels.data();
        b->Width = b->Height = 256;
        b->Format = BM_RGBA8;
        static_cast<Material_Z*>(page)->Bitmaps[0] = b->GetHandle();
        ByteWriter w;
        w.U32(96);
        for (u32 i = 0; i < 96; ++i) {
            const f32 x = f32(i % 16 * 16), y = f32(i / 16 * 16);
            w.U32(0x20 + i).S32(0).F32(-12.0f).F32(x).F32(y).F32(x + 9.0f).F32(y + 14.0f);
        }
        w.U32(1).U32(Name_Z("PAGE").ID);
        Font = static_cast<Fonts_Z*>(gData.ClassMgr->NewObject("Fonts_Z").GetPtr());
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        Font->Load(c);
        Font->EndLoad();
        gData.SystemDatas->Fonts.Add(Fonts_ZHdl(Font->GetHandle()));
        Layer = std::make_unique<TextBenchLayer>();
        Layer->VpW = 640, Layer->VpH = 480;
        BaseInGameDatas_G::BigFontID = 0;
        // 500 bytes: words with a colour tag every few words and a size tag now and then.
        u32 seed = 777;
        while (Text.size() < 490) {
            seed = seed * 1664525u + 1013904223u;
            const u32 pick = (seed >> 8) % 16;
            if (pick == 0) Text += "^990";
            else if (pick == 1) Text += "^AAA";
            else if (pick == 2) Text += "\xC2\xA7" "120";
            for (u32 k = 0; k < 3 + (seed >> 20) % 6; ++k) Text += char('a' + (seed >> (k + 3)) % 26);
            Text += ' ';
        }
        Text.resize(500, 'x');
    }
    ~TextScene() {
        Layer.reset();
        gData.MainRdr = nullptr;
        R.reset();
    }
    void Window(TEXTWINDOW& w, s32 id, f32 x, f32 y, f32 width, f32 height) {
        w.Id = id;
        w.Text = Text.c_str();
        w.X1 = x, w.Y1 = y, w.X2 = x + width, w.Y2 = y + height;
    }
    void EndFrame() {
        R->FlushActiveViewport();
        R->Draw(6, 0.0f);
    }
};

TextScene& Scene() {
    static TextScene scene;
    return scene;
}

void RunWindows(benchmark::State& state, s32 count, s32 firstId, f32 width, f32 height) {
    TextScene& s = Scene();
    TEXTWINDOW w[6];
    for (s32 i = 0; i < count; ++i) s.Window(w[i], firstId < 0 ? -1 : firstId + i, 10.0f + 100.0f * f32(i % 3), 10.0f + 200.0f * f32(i / 3), width, height);
    for (s32 i = 0; i < count; ++i) s.Layer->DrawTextInWindow(s.R->GetViewport(6), w[i]);  // the cache filled
    s.EndFrame();
    ZAllocSpy spy;
    for (auto _ : state) {
        for (s32 i = 0; i < count; ++i) s.Layer->DrawTextInWindow(s.R->GetViewport(6), w[i]);
        s.EndFrame();
    }
    state.counters["allocs"] = static_cast<double>(spy.Calls.size());
}

void BM_WindowCacheHit(benchmark::State& state) { RunWindows(state, 1, 1, 600.0f, 400.0f); }
void BM_WindowLaidOutEachFrame(benchmark::State& state) { RunWindows(state, 1, -1, 600.0f, 400.0f); }
void BM_WindowShrinking(benchmark::State& state) { RunWindows(state, 1, -1, 300.0f, 60.0f); }
void BM_SixIdWindows(benchmark::State& state) { RunWindows(state, 6, 10, 95.0f, 190.0f); }

// The same lines as the cached window, cut once, drawn with the font directly.
void BM_PlainLoopOfTheSameLines(benchmark::State& state) {
    TextScene& s = Scene();
    TEXTWINDOW w;
    s.Window(w, -1, 10.0f, 10.0f, 600.0f, 400.0f);
    TEXTWINDOWSIZE layout;
    s.Layer->CalcSizeForTextInWindow(w, layout);
    std::vector<std::string> lines;
    std::vector<f32> tops;
    for (s32 i = 0; i < layout.NbLines; ++i) {
        lines.push_back(s.Text.substr(size_t(layout.LineStart[i]), size_t(layout.LineStart[i + 1] - layout.LineStart[i])));
        tops.push_back(layout.LineTop[i]);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < lines.size(); ++i) {
            FontParam_Z p;
            p.Text = lines[i].c_str();
            p.X = 10.0f;
            p.Y = tops[i] + 12.0f * layout.Scale;
            p.Scale = layout.Scale;
            p.Depth = OVERLAY_DEPTH;
            s.Font->DrawString(p);
        }
        s.EndFrame();
    }
    state.counters["lines"] = static_cast<double>(lines.size());
}

}  // namespace

BENCHMARK(BM_WindowCacheHit);
BENCHMARK(BM_PlainLoopOfTheSameLines);
BENCHMARK(BM_WindowLaidOutEachFrame);
BENCHMARK(BM_WindowShrinking);
BENCHMARK(BM_SixIdWindows);
