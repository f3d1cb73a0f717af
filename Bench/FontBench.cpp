// Speed of the bitmap font's glyph lookup: measuring (GetSizeStr) and drawing (DrawString into the
// console renderer's 2D batcher) of 1,000 strings of 40 glyphs, with the font's open-addressing
// glyph table, against the same walk with the glyphs in a std::unordered_map<u32, Glyph>. Reported
// as glyphs per second (glyphs per ms = items_per_second / 1000).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Tests/Support/ByteWriter.h"

namespace {

constexpr int kStrings = 1000;
// This counts characters, not bytes: an accented letter takes two bytes, so a string holds between
// 40 and 80 bytes.
constexpr int kGlyphs = 40;

// 96 ASCII glyphs and 64 two-byte ones on one 256 x 256 page.
struct FontScene {
    std::unique_ptr<GCRenderer_Z> R = std::make_unique<GCRenderer_Z>();
    Fonts_Z* Font = nullptr;
    std::unordered_map<u32, FontGlyph_Z> Map;
    std::vector<std::string> Texts;
    // The bitmap gets a raw pointer into this buffer, so it must keep its size and address while
    // the scene is in use.
    std::vector<u8> Pixels = std::vector<u8>(256 * 256 * 4, 0xFF);

    FontScene() {
        gData.ClassMgr = new ClassManager_Z;
        gData.ClassMgr->RegisterClass("Bitmap_Z", nullptr, &Bitmap_Z::NewObject);
        // The console material class is registered under the plain name, so asking for
        // "Material_Z" below yields a MaterialGC_Z. The registrations must come before the objects
        // made by name.
        gData.ClassMgr->RegisterClass("Material_Z", nullptr, &MaterialGC_Z::NewObject);
        gData.ClassMgr->RegisterClass("Fonts_Z", nullptr, &Fonts_Z::NewObject);
        R->Init(640, 480);
        R->BeginRender();
        R->Draw(6, 0.0f);
        gData.MainRdr = R.get();
        // The page is made before the font loads, because the font's data refers to it only by the
        // ID of this name.
        const Material_ZHdl page = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z("PAGE"));
        Bitmap_Z* b = static_cast<Bitmap_Z*>(gData.ClassMgr->NewObject("Bitmap_Z").GetPtr());
        b->Data = Pixels.data();
        b->Width = b->Height = 256;
        b->Format = BM_RGBA8;
        static_cast<Material_Z*>(page)->Bitmaps[0] = b->GetHandle();
        std::vector<u32> codes;
        for (u32 c = 0x20; c < 0x80; ++c) codes.push_back(c);
        // A two-byte glyph's code is its lead byte times 256 plus its second byte, so the bytes C3
        // 80 are code 0xC380.
        for (u32 c = 0xC380; c < 0xC3C0; ++c) codes.push_back(c);
        ByteWriter w;
        w.U32(u32(codes.size()));
        for (size_t i = 0; i < codes.size(); ++i) {
            // Glyphs sit in 16 x 16 cells, 16 to a row. Glyph 37 falls in column 5, row 2, so its
            // box runs from (80, 32) to (89.5, 46). The 160 glyphs fill ten rows and end at y =
            // 158, inside the 256-pixel page.
            const f32 x = f32(i % 16 * 16), y = f32(i / 16 * 16);
            w.U32(codes[i]).S32(0).F32(-12.0f).F32(x).F32(y).F32(x + 9.5f).F32(y + 14.0f);
        }
        w.U32(1).U32(Name_Z("PAGE").ID);
        Font = static_cast<Fonts_Z*>(gData.ClassMgr->NewObject("Fonts_Z").GetPtr());
        ReadCursor_Z c(w.Vector().data(), w.Vector().size());
        Font->Load(c);
        Font->EndLoad();
        // The map copies the loaded font's own glyphs, so both lookups work on equal data and
        // differ only in how they find it.
        for (u32 code : codes) Map[code] = *Font->FindGlyph(code);
        // Strings of 40 glyphs: letters, digits and accented letters.
        u32 seed = 12345;
        // The seed is fixed, so every scene gets the same strings and the benchmarks compare equal
        // work.
        for (int s = 0; s < kStrings; ++s) {
            std::string t;
            for (int g = 0; g < kGlyphs; ++g) {
                seed = seed * 1664525u + 1013904223u;
                // The low bits of such a generator repeat quickly, so the lowest eight are
                // dropped. Picks 0 to 95 give one byte from 0x20 up; pick 100 gives the bytes C3
                // 84.
                const u32 pick = (seed >> 8) % 160;
                if (pick < 96) t += char(0x20 + pick);
                else t += "\xC3", t += char(0x80 + (pick - 96));
            }
            Texts.push_back(t);
        }
    }
    ~FontScene() {
        // The global pointer is cleared before the renderer is destroyed, so it does not dangle.
        gData.MainRdr = nullptr;
        R.reset();
    }
};

// The font's walk with the glyphs looked up in the baseline map.
s32 MapSizeStr(const std::unordered_map<u32, FontGlyph_Z>& map, const char* s) {
    f32 width = 0.0f;
    for (FontToken_Z t = FontNextToken(s); t.kind != FontToken_Z::End; s += t.length, t = FontNextToken(s)) {
        if (t.kind != FontToken_Z::Char) continue;
        const auto it = map.find(t.code);
        // The width is cut to a whole number after every glyph, not once at the end. Glyphs 9.5
        // wide give 9, then 18, so 40 of them measure 360 and not 380. A code without a glyph adds
        // nothing.
        if (it != map.end()) width = f32(s32(width + it->second.X1 - it->second.X0));
    }
    return s32(width);
}

// Fonts_Z::DrawString's walk, step for step, with the glyphs looked up in the baseline map.
void MapDrawString(const std::unordered_map<u32, FontGlyph_Z>& map, Renderer_Z& r, const Fonts_Z& font, FontParam_Z& p) {
    p.PenX = p.X;
    p.PenY = p.Y;
    // No page is bound yet; the first glyph's page 0 differs from -1 and so sets the material.
    s32 page = -1;
    bool drawable = false;
    f32 invW = 1.0f, invH = 1.0f;
    // A negative value in either limit turns clipping off.
    const bool clip = p.ClipTop >= 0.0f && p.ClipBottom >= 0.0f;
    const char* s = p.Text;
    for (FontToken_Z t = FontNextToken(s); t.kind != FontToken_Z::End; s += t.length, t = FontNextToken(s)) {
        if (t.kind == FontToken_Z::Skip) continue;
        if (t.kind == FontToken_Z::Size) {
            // The new size is stored in the caller's parameters and holds for the glyphs that
            // follow.
            p.SizeFactor = FontSizeMarkup(s + 2, p.SizeFactor);
            continue;
        }
        const u8 lead = u8(s[0]);
        // The square code borrows the space glyph. A code missing from the map is neither drawn
        // nor advances the pen.
        const auto it = map.find(t.code == FONT_CODE_SQUARE ? FONT_CODE_SPACE : t.code);
        if (it == map.end()) continue;
        const FontGlyph_Z* g = &it->second;
        if (g->Page != page) {
            page = g->Page;
            // A page out of range or without a usable bitmap only stops the drawing; the pen still
            // advances over its glyphs.
            Material_Z* m = page >= 0 && page < font.GetNbPages() ? static_cast<Material_Z*>(font.GetPage(page)) : nullptr;
            const Bitmap_Z* b = m ? static_cast<Bitmap_Z*>(m->Bitmaps[0]) : nullptr;
            drawable = b && b->Width > 0 && b->Height > 0;
            if (drawable) {
                r.SetActiveMaterial(m);
                invW = 1.0f / f32(b->Width);
                invH = 1.0f / f32(b->Height);
            }
        }
        const f32 sc = p.SizeFactor * p.Scale, advance = (g->X1 - g->X0) * sc;
        if (drawable) {
            f32 top = p.PenY + g->YOffset * sc, bottom = top + (g->Y1 - g->Y0) * sc;
            f32 vT = (g->Y0 + 0.25f) * invH, vB = (g->Y1 + 0.25f) * invH;
            bool visible = true;
            if (clip) {
                if (top > p.ClipBottom || bottom < p.ClipTop) visible = false;
                else {
                    // The texture coordinate moves in proportion to the part cut off, so the glyph
                    // is cropped and not squashed. With top 90, bottom 104 and ClipTop 97, half is
                    // cut and vT moves halfway to vB.
                    if (top < p.ClipTop && bottom > top) vT += (p.ClipTop - top) / (bottom - top) * (vB - vT), top = p.ClipTop;
                    // This cut starts from the top and vT already adjusted above, so a glyph
                    // crossing both limits is cropped correctly. The height test avoids dividing
                    // by zero when the first cut leaves nothing.
                    if (bottom > p.ClipBottom && bottom > top)
                        vB = vT + (p.ClipBottom - top) / (bottom - top) * (vB - vT), bottom = p.ClipBottom;
                }
            }
            if (visible) {
                const Vec2f uv0((g->X0 + 0.25f) * invW, vT), uv1((g->X1 + 0.25f) * invW, vB);
                // A lead byte from 1 to 19 draws the glyph grey, keeping both alphas, unless the
                // bottom colour is nearly zero in all four channels. The strings built here hold
                // no such bytes.
                const bool grey = lead >= 1 && lead <= 19 && !(p.BottomColor.r < 0.01f && p.BottomColor.g < 0.01f &&
                                                               p.BottomColor.b < 0.01f && p.BottomColor.a < 0.01f);
                if (grey)
                    r.Draw2DQuad(Vec2f(p.PenX, top), Vec2f(p.PenX + advance, bottom), uv0, uv1,
                                 Color(0.5f, 0.5f, 0.5f, p.TopColor.a), Color(0.5f, 0.5f, 0.5f, p.BottomColor.a), p.Depth);
                else
                    r.Draw2DQuad(Vec2f(p.PenX, top), Vec2f(p.PenX + advance, bottom), uv0, uv1, p.TopColor, p.BottomColor,
                                 p.Depth);
            }
        }
        p.PenX += advance;
    }
}

void BM_FontTableSizeStr(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count; the static
    // scene is built once, outside the timed loop.
    static FontScene s;
    s32 sum = 0;
    for (auto _ : state)
        for (const std::string& t : s.Texts) sum += s.Font->GetSizeStr(t.c_str());
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kStrings * kGlyphs);
}
BENCHMARK(BM_FontTableSizeStr)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapSizeStr(benchmark::State& state) {
    static FontScene s;
    s32 sum = 0;
    for (auto _ : state)
        for (const std::string& t : s.Texts) sum += MapSizeStr(s.Map, t.c_str());
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kStrings * kGlyphs);
}
BENCHMARK(BM_UnorderedMapSizeStr)->Unit(benchmark::kMillisecond);

void BM_FontTableDrawString(benchmark::State& state) {
    static FontScene s;
    for (auto _ : state) {
        int line = 0;
        for (const std::string& t : s.Texts) {
            // The strings cycle through 30 rows, from y = 20 to 455, which keeps their positions
            // within the 480-line screen.
            s.Font->DrawString(t.c_str(), 10, 20 + (line++ % 30) * 15, Color(1.0f, 1.0f, 1.0f, 1.0f),
                               Color(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, 0.5f);
        }
        s.R->Vtx2D.Minimize();
        s.R->Vtx2D.Begin();
    }
    state.SetItemsProcessed(state.iterations() * kStrings * kGlyphs);
}
BENCHMARK(BM_FontTableDrawString)->Unit(benchmark::kMillisecond);

void BM_UnorderedMapDrawString(benchmark::State& state) {
    static FontScene s;
    for (auto _ : state) {
        int line = 0;
        for (const std::string& t : s.Texts) {
            // The parameters are made anew for each string because the walk changes the pen and
            // possibly the size factor.
            FontParam_Z p;
            p.Text = t.c_str();
            p.X = 10.0f;
            p.Y = f32(20 + (line++ % 30) * 15);
            p.BottomColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
            p.Depth = 0.5f;
            MapDrawString(s.Map, *s.R, *s.Font, p);
        }
        // The table benchmark ends its pass with the same two calls, so their cost weighs equally
        // on both sides.
        s.R->Vtx2D.Minimize();
        s.R->Vtx2D.Begin();
    }
    state.SetItemsProcessed(state.iterations() * kStrings * kGlyphs);
}
BENCHMARK(BM_UnorderedMapDrawString)->Unit(benchmark::kMillisecond);

}  // namespace
