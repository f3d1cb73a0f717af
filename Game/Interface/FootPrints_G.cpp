// FootPrints_G: the footprints' drop rules, their ageing and their draw.
#include "Game/Interface/FootPrints_G.h"

#include "Engine/Includes/Color.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Interface/BaseInGameDatas_G.h"

FootPrints_G::FootPrints_G() { Current = this; }

FootPrints_G::~FootPrints_G() {
    // A newer object may have taken Current over since; its registration must survive this one's
    // end.
    if (Current == this) Current = nullptr;
}

bool FootPrints_G::AddFootPrintsPart(FootPrintsPart& part) {
    if (NbParts >= MaxParts) return false;
    // 0.0025 is 0.05 squared, which spares a square root. The test reads the faded alpha, so an
    // old print stops blocking its spot once it drops below 0.75.
    for (s32 i = 0; i < NbParts; ++i)
        if (ArrayParts[i].CurAlpha >= 0.75f && (ArrayParts[i].Pos - part.Pos).GetNorm2() < 0.0025f) return false;
    part.Age = 0.0f;
    part.CurAlpha = 1.0f;
    // Ageing by zero replaces the 1.0 above with AlphaMax. This also writes to the caller's part,
    // not just to the stored copy.
    part.Update(0.0f);
    ArrayParts[NbParts++] = part;
    return true;
}

void FootPrints_G::Update(f32 dt) {
    for (s32 i = 0; i < NbParts;) {
        if (ArrayParts[i].Update(dt)) {
            ++i;
            continue;
        }
        // Slot i now holds the next print, which has not been aged in this pass, so i must not
        // advance. Shifting keeps the prints in the order they were added.
        for (s32 k = i + 1; k < NbParts; ++k) ArrayParts[k - 1] = ArrayParts[k];
        --NbParts;
    }
}

void FootPrints_G::Draw(const DrawInfo_Z& info) {
    Renderer_Z* rdr = info.Vp && info.Vp->GetRenderer() ? info.Vp->GetRenderer() : (Rdr ? Rdr : gData.MainRdr);
    const Mat4x4* view = info.Vp ? info.Vp->GetMatrixInv() : nullptr;
    if (!view && info.Cam) view = &info.Cam->GetMatrixInv();
    if (!view) return;
    DrawWith(rdr, *view);
}

void FootPrints_G::DrawWith(Renderer_Z* rdr, const Mat4x4& M) {
    // Cleared before the early returns, so a draw that shows nothing reports 0.
    LastStrips = 0;
    if (!rdr || NbParts == 0) return;
    rdr->SetBlankMaterial();
    BaseInGameDatas_G* hud = SharedHud();
    Material_Z* mat = hud ? static_cast<Material_Z*>(hud->InterfaceTextures[FOOTPRINTS_TEXTURE]) : nullptr;
    if (!mat) return;
    mat->EnableRenderFlag(FOOTPRINTS_MATERIAL_FLAG);  // ends with Changed
    rdr->SetActiveMaterial(mat);
    const f32 cr = COLOR_WHITE.r, cg = COLOR_WHITE.g, cb = COLOR_WHITE.b;
    for (s32 i = 0; i < NbParts; ++i) {
        const FootPrintsPart& p = ArrayParts[i];
        const Vec3f c = M * p.Pos;
        // The centre takes the full transform; the half-axes are directions, so they take it
        // without the translation.
        Vec3f F, S;
        M.MulWithoutTrans(p.Forward, F);
        M.MulWithoutTrans(p.Side, S);
        // Strip order: the two triangles share the corners c + S + F and c - S - F.
        const Vec3f k[4] = {c - S + F, c + S + F, c - S - F, c + S - F};
        const f32 us[4] = {0.0f, 1.0f, 0.0f, 1.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (s32 j = 0; j < 4; ++j) Quad[j] = Vertex3D{k[j].x, k[j].y, k[j].z, 0.0f, cr, cg, cb, p.CurAlpha, us[j], vs[j]};
        rdr->DrawStrip(Quad, 2, true);
        ++LastStrips;
    }
}
