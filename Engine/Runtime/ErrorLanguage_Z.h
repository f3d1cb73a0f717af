// The built-in disc-error texts, by language and disc-error code.
#pragma once

#include "Engine/Runtime/Language_Z.h"

// Disc-error codes; 8 is used for the fatal start-up box.
enum SystemHdlError : s32 { SYSTEM_ERROR_COUNT = 16 };

void InitTabError();
// The text of (language, error), or the fallback text when there is none; never null.
const char* GetStringTabError(s32 language, s32 error);
