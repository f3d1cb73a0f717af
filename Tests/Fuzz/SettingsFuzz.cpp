// libFuzzer target of the program's --settings parser: any text through the settings stand-in's
// parser (Platform/SC/SCHost.h) and the live input's key-map lines (Platform/PAD/PADHostInput.h),
// as the launcher reads a settings file; what the settings parser accepted stays within its
// values, and a refusal names its line. Built and run by scripts/fuzz.
#include <cstdint>
#include <string>

#include "Platform/PAD/PADHostInput.h"
#include "Platform/SC/SCHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    SCHostSettings settings;
    std::string error;
    if (SCHostParseSettings(text, settings, error)) {
        if (settings.language > 6 || settings.aspect > 1 || settings.soundMode > 2 || settings.progressive > 1) __builtin_trap();
    } else if (error.find("line ") == std::string::npos) {
        __builtin_trap();
    }
    error.clear();
    if (!PADHostInputParseKeyMap(text, error) && error.find("line ") == std::string::npos) __builtin_trap();
    return 0;
}
