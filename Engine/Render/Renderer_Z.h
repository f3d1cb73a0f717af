// Renderer_Z: the renderer and its viewports (the generic class; the console binds GCRenderer_Z).
#pragma once

#include "Engine/Includes/Types_Z.h"

// Renderer_Z::Flags bits.
constexpr u32 RENDERER_SPLIT_CHANGED = 0x2;
constexpr u32 RENDERER_VSYNC = 0x20;

class Renderer_Z {
public:
    Renderer_Z() = default;
    virtual ~Renderer_Z() = default;
    virtual bool Init(s32 width, s32 height);
    virtual void Shut();
    virtual void BeginRender();
    virtual void Draw(f32 dt);
    // Ends and shows the frame.
    virtual void EndRender(f32 dt);
    virtual void WaitForRetrace(f32 dt);
    virtual void WaitEndFrame();
    // Lays out n split player viewports.
    virtual void InitViewport(u32 n);

    u32 Flags = 0;
    // Set by the debug commands and the pop-up menu.
    s32 LightingType = 0;  // 0 to 3
    u32 EffectFlags = 0;   // 0x10 depth of field, 0x20 vertical sync, 0x400 distortion, 0x800 bloom ...
    s8 ViewportCount = 0;
    s32 PlayerViewports = 1;
};
