#include "Engine/Render/Renderer_Z.h"

bool Renderer_Z::Init(s32, s32) { return true; }
void Renderer_Z::Shut() {}
void Renderer_Z::BeginRender() {}
void Renderer_Z::Draw(f32) {}
void Renderer_Z::EndRender(f32) {}
void Renderer_Z::WaitForRetrace(f32) {}
void Renderer_Z::WaitEndFrame() {}
void Renderer_Z::InitViewport(u32 n) {
    if (n < 1) n = 1;
    if (n > 4) n = 4;
    PlayerViewports = static_cast<s32>(n);
}
