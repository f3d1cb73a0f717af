// ScriptInputManager_Z: the engine's script input manager. It holds one list, empty at creation,
// that no engine code fills; its frame step does nothing.
#pragma once

#include "Engine/Includes/DynArray_Z.h"

class ScriptInputManager_Z {
public:
    ScriptInputManager_Z() = default;
    virtual ~ScriptInputManager_Z() = default;
    virtual void Update(f32 dt);
    virtual void Minimize() {}
    s32 GetNbEntries() const { return m_Entries.GetSize(); }

private:
    DynArray_Z<u32, 8, 0, 0, 4> m_Entries;
};
