// The console rot-shape's sprite display lists.
#include "Engine/Wii/RotShapeGC_Z.h"

#include <algorithm>

#include "Platform/GX/GX.h"

RotShapeGC_Z::~RotShapeGC_Z() { SpriteLists.Flush(); }

void RotShapeGC_Z::BuildSpriteLists(s32 n) {
    if (HasSpriteLists()) return;
    const s32 points = Positions.GetSize();
    if (points == 0 || !SpriteLists.SetSize(points, false)) return;
    n = std::min({n, points, MaxSprites});
    // The recorder sizes vertices by the descriptor in force when a list begins.
    GXClearVtxDesc();
    for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_INDEX8);
    for (s32 i = 0; i < n; ++i) {
        DisplayList_Z& list = SpriteLists[i];
        if (!list.BeginRecord(SpriteListBytes)) continue;
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT3, 4);
        for (s32 j = 0; j < 4; ++j) {
            GXPosition1x8(u8(4 * i + j));
            GXColor1x8(u8(i));
            GXTexCoord1x8(u8(4 * i + j));
        }
        GXEnd();
        list.EndRecord();
    }
}
