// PageDrawRadar: a radar at the top right plotting the level's mission volumes around the hero,
// the camera's viewing direction up. It is switched off: it never asks to be drawn.
// Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec4f.h"
#include "Game/Interface/InterfacePage.h"

class PageDrawRadar : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override { InterfacePage::UpdatePage(dt); }
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    bool NeedToBeDrawn() override { return false; }
    // One icon on the map (pixels: min x, max x, min y, max y); size in pixels, scale in pixels
    // per world unit. With clamp a far icon hangs on the rim ellipse with alpha 1 / n; without,
    // an icon not strictly inside the map is not drawn. False when nothing was drawn.
    bool DrawIconOnMap(const Viewport_Z* vp, Vec4f& map, s32 icon, const Vec3f& world, f32 size, const Color& colour,
                       Vec3f& centre, Quat& rotation, f32 scale, f32 depth, bool clamp);
};
