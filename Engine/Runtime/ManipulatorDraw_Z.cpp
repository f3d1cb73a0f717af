// ManipulatorDraw_Z: the draw and the registration with the renderer's viewports.
#include "Engine/Runtime/ManipulatorDraw_Z.h"

#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Core/Globals_Z.h"

// Forwards a draw context to the viewport overload that subclasses override, and registers the
// manipulator's handle with the viewport chosen by ViewportIndex.
void ManipulatorDraw_Z::Draw(const DrawInfo_Z& info) { Draw(static_cast<const Viewport_Z*>(info.Vp)); }

namespace {
Viewport_Z* RendererViewport(s32 index) {
    if (!gGlobals.MainRdr || index < 0 || index >= Renderer_Z::NbViewports) return nullptr;
    return &gGlobals.MainRdr->Viewports[index];
}
}  // namespace

bool ManipulatorDraw_Z::VpRegister() {
    Viewport_Z* vp = RendererViewport(ViewportIndex);
    return vp && vp->RegisterManip(ManipulatorDraw_ZHdl(GetHandle()));
}

// The index is kept even if registering fails. An earlier registration is not undone, so call
// VpUnRegister before changing viewport, while the old index is still stored.
bool ManipulatorDraw_Z::VpRegister(s32 viewport) {
    ViewportIndex = viewport;
    return VpRegister();
}

void ManipulatorDraw_Z::VpUnRegister() {
    if (Viewport_Z* vp = RendererViewport(ViewportIndex)) vp->UnregisterManip(ManipulatorDraw_ZHdl(GetHandle()));
}
