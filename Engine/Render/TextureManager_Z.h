// TextureManager_Z: turns bitmaps into texture objects of the graphics processor on demand and
// loads them on texture maps.
//
// A bitmap gets a record (its slot number in Bitmap_Z::TexId) the first time it is loaded; the
// record keeps the wrap modes and filter of that first load. A record not used since BeginRender
// is released by Minimize. The records hold plain pointers to their bitmaps: a bitmap that goes
// away first gives its slot back with RemoveTexture. Main thread only.
#pragma once

#include "Engine/Includes/BitArray_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Platform/GX/GX.h"

class Bitmap_Z;

struct TextureRecord_Z {
    GXTexObj Obj{};
    GXTlutObj Tlut{};
    // Loaded on texture map 1 with the first when HasSecond is set (nothing sets it here).
    GXTexObj Second{};
    Bitmap_Z* Bitmap = nullptr;
    // The palette as the texture unit reads it (2-byte entries), made from the bitmap's 4-byte
    // slots at upload; owned by the record.
    u8* Lut = nullptr;
    u8 UsedThisFrame = 0;
    u8 HasPalette = 0;
    u8 HasSecond = 0;
};

class TextureManager_Z {
public:
    TextureManager_Z() = default;
    virtual ~TextureManager_Z();
    // Always true.
    virtual bool Init() { return true; }

    // Makes sure b has a record and loads it on map (with its palette on GX_TLUT0). A bitmap whose
    // format the texture unit does not take, or that has no pixels, is not loaded (false); nor is a
    // format-13 bitmap whose buffer holds less than the 4 x w x h bytes the unit reads (reported
    // once per bitmap). Its pixels are stored from the data cache when the record is made.
    bool LoadTexture(Bitmap_Z* b, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXTexMapID map);
    // Releases a slot in use (its bitmap's TexId becomes -1); other values do nothing.
    void RemoveTexture(u32 slot);
    void BeginRender();
    // The renderer's two texture statistics: always 0.
    void EndRender(s32& a, s32& b) { a = b = 0; }
    // Releases the records not used since BeginRender and shrinks the storage; true.
    bool Minimize();

    u32 GetSlotCount() const { return SlotCount; }
    u32 GetUsedCount() const { return UsedCount; }
    s32 GetNbRefused() const { return Refused.GetSize(); }
    const TextureRecord_Z* GetRecord(u32 slot) const;

private:
    void Release(u32 slot);

    DynArray_Z<TextureRecord_Z, 8, 1, 1, 32> Records;
    BitArray_Z UsedSlots;
    u32 SlotCount = 0;
    u32 UsedCount = 0;
    // The bitmaps refused for too few pixel bytes: each is reported once, not every frame it is
    // drawn. Forgotten by Minimize when it empties the manager.
    DynArray_Z<const Bitmap_Z*, 8, 0, 0, 4> Refused;
};
