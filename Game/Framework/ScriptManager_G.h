// ScriptManager_G: the game's script manager; it owns the level flow.
#pragma once

#include "Engine/Agents/ABC_ScriptManager.h"

class ScriptManager_G : public ABC_ScriptManager {
public:
    void Init() override {}
    void Update(f32 dt) override;
    void Minimize() {}
};
