// The console rot-shape instance: its arrays and their stream list.
#include "Engine/Wii/RotShapeGCData_Z.h"

#include <algorithm>

#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Wii/RotShapeGC_Z.h"

// Holds the per-instance vertex arrays that the shape's indexed sprite lists read. UpdatePointers
// sizes and zeroes them and publishes their addresses and counts in StreamList; the draw then
// fills them in place. The decoding getters undo the big-endian packing.
RotShapeGCData_Z::~RotShapeGCData_Z() {
    Corners.Flush();
    Colors.Flush();
    TexCoords.Flush();
}

void RotShapeGCData_Z::UpdatePointers(Object_Z* object, s32) {
    auto* shape = dynamic_cast<RotShapeGC_Z*>(object);
    const s32 points = shape ? shape->GetPositions().GetSize() : 0;
    const s32 n = std::min({SpriteFlags.GetSize(), points, RotShapeGC_Z::MaxSprites});
    if (shape) shape->BuildSpriteLists(n);
    if (!Corners.SetSize(4 * n, false) || !Colors.SetSize(n, false) || !TexCoords.SetSize(8 * n, false)) {
        // If one array cannot be sized all are emptied, so the loops below do nothing and
        // GetNbSprites answers 0, which stops the draw loop.
        Corners.Flush(), Colors.Flush(), TexCoords.Flush();
    }
    for (s32 i = 0; i < Corners.GetSize(); ++i) Corners[i] = Vec3f_S16_Z{0, 0, 0};
    for (s32 i = 0; i < Colors.GetSize(); ++i) Colors[i] = RotShapeColor_Z{0, 0, 0, 0};
    for (s32 i = 0; i < TexCoords.GetSize(); ++i) TexCoords[i] = 0;
    // Taken after the sizing, since resizing may move the arrays.
    StreamList.Stream[0] = Corners.GetArrayPtr();
    StreamList.Stream[1] = Colors.GetArrayPtr();
    StreamList.Stream[2] = TexCoords.GetArrayPtr();
    StreamList.Counts[0] = u32(Corners.GetSize());
    StreamList.Counts[1] = u32(Colors.GetSize());
    // Counted in pairs: 8 values per sprite make 4.
    StreamList.Counts[2] = u32(TexCoords.GetSize()) / 2;
}

Vec3f RotShapeGCData_Z::GetCorner(s32 i, s32 j) const {
    const u8* p = reinterpret_cast<const u8*>(&Corners[4 * i + j]);
    // A stored 1536 decodes to 1.5.
    return Vec3f(f32(s16(LoadBE16(p))) / 1024.0f, f32(s16(LoadBE16(p + 2))) / 1024.0f, f32(s16(LoadBE16(p + 4))) / 1024.0f);
}

s16 RotShapeGCData_Z::GetUV(s32 i, s32 k) const {
    return s16(LoadBE16(reinterpret_cast<const u8*>(&TexCoords[8 * i + k])));
}
