// Host-side controls of the settings stand-in.
//
// The settings file holds "key = value" lines; '#' starts a comment. Keys and values:
//   language    = japanese | english | german | french | spanish | italian | dutch
//   aspect      = 4:3 | 16:9
//   sound       = mono | stereo | surround
//   progressive = on | off
//   video       = ntsc | pal        (the video standard the launcher picks the display rate from)
//   key.<CONTROL> = <key>, ...       (the live controller key map; skipped here, see PADHostInput.h)
#pragma once

#include <cstdint>
#include <string>

struct SCHostSettings {
    uint8_t language = 1;     // SC_LANG_ENGLISH
    uint8_t aspect = 0;       // SC_ASPECT_RATIO_4x3
    uint8_t soundMode = 1;    // SC_SOUND_MODE_STEREO
    uint8_t progressive = 0;
    bool pal = true;  // the build variant is PAL
};

// Parses a settings text; on an unknown key or value answers false with a message naming the line.
bool SCHostParseSettings(const std::string& text, SCHostSettings& out, std::string& error);
// Reads and parses a settings file.
bool SCHostLoadSettings(const char* path, SCHostSettings& out, std::string& error);
void SCHostSetSettings(const SCHostSettings& settings);
const SCHostSettings& SCHostGetSettings();
