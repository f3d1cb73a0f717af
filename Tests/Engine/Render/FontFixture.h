// Fixture of the font, menu and overlay tests: the library fixture's registry (bitmaps, materials,
// fonts) plus a font loaded from written records and a renderer double that records what is drawn.
//
// The standard font has 4 glyphs on 2 pages (a fifth record repeats the code of "A" and must be
// ignored): "A" and "B" and the space on page 0 (a 32 x 16 bitmap), "é" on page 1 (16 x 16).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Tests/Engine/Scene/LibraryFixture.h"
#include "Tests/Support/ResourceRecord.h"

// One recorded draw call of the renderer double.
struct DrawCall {
    std::string What;  // "Quad2D", "Quad", "QuadUV", "Material", "Text", "Quad4", "Face", "Strip3D"
    Vec2f P0{0, 0}, P1{0, 0}, Uv0{0, 0}, Uv1{0, 0};
    Color Top{0.0f, 0.0f, 0.0f, 0.0f}, Bottom{0.0f, 0.0f, 0.0f, 0.0f};
    f32 Z = 0;
    const Material_Z* Material = nullptr;
    std::string Text;
    // "Quad4": the four points in strip order with their colours and texture coordinates, and the
    // one alpha; "Face" and "Strip3D": the view-space vertices.
    Vec2f Pos[4] = {};
    Vec3f Rgb[4] = {};
    Vec2f Uvs[4] = {};
    f32 Alpha = 0;
    std::vector<Vertex3D> Verts;

    // A call given by two corners, two texture corners and two colours.
    static DrawCall Flat(const char* what, const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1,
                         const Color& top, const Color& bottom, f32 z, const Material_Z* m, const char* text) {
        DrawCall c;
        c.What = what, c.P0 = p0, c.P1 = p1, c.Uv0 = uv0, c.Uv1 = uv1, c.Top = top, c.Bottom = bottom, c.Z = z;
        c.Material = m, c.Text = text;
        return c;
    }
};

// Records the 2D primitives, the material changes and the debug texts.
struct RecordingRenderer : Renderer_Z {
    std::vector<DrawCall> Calls;

    void SetActiveMaterial(Material_Z* m) override {
        Renderer_Z::SetActiveMaterial(m);
        DrawCall c;
        c.What = "Material";
        c.Material = m;
        Calls.push_back(c);
    }
    void Draw2DQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Color& top,
                    const Color& bottom, f32 z) override {
        Calls.push_back(DrawCall::Flat("Quad2D", p0, p1, uv0, uv1, top, bottom, z, CurMaterial, ""));
    }
    void Draw2DQuad(const Vec2f* pos, const Vec3f* rgb, const Vec2f* uv, f32 alpha, f32 z) override {
        DrawCall c;
        c.What = "Quad4";
        for (int i = 0; i < 4; ++i) c.Pos[i] = pos[i], c.Rgb[i] = rgb[i], c.Uvs[i] = uv[i];
        c.Alpha = alpha;
        c.Z = z;
        c.Material = CurMaterial;
        Calls.push_back(c);
    }
    void DrawFace(Vertex3D& a, Vertex3D& b, Vertex3D& v) override {
        DrawCall c;
        c.What = "Face";
        c.Verts = {a, b, v};
        c.Material = CurMaterial;
        Calls.push_back(c);
    }
    void DrawStripAfterScene(Vertex3D* v, u32 n, bool) override {
        DrawCall c;
        c.What = "Strip3D";
        c.Verts.assign(v, v + n);
        c.Material = CurMaterial;
        Calls.push_back(c);
    }
    void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Color& c, f32 z) override {
        Calls.push_back(DrawCall::Flat("Quad", p0, p1, Vec2f(0, 0), Vec2f(0, 0), c, c, z, CurMaterial, ""));
    }
    void DrawQuad(const Vec2f& p0, const Vec2f& p1, const Vec2f& uv0, const Vec2f& uv1, const Vec3f& rgb,
                  f32 z) override {
        Calls.push_back(DrawCall::Flat("QuadUV", p0, p1, uv0, uv1, Color(rgb), Color(rgb), z, CurMaterial, ""));
    }
    using Renderer_Z::DrawString;
    void DrawString(const Vec2f& position, const char* text, const Color& colour, f32 z, f32 scale) override {
        (void)scale;
        Calls.push_back(
            DrawCall::Flat("Text", position, position, Vec2f(0, 0), Vec2f(0, 0), colour, colour, z, nullptr, text));
    }

    std::vector<DrawCall> Of(const std::string& what) const {
        std::vector<DrawCall> out;
        for (const DrawCall& c : Calls)
            if (c.What == what) out.push_back(c);
        return out;
    }
};

class FontTest : public LibraryTest {
protected:
    static constexpr u32 CodeE = 0xC3A9;  // "é"

    void SetUp() override {
        LibraryTest::SetUp();
        gData.MainRdr = &rdr;
    }
    void TearDown() override {
        gData.MainRdr = nullptr;
        LibraryTest::TearDown();
    }

    static std::vector<FontGlyphRecord> StandardGlyphs() {
        return {{0x41, 0, -10, 0, 0, 8, 12},   {0x42, 0, -8, 8, 0, 15.5f, 10}, {CodeE, 1, -12, 0, 0, 6, 14},
                {0x20, 0, 0, 16, 0, 20, 1},    {0x41, 0, -2, 0, 0, 99, 3}};
    }
    static ResourceRecord PageBitmap(const std::string& name, uint32_t w, uint32_t h) {
        BitmapBlock b;
        b.Width = w;
        b.Height = h;
        b.Pixels.assign(w * h * 4, 0xFF);
        ResourceRecord r("Bitmap_Z", name);
        r.ResourceLinks();
        b.Write(r.Data());
        return r;
    }
    static ResourceRecord PageMaterial(const std::string& name, const std::string& bitmap) {
        MaterialBlock m;
        m.Bitmaps[0] = RscId(bitmap);
        ResourceRecord r("Material_Z", name);
        r.ResourceLinks();
        m.Write(r.Data());
        return r;
    }
    static ResourceRecord FontRecord(const std::string& name, const FontBlock& f) {
        ResourceRecord r("Fonts_Z", name);
        r.ResourceLinks();
        f.Write(r.Data());
        return r;
    }
    static FontBlock StandardBlock(std::vector<FontGlyphRecord> glyphs = StandardGlyphs()) {
        FontBlock f;
        f.Glyphs = std::move(glyphs);
        f.Pages = {RscId("PAGE0"), RscId("PAGE1")};
        return f;
    }
    // Loads the two pages (once) and a font of these glyphs under the path name; the font (null
    // when refused). The pages' materials land in Page[0] and Page[1].
    Fonts_Z* LoadFont(const FontBlock& block, const std::string& name = "DB:>FONTS>TEST.VFONT") {
        if (!Page[0]) {
            const auto pages = LoadRecords({PageBitmap("BMP0", 32, 16), PageBitmap("BMP1", 16, 16),
                                            PageMaterial("PAGE0", "BMP0"), PageMaterial("PAGE1", "BMP1")});
            if (pages.size() != 4) return nullptr;
            Page[0] = static_cast<Material_Z*>(pages[2].GetPtr());
            Page[1] = static_cast<Material_Z*>(pages[3].GetPtr());
        }
        const auto made = LoadRecords({FontRecord(name, block)});
        return made.size() == 1 ? static_cast<Fonts_Z*>(made[0].GetPtr()) : nullptr;
    }
    Fonts_Z* LoadStandard() { return LoadFont(StandardBlock()); }

    RecordingRenderer rdr;
    Material_Z* Page[2] = {nullptr, nullptr};
};
