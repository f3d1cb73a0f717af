// TextureManager_Z: records of bitmaps, slot reuse, palettes, the per-frame release.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Bitmaps sit behind unique_ptr so that the references Add returns stay valid when the vector
// grows. The pixel vectors may move, but their heap buffers don't, so Data stays valid too. The
// tests declare the fixture before the manager, so the bitmaps outlive it: the manager's
// destructor still sets TexId in them.
struct Fixture {
    Fixture() { GXInit(nullptr, 0); }
    Bitmap_Z& Add(u8 format, s32 w = 4, s32 h = 4) {
        bitmaps.push_back(std::make_unique<Bitmap_Z>());
        Bitmap_Z& b = *bitmaps.back();
        // The buffer is 256 bytes whatever the size asked for, which is exactly what an 8x8 bitmap
        // needs at 4 bytes a pixel (8 * 8 * 4). A larger bitmap in a new test would need a larger
        // buffer. Palette, PalFormat, Flags and DataSize are left for the test to set.
        pixels.push_back(std::vector<u8>(256, 0x55));
        b.Data = pixels.back().data();
        b.Width = w, b.Height = h, b.Format = format;
        return b;
    }
    std::vector<std::unique_ptr<Bitmap_Z>> bitmaps;
    std::vector<std::vector<u8>> pixels;
};

// Returns only the GX calls made while f runs. The record is cleared first so that earlier calls
// don't show up, and copied out before the second clear empties it for the next use.
std::vector<std::string> Recorded(const std::function<void()>& f) {
    GXHostClearRecord();
    GXHostRecord(true);
    f();
    GXHostRecord(false);
    std::vector<std::string> out = GXHostRecorded();
    GXHostClearRecord();
    return out;
}

}  // namespace

TEST(TextureManager_Z, FormatsGiveTheirTextureFormat) {
    Fixture f;
    TextureManager_Z tm;
    struct Case {
        u8 code;
        u32 fmt;
    };
    // The mapping is not one to one: RGBA4443 shares RGB5A3's texture format, and RGB8 is loaded
    // as RGBA8, which is why its data must already hold 4 bytes a pixel.
    const Case cases[] = {{BM_RGB5A3, GX_TF_RGB5A3}, {BM_RGBA4443, GX_TF_RGB5A3}, {BM_RGB565, GX_TF_RGB565},
                          {BM_RGBA8, GX_TF_RGBA8},   {BM_RGB8, GX_TF_RGBA8},       {BM_CMPR, GX_TF_CMPR},
                          {BM_I8, GX_TF_I8},         {BM_C4, GX_TF_C4},            {BM_C8, GX_TF_C8}};
    std::vector<u8> palette(256 * 4, 0);  // 256 four-byte slots, as a C8 bitmap holds
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        Bitmap_Z& b = f.Add(c.code);
        b.Palette = palette.data();
        b.PalFormat = 2;
        // Only the I8 case sets the linear flag, so the one loop sees both outcomes of the filter
        // choice: GX_LINEAR with the flag, GX_NEAR without it.
        b.Flags = c.code == BM_I8 ? BM_FLAG_LINEAR : 0;
        // That makes 64 bytes for 4x4. At 3 bytes a pixel it would be 48, and the load would be
        // refused.
        if (c.code == BM_RGB8) b.DataSize = 4 * 4 * 4;  // as tiled: 4 bytes a pixel
        // An assertion rather than an expectation, because the lines below use TexId as a slot
        // number and it stays -1 after a refused load.
        ASSERT_TRUE(tm.LoadTexture(&b, GX_CLAMP, GX_REPEAT, GX_TEXMAP1));
        const TextureRecord_Z* r = tm.GetRecord(u32(b.TexId));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Obj.format, c.fmt);
        EXPECT_EQ(r->Obj.wrapS, GX_CLAMP);
        EXPECT_EQ(r->Obj.wrapT, GX_REPEAT);
        EXPECT_EQ(r->Obj.magFilter, c.code == BM_I8 ? GX_LINEAR : GX_NEAR);
        const bool indexed = c.code == BM_C4 || c.code == BM_C8;
        EXPECT_EQ(r->HasPalette, indexed ? 1 : 0);
        if (indexed) {
            // The entry count follows from the index width, 4 bits giving 16 and 8 bits giving
            // 256, not from the size of the palette buffer, which is the same for both.
            EXPECT_EQ(r->Tlut.entries, c.code == BM_C4 ? 16 : 256);
            EXPECT_EQ(r->Tlut.format, GX_TL_RGB565);
        }
    }
    // Codes the texture unit does not take, and bitmaps without pixels, get no record.
    Bitmap_Z& linear = f.Add(11);
    EXPECT_FALSE(tm.LoadTexture(&linear, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
    EXPECT_EQ(linear.TexId, -1);
    Bitmap_Z& empty = f.Add(BM_RGBA8);
    empty.Data = nullptr;
    EXPECT_FALSE(tm.LoadTexture(&empty, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
    // Add sets no palette, and an indexed format can't be loaded without one, although the pixels
    // are there.
    Bitmap_Z& noPalette = f.Add(BM_C8);
    EXPECT_FALSE(tm.LoadTexture(&noPalette, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
}

TEST(TextureManager_Z, LoadsTheRecordOnTheMapWithItsPalette) {
    Fixture f;
    TextureManager_Z tm;
    std::vector<u8> palette(64, 0);
    Bitmap_Z& b = f.Add(BM_C4, 8, 8);
    b.Palette = palette.data();
    // The palette has to be loaded before the texture object that refers to it, and the comparison
    // of the whole list checks that order. The palette's number stays 0 in both loads while the
    // map changes from 1 to 0.
    EXPECT_EQ(Recorded([&] { tm.LoadTexture(&b, GX_REPEAT, GX_REPEAT, GX_TEXMAP1); }),
              (std::vector<std::string>{"GXLoadTlut(0, 16)", "GXLoadTexObj(1, 8x8 fmt 8)"}));
    // A second load keeps the first wrap modes and loads again.
    EXPECT_EQ(Recorded([&] { tm.LoadTexture(&b, GX_CLAMP, GX_CLAMP, GX_TEXMAP0); }),
              (std::vector<std::string>{"GXLoadTlut(0, 16)", "GXLoadTexObj(0, 8x8 fmt 8)"}));
    EXPECT_EQ(tm.GetRecord(u32(b.TexId))->Obj.wrapS, GX_REPEAT);
}

// Follows slots through removal, reuse, trimming and destruction. A bitmap and its slot must agree
// at each step: TexId holds the slot number while the record exists and goes back to -1 when the
// record is released, by whichever route.
TEST(TextureManager_Z, SlotsAreReusedLowestFirstAndReleasedByMinimize) {
    Fixture f;
    auto tm = std::make_unique<TextureManager_Z>();
    // The manager is held by pointer so that the end of the test can destroy it while the bitmaps
    // are still there to be checked.
    Bitmap_Z* b[4];
    for (Bitmap_Z*& p : b) p = &f.Add(BM_RGBA8);
    for (Bitmap_Z* p : b) ASSERT_TRUE(tm->LoadTexture(p, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
    EXPECT_EQ(b[0]->TexId, 0);
    EXPECT_EQ(b[3]->TexId, 3);
    EXPECT_EQ(tm->GetUsedCount(), 4u);

    tm->RemoveTexture(1);
    tm->RemoveTexture(1);   // already free
    // Neither the second removal of slot 1 nor the removal of a slot beyond the four in use may
    // change the count, which goes from 4 to 3 only once.
    tm->RemoveTexture(99);  // never used
    EXPECT_EQ(b[1]->TexId, -1);
    EXPECT_EQ(tm->GetUsedCount(), 3u);
    Bitmap_Z& late = f.Add(BM_RGBA8);
    tm->LoadTexture(&late, GX_REPEAT, GX_REPEAT, GX_TEXMAP0);
    // Slots 0, 2 and 3 are taken, so the gap at 1 is filled before a slot 4 is added.
    EXPECT_EQ(late.TexId, 1);

    // A frame that draws only b[0]: Minimize releases the others and trims the slots to slot 0.
    tm->BeginRender();
    tm->LoadTexture(b[0], GX_REPEAT, GX_REPEAT, GX_TEXMAP0);
    EXPECT_TRUE(tm->Minimize());
    EXPECT_EQ(b[0]->TexId, 0);
    EXPECT_EQ(b[2]->TexId, -1);
    EXPECT_EQ(b[3]->TexId, -1);
    EXPECT_EQ(late.TexId, -1);
    // Slots can only be cut from the end, since the survivors' TexId values must not change. Here
    // the survivor is slot 0, so the four slots shrink to one.
    EXPECT_EQ(tm->GetSlotCount(), 1u);
    EXPECT_EQ(tm->GetUsedCount(), 1u);
    // The next Minimize without a draw releases it too and frees the storage.
    EXPECT_TRUE(tm->Minimize());
    EXPECT_TRUE(tm->Minimize());
    EXPECT_EQ(b[0]->TexId, -1);
    EXPECT_EQ(tm->GetSlotCount(), 0u);

    tm->LoadTexture(b[2], GX_REPEAT, GX_REPEAT, GX_TEXMAP0);
    // With the storage gone, numbering starts from 0 again, and b[2], which had slot 2 before, now
    // gets slot 0.
    EXPECT_EQ(b[2]->TexId, 0);
    tm.reset();  // the destructor gives every slot back
    EXPECT_EQ(b[2]->TexId, -1);
}

TEST(TextureManager_Z, PalettesAreUploadedAsTwoByteEntries) {
    Fixture f;
    TextureManager_Z tm;
    // Four-byte slots. Format 3: red, green, blue, alpha -> RGB5A3 (opaque form when the alpha's
    // top three bits are all set). The 16-bit formats: the first two bytes of each slot.
    std::vector<u8> rgba(16 * 4, 0);
    // One slot for each path: alpha 0xFF has its top three bits set and takes the opaque form with
    // 5 bits a colour; 0x80 keeps alpha 4 (0x80 >> 5) with 4 bits a colour, so 0x12, 0x34, 0x56
    // become 1, 3, 5; alpha 0 keeps its colour.
    const u8 slots[3][4] = {{0xFF, 0x00, 0x80, 0xFF}, {0x12, 0x34, 0x56, 0x80}, {0xFF, 0xFF, 0xFF, 0x00}};
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 4; ++k) rgba[size_t(e * 4 + k)] = slots[e][k];
    Bitmap_Z& b = f.Add(BM_C4, 8, 8);
    b.Palette = rgba.data();
    b.PalFormat = 3;
    ASSERT_TRUE(tm.LoadTexture(&b, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
    const TextureRecord_Z* r = tm.GetRecord(u32(b.TexId));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Tlut.format, GX_TL_RGB5A3);
    const u8* lut = static_cast<const u8*>(r->Tlut.lut);
    // The converted entries are in storage other than the bitmap's palette, which keeps its
    // four-byte slots.
    ASSERT_NE(lut, rgba.data());
    const std::vector<u8> want = {0xFC, 0x10, 0x41, 0x35, 0x0F, 0xFF};  // 1 11111 00000 10000, 0 100 0001 0011 0101, 0 000 1111 1111 1111
    EXPECT_EQ(std::vector<u8>(lut, lut + 6), want);

    std::vector<u8> rgb565(256 * 4, 0);
    // The step from slot to slot is four bytes although only two are used: entry 0 is AB CD, 11 22
    // is dropped, and entry 1 starts at byte 4 with EF 01.
    rgb565[0] = 0xAB, rgb565[1] = 0xCD, rgb565[2] = 0x11, rgb565[3] = 0x22;
    rgb565[4] = 0xEF, rgb565[5] = 0x01;
    Bitmap_Z& c = f.Add(BM_C8, 8, 4);
    c.Palette = rgb565.data();
    c.PalFormat = 2;
    ASSERT_TRUE(tm.LoadTexture(&c, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
    const u8* lut2 = static_cast<const u8*>(tm.GetRecord(u32(c.TexId))->Tlut.lut);
    EXPECT_EQ(std::vector<u8>(lut2, lut2 + 4), (std::vector<u8>{0xAB, 0xCD, 0xEF, 0x01}));
}

TEST(TextureManager_Z, Format13WithThreeBytesAPixelIsRefused) {
    Fixture f;
    TextureManager_Z tm;
    Bitmap_Z& b = f.Add(BM_RGB8, 8, 8);  // a loaded record counts 3 bytes a pixel: 192 of the 256 read
    EXPECT_FALSE(tm.LoadTexture(&b, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
    EXPECT_EQ(b.TexId, -1);
    EXPECT_EQ(tm.GetUsedCount(), 0u);
    // The limit is inclusive: 8 * 8 * 4 = 256 bytes is just enough. The earlier refusal doesn't
    // stick to the bitmap, so correcting DataSize is all it takes to load it.
    b.DataSize = 256;
    EXPECT_TRUE(tm.LoadTexture(&b, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
}

TEST(TextureManager_Z, ShortFormat13BuffersAreReportedOncePerBitmap) {
    Fixture f;
    TextureManager_Z tm;
    ReportCapture report;
    // Buffers of 3 bytes a pixel, exactly as allocated: the upload would read a third past them.
    Bitmap_Z& a = f.Add(BM_RGB8, 8, 8);
    Bitmap_Z& b = f.Add(BM_RGB8, 8, 4);
    // The indices into pixels follow the order of the Add calls. The sizes are 192 and 96 bytes,
    // where 4 bytes a pixel would need 256 and 128.
    f.pixels[0].assign(8 * 8 * 3, 0x11);
    f.pixels[1].assign(8 * 4 * 3, 0x22);
    a.Data = f.pixels[0].data(), a.DataSize = 8 * 8 * 3;
    b.Data = f.pixels[1].data(), b.DataSize = 8 * 4 * 3;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(tm.LoadTexture(&a, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
        EXPECT_FALSE(tm.LoadTexture(&b, GX_REPEAT, GX_REPEAT, GX_TEXMAP0));
    }
    const std::string& t = report.Text();
    size_t n = 0;
    for (size_t at = t.find("format 13"); at != std::string::npos; at = t.find("format 13", at + 1)) ++n;
    // Six refused loads, three for each bitmap, give two reports. GetNbRefused likewise counts
    // bitmaps, not attempts.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(tm.GetNbRefused(), 2);
    EXPECT_EQ(tm.GetUsedCount(), 0u);
}

TEST(TextureManager_Z, OneRecordPerBitmapWithTheWrapModesOfItsFirstLoad) {
    Fixture f;
    TextureManager_Z tm;
    Bitmap_Z& b = f.Add(BM_RGBA8, 4, 4);
    tm.BeginRender();
    const std::vector<std::string> calls = Recorded([&] {
        tm.LoadTexture(&b, GX_CLAMP, GX_CLAMP, GX_TEXMAP0);
        // The second load asks for other wrap modes on another map. It still loads the texture
        // object, but from the record the first load made, so the clamp modes remain and no second
        // slot is used.
        tm.LoadTexture(&b, GX_REPEAT, GX_REPEAT, GX_TEXMAP1);
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"GXLoadTexObj(0, 4x4 fmt 6)", "GXLoadTexObj(1, 4x4 fmt 6)"}));
    EXPECT_EQ(tm.GetUsedCount(), 1u);
    EXPECT_EQ(tm.GetSlotCount(), 1u);
    EXPECT_EQ(tm.GetRecord(u32(b.TexId))->Obj.wrapS, GX_CLAMP);
    EXPECT_EQ(tm.GetRecord(u32(b.TexId))->Obj.wrapT, GX_CLAMP);
    // Released and made again: the new first load decides.
    tm.BeginRender();
    tm.Minimize();
    EXPECT_EQ(b.TexId, -1);
    tm.LoadTexture(&b, GX_REPEAT, GX_REPEAT, GX_TEXMAP0);
    EXPECT_EQ(tm.GetRecord(u32(b.TexId))->Obj.wrapS, GX_REPEAT);
}
