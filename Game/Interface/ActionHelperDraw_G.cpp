// ActionHelper_G's draw: for each prompt the visibility tests, its sparkles as camera-space
// quads of the spark pictures around its point (upright with the world, even when the camera
// rolls), and the pulsing button glyph once the camera has stayed close.
#include <cmath>

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Color.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Interface/ActionHelper_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Services/MissionDef_G.h"

namespace {
inline void PromptVertex(Vertex3D& out, const Vec3f& p, f32 r, f32 g, f32 b, f32 a, f32 u, f32 v) {
    out.x = p.x, out.y = p.y, out.z = p.z;
    out.w = 0.0f;
    out.r = r, out.g = g, out.b = b, out.a = a;
    out.u = u, out.v = v;
}

// A prompt is off screen when any test fails; p is its point in camera space, d2 its squared
// distance to the camera.
bool PromptVisible(const ActionHelperInfos& info, const Mat4x4& view, const Frustrum_Z* frustum, Vec3f& p, f32& d2) {
    if (info.Hidden) return false;
    const Node_Z* node = info.GetNode();
    if (!node || (node->GetFlag() & NODE_HIDDEN)) return false;
    if (const MissionDef_G* m = info.Mission)
        if (!m->IsOpened(false) || m->IsWon(false)) return false;
    // (A prompt on its node's own point, the common case, reads it directly.)
    Vec3f world;
    if (!info.Bone && !info.UseOffset)
        world = node->GetWorldTranslation();
    else if (!info.GetPos(node, world))
        return false;
    p = view * world;
    d2 = p.GetNorm2();
    if (d2 > ACTIONHELPER_VIEW_DIST2) return false;
    u32 flags = 0;
    if (frustum && !SphereVsFrustrum(*frustum, Sphere_Z(p, 0.1f), flags)) return false;
    return true;
}
}  // namespace

void ActionHelper_G::Draw(const DrawInfo_Z& info) {
    Renderer_Z* rdr = info.Vp && info.Vp->GetRenderer() ? info.Vp->GetRenderer() : (Rdr ? Rdr : gData.MainRdr);
    const Mat4x4* view = info.Vp ? info.Vp->GetMatrixInv() : nullptr;
    if (!view && info.Cam) view = &info.Cam->GetMatrixInv();
    if (!view) return;
    DrawWith(rdr, *view, info.Cam ? &info.Cam->Frustrum : nullptr);
}

void ActionHelper_G::DrawWith(Renderer_Z* rdr, const Mat4x4& M, const Frustrum_Z* frustum) {
    LastSparkles = 0;
    LastGlyphs = 0;
    // (A prompt whose node went fails the visibility tests; the update drops it.)
    if (!rdr || ArrayInfos.GetSize() == 0 || !PromptsAllowed()) return;
    BaseInGameDatas_G* hud = SharedHud();
    const Fonts_Z* font = BigFont();
    // The billboard axes: the world's up in camera space, flattened, 0.1 long; right across it.
    Vec3f u;
    M.MulWithoutTrans(Vec3f(0.0f, 1.0f, 0.0f), u);
    u.z = 0.0f;
    if (u.GetNorm2() > 0.000001f) u.CNormalize();
    u = u * 0.1f;
    const Vec3f r(u.y, -u.x, 0.0f);
    rdr->SetBlankMaterial();
    for (s32 i = 0; i < ArrayInfos.GetSize(); ++i) {
        ActionHelperInfos& info = ArrayInfos[i];
        Vec3f p;
        f32 d2 = 0.0f;
        if (!PromptVisible(info, M, frustum, p, d2)) {
            info.OnScreen = 0;
            info.ButtonInRange = 0;
            continue;
        }
        if (!info.OnScreen) info.StartOnScreen();
        if (d2 > 0.000001f) p = p - p * (info.PullToCamera / std::sqrt(d2));
        for (SubParticlesActionHelper& s : info.Sparkles) {
            if (hud && s.IconId >= 0 && s.IconId < NB_INTERFACE_TEXTURES)
                if (Material_Z* m = hud->InterfaceTextures[s.IconId]) rdr->SetActiveMaterial(m);
            if (s.Alpha == 0.0f) continue;
            const Vec3f c = p + r * s.PosX + u * s.PosY;
            // The quad's half axes turned by the sparkle's angle within the billboard's plane.
            f32 ca, sa;
            s.Turn(ca, sa);
            // (h / 0.1 = Size: the quad's half size over the billboard axes' length.)
            ca *= s.Size, sa *= s.Size;
            const Vec3f a = r * ca + u * sa, b = u * ca - r * sa;
            PromptVertex(Quad[0], c - a + b, 0.2f, 0.2f, 0.5f, s.Alpha, 0.0f, 0.0f);
            PromptVertex(Quad[1], c + a + b, 0.2f, 0.2f, 0.5f, s.Alpha, 1.0f, 0.0f);
            PromptVertex(Quad[2], c - a - b, 0.2f, 0.2f, 0.5f, s.Alpha, 0.0f, 1.0f);
            PromptVertex(Quad[3], c + a - b, 0.2f, 0.2f, 0.5f, s.Alpha, 1.0f, 1.0f);
            rdr->DrawStrip(Quad, 2, true);
            ++LastSparkles;
        }
        if (!(d2 < ACTIONHELPER_BUTTON_DIST2) || !info.ShowButton) continue;
        info.ButtonInRange = 1;
        if (!(info.TimeInRange > ACTIONHELPER_BUTTON_DELAY) || !font) continue;
        CharDesc_Z desc;
        if (!font->GetCharDesc("\x03", desc)) continue;
        Material_Z* mat = desc.Material;
        if (!mat) continue;
        rdr->SetActiveMaterial(mat);
        const Bitmap_Z* bmp = mat->Bitmaps[0];
        const f32 w = bmp && bmp->Width > 0 ? static_cast<f32>(bmp->Width) : 1.0f;
        const f32 u0 = desc.X0 / w, v0 = desc.Y0 / w, u1 = desc.X1 / w, v1 = desc.Y1 / w;
        f32 s = 0.3f + 0.05f * (1.0f + std::cos(4.0f * info.TimeOnScreen));
        if (p.z < 0.7f) s *= p.z / 0.7f;
        const Vec3f su = u * s, sr = r * s;
        PromptVertex(Quad[0], p + su - sr, COLOR_WHITE.r, COLOR_WHITE.g, COLOR_WHITE.b, 0.6f, u0, v0);
        PromptVertex(Quad[1], p + su + sr, COLOR_WHITE.r, COLOR_WHITE.g, COLOR_WHITE.b, 0.6f, u1, v0);
        PromptVertex(Quad[2], p - su - sr, COLOR_WHITE.r, COLOR_WHITE.g, COLOR_WHITE.b, 0.6f, u0, v1);
        PromptVertex(Quad[3], p - su + sr, COLOR_WHITE.r, COLOR_WHITE.g, COLOR_WHITE.b, 0.6f, u1, v1);
        rdr->DrawStrip(Quad, 2, true);
        ++LastGlyphs;
    }
}

const Fonts_Z* ActionHelper_G::BigFont() { return BaseInGameDatas_G::FontOf(BaseInGameDatas_G::BigFontID); }
