// BaseDisplayList_Z: a recorded stream of graphics commands, replayed with Call. The base holds
// nothing (size 0, no data): DisplayList_Z keeps the bytes.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Includes/Types_Z.h"

class BaseDisplayList_Z : public Alloc_Z {
public:
    virtual ~BaseDisplayList_Z() = default;
    // Bytes allocated.
    virtual u32 GetSize() const { return 0; }
    // Bytes that Call sends.
    virtual u32 GetCurSize() const { return 0; }
    virtual const void* GetData() const { return nullptr; }
    // Sends GetCurSize() bytes from GetData() to the graphics processor.
    virtual void Call() const;
};
