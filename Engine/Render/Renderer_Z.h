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
    // Marks every resource the renderer and its viewports hold (a collection's marking).
    virtual void MarkHandles() {}
    // Drops every per-object draw datum the renderer caches, before a collection deletes objects.
    virtual void CleanAllDatas() {}
    virtual void Minimize() {}

    u32 Flags = 0;
    s8 ViewportCount = 0;
    s32 PlayerViewports = 1;
};
