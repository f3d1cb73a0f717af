#include "Engine/Runtime/Language_Z.h"

#include "Platform/SC/SC.h"

int GetLanguage(bool) {
    switch (SCGetLanguage()) {
        case SC_LANG_JAPANESE: return LANG_JAPANESE;
        case SC_LANG_FRENCH: return LANG_FRENCH;
        case SC_LANG_SPANISH: return LANG_SPANISH;
        case SC_LANG_GERMAN: return LANG_GERMAN;
        case SC_LANG_ITALIAN: return LANG_ITALIAN;
        case SC_LANG_DUTCH: return LANG_DUTCH;
        default: return LANG_ENGLISH;
    }
}

void FreeLanguage() {}
