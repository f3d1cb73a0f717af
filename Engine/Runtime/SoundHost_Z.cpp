// The sound manager's default host: nothing resolves.
#include "Engine/Runtime/SoundHost_Z.h"

namespace {
SoundHost_Z g_DefaultHost;
SoundHost_Z* g_Host = &g_DefaultHost;
}  // namespace

SoundHost_Z& GetSoundHost() { return *g_Host; }
void SetSoundHost(SoundHost_Z* host) { g_Host = host ? host : &g_DefaultHost; }
