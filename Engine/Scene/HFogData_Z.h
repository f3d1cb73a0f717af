// HFogData_Z: the per-instance data of a height fog. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

class HFogData_Z : public ObjectDatas_Z {
public:
    static BaseObject_Z* NewObject() { return new HFogData_Z; }
    // 0: the fog applies to nothing.
    u32 Mode = 0;
};
