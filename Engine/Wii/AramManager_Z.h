// AramManager_Z: the console's manager of the second memory bank.
#pragma once

#include "Engine/Core/XRamManager_Z.h"

class AramManager_Z : public XRamManager_Z {
public:
    bool Init() override { return true; }
};
