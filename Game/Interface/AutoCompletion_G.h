// AutoCompletion_G: the automatic play-through tool of the shared HUD (it plays the game's levels
// by itself and reports on the screen). Least form: inactive unless Activate is called; its update
// and its report draw nothing yet. The active state is the owner layer's AutoCompletionActive
// byte, which the cutscenes and the mission volumes read. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

class BaseInGameDatas_G;
class GlobalInGameDatas_G;
class Viewport_Z;

class AutoCompletion_G {
public:
    // Inactive, bound to the layer whose byte holds the state.
    void Init(BaseInGameDatas_G* owner);
    void Activate(bool on = true);
    bool IsActive() const;
    void Update(f32 dt) { (void)dt; }
    // The on-screen report.
    void Draw(const Viewport_Z* vp, GlobalInGameDatas_G* hud) { (void)vp, (void)hud; }

    BaseInGameDatas_G* Owner = nullptr;
};
