// The ban icon drawn with GX: the 56 x 56 picture as an RGBA8 texture on one 2D quad in screen
// units (640 x 480), tinted by the quad's colour (0.5 shows the picture as it is) and blended by
// its opacity, over everything drawn before it.
#include "Engine/Wii/HomeButtonMgr_Z.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXScreenQuad.h"

namespace {

constexpr GXVtxFmt kFormat = GX_VTXFMT7;
constexpr f32 kScreenWidth = 640.0f, kScreenHeight = 480.0f;

u8 Channel(f32 v) {
    const f32 c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<u8>(c * 255.0f + 0.5f);
}

// The picture (rows of RGBA) in the graphics processor's RGBA8 layout: 4 x 4 tiles in row order,
// each 16 alpha-red pairs then 16 green-blue pairs.
const u8* BanTexture(const u8* picture) {
    alignas(32) static u8 texture[kHBMBanIconDataSize];
    static const u8* builtFrom = nullptr;
    if (builtFrom == picture) return texture;
    constexpr s32 n = kHBMBanIconSize;
    u8* out = texture;
    for (s32 ty = 0; ty < n; ty += 4)
        for (s32 tx = 0; tx < n; tx += 4) {
            for (s32 i = 0; i < 16; ++i) {
                const u8* px = picture + ((ty + i / 4) * n + tx + i % 4) * 4;
                out[2 * i] = px[3];
                out[2 * i + 1] = px[0];
                out[32 + 2 * i] = px[1];
                out[32 + 2 * i + 1] = px[2];
            }
            out += 64;
        }
    builtFrom = picture;
    return texture;
}

}  // namespace

void DrawBanIconGX(const HomeButtonBanQuad_Z& q, const u8* picture, void*) {
    if (!picture) return;
    static GXTexObj texture;
    GXInitTexObj(&texture, BanTexture(picture), kHBMBanIconSize, kHBMBanIconSize, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    GXInitTexObjLOD(&texture, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&texture, GX_TEXMAP0);

    Mtx44 ortho;
    C_MTXOrtho(ortho, 0.0f, kScreenHeight, 0.0f, kScreenWidth, 0.0f, 1.0f);
    GXScreenQuadsBegin(static_cast<u32>(kScreenWidth), static_cast<u32>(kScreenHeight), ortho, kFormat, true);
    // Colour: 2 x vertex x texel; alpha: opacity x texel.
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_TEXA, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    const u8 c = Channel(q.color), a = Channel(q.opacity);
    const f32 z = -q.depth;
    GXBegin(GX_QUADS, kFormat, 4);
    GXPosition3f32(q.x0, q.y0, z), GXColor4u8(c, c, c, a), GXTexCoord2f32(q.u0, q.v0);
    GXPosition3f32(q.x1, q.y0, z), GXColor4u8(c, c, c, a), GXTexCoord2f32(q.u1, q.v0);
    GXPosition3f32(q.x1, q.y1, z), GXColor4u8(c, c, c, a), GXTexCoord2f32(q.u1, q.v1);
    GXPosition3f32(q.x0, q.y1, z), GXColor4u8(c, c, c, a), GXTexCoord2f32(q.u0, q.v1);
    GXEnd();

    GXScreenQuadsEnd();
}
