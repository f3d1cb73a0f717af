// Texts, languages, icon names and tuning parameters.
#include "Engine/Runtime/Language_Z.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/SC/SC.h"

namespace {

// Keeps the texts of the current language, the choice of that language, and a separate table of
// tuning parameters. AddString appends a text to one character buffer and records its offset in an
// index sorted by id, which TT searches. SetLanguage marks a language as loaded and queues the
// console script for it; until then AddString and TT do nothing useful. ValidLanguage fills the
// rows that GetLanguage consults while no language is loaded. Parameters follow the same pattern:
// ReadParameters opens the table, and AddParameters is ignored before that.
struct LangValidRow {
    LanguageEnum_Z Langue;
    s32 State;  // 0 not offered, 1 offered, 2 offered and the default
    char Name[32];
};

// The names are patchable markers kept in the executable.
LangValidRow LangValid[] = {
    {LANG_ENGLISH, 0, "PATCH_STR_LANG_ENGLISH_Z"},   {LANG_JAPANESE, 0, "PATCH_STR_LANG_JAPANESE_Z"},
    {LANG_FRENCH, 0, "PATCH_STR_LANG_FRENCH_Z"},     {LANG_SPANISH, 0, "PATCH_STR_LANG_SPANISH_Z"},
    {LANG_GERMAN, 0, "PATCH_STR_LANG_GERMAN_Z"},     {LANG_ITALIAN, 0, "PATCH_STR_LANG_ITALIAN_Z"},
    {LANG_DUTCH, 0, "PATCH_STR_LANG_DUTCH_Z"},       {LANG_PORTUGUESE, 0, "PATCH_STR_LANG_PORTUGUESE_Z"},
    {LANG_COUNT, 0, ""},
};

// The position of a name is the icon character that GetCharIdFromText returns, so reordering the
// table changes those characters.
constexpr Name_Z CharNames[ICON_NAME_COUNT] = {
    "EMPTY", "CROSS", "CIRCLE", "SQUARE", "TRIANGLE", "UPDOWN", "LEFTRIGHT", "DIRPAD", "L1",    "R1",
    "L2",    "R2",    "L3",     "R3",     "UP",       "DOWN",   "LEFT",      "RIGHT",  "SELECT", "START",
};

// Sorted by id without duplicates, as the binary search needs. Text 5 at offset 100 is stored as 5
// * 262144 + 100 = 1310820.
DynArray_Z<u32, 64, 0, 0, 4> LangTextPtrs;
DynArray_Z<char, 1024, 0, 0, 4> LangTextTxt;
// Offset in LangTextTxt where the next text goes, just past the last terminator.
s32 CurChar = 0;

u32 EntryId(u32 entry) { return entry >> 18; }

}  // namespace

s32 Language_Z::LangLoaded = -1;
s32 Language_Z::LangLoadedConsole = -1;
s32 Language_Z::LangForWav = -1;
s32 Language_Z::LangForMpeg = 0;

f32 ParameterValues[PARAMETER_COUNT];
s32 ParametersLoaded = -1;

// With ids 10, 20 and 30, a search for 25 probes 20 twice, steps to 30 and returns false with
// position 2, the place before 30. A search for 40 ends with position 3, past the last entry. An
// empty index gives position 0.
bool FintLangTextEntry(u32 id, u32& position) {
    const int count = LangTextPtrs.GetSize();
    position = 0;
    if (count == 0) return false;
    s32 lo = 0, hi = count - 1;
    for (;;) {
        const s32 mid = (lo + hi) / 2;
        position = static_cast<u32>(mid);
        const u32 entryId = EntryId(LangTextPtrs[mid]);
        if (entryId == id) return true;
        if (entryId > id) {
            if (mid == lo) return false;  // insert before mid
            hi = mid;
        } else if (lo == hi - 1) {
            // With two entries left, mid rounds down to lo, so lo = mid would loop forever;
            // stepping to hi ends the search.
            lo = hi;
        } else if (hi == mid) {
            position = static_cast<u32>(mid + 1);
            return false;
        } else {
            lo = mid;
        }
    }
}

// The pointer leads into the shared buffer, which AddString resizes and FreeLanguage empties, so
// it should not be kept across either call.
const char* TT(int id) {
    if (Language_Z::LangLoaded == -1 || id < 0 || id >= TEXT_ID_COUNT) return "";
    u32 position;
    if (!FintLangTextEntry(static_cast<u32>(id), position)) return "";
    const u32 offset = LangTextPtrs[static_cast<int>(position)] & 0x3FFFF;
    return LangTextTxt.GetArrayPtr() + offset;
}

namespace {
void (*TagHandler)(char*, int) = nullptr;
}  // namespace

void SetLanguageTagHandler(void (*handler)(char* text, int capacity)) { TagHandler = handler; }

void AddString(int id, char* text, int capacity) {
    if (Language_Z::LangLoaded == -1 || !text || id < 0 || id >= TEXT_ID_COUNT) return;
    if (TagHandler && std::strstr(text, "STR_")) {
        // Without a capacity the handler gets the text's own size including the terminator, so a
        // replacement may shorten the text but not lengthen it.
        const int room = capacity > 0 ? capacity : static_cast<int>(std::strlen(text)) + 1;
        TagHandler(text, room);
    }
    // Measured after the handler, which may have changed the length. An empty text is dropped and
    // leaves an existing entry as it was; the limit keeps offsets within their 18 bits.
    const int length = static_cast<int>(std::strlen(text));
    if (length == 0 || CurChar + length + 1 > TEXT_BUFFER_LIMIT) return;

    u32 position;
    // A new id gets a slot at its sorted position. A known id reuses its entry, which is pointed
    // at the new text below; the old characters stay in the buffer until FreeLanguage.
    if (!FintLangTextEntry(static_cast<u32>(id), position)) {
        if (!LangTextPtrs.Insert(static_cast<int>(position))) return;
    }
    if (!LangTextTxt.SetSize(CurChar + length + 1, true)) return;
    // The array pointer is fetched after the resize, which may have moved the buffer. The extra
    // byte copies the terminator TT's callers rely on.
    std::memcpy(LangTextTxt.GetArrayPtr() + CurChar, text, static_cast<size_t>(length) + 1);
    LangTextPtrs[static_cast<int>(position)] = (static_cast<u32>(id) & 0x3FFF) << 18 | static_cast<u32>(CurChar);
    CurChar += length + 1;
}

void FreeLanguage() {
    // Has to return to 0 together with the buffer, or the next text would be placed at an old
    // offset.
    CurChar = 0;
    LangTextPtrs.Empty();
    LangTextPtrs.Minimize();
    LangTextTxt.Empty();
    LangTextTxt.Minimize();
}

int ConsoleConfiguration::GetLanguage() {
    switch (SCGetLanguage()) {
        case SC_LANG_JAPANESE: return LANG_JAPANESE;
        case SC_LANG_ENGLISH: return LANG_ENGLISH;
        case SC_LANG_GERMAN: return LANG_GERMAN;
        case SC_LANG_FRENCH: return LANG_FRENCH;
        case SC_LANG_SPANISH: return LANG_SPANISH;
        case SC_LANG_ITALIAN: return LANG_ITALIAN;
        case SC_LANG_DUTCH: return LANG_DUTCH;
        default: return LANG_ENGLISH;
    }
}

// Once a language is loaded it is the answer. Before that, the console's setting is taken if its
// row is marked as offered, and English is the last resort.
int GetLanguage(bool console) {
    if (Language_Z::LangLoaded != -1) return console ? Language_Z::LangLoadedConsole : Language_Z::LangLoaded;
    const int sys = ConsoleConfiguration::GetLanguage();
    int i = 0;
    for (; LangValid[i].Langue != LANG_COUNT; ++i) {
        if (LangValid[i].Langue == sys) {
            if (LangValid[i].State != 0) return sys;
            break;
        }
    }
    if (LangValid[i].Langue == LANG_COUNT)
        ExceptionFonc_Z("LangValid[i].Langue != LANG_COUNT", "Language_Z", 0, "BAD Language in LanguageZ");
    for (; LangValid[i].Langue != LANG_COUNT; ++i)
        if (LangValid[i].State == 2) return LangValid[i].Langue;
    return LANG_ENGLISH;
}

void ValidLanguage(LanguageEnum_Z lang, bool isDefault) {
    for (LangValidRow& row : LangValid) {
        if (row.Langue == LANG_COUNT) break;
        if (row.Langue == lang) {
            row.State = isDefault ? 2 : 1;
            return;
        }
    }
    ExceptionFonc_Z("LangValid[i].Langue != LANG_COUNT", "Language_Z", 0, "BAD Valid Language in LanguageZ");
}

namespace {
char g_DialogFolder[32] = "";
}

int SetLanguage(int lang, int wavLang, int mpegLang, int consoleLang) {
    // Resolved first, because the wave language and the script name below are derived from it.
    if (lang < 0) lang = GetLanguage(false);
    Language_Z::LangForWav = wavLang > 0 ? wavLang : lang;
    Language_Z::LangForMpeg = mpegLang;
    // Choosing the loaded language again queues no script, but the wave and MPEG choices above are
    // already stored.
    if (lang == Language_Z::LangLoaded) return lang;
    // Must be set before the script runs, since AddString rejects texts while this is -1.
    Language_Z::LangLoaded = lang;
    Language_Z::LangLoadedConsole = consoleLang;
    if (gGlobals.Cons) {
        char script[64];
        // Language 2 gives "BSource TRTEXT\TT02.REV". The three commands are queued in this order
        // so that the console is silenced only around the script.
        std::snprintf(script, sizeof script, "BSource TRTEXT\\TT%02d.%s", lang, "REV");
        gGlobals.Cons->PushCommand("DisableConsole ON", false);
        gGlobals.Cons->PushCommand(script, false);
        gGlobals.Cons->PushCommand("DisableConsole OFF", false);
    }
    // A wave language of 4 gives "\MUSIC\DIALOG\04"; it can differ from the text language.
    std::snprintf(g_DialogFolder, sizeof g_DialogFolder, "\\MUSIC\\DIALOG\\%02d", Language_Z::LangForWav);
    strupr(g_DialogFolder);
    // The sound manager closes its dialogue bank and opens this folder's (once it keeps one).
    return lang;
}

const char* GetLanguageDialogFolder() { return g_DialogFolder; }

int GetLanguageForWAVE() { return Language_Z::LangForWav; }
int GetLanguageForMPEG() { return Language_Z::LangForMpeg; }

// "L1" gives 8. With 20 names, 255 can never be a real index.
u8 GetCharIdFromText(const char* name) {
    const Name_Z id(name);
    for (int i = 0; i < ICON_NAME_COUNT; ++i)
        if (CharNames[i] == id) return static_cast<u8>(i);
    return 255;
}

void AddParameters(int id, float value) {
    if (ParametersLoaded == -1 || id < 0 || id >= PARAMETER_COUNT) return;
    ParameterValues[id] = value;
}

void ReadParameters(int n) {
    if (n < 0) {
        // Closing only blocks AddParameters; the values stay readable in ParameterValues.
        ParametersLoaded = -1;
        return;
    }
    // Opened and zeroed before the script runs: AddParameters would otherwise refuse its values,
    // and a parameter the script leaves out reads 0. For n = 7 the command is "BSOURCE
    // PARAM\PP007.VSC".
    ParametersLoaded = n;
    for (f32& v : ParameterValues) v = 0.0f;
    char command[64];
    std::snprintf(command, sizeof command, "BSOURCE PARAM\\PP%03d.VSC", n);
    if (gGlobals.Cons) gGlobals.Cons->InterpCommand(command, 0);
}

// The tag handler is not reset, so one set earlier stays in use.
void Language_Z::ResetForTests() {
    FreeLanguage();
    LangLoaded = LangLoadedConsole = LangForWav = -1;
    LangForMpeg = 0;
    g_DialogFolder[0] = 0;
    for (LangValidRow& row : LangValid) row.State = 0;
    ParametersLoaded = -1;
    for (f32& v : ParameterValues) v = 0.0f;
}
