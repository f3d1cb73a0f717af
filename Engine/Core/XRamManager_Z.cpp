// XRamManager_Z: the generic second-bank manager.
#include "Engine/Core/XRamManager_Z.h"

void XRamManager_Z::EndGet(void* data) { Z_Free(data); }
