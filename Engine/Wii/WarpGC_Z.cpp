// The console warp's texture coordinates and face display lists.
#include "Engine/Wii/WarpGC_Z.h"

#include "Engine/Core/ReadCursor_Z.h"
#include "Platform/GX/GX.h"

// Fills the texture coordinates once in the constructor and, when loading ends, records each face
// of the box as a four-vertex strip taken from this table. The lists hold 8-bit indices instead of
// values, so corners and colours can change between draws without recording again. Recording needs
// the vertex descriptor set first and leaves it that way afterwards.
const WarpGC_Z::FaceVertex_Z WarpGC_Z::FaceTable[6][4] = {
    {{3, 1}, {0, 0}, {2, 3}, {1, 2}}, {{6, 3}, {5, 1}, {7, 2}, {4, 0}}, {{5, 3}, {6, 1}, {1, 2}, {2, 0}},
    {{4, 3}, {5, 1}, {0, 2}, {1, 0}}, {{6, 2}, {7, 3}, {2, 0}, {3, 1}}, {{7, 3}, {4, 1}, {3, 2}, {0, 0}},
};

WarpGC_Z::WarpGC_Z() {
    static constexpr f32 kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k) {
        StoreBEF32(UVs[k], kUV[k][0]);
        StoreBEF32(UVs[k] + 4, kUV[k][1]);
    }
}

void WarpGC_Z::EndLoad() {
    Warp_Z::EndLoad();
    BuildDisplayList();
}

void WarpGC_Z::BuildDisplayList() {
    // The recorder sizes vertices by the descriptor in force when a list begins.
    GXClearVtxDesc();
    for (GXAttr a : {GX_VA_POS, GX_VA_CLR0, GX_VA_TEX0}) GXSetVtxDesc(a, GX_INDEX8);
    for (int f = 0; f < 6; ++f) {
        DisplayList_Z& list = FaceLists[f];
        // A list that cannot start recording skips its own face; the loop still records the
        // others.
        if (!list.BeginRecord(FaceListBytes)) continue;
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT4, 4);
        for (const FaceVertex_Z& v : FaceTable[f]) {
            GXPosition1x8(v.Corner);
            GXColor1x8(u8(f));
            GXTexCoord1x8(v.Tex);
        }
        GXEnd();
        list.EndRecord();
    }
}
