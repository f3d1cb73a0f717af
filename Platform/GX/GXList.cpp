// The state commands a display list carries: the state calls recorded into it (command 0x61, see
// GXState.h) and the indexed matrix loads, applied in order with the draws when the list runs.
#include <cstring>

#include "Platform/GX/GXState.h"
#include "Platform/OS/OS.h"

namespace gx {
namespace {

// Turns state calls stored in a display list back into calls of the public GX setters, and issues
// the indexed matrix loads. RunListCall checks one stored call, decodes its big-endian words and
// passes them on, so a replayed call meets the same checks as a direct one. The indexed loads pack
// their destination into 16 bits and hand it to IndexedLoad, which chooses between writing a
// command and loading now.
u32 ListBe32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3]; }
// Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0f.
f32 F(u32 w) {
    f32 f;
    std::memcpy(&f, &w, 4);
    return f;
}
// Red is in the top byte: 0xFF800040 gives r 255, g 128, b 0, a 64.
GXColor C(u32 w) { return GXColor{u8(w >> 24), u8(w >> 16), u8(w >> 8), u8(w)}; }

// Words each recorded call carries.
constexpr u8 kWords[kLcCount] = {
    0,  3, 1, 1, 1, 5, 1, 2,   // -, ZMode, ZCompLoc, ColorUpdate, AlphaUpdate, AlphaCompare, CullMode, DstAlpha
    4,  1, 2, 2, 7, 1, 6,      // BlendMode, NumChans, ChanMatColor, ChanAmbColor, ChanCtrl, NumTexGens, TexCoordGen
    1,  4, 5, 5, 6, 6, 2,      // NumTevStages, TevOrder, TevColorIn, TevAlphaIn, TevColorOp, TevAlphaOp, TevColor
    3,  2, 2, 2, 0, 2, 5,      // TevColorS10, TevKColor, TevKColorSel, TevKAlphaSel, ClearVtxDesc, VtxDesc, VtxAttrFmt
    2,  2, 1, 13, 13, 14,      // LineWidth, PointSize, CurrentMtx, PosMtx, NrmMtx, TexMtx
};

// Takes twelve words row by row, so word 7 lands in m[1][3].
void ToMtx(const u32* w, Mtx m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = F(w[r * 4 + c]);
}

}  // namespace

// The data is a call number, a word count, then that many 4-byte words. Returns the bytes used, or
// 0 with nothing applied when the call is unknown, its count is wrong or the data is too short; n
// is the number of bytes available.
u32 RunListCall(const u8* data, u32 n) {
    if (n < 2) return 0;
    const u8 call = data[0], count = data[1];
    // The order matters: call is bounded before it indexes kWords, and the earlier n < 2 test
    // keeps n - 2 from wrapping.
    if (call == 0 || call >= kLcCount || count != kWords[call] || n - 2 < 4u * count) return 0;
    // Fourteen is the largest entry in kWords, that of the texture matrix; a call with a larger
    // count needs this array enlarged too.
    u32 w[14];
    for (u32 i = 0; i < count; ++i) w[i] = ListBe32(data + 2 + 4 * i);
    Mtx m;
    switch (call) {
    case kLcZMode: GXSetZMode(GXBool(w[0]), GXCompare(w[1]), GXBool(w[2])); break;
    case kLcZCompLoc: GXSetZCompLoc(GXBool(w[0])); break;
    case kLcColorUpdate: GXSetColorUpdate(GXBool(w[0])); break;
    case kLcAlphaUpdate: GXSetAlphaUpdate(GXBool(w[0])); break;
    case kLcAlphaCompare: GXSetAlphaCompare(GXCompare(w[0]), u8(w[1]), GXAlphaOp(w[2]), GXCompare(w[3]), u8(w[4])); break;
    case kLcCullMode: GXSetCullMode(GXCullMode(w[0])); break;
    case kLcDstAlpha: GXSetDstAlpha(GXBool(w[0]), u8(w[1])); break;
    case kLcBlendMode: GXSetBlendMode(GXBlendMode(w[0]), GXBlendFactor(w[1]), GXBlendFactor(w[2]), GXLogicOp(w[3])); break;
    case kLcNumChans: GXSetNumChans(u8(w[0])); break;
    case kLcChanMatColor: GXSetChanMatColor(GXChannelID(w[0]), C(w[1])); break;
    case kLcChanAmbColor: GXSetChanAmbColor(GXChannelID(w[0]), C(w[1])); break;
    case kLcChanCtrl:
        GXSetChanCtrl(GXChannelID(w[0]), GXBool(w[1]), GXColorSrc(w[2]), GXColorSrc(w[3]), w[4], GXDiffuseFn(w[5]),
                      GXAttnFn(w[6]));
        break;
    case kLcNumTexGens: GXSetNumTexGens(u8(w[0])); break;
    case kLcTexCoordGen:
        GXSetTexCoordGen2(GXTexCoordID(w[0]), GXTexGenType(w[1]), GXTexGenSrc(w[2]), w[3], GXBool(w[4]), w[5]);
        break;
    case kLcNumTevStages: GXSetNumTevStages(u8(w[0])); break;
    case kLcTevOrder: GXSetTevOrder(GXTevStageID(w[0]), GXTexCoordID(w[1]), w[2], GXChannelID(w[3])); break;
    case kLcTevColorIn:
        GXSetTevColorIn(GXTevStageID(w[0]), GXTevColorArg(w[1]), GXTevColorArg(w[2]), GXTevColorArg(w[3]),
                        GXTevColorArg(w[4]));
        break;
    case kLcTevAlphaIn:
        GXSetTevAlphaIn(GXTevStageID(w[0]), GXTevAlphaArg(w[1]), GXTevAlphaArg(w[2]), GXTevAlphaArg(w[3]),
                        GXTevAlphaArg(w[4]));
        break;
    case kLcTevColorOp:
        GXSetTevColorOp(GXTevStageID(w[0]), GXTevOp(w[1]), GXTevBias(w[2]), GXTevScale(w[3]), GXBool(w[4]),
                        GXTevRegID(w[5]));
        break;
    case kLcTevAlphaOp:
        GXSetTevAlphaOp(GXTevStageID(w[0]), GXTevOp(w[1]), GXTevBias(w[2]), GXTevScale(w[3]), GXBool(w[4]),
                        GXTevRegID(w[5]));
        break;
    case kLcTevColor: GXSetTevColor(GXTevRegID(w[0]), C(w[1])); break;
    case kLcTevColorS10:
        // Two signed 16-bit channels share a word, and the casts restore their sign: w[1] =
        // 0xFFFF0010 gives red -1 and green 16.
        GXSetTevColorS10(GXTevRegID(w[0]), GXColorS10{s16(w[1] >> 16), s16(w[1]), s16(w[2] >> 16), s16(w[2])});
        break;
    case kLcTevKColor: GXSetTevKColor(GXTevKColorID(w[0]), C(w[1])); break;
    case kLcTevKColorSel: GXSetTevKColorSel(GXTevStageID(w[0]), GXTevKColorSel(w[1])); break;
    case kLcTevKAlphaSel: GXSetTevKAlphaSel(GXTevStageID(w[0]), GXTevKAlphaSel(w[1])); break;
    case kLcClearVtxDesc: GXClearVtxDesc(); break;
    case kLcVtxDesc: GXSetVtxDesc(GXAttr(w[0]), GXAttrType(w[1])); break;
    case kLcVtxAttrFmt: GXSetVtxAttrFmt(GXVtxFmt(w[0]), GXAttr(w[1]), GXCompCnt(w[2]), GXCompType(w[3]), u8(w[4])); break;
    case kLcLineWidth: GXSetLineWidth(u8(w[0]), w[1]); break;
    case kLcPointSize: GXSetPointSize(u8(w[0]), w[1]); break;
    case kLcCurrentMtx: GXSetCurrentMtx(w[0]); break;
    // The first word is the matrix id and the twelve after it the matrix; the comma makes sure m
    // is filled before it is loaded.
    case kLcPosMtx: ToMtx(w + 1, m), GXLoadPosMtxImm(m, w[0]); break;
    case kLcNrmMtx: ToMtx(w + 1, m), GXLoadNrmMtxImm(m, w[0]); break;
    // Here the type follows the id, so the matrix starts at w + 2. Twelve matrix words are stored
    // whatever the type.
    case kLcTexMtx: ToMtx(w + 2, m), GXLoadTexMtxImm(m, w[0], GXTexMtxType(w[1])); break;
    default: return 0;
    }
    // The two header bytes count as well: a position matrix of 13 words uses 54 bytes.
    return 2 + 4u * count;
}

}  // namespace gx

using namespace gx;

// Outside a list an indexed load runs at once; inside one it is written as its command.
static void IndexedLoad(u8 cmd, u16 index, u16 target) {
    if (S().recordingList) {
        // Index and target are written high byte first, whatever the host's byte order.
        const u8 b[5] = {cmd, u8(index >> 8), u8(index), u8(target >> 8), u8(target)};
        PutBytes(b, 5);
        return;
    }
    LoadIndexed(cmd, index, target);
}

void GXLoadPosMtxIndx(u16 mtxIndx, u32 id) {
    GX_RECORD("GXLoadPosMtxIndx(%u, %u)", mtxIndx, id);
    // The target holds the word count less one in its top 4 bits and the destination word in the
    // low 12. A position matrix has 12 words and each id step is a row of four, so id 3 gives
    // 0xB00C. Larger ids are recorded but load nothing.
    if (id <= GX_PNMTX9) IndexedLoad(kCmdLoadPosIndx, mtxIndx, u16((11u << 12) | (id * 4)));
}

void GXLoadNrmMtxIndx3x3(u16 mtxIndx, u32 id) {
    GX_RECORD("GXLoadNrmMtxIndx3x3(%u, %u)", mtxIndx, id);
    // Normal matrices are nine words in rows of three, starting at word 0x400: id 3 gives 0x8409.
    if (id <= GX_PNMTX9) IndexedLoad(kCmdLoadNrmIndx, mtxIndx, u16((8u << 12) | (0x400 + id * 3)));
}

void GXLoadTexMtxIndx(u16 mtxIndx, u32 id, GXTexMtxType type) {
    GX_RECORD("GXLoadTexMtxIndx(%u, %u, %u)", mtxIndx, id, type);
    // Any type other than GX_MTX2x4 counts as three rows. With id 30, a 2x4 load gives the target
    // 0x7078 and a 3x4 load 0xB078.
    const u32 words = type == GX_MTX2x4 ? 8 : 12;
    if (id >= GX_TEXMTX0 && id <= GX_TEXMTX9) IndexedLoad(kCmdLoadTexIndx, mtxIndx, u16(((words - 1) << 12) | (id * 4)));
}
