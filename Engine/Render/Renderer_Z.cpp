// Renderer_Z: construction, settings and the portable helpers of vertex lighting and 2D views.
#include "Engine/Render/Renderer_Z.h"

#include <algorithm>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Core/Globals_Z.h"

// Sets up the renderer's defaults and screen size, and supplies the small calculations for
// lighting, fogging and rotating points. The screen shape and near distances are static, so they
// are shared by every renderer object, while sizes, flags and colours belong to the instance. The
// constructor leaves usable settings, and Init then adds what depends on the screen size. The
// vertex helpers modify the vertex they are given and read the light factors or special-vision
// colours set beforehand.
f32 Renderer_Z::ScreenRatio = 4.0f / 3.0f;
f32 Renderer_Z::PixelRatio = 1.0f;
f32 Renderer_Z::DefaultNear = 0.05f;
f32 Renderer_Z::CurrentNear = 0.05f;

Renderer_Z::Renderer_Z() {
    if (gGlobals.Cons) RegisterCommands();
    // This assigns the whole word (the vsync and bloom bits), so it must come before the call that
    // adds bit 0x2.
    Flags = 0x820;
    EnableEffectFlag(RENDERER_SPLIT_CHANGED);
    SetDOF_Depth(34.0f);
}

bool Renderer_Z::Init(s32 width, s32 height) {
    SetSize(width, height);
    SwitchScreen(SCREEN_4_3);
    // The table is computed for this width and height; a later SetSize alone does not rebuild it.
    BlurLevels = Compute_MipmapedGaussConvol(BlurTable, width, height, 14.0f, 1.0f);
    return true;
}

void Renderer_Z::SetBlankMaterial() {
    Material_Z* m = gGlobals.SystemDatas ? static_cast<Material_Z*>(gGlobals.SystemDatas->DefaultMaterial) : nullptr;
    SetActiveMaterial(m);
}

void Renderer_Z::BeginRender() {
    CurMaterial = nullptr;
    for (u32& w : CachedState) w = 0;
}

void Renderer_Z::SetSize(s32 w, s32 h) {
    ScreenWidth = w;
    ScreenHeight = h;
    // Only the full-screen viewport follows the new size here; the player viewports keep their
    // rectangles.
    Viewports[FullScreenViewport].SetPosAndSize(0, 0, w, h);
    Viewports[FullScreenViewport].SetRenderer(this);
}

Viewport_Z* Renderer_Z::GetViewport(s32 i) {
    EXCEPTION_Z(i >= 0 && i < NbViewports, "Viewport index out of range");
    // The clamp keeps the access in bounds if execution continues after the report: -1 gives
    // viewport 0 and 9 gives viewport 6.
    return &Viewports[std::clamp(i, 0, NbViewports - 1)];
}

void Renderer_Z::SwitchScreen(ScreenType type) {
    if (type == SCREEN_4_3) ScreenRatio = 4.0f / 3.0f;
    else if (type == SCREEN_16_9) ScreenRatio = 16.0f / 9.0f;
}

f32 Renderer_Z::GetFreq() { return (gGlobals.PlatformFlags & PLATFORM_50HZ) ? 50.0f : 60.0f; }

void Renderer_Z::MakeAVI(s32, s32) {
    Flags |= RENDERER_RECORDING;
    ProgramDefaultFlag();
    // Turns the frame-rate overlay off for the recording. CloseAVI does not turn it back on.
    gGlobals.DebugFlags &= ~0x10u;
}

void Renderer_Z::GetSpecialVisionColor(Vec3f& ambient, Vec3f& diffuse, Node_Z* node) const {
    if (!node || !(node->GetFlag() & NODE_SPECIAL_VISION)) return;
    ambient = SpecialVision[2];
    diffuse = SpecialVision[3];
}

void Renderer_Z::ApplyDirectionalOnVertex(Vertex3D* v, Vec3f& n, LightData_Z& light) {
    Vec3f colour = light.GetColor() * LightFactor[0];
    Vec3f ambient = light.GetAmbiant() * LightFactor[1];
    // Special vision replaces the light's colours completely, so the light factors have no effect
    // either. The light's direction still counts through k.
    if (Flags & (RENDERER_SPECIAL_VISION | RENDERER_SPECIAL_VISION2)) {
        colour = SpecialVision[1];
        ambient = SpecialVision[0];
    }
    // The product of the two vectors is their dot product. A surface facing away gets k = 0 and
    // keeps only the ambient part. For example, red 0.8 with k = 0.5, colour 1 and ambient 0.2
    // becomes 0.8 * 0.7 = 0.56.
    const f32 k = std::clamp(n * light.GetDir(), 0.0f, 1.0f);
    v->r = std::clamp(v->r * (k * colour.x + ambient.x), 0.0f, 1.0f);
    v->g = std::clamp(v->g * (k * colour.y + ambient.y), 0.0f, 1.0f);
    v->b = std::clamp(v->b * (k * colour.z + ambient.z), 0.0f, 1.0f);
}

f32 Renderer_Z::ApplyFogOnVertex(Vertex3D* v, Vec4f& plane) {
    const f32 d = plane.x * v->x + plane.y * v->y + plane.z * v->z + plane.w;
    // A vertex behind the plane gets no fog and w = 1; from 255 units on, w is 0. A distance of 51
    // returns 0.2 and stores 0.8.
    const f32 fog = std::clamp(d, 0.0f, 255.0f) / 255.0f;
    v->w = 1.0f - fog;
    return fog;
}

void Renderer_Z::GetScreen2DPt(Vec2f& out, const Vec2f& p, const Vec2f& a, const Vec2f& b, const Vec2f& cs,
                               f32 scale) {
    const Vec2f d = (p - a) * scale;
    // With cs = (1, 0) only the scale and shift remain. With cs = (0, 1), scale 2 and p - a = (1,
    // 0), d is (2, 0) and the result is b + (0, -2). A cs that is not of unit length would scale
    // the point as well.
    out = Vec2f(d.x * cs.x + d.y * cs.y, d.y * cs.x - d.x * cs.y) + b;
}

void Renderer_Z::SetGammaRamp(f32 gamma, f32 brightness, f32 contrast) {
    GammaRamp[0] = gamma;
    GammaRamp[1] = brightness;
    GammaRamp[2] = contrast;
}
// These three fields are separate from GammaRamp, and this class's getters return fixed values
// instead of reading them.
void Renderer_Z::SetBrightness(f32 value) { Brightness = value; }
void Renderer_Z::SetContrast(f32 value) { Contrast = value; }
void Renderer_Z::SetGamma(f32 value) { Gamma = value; }
