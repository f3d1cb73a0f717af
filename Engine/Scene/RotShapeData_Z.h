// RotShapeData_Z: the per-instance data of a rot-shape: per sprite a 16-bit flag word (bit 3 hides
// the sprite) and a 28-byte record read by the console drawing. Both arrays always have the same
// count. The console data (RotShapeGCData_Z, registered for "RotShapeData_Z") extends it.
//
// Data block (big-endian): the 20-byte instance block, u32 N, N flag words (u16), N records of
// 28 bytes (seven 32-bit values, stored as read). A count beyond the block is reported and fails
// the cursor. Main thread only.
#pragma once

#include "Engine/Scene/PointsData_Z.h"

// One sprite's instance record: seven 32-bit values as read (big-endian).
struct RotShapeData {
    u8 Bytes[28];
    // Value i (0 to 6), decoded.
    u32 GetWord(int i) const {
        const u8* p = Bytes + 4 * i;
        return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
    }
};

// Sprite flag: hidden.
constexpr u16 ROTSHAPE_SPRITE_HIDDEN = 0x8;

class RotShapeData_Z : public PointsData_Z {
public:
    RotShapeData_Z() = default;
    ~RotShapeData_Z() override;

    void Load(ReadCursor_Z& cursor) override;
    // A new "RotShapeData_Z" of the same name in result, with this one's flag word exactly and
    // copies of every sprite flag and record; then its UpdatePointers with the object.
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;
    // index >= 0: that sprite; negative: every sprite. An index at or beyond the sprite count is
    // reported and ignored.
    void HideObject(s32 index) override;
    void UnHideObject(s32 index) override;
    void SetShadowData(Node_Z*, const Vec3f&, const ColLineResult_Z&, f32) override {}

    const DynArray_Z<u16, 32, 0, 0, 4>& GetSpriteFlags() const { return SpriteFlags; }
    const DynArray_Z<RotShapeData, 32, 0, 0, 4>& GetSpriteRecords() const { return Records; }

protected:
    DynArray_Z<u16, 32, 0, 0, 4> SpriteFlags;
    DynArray_Z<RotShapeData, 32, 0, 0, 4> Records;

private:
    void SetHidden(s32 index, bool hidden);
};
