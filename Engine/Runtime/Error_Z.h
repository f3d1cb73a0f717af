// Error_Z: an error scope. While it lives, its error kinds are raised in Globals::ErrorFlags; when
// it ends it reports its text as an error meant to pop up, then clears its kinds again.
//
// Scopes nest: a kind raised by two nested scopes is clear after the inner one ends.
#pragma once

#include "Engine/Includes/String_Z.h"
#include "Engine/Includes/Types_Z.h"

// Error kinds passed with the engine's error messages.
constexpr u64 ERROR_RTC_OBJECT_MISSING = 0x800000;
constexpr u64 ERROR_FILE_NAME_REFUSED = 0x8000000;
constexpr u64 ERROR_SOUND_FILE = 0x20000000;
constexpr u64 ERROR_MUSIC = 0x40000000;

class Error_Z {
public:
    // from, when a non-empty text, becomes the text " From <from>".
    Error_Z(u64 flags, const char* from);
    ~Error_Z();

    Error_Z(const Error_Z&) = delete;
    Error_Z& operator=(const Error_Z&) = delete;

    const char* GetText() const { return m_Text.Get(); }
    u64 GetFlags() const { return m_Flags; }

private:
    String_Z<256> m_Text;
    u64 m_Flags;
};
