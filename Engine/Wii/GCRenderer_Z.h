// GCRenderer_Z: the console's renderer on the graphics processor and the video interface.
#pragma once

#include "Engine/Render/Renderer_Z.h"

class GCRenderer_Z : public Renderer_Z {
public:
    bool Init(s32 width, s32 height) override;
    void EndRender(f32 dt) override;
    void WaitForRetrace(f32 dt) override;
};
