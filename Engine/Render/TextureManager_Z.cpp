// TextureManager_Z: texture records of bitmaps, loaded on the texture maps.
#include "Engine/Render/TextureManager_Z.h"

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Platform/GX/DC.h"
#include "Platform/OS/OS.h"

namespace {
// The texture format of a bitmap format code; false for a code the texture unit does not take.
bool TexFormat(u8 code, GXTexFmt& fmt) {
    switch (code) {
    case BM_C4: fmt = GX_TF_C4; return true;
    case BM_C8: fmt = GX_TF_C8; return true;
    case BM_RGB5A3: case BM_RGBA4443: fmt = GX_TF_RGB5A3; return true;
    case BM_RGB565: fmt = GX_TF_RGB565; return true;
    case BM_RGBA8: case BM_RGB8: fmt = GX_TF_RGBA8; return true;
    case BM_CMPR: fmt = GX_TF_CMPR; return true;
    case BM_I8: fmt = GX_TF_I8; return true;
    default: return false;
    }
}
// The bytes the texture unit reads for the bitmap's top level: RGBA8 (also format 13) takes 4
// bytes a pixel whatever the bitmap counts.
u64 TexBytes(const Bitmap_Z& b) {
    // Negative sizes count as 0, and widening before the multiplication keeps large products from
    // overflowing.
    const u64 pixels = u64(b.Width > 0 ? b.Width : 0) * u64(b.Height > 0 ? b.Height : 0);
    // A 0 tells LoadTexture to skip the size check, so only BM_RGB8 is checked: 64 x 64 pixels
    // need 16384 bytes.
    return b.Format == BM_RGB8 ? pixels * 4 : 0;
}

// The palette's 4-byte slots as 2-byte entries, big-endian: format 3 (red, green, blue, alpha)
// converted to RGB5A3, the 16-bit formats the first two bytes of each slot.
void MakeLut(const Bitmap_Z& b, u8* out, u32 entries) {
    for (u32 i = 0; i < entries; ++i) {
        const u8* p = b.Palette + i * 4;
        u16 v;
        if (b.PalFormat == 3) {
            const u8 r = p[0], g = p[1], bl = p[2], a = p[3];
            // The top three alpha bits choose the layout. From 224 up the entry is opaque with 5
            // bits a colour: (255, 128, 0, 255) gives 0xFE00. Below that it keeps 3 bits of alpha
            // and 4 a colour: the same colour with alpha 128 gives 0x4F80.
            v = (a >> 5) == 7 ? u16(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3))
                              : u16(((a >> 5) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (bl >> 4));
        } else {
            v = u16((p[0] << 8) | p[1]);
        }
        // Writing byte by byte fixes the order whatever the processor's own.
        out[i * 2] = u8(v >> 8);
        out[i * 2 + 1] = u8(v);
    }
}
}  // namespace

// Release reads the records and the used bits and writes to the bitmaps, so it runs before the
// arrays are flushed, and bitmaps that still have a slot must be alive at this point.
TextureManager_Z::~TextureManager_Z() {
    for (u32 i = 0; i < SlotCount; ++i)
        if (UsedSlots.GetBit(s32(i))) Release(i);
    UsedSlots.Flush();
    Records.Flush();
    Refused.Flush();
}

// The pointer goes into the Records array: don't keep it across LoadTexture or Minimize, which
// add, reset or drop records.
const TextureRecord_Z* TextureManager_Z::GetRecord(u32 slot) const {
    return slot < SlotCount && UsedSlots.GetBit(s32(slot)) ? &Records[int(slot)] : nullptr;
}

bool TextureManager_Z::LoadTexture(Bitmap_Z* b, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXTexMapID map) {
    if (!b) return false;
    // A TexId alone is not enough, as its slot may have been released and given to another bitmap;
    // the record must point back to b.
    const bool known = b->TexId >= 0 && u32(b->TexId) < SlotCount && UsedSlots.GetBit(b->TexId) &&
                       Records[b->TexId].Bitmap == b;
    if (!known) {
        GXTexFmt fmt;
        if (!b->Data || !TexFormat(b->Format, fmt)) return false;
        const bool indexed = b->Format == BM_C4 || b->Format == BM_C8;
        if (indexed && !b->Palette) return false;
        const u64 needed = TexBytes(*b);
        if (needed && b->GetDataSize() < needed) {
            bool reported = false;
            // The pointers in Refused are only compared, not followed, so the list puts no demand
            // on a bitmap's lifetime.
            for (s32 i = 0; i < Refused.GetSize() && !reported; ++i) reported = Refused[i] == b;
            if (!reported) {
                OSReport("TextureManager_Z: bitmap %ux%u of format 13 holds %u pixel bytes, the texture reads %llu: "
                         "not loaded\n", unsigned(b->Width), unsigned(b->Height), unsigned(b->GetDataSize()),
                         static_cast<unsigned long long>(needed));
                const s32 at = Refused.Add();
                if (at >= 0) Refused[at] = b;
            }
            return false;
        }
        // The table takes 2 bytes an entry, 32 for BM_C4 or 512 otherwise, while MakeLut reads 4
        // bytes an entry, so the bitmap's palette must hold 64 or 1024.
        const u32 entries = b->Format == BM_C4 ? 16 : 256;
        u8* lut = nullptr;
        if (indexed) {
            lut = static_cast<u8*>(Z_Alloc(entries * 2, "TEXTURE_LUT", __FILE__, __LINE__, 32));
            if (!lut) return false;
            MakeLut(*b, lut, entries);
            // The graphics processor reads main memory, not the processor's data cache, so the
            // table and the pixels must be written out before they are drawn.
            DCStoreRange(lut, entries * 2);
        }
        DCStoreRange(b->Data, b->GetDataSize());
        // Holes left by Release are filled first; a slot is added at the end only when there is
        // none.
        s32 slot = SlotCount > 0 ? UsedSlots.FindFirstBit(false, 0) : -1;
        if (slot < 0) {
            if (Records.GetSpare() == 0 && !Records.SetReserve(Records.GetSize() + 8)) return false;
            if (Records.Add() < 0 || !UsedSlots.SetSize(s32(SlotCount) + 1)) return false;
            slot = s32(SlotCount++);
        }
        UsedSlots.SetBit(slot);
        ++UsedCount;
        b->TexId = s16(slot);
        TextureRecord_Z& r = Records[slot];
        // Release leaves the old texture objects and HasPalette in place, so a reused slot is
        // cleared before it is filled. Its Lut is already null by then.
        r = TextureRecord_Z();
        const u16 w = u16(b->Width), h = u16(b->Height);
        if (indexed) {
            GXInitTexObjCI(&r.Obj, b->Data, w, h, fmt, wrapS, wrapT, GX_FALSE, GX_TLUT0);
            r.Lut = lut;
            // Format 3 was converted to RGB5A3 by MakeLut, so it shares that case; only format 2
            // is read as RGB565.
            GXInitTlutObj(&r.Tlut, lut, b->PalFormat == 2 ? GX_TL_RGB565 : GX_TL_RGB5A3, u16(entries));
            r.HasPalette = 1;
        } else {
            GXInitTexObj(&r.Obj, b->Data, w, h, fmt, wrapS, wrapT, GX_FALSE);
        }
        const GXTexFilter filter = b->Flags & BM_FLAG_LINEAR ? GX_LINEAR : GX_NEAR;
        // Both level limits are 0, so only the top level is sampled.
        GXInitTexObjLOD(&r.Obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    TextureRecord_Z& r = Records[b->TexId];
    r.Bitmap = b;
    r.UsedThisFrame = 1;
    // Indexed textures share GX_TLUT0, so the palette is loaded again on each call, even for a
    // bitmap that already has a record.
    if (r.HasPalette) GXLoadTlut(&r.Tlut, GX_TLUT0);
    GXLoadTexObj(&r.Obj, map);
    if (r.HasSecond) GXLoadTexObj(&r.Second, GX_TEXMAP1);
    return true;
}

// The slot must be in use, or UsedCount would go wrong; the callers test its bit first. The record
// itself stays in the array as a hole, because the slot numbers of other bitmaps must not change.
void TextureManager_Z::Release(u32 slot) {
    TextureRecord_Z& r = Records[int(slot)];
    if (r.Bitmap && r.Bitmap->TexId == s16(slot)) r.Bitmap->TexId = -1;
    r.Bitmap = nullptr;
    if (r.Lut) Z_Free(r.Lut);
    r.Lut = nullptr;
    UsedSlots.ClearBit(s32(slot));
    --UsedCount;
}

void TextureManager_Z::RemoveTexture(u32 slot) {
    if (slot < SlotCount && UsedSlots.GetBit(s32(slot))) Release(slot);
}

void TextureManager_Z::BeginRender() {
    for (u32 i = 0; i < SlotCount; ++i)
        if (UsedSlots.GetBit(s32(i))) Records[int(i)].UsedThisFrame = 0;
}

bool TextureManager_Z::Minimize() {
    for (u32 i = 0; i < SlotCount; ++i) {
        if (!UsedSlots.GetBit(s32(i))) continue;
        if (!Records[int(i)].UsedThisFrame) Release(i);
        else Records[int(i)].UsedThisFrame = 0;
    }
    // Only the free slots after the last used one can be cut. With slots 0 and 2 of five in use,
    // SlotCount becomes 3 and slot 1 stays free for LoadTexture.
    const s32 last = SlotCount ? UsedSlots.FindLastBit(true, s32(SlotCount) - 1) : -1;
    if (last >= 0) {
        SlotCount = u32(last) + 1;
        Records.SetSize(last + 1, false);
        UsedSlots.SetSize(last + 1);
        UsedSlots.Minimize();
    } else {
        Records.Flush();
        UsedSlots.Flush();
        SlotCount = UsedCount = 0;
        Refused.Flush();
    }
    return true;
}
