#include "Engine/Render/Renderer_Z.h"

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/DebugCommands_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

bool Renderer_Z::Init(s32 width, s32 height) {
    ScreenWidth = width;
    ScreenHeight = height;
    return true;
}

void Renderer_Z::SetBlankMaterial() {
    Material_Z* m = gData.SystemDatas ? static_cast<Material_Z*>(gData.SystemDatas->GetDefaultMaterial()) : nullptr;
    SetActiveMaterial(m);
}
void Renderer_Z::BeginRender() {}
void Renderer_Z::Draw(f32 dt) {
    for (s32 i = 0; i < GetNbViewport() && i < NbViewports - 1; ++i) Draw(i, dt);
    Draw(NbViewports - 1, dt);
}

void Renderer_Z::Draw(s32 viewport, f32 dt) {
    if (viewport < 0 || viewport >= NbViewports) return;
    SetActiveViewport(viewport);
    DrawInfo_Z di;
    di.VpIndex = viewport;
    di.DTime = dt;
    Viewports[viewport].Draw(di);
    if (viewport == NbViewports - 1) SetActiveMaterial(nullptr);
}
void Renderer_Z::EndRender(f32) {}
void Renderer_Z::WaitForRetrace(f32) {}
void Renderer_Z::WaitEndFrame() {}
void Renderer_Z::InitViewport(u32 n) {
    if (n < 1) n = 1;
    if (n > 4) n = 4;
    PlayerViewports = static_cast<s32>(n);
    ViewportCount = static_cast<s8>(n);
}

f32 Renderer_Z::ScreenRatio = 4.0f / 3.0f;
f32 Renderer_Z::PixelRatio = 1.0f;
f32 Renderer_Z::DefaultNear = 0.05f;
f32 Renderer_Z::CurrentNear = 0.05f;

Renderer_Z::Renderer_Z() {
    for (Viewport_Z& v : Viewports) v.Rdr = this;
    if (gData.Cons) gData.Cons->AddCommand("DisplayImage", DisplayImage_Command, "No Comment");
}

void Renderer_Z::SetGammaRamp(f32 gamma, f32 brightness, f32 contrast) {
    GammaRamp[0] = gamma;
    GammaRamp[1] = brightness;
    GammaRamp[2] = contrast;
}
void Renderer_Z::SetBrightness(f32 value) { Brightness = value; }
void Renderer_Z::SetContrast(f32 value) { Contrast = value; }
void Renderer_Z::SetGamma(f32 value) { Gamma = value; }
