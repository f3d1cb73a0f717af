// ManipulatorDraw_Z: a manipulator that draws inside screen viewports; its group (23 by default)
// also fixes its drawing order inside a viewport.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"

class DrawInfo_Z;
class Viewport_Z;

class ManipulatorDraw_Z : public Manipulator_Z {
public:
    // The renderer's last viewport record.
    static constexpr s32 DefaultViewport = 6;

    ManipulatorDraw_Z() { Group = 23; }
    // Registers with the manager (its group is already chosen).
    void Init() override { Register(); }
    void Update(f32) override {}
    virtual void Draw(const Viewport_Z*) {}
    // Draw(const Viewport_Z*) with the context's viewport.
    virtual void Draw(const DrawInfo_Z& info);

    // Registers the manipulator's handle with the renderer's viewport of its viewport index (the
    // manipulator needs a handle; false when it has none or there is no renderer).
    bool VpRegister();
    bool VpRegister(s32 viewport);
    // Unregisters it from the viewport of its current index.
    void VpUnRegister();

    s32 GetViewport() const { return ViewportIndex; }

protected:
    s32 ViewportIndex = DefaultViewport;
};
