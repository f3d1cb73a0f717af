// The sound resource's life cycle.
#include "Engine/Runtime/Sound_Z.h"

#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// Leaves AudioBlock at -1 and PlatformData null, the empty values the destructor tests, so a sound
// that never loaded hands nothing to FreeSound or Z_Free.
void Sound_Z::Init() {
    SampleRate = 0;
    DataSize = 0;
    Flags = 0;
    Flags2 = 0;
    AudioBlock = -1;
    PlatformData = nullptr;
}

Sound_Z::~Sound_Z() {
    if (AudioBlock != -1 && gGlobals.SoundMgr) gGlobals.SoundMgr->FreeSound(this);
    AudioBlock = -1;
    if (PlatformData) Z_Free(PlatformData);
    PlatformData = nullptr;
}
