#include "Engine/Runtime/ErrorLanguage_Z.h"

#include "Engine/Core/Assert_Z.h"

namespace {
const char* ErrorTabLang[LANG_COUNT][SYSTEM_ERROR_COUNT];
const char kFallback[] = "Add an Error message in ErrorLangugage_Z";
}  // namespace

void InitTabError() {
    for (auto& row : ErrorTabLang)
        for (const char*& text : row) text = nullptr;
}

const char* GetStringTabError(s32 language, s32 error) {
    if (language < 0 || language >= LANG_COUNT) {
        ExceptionFonc_Z("Language<LANG_COUNT", "ErrorLanguage_Z", 240, "Error StringTabError");
        return kFallback;
    }
    if (error < 0 || error >= SYSTEM_ERROR_COUNT) {
        ExceptionFonc_Z("Error<type_error_count", "ErrorLanguage_Z", 241, "Error StringTabError");
        return kFallback;
    }
    const char* text = ErrorTabLang[language][error];
    return text ? text : kFallback;
}
