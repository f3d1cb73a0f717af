// The memory module's reports: each goes through the engine's assertion channel (which does
// nothing in this program) and, when a host sink is set (MemoryHost_Z.h), to that sink too.
#pragma once

#include "Engine/Includes/Types_Z.h"

void MemAssert_Z(const char* expression, const char* file, s32 line, const char* message);
