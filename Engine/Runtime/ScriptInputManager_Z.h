// ScriptInputManager_Z: the script input manager.
#pragma once

#include "Engine/Includes/Types_Z.h"

class ScriptInputManager_Z {
public:
    ScriptInputManager_Z() = default;
    virtual ~ScriptInputManager_Z() = default;
    virtual void Update(f32 dt);
    virtual void Minimize() {}
};
