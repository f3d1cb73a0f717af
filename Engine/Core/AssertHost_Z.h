// Host control of the assertion channel, for tests: a sink that receives every failed test passed
// to ExceptionFonc_Z (expression, file, line, message). The program installs none, and the channel
// then does nothing. Main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

using AssertSink_Z = void (*)(const char* expression, const char* file, s32 line, const char* message, void* user);

// Null sink: the channel does nothing again.
void AssertHostCapture(AssertSink_Z sink, void* user);
