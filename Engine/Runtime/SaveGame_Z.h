// SaveGame_Z: the save-storage interface.
#pragma once

#include "Engine/Includes/Types_Z.h"

class SaveGame_Z {
public:
    SaveGame_Z() = default;
    virtual ~SaveGame_Z() = default;
    virtual bool Init();
    // The per-frame step of the storage.
    virtual void Update(f32 dt);
};
