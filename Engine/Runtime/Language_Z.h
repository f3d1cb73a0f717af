// Languages of the texts.
#pragma once

#include "Engine/Includes/Types_Z.h"

enum LanguageEnum_Z : s32 {
    LANG_JAPANESE = 0,
    LANG_ENGLISH = 1,
    LANG_FRENCH = 2,
    LANG_SPANISH = 3,
    LANG_GERMAN = 4,
    LANG_ITALIAN = 5,
    LANG_DUTCH = 6,
    LANG_PORTUGUESE = 7,
    LANG_COUNT = 8,
};

// The current language; with console true, the language the console's settings name.
int GetLanguage(bool console);
// Frees the loaded texts.
void FreeLanguage();
