// Texture decoders (tiled big-endian layouts), palettes, wrap and filtering.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Platform/GX/GXState.h"
#include "Tests/Platform/GX/GXTestScene.h"
#include "Tests/Support/ByteWriter.h"

namespace {

u32 Px(const GXTexObj& obj, u32 x, u32 y) { return gx::DecodeTexture(obj)->texels[y * obj.width + x]; }

GXTexObj Obj(const ByteWriter& w, u16 width, u16 height, GXTexFmt fmt) {
    GXTexObj obj;
    GXInitTexObj(&obj, w.Data(), width, height, fmt, GX_CLAMP, GX_CLAMP, GX_FALSE);
    return obj;
}

}  // namespace

TEST(GXTexture, Rgb565AndRgb5A3InBothEncodings) {
    gxtest::ScreenSetup();
    ByteWriter w;
    w.U16(0xF800).U16(0x07E0).U16(0x001F).U16(0xFFFF).Fill(24);
    GXTexObj obj = Obj(w, 4, 4, GX_TF_RGB565);
    EXPECT_EQ(Px(obj, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Px(obj, 1, 0), 0x00FF00FFu);
    EXPECT_EQ(Px(obj, 2, 0), 0x0000FFFFu);
    EXPECT_EQ(Px(obj, 3, 0), 0xFFFFFFFFu);

    ByteWriter a;
    // Opaque RGB555 red; A3 R4 G4 B4 with alpha 3 (0x6D), red 0xF, green 0x8, blue 0x1.
    a.U16(0xFC00).U16(0x3F81).Fill(28);
    obj = Obj(a, 4, 4, GX_TF_RGB5A3);
    EXPECT_EQ(Px(obj, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Px(obj, 1, 0), 0xFF88116Du);
}

TEST(GXTexture, Rgba8TilesHoldAlphaRedThenGreenBlue) {
    gxtest::ScreenSetup();
    ByteWriter w;
    for (int i = 0; i < 16; ++i) w.U8(u8(0x80 + i)).U8(u8(i));        // alpha, red
    for (int i = 0; i < 16; ++i) w.U8(u8(0x40 + i)).U8(u8(0x20 + i));  // green, blue
    GXTexObj obj = Obj(w, 4, 4, GX_TF_RGBA8);
    EXPECT_EQ(Px(obj, 0, 0), 0x00402080u);
    EXPECT_EQ(Px(obj, 1, 2), 0x09492989u);  // pixel 9 of the tile
}

TEST(GXTexture, TextureWiderThanOneTileOrdersTilesLeftToRight) {
    gxtest::ScreenSetup();
    ByteWriter w;  // I8: 8 x 4 tiles; a 16 x 4 texture is two tiles side by side
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 32; ++i) w.U8(u8(t * 100 + i));
    GXTexObj obj = Obj(w, 16, 4, GX_TF_I8);
    EXPECT_EQ(Px(obj, 0, 0), 0x00000000u);
    EXPECT_EQ(Px(obj, 7, 1), 0x0F0F0F0Fu);
    EXPECT_EQ(Px(obj, 8, 0), 0x64646464u);
    EXPECT_EQ(Px(obj, 15, 3), u32(131) * 0x01010101u);
}

TEST(GXTexture, PaletteFormatsC4AndC8) {
    gxtest::ScreenSetup();
    ByteWriter lut;
    lut.U16(0x0000).U16(0xF800).U16(0x07E0).U16(0x001F);
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, lut.Data(), GX_TL_RGB565, 4);
    GXLoadTlut(&tlut, GX_TLUT0);
    ByteWriter c4;  // 8 x 8 tile of 4-bit indices: first pixel in the high nibble
    c4.U8(0x12).U8(0x30).Fill(30);
    GXTexObj obj;
    GXInitTexObjCI(&obj, c4.Data(), 8, 8, GX_TF_C4, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
    EXPECT_EQ(Px(obj, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Px(obj, 1, 0), 0x00FF00FFu);
    EXPECT_EQ(Px(obj, 2, 0), 0x0000FFFFu);
    EXPECT_EQ(Px(obj, 3, 0), 0x000000FFu);

    ByteWriter lut2;
    lut2.U16(0x7F00).U16(0xFFFF);  // RGB5A3: translucent-coded red, opaque white
    GXInitTlutObj(&tlut, lut2.Data(), GX_TL_RGB5A3, 2);
    GXLoadTlut(&tlut, GX_TLUT1);
    ByteWriter c8;
    c8.U8(1).U8(0).Fill(30);
    GXInitTexObjCI(&obj, c8.Data(), 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT1);
    EXPECT_EQ(Px(obj, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Px(obj, 1, 0), 0xFF0000FFu);  // alpha 7 of 7, red 15, green and blue 0
}

TEST(GXTexture, CmprInBothModes) {
    gxtest::ScreenSetup();
    ByteWriter w;
    // Block 0: red > blue, four colours; indices row 0: 0, 1, 2, 3.
    w.U16(0xF800).U16(0x001F).U8(0x1B).U8(0).U8(0).U8(0);
    // Block 1: first end point not greater: three colours and transparent.
    w.U16(0x001F).U16(0xF800).U8(0x1B).U8(0).U8(0).U8(0);
    w.Fill(16);
    GXTexObj obj = Obj(w, 8, 8, GX_TF_CMPR);
    EXPECT_EQ(Px(obj, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(Px(obj, 1, 0), 0x0000FFFFu);
    EXPECT_EQ(Px(obj, 2, 0), 0xAA0055FFu);  // (2 red + blue) / 3
    EXPECT_EQ(Px(obj, 3, 0), 0x5500AAFFu);
    EXPECT_EQ(Px(obj, 4, 0), 0x0000FFFFu);  // block 1 sits right of block 0
    EXPECT_EQ(Px(obj, 6, 0), 0x7F007FFFu);  // (blue + red) / 2
    EXPECT_EQ(Px(obj, 7, 0), 0x00000000u);  // transparent
    EXPECT_EQ(Px(obj, 0, 4), 0x000000FFu);  // block 2 (zero end points)
}

TEST(GXTexture, BufferSizes) {
    EXPECT_EQ(GXGetTexBufferSize(640, 480, GX_TF_RGBA8, GX_FALSE, 0), 640u * 480 * 4);
    EXPECT_EQ(GXGetTexBufferSize(3, 3, GX_TF_C4, GX_FALSE, 0), 32u);
    EXPECT_EQ(GXGetTexBufferSize(16, 16, GX_TF_RGB565, GX_TRUE, 1), 512u + 128u);
}

TEST(GXTexture, SampledQuadShowsTexelsWithWrapAndFilter) {
    gxtest::ScreenSetup();
    ByteWriter w;  // 4 x 4 I8 of a 8 x 4 tile layout: column x has intensity 60 x
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) w.U8(u8(x < 4 ? 60 * x : 0));
    GXTexObj obj;
    GXInitTexObj(&obj, w.Data(), 4, 4, GX_TF_I8, GX_REPEAT, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    gxtest::TexCoordsFromVertex();
    gxtest::TextureAloneStage();
    // 8 x 4 pixels over s 0..2 (repeats once), t 0..1.
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    GXPosition3f32(0, 0, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(8, 0, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(2, 0);
    GXPosition3f32(8, 4, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(2, 1);
    GXPosition3f32(0, 4, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0, 1);
    GXEnd();
    for (u32 x = 0; x < 8; ++x) EXPECT_EQ(GXHostPeekColor(x, 1).r, gxtest::Q6(60 * (x % 4))) << x;
}

TEST(GXTexture, InvalidatedMapsAreReadOnlyWhenADrawSamplesThem) {
    gxtest::ScreenSetup();
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    // A map whose memory goes away while it stays loaded: invalidating must not read it (the
    // sanitizer build would see it), since no stage samples it.
    auto gone = std::make_unique<std::vector<u8>>(32, u8(200));
    GXTexObj old;
    GXInitTexObj(&old, gone->data(), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&old, GX_TEXMAP1);
    gone.reset();
    // The sampled map's memory gets new contents: they show after the invalidation.
    std::vector<u8> texels(32, u8(60));
    GXTexObj obj;
    GXInitTexObj(&obj, texels.data(), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    std::fill(texels.begin(), texels.end(), u8(100));
    GXInvalidateTexAll();
    gxtest::TexCoordsFromVertex();
    gxtest::TextureAloneStage();
    GXBegin(GX_TRIANGLES, GX_VTXFMT5, 3);
    GXPosition3f32(0, 0, -0.5f), GXColor4u8(0, 0, 0, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(8, 0, -0.5f), GXColor4u8(0, 0, 0, 255), GXTexCoord2f32(1, 0);
    GXPosition3f32(0, 8, -0.5f), GXColor4u8(0, 0, 0, 255), GXTexCoord2f32(0, 1);
    GXEnd();
    EXPECT_EQ(GXHostPeekColor(1, 1).r, 100);
}

namespace {
// A quad over pixels [0, size) sampling s, t from 0 to 1 through a map.
void TexturedSquare(f32 size, GXTexMapID map = GX_TEXMAP0) {
    gxtest::TexCoordsFromVertex();
    gxtest::TextureAloneStage();
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, map, GX_COLOR0A0);
    GXBegin(GX_QUADS, GX_VTXFMT5, 4);
    GXPosition3f32(0, 0, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0, 0);
    GXPosition3f32(size, 0, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(1, 0);
    GXPosition3f32(size, size, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(1, 1);
    GXPosition3f32(0, size, -0.5f), GXColor4u8(255, 255, 255, 255), GXTexCoord2f32(0, 1);
    GXEnd();
}
}  // namespace

// A copy into one texture's memory makes that texture decode again and leaves the others decoded;
// a palette load does the same for the maps that use that palette.
TEST(GXTexture, CopiesAndPaletteLoadsInvalidateOnlyTheTexturesTheyOverwrite) {
    gxtest::ScreenSetup();
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    std::vector<u8> target(GXGetTexBufferSize(8, 4, GX_TF_I8, GX_FALSE, 0), u8(10));
    std::vector<u8> other(32, u8(20));
    GXTexObj copied, kept;
    GXInitTexObj(&copied, target.data(), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&kept, other.data(), 8, 4, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&copied, GX_TEXMAP0);
    GXLoadTexObj(&kept, GX_TEXMAP1);
    // The other texture's memory changes behind the cache's back: its decoded texels stay.
    std::fill(other.begin(), other.end(), u8(30));
    gxtest::Quad(0, 0, 8, 4, 0.5f, GXColor{160, 160, 160, 255});
    GXSetTexCopySrc(0, 0, 8, 4);
    GXSetTexCopyDst(8, 4, GX_TF_I8, GX_FALSE);
    GXCopyTex(target.data(), GX_FALSE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    TexturedSquare(4);
    EXPECT_EQ(GXHostPeekColor(1, 1).r, 160);  // decoded again from the copy
    TexturedSquare(4, GX_TEXMAP1);
    EXPECT_EQ(GXHostPeekColor(1, 1).r, 20);  // still the first decode

    // Two palette textures on palettes 0 and 1; palette 1 is loaded again with new colours.
    ByteWriter pal0, pal1, idx;
    pal0.U16(0xF800), pal1.U16(0x001F);
    for (int i = 0; i < 32; ++i) idx.U8(0);
    GXTlutObj t0, t1;
    GXInitTlutObj(&t0, pal0.Data(), GX_TL_RGB565, 1);
    GXInitTlutObj(&t1, pal1.Data(), GX_TL_RGB565, 1);
    GXLoadTlut(&t0, GX_TLUT0);
    GXLoadTlut(&t1, GX_TLUT1);
    GXTexObj c0, c1;
    GXInitTexObjCI(&c0, idx.Data(), 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
    GXInitTexObjCI(&c1, idx.Data(), 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT1);
    GXLoadTexObj(&c0, GX_TEXMAP0);
    GXLoadTexObj(&c1, GX_TEXMAP1);
    const gx::Texture* before0 = gx::S().maps[0].decoded.get();
    ByteWriter green;
    green.U16(0x07E0);
    GXInitTlutObj(&t1, green.Data(), GX_TL_RGB565, 1);
    GXLoadTlut(&t1, GX_TLUT1);
    EXPECT_EQ(gx::S().maps[0].decoded.get(), before0);  // palette 0's map untouched
    TexturedSquare(4, GX_TEXMAP1);
    EXPECT_EQ(GXHostPeekColor(1, 1).g, 255);
    EXPECT_EQ(GXHostPeekColor(1, 1).r, 0);
}

// A texture with two levels of different colours: the level the footprint asks for is sampled.
TEST(GXTexture, MipLevelsFollowTheTexelFootprint) {
    // 8 x 8 RGB565 red (four 4 x 4 tiles), then 4 x 4 blue (one tile).
    ByteWriter w;
    for (int i = 0; i < 64; ++i) w.U16(0xF800);
    for (int i = 0; i < 16; ++i) w.U16(0x001F);
    ASSERT_EQ(w.Vector().size(), GXGetTexBufferSize(8, 8, GX_TF_RGB565, GX_TRUE, 1));
    struct Case {
        GXTexFilter minFilter;
        f32 size;        // pixels the 8 x 8 texture covers
        u8 red, blue;    // at pixel (1, 1)
    };
    const Case cases[] = {
        {GX_LIN_MIP_NEAR, 8, 255, 0},    // one texel a pixel: level 0
        {GX_LIN_MIP_NEAR, 16, 255, 0},   // magnified: level 0
        {GX_LIN_MIP_NEAR, 4, 0, 255},    // two texels a pixel: level 1
        {GX_NEAR_MIP_NEAR, 2, 0, 255},   // four texels a pixel: the last level
        {GX_LINEAR, 4, 255, 0},          // no mip filter: level 0
        {GX_LIN_MIP_LIN, 4, 0, 255},     // exactly level 1
        {GX_LIN_MIP_LIN, 5.6568542f, 128, 127},  // half way (lod 0.5): an even mix
    };
    for (const Case& c : cases) {
        gxtest::ScreenSetup();
        GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXTexObj obj;
        GXInitTexObj(&obj, w.Data(), 8, 8, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_TRUE);
        GXInitTexObjLOD(&obj, c.minFilter, GX_LINEAR, 0, 1, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        TexturedSquare(c.size);
        const GXColor got = GXHostPeekColor(1, 1);
        EXPECT_NEAR(got.r, c.red, 1) << c.minFilter << " " << c.size;
        EXPECT_NEAR(got.b, c.blue, 1) << c.minFilter << " " << c.size;
    }
}
