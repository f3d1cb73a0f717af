// SC: our stand-in for the console's system settings (language, aspect ratio, sound mode,
// progressive scan), read from the launcher's settings file and options.
#pragma once

#include <cstdint>

constexpr uint8_t SC_LANG_JAPANESE = 0;
constexpr uint8_t SC_LANG_ENGLISH = 1;
constexpr uint8_t SC_LANG_GERMAN = 2;
constexpr uint8_t SC_LANG_FRENCH = 3;
constexpr uint8_t SC_LANG_SPANISH = 4;
constexpr uint8_t SC_LANG_ITALIAN = 5;
constexpr uint8_t SC_LANG_DUTCH = 6;
constexpr uint8_t SC_LANG_SIMP_CHINESE = 7;
constexpr uint8_t SC_LANG_TRAD_CHINESE = 8;
constexpr uint8_t SC_LANG_KOREAN = 9;

constexpr uint8_t SC_ASPECT_RATIO_4x3 = 0;
constexpr uint8_t SC_ASPECT_RATIO_16x9 = 1;

constexpr uint8_t SC_SOUND_MODE_MONO = 0;
constexpr uint8_t SC_SOUND_MODE_STEREO = 1;
constexpr uint8_t SC_SOUND_MODE_SURROUND = 2;

void SCInit();
uint8_t SCGetLanguage();
uint8_t SCGetAspectRatio();
uint8_t SCGetSoundMode();
// 1 when progressive scan is on.
uint8_t SCGetProgressiveMode();
