// Texts by number in the current language, the languages the game offers, the icon names, and the
// table of tuning parameters.
//
// Texts live in one buffer with a sorted index of 32-bit entries (id in the upper 14 bits, offset in
// the lower 18); a lookup is a binary search without allocation. Main thread only.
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

constexpr int TEXT_ID_COUNT = 16384;
constexpr int TEXT_BUFFER_LIMIT = 262143;  // offsets are 18 bits
constexpr int PARAMETER_COUNT = 16384;
constexpr int ICON_NAME_COUNT = 20;

// The text of id in the current language; "" when none. Never null.
const char* TT(int id);
// Adds or replaces the text of id. capacity is the size of the caller's buffer, which the game's
// tag replacement may rewrite in place (0: the text's own length, no room to grow).
void AddString(int id, char* text, int capacity = 0);
// The game's replacement of the "STR_" tags of a text (at most capacity bytes, the terminator
// included), which AddString calls; the program sets it at start-up. Without one, texts keep their tags.
void SetLanguageTagHandler(void (*handler)(char* text, int capacity));
// Selects a language: queues its text script (console messages off while it runs) and switches the
// dialogue bank; answers the language selected. lang below 0 takes GetLanguage(false).
int SetLanguage(int lang, int wavLang, int mpegLang, int consoleLang);
// The dialogue folder of the last SetLanguage ("\MUSIC\DIALOG\nn"), for the sound manager.
const char* GetLanguageDialogFolder();
// Empties the text table; the current-language values stay.
void FreeLanguage();
// The current language; with console true, the language as the console names it.
int GetLanguage(bool console);
// Marks a language as offered by the game (isDefault: the default one).
void ValidLanguage(LanguageEnum_Z lang, bool isDefault);
int GetLanguageForWAVE();
int GetLanguageForMPEG();
// The icon character of an icon name (0 to 19), 255 when it is none.
u8 GetCharIdFromText(const char* name);

// Searches the sorted text index; position is the entry found, or where id would be inserted.
bool FintLangTextEntry(u32 id, u32& position);

// Tuning parameters, read directly by number.
extern f32 ParameterValues[PARAMETER_COUNT];
extern s32 ParametersLoaded;
void AddParameters(int id, float value);
// n below 0 closes the parameters; otherwise zeroes them all and runs PARAM\PPnnn.VSC at once.
void ReadParameters(int n);

namespace Language_Z {
extern s32 LangLoaded;
extern s32 LangLoadedConsole;
extern s32 LangForWav;
extern s32 LangForMpeg;
// Back to the state at start (tests).
void ResetForTests();
}  // namespace Language_Z

namespace ConsoleConfiguration {
// The console's language setting as a LanguageEnum_Z (English for any other setting).
int GetLanguage();
}  // namespace ConsoleConfiguration
