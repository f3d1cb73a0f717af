// The interface's texts by id, with the placeholder of a missing text.
#include "Game/Interface/InterfaceText_G.h"

#include <cstdio>
#include <cstring>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"

namespace {
// One bit per text id and language: reported already.
u8 TextReported[LANG_COUNT][TEXT_ID_COUNT / 8];
char TextPlaceholder[16];
s32 TextReports = 0;
}  // namespace

void ResetInterfaceTextReports() {
    // Bits and count are cleared together, so the count keeps matching the number of bits set.
    std::memset(TextReported, 0, sizeof TextReported);
    TextReports = 0;
}

s32 InterfaceTextReports() { return TextReports; }

const char* InterfaceText(s32 id) {
    // Ids outside the table leave here, which keeps the index into TextReported in range.
    if (id <= 0 || id >= TEXT_ID_COUNT) return id == 0 ? "" : TT(id);
    u32 position = 0;
    if (Language_Z::LangLoaded != -1 && FintLangTextEntry(static_cast<u32>(id), position)) return TT(id);
    const s32 lang = GetLanguage(false);
    if (lang >= 0 && lang < LANG_COUNT) {
        // Id 300 uses byte 37, bit 4. The bit is set before printing, so later calls for this
        // language stay quiet.
        u8& bits = TextReported[lang][id >> 3];
        const u8 bit = static_cast<u8>(1u << (id & 7));
        if (!(bits & bit)) {
            bits |= bit;
            ++TextReports;
            Console_Z::PrintErrorString(0, "Text %d missing in language %d", static_cast<int>(id), static_cast<int>(lang));
        }
    }
    // A language out of range still gets the placeholder, only without a report.
    std::snprintf(TextPlaceholder, sizeof TextPlaceholder, "#%d", static_cast<int>(id));
    return TextPlaceholder;
}
