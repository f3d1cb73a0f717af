// PageHumanSight: the detection meter at the lower right. When somebody sees the hero an
// exclamation mark pulses in (with a shock wave, a flash, a sound and a rumble), a red pie fills
// the ring with the detection level and a pointer outside the ring points at every watcher,
// turning with the camera; the watcher's picture fades in in the middle. Main thread only.
#pragma once

#include "Game/Interface/InterfacePage.h"

class MaterialAnim_Z;

class PageHumanSight : public InterfacePage {
public:
    void InitPage(BaseInGameDatas_G* owner) override;
    void UpdatePage(f32 dt) override;
    void DrawInterfacePage(const Viewport_Z* vp, BaseInGameDatas_G* layer) override;
    // A single player, not in the close-up of the catch, being seen or still in the intro.
    bool NeedToBeDrawn() override;
    // Item 0 shows the watcher's material (null: unchanged).
    void ChangeMaterial(const Material_ZHdl& material);
    // The meter's initial phase has no length: always false.
    bool IsInitInterface() const { return SightTimer > 0.0f && SightTimer <= 0.0f; }

    // The exclamation size of the intro at time t (piecewise linear between its keys).
    static f32 ExclamationSize(f32 t);

    f32 SightTimer = 0.0f;
    f32 LastDetection = 0.0f;
};
