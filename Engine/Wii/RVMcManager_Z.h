// RVMcManager_Z: the console's save storage on internal memory.
#pragma once

#include "Engine/Runtime/SaveGame_Z.h"

class RVMcManager_Z : public SaveGame_Z {};
