// Language texts as formats: typed filling, the refused ones shown as they are and reported once.
#include "Game/Menus/MenuTextFormat.h"

#include "Engine/Runtime/Console_Z.h"

namespace {
// The ids already reported (a small fixed table: the menus use a few dozen formats).
constexpr s32 kFormatMaxReported = 64;
s32 FormatReportedIds[kFormatMaxReported];
s32 FormatNbReported = 0;
s32 FormatNbReports = 0;

bool FormatAlreadyReported(s32 textId) {
    for (s32 i = 0; i < FormatNbReported; ++i)
        if (FormatReportedIds[i] == textId) return true;
    return false;
}
}  // namespace

bool FormatLanguageText(char* out, u32 size, s32 textId, const char* format, const VsprintfArg_Z* args, s32 nbArgs) {
    if (!out || size == 0) return false;
    out[0] = 0;
    if (!format) return false;
    if (Vsprintf(out, size, format, args, nbArgs) == 0) return true;
    StrCopyBounded_Z(out, size, format);
    if (textId < 0 || !FormatAlreadyReported(textId)) {
        if (textId >= 0 && FormatNbReported < kFormatMaxReported) FormatReportedIds[FormatNbReported++] = textId;
        ++FormatNbReports;
        Console_Z::PrintErrorString(0, "Menu text %d is not a usable format: shown as it is", static_cast<int>(textId));
    }
    return false;
}

s32 FormatLanguageTextReports() { return FormatNbReports; }
