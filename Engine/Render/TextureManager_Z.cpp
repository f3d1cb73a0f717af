// TextureManager_Z: texture records of bitmaps, loaded on the texture maps.
#include "Engine/Render/TextureManager_Z.h"

#include "Engine/Scene/Bitmap_Z.h"
#include "Platform/GX/DC.h"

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
}  // namespace

TextureManager_Z::~TextureManager_Z() {
    for (u32 i = 0; i < SlotCount; ++i)
        if (UsedSlots.GetBit(s32(i))) Release(i);
    UsedSlots.Flush();
    Records.Flush();
}

const TextureRecord_Z* TextureManager_Z::GetRecord(u32 slot) const {
    return slot < SlotCount && UsedSlots.GetBit(s32(slot)) ? &Records[int(slot)] : nullptr;
}

bool TextureManager_Z::LoadTexture(Bitmap_Z* b, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXTexMapID map) {
    if (!b) return false;
    const bool known = b->TexId >= 0 && u32(b->TexId) < SlotCount && UsedSlots.GetBit(b->TexId) &&
                       Records[b->TexId].Bitmap == b;
    if (!known) {
        GXTexFmt fmt;
        if (!b->Data || !TexFormat(b->Format, fmt)) return false;
        const bool indexed = b->Format == BM_C4 || b->Format == BM_C8;
        if (indexed && !b->Palette) return false;
        DCStoreRange(b->Data, b->GetDataSize());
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
        r = TextureRecord_Z();
        const u16 w = u16(b->Width), h = u16(b->Height);
        if (indexed) {
            GXInitTexObjCI(&r.Obj, b->Data, w, h, fmt, wrapS, wrapT, GX_FALSE, GX_TLUT0);
            GXInitTlutObj(&r.Tlut, b->Palette, b->PalFormat == 2 ? GX_TL_RGB565 : GX_TL_RGB5A3,
                          b->Format == BM_C4 ? 16 : 256);
            r.HasPalette = 1;
        } else {
            GXInitTexObj(&r.Obj, b->Data, w, h, fmt, wrapS, wrapT, GX_FALSE);
        }
        const GXTexFilter filter = b->Flags & BM_FLAG_LINEAR ? GX_LINEAR : GX_NEAR;
        GXInitTexObjLOD(&r.Obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    TextureRecord_Z& r = Records[b->TexId];
    r.Bitmap = b;
    r.UsedThisFrame = 1;
    if (r.HasPalette) GXLoadTlut(&r.Tlut, GX_TLUT0);
    GXLoadTexObj(&r.Obj, map);
    if (r.HasSecond) GXLoadTexObj(&r.Second, GX_TEXMAP1);
    return true;
}

void TextureManager_Z::Release(u32 slot) {
    TextureRecord_Z& r = Records[int(slot)];
    if (r.Bitmap && r.Bitmap->TexId == s16(slot)) r.Bitmap->TexId = -1;
    r.Bitmap = nullptr;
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
    }
    return true;
}
