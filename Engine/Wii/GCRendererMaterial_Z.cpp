// The console renderer's materials, textures and fog switches.
#include "Engine/Render/TextureManager_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCRenderer_Z.h"
#include "Platform/GX/DC.h"

namespace {
// A white 4 x 4 RGBA8 texture: the blank material's, when the system data has no default material.
alignas(32) u8 WhiteTexels[64] = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

// Loads the white texture on a map: what a material without a bitmap shows through the textured
// render contexts (its colour alone), instead of the texture the previous draw left there.
void LoadWhiteTexture(GXTexMapID map) {
    // Built on the first call and kept: the same descriptor serves whichever map is asked for.
    static GXTexObj white;
    static bool ready = false;
    if (!ready) {
        // One RGBA8 tile is 4 x 4 texels of 4 bytes, which is the 64 bytes of WhiteTexels.
        GXInitTexObj(&white, WhiteTexels, 4, 4, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&white, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        ready = true;
    }
    GXLoadTexObj(&white, map);
}
}  // namespace

// LightColorFactor must be set before this call, by SetLight for lit draws or by
// SetActiveMaterial, because both colours below are multiplied by it. The texture and matrix are
// loaded only when the material changes. The colours, blend and fog are set at each call, since
// the factors can differ between two draws of one material. m is read at once and must not be
// null.
void GCRenderer_Z::SetMaterial(Material_Z* m, GXChannelID channel) {
    const u32 flags = m->RdrFlags;
    if (m != CurMaterial) {
        const bool white = (gData.DebugFlags & DEBUG_WHITE_TEXTURES) && gData.SystemDatas;
        Bitmap_Z* b = white ? static_cast<Bitmap_Z*>(gData.SystemDatas->GetWhiteTexture()) : static_cast<Bitmap_Z*>(m->Bitmaps[0]);
        ActiveBitmap[0] = b;
        // With a bitmap but no texture manager nothing is loaded, and the map keeps what it held.
        if (b && gData.TextureMgr)
            gData.TextureMgr->LoadTexture(b, flags & MAT_CLAMP_S ? GX_CLAMP : GX_REPEAT,
                                          flags & MAT_CLAMP_T ? GX_CLAMP : GX_REPEAT, GX_TEXMAP0);
        else if (!b)
            LoadWhiteTexture(GX_TEXMAP0);
        // The material's row-vector matrix, transposed: (s, t, 1) takes its third row as the
        // translation.
        Mtx t;
        // For example m[2][0] = 0.25 lands in t[0][2], so with an otherwise identity matrix s =
        // 0.5 becomes 0.75. The fourth column stays zero because the hardware feeds a 1 there too,
        // which would add a second translation.
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) t[r][c] = m->TMatrix.m[c][r];
            t[r][3] = 0.0f;
        }
        DCStoreRange(t, sizeof t);
        GXLoadTexMtxImm(t, GX_TEXMTX0, GX_MTX3x4);
        CurMaterial = m;
        MaterialVariant = m->State & 0x0F;
    }
    SetRenderBlendOp(flags);
    const Color& d = m->Diffuse;
    GXSetChanMatColor(channel, GXColor{ColorByte(LightColorFactor[0] * d.r), ColorByte(LightColorFactor[1] * d.g),
                                       ColorByte(LightColorFactor[2] * d.b), ColorByte(LightColorFactor[3] * d.a)});
    GXSetTevColor(GX_TEVREG0, GXColor{ColorByte(LightColorFactor[0] * m->Combiner[0]), ColorByte(LightColorFactor[1] * m->Combiner[1]),
                                      ColorByte(LightColorFactor[2] * m->Combiner[2]), 255});
    // Fog on an additive draw would add the fog colour to the screen over the whole surface, so it
    // is switched off and the next other material brings it back.
    if (flags & MAT_ADD_SRCALPHA) DisableFog();
    else EnableFog();
}

void GCRenderer_Z::SetActiveMaterial(Material_Z* m) {
    if (!m) {
        Material_Z* blank = gData.SystemDatas ? static_cast<Material_Z*>(gData.SystemDatas->GetDefaultMaterial()) : nullptr;
        if (blank) SetActiveMaterial(blank);
        else SetNoMaterial();
        return;
    }
    // Neutral factors, so that the tint and alpha of an earlier lit draw do not carry over.
    LightColorFactor[0] = LightColorFactor[1] = LightColorFactor[2] = LightColorFactor[3] = 1.0f;
    SetMaterial(m, GX_COLOR0A0);
}

// The blank material without system data: a white texture, opaque, white material colour.
void GCRenderer_Z::SetNoMaterial() {
    LightColorFactor[0] = LightColorFactor[1] = LightColorFactor[2] = LightColorFactor[3] = 1.0f;
    if (CurMaterial || ActiveBitmap[0]) {
        Mtx id;
        PSMTXIdentity(id);
        GXLoadTexMtxImm(id, GX_TEXMTX0, GX_MTX3x4);
    }
    LoadWhiteTexture(GX_TEXMAP0);
    // Forgetting the material makes the next SetMaterial load its texture and matrix again over
    // the white ones.
    CurMaterial = nullptr;
    ActiveBitmap[0] = nullptr;
    MaterialVariant = 0;
    SetRenderBlendOp(Material_Z::DefaultRdrFlag);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 255});
    EnableFog();
}

void GCRenderer_Z::SetTexture(Bitmap_Z* b, GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXTexMapID map) {
    if (b && gData.TextureMgr) gData.TextureMgr->LoadTexture(b, wrapS, wrapT, map);
}

void GCRenderer_Z::FreeTexture(s16 slot) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (slot >= 0 && gData.TextureMgr) gData.TextureMgr->RemoveTexture(u32(slot));
}

void GCRenderer_Z::SetActiveTexture(Bitmap_Z* b, s32 stage) {
    Renderer_Z::SetActiveTexture(b, stage);
    SetTexture(b, GX_REPEAT, GX_REPEAT, GX_TEXMAP0);
}

void GCRenderer_Z::EnableFog() {
    // FogApplied mirrors what the hardware holds, so a new range is sent only if FogApplied was
    // cleared first, as SetFog does.
    if (FogApplied || !FogSource) return;
    FogApplied = FogSource;
    GXSetFog(GX_FOG_LIN, FogStart, FogEnd, FogNear, FogFar, FogColor);
}

void GCRenderer_Z::DisableFog() {
    if (!FogApplied) return;
    // FogSource is kept, so EnableFog can restore the same range without computing it again.
    FogApplied = nullptr;
    GXSetFog(GX_FOG_NONE, 0.5f, 1.0f, 2.0f, 3.0f, FogColor);
}

void GCRenderer_Z::NoFog() {
    // Dropping the source as well lets SetFog work out a new range at the next fogged draw. The
    // register is written without testing FogApplied, so the hardware state is known afterwards.
    FogSource = FogApplied = nullptr;
    OmniCount = OmniMask = 0;
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, FogColor);
}
