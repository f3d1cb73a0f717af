#include "Engine/Core/VolatileMgr_Z.h"

void UpdateVolatileBlocks(float) {}
