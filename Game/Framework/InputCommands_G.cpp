// The input and text-remap console commands ("LoadINPUT", "InputDefAdd", "RESETTextAdd",
// "RemapTextAdd", registered with the game's commands) and the remap pass every added "STR_" text goes through.
#include <cstdio>
#include <cstring>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Framework/GameHooks_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/TextRemap_G.h"

namespace {
// Null when the script manager is missing or is of another class, so each command tests the result
// before using it.
HVBGameMgr_G* GameMgr() {
    ScriptManager_G* scripts = dynamic_cast<ScriptManager_G*>(gData.ScriptMgr);
    return scripts ? scripts->GetHVBGameMgr() : nullptr;
}

// A binding script's suffix: 1 to 8 letters, digits or '_', so that the script's name stays a
// plain name under "input\".
bool IsInputSuffix(const char* s) {
    // Reading stops after 9 characters, which is enough to tell a suffix that is too long from one
    // of exactly 8.
    const size_t n = strnlen(s, 9);
    if (n == 0 || n > 8) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        // Refusing everything else keeps out backslashes, dots and spaces, which would change the
        // folder, the extension or the number of words in the BSource line.
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}
}  // namespace

namespace GameCmd {
bool LoadINPUT() {
    Console_Z* c = gData.Cons;
    if (!c) return true;
    char line[64];
    // The parameter count includes the command's own name, so 2 means one argument, found at index
    // 1.
    if (c->GetNbParam() >= 2) {
        const char* suffix = c->GetParamStr(1);
        if (!IsInputSuffix(suffix)) {
            Console_Z::PrintErrorString(0, "LoadINPUT: \"%.32s\" is no binding script suffix (1 to 8 letters, digits or _)",
                                        suffix);
            return true;
        }
        // A suffix "AB" gives "BSource input\inputAB.REV". With the longest suffix the line has 31
        // characters, well within the buffer.
        std::snprintf(line, sizeof line, "BSource input\\%s%s.%s", "input", suffix, "REV");
    } else {
        std::snprintf(line, sizeof line, "BSource input\\%s.%s", "input", "REV");
    }
    c->InterpCommand(line, 0);
    return true;
}

bool InputDefAdd() {
    Console_Z* c = gData.Cons;
    if (!c) return true;
    // n is the number of arguments without the command name: the action, then up to two controls.
    // Missing controls are passed as empty strings.
    const s32 n = c->GetNbParam() - 1;
    if (n < 1) return true;
    const char* control1 = n >= 2 ? c->GetParamStr(2) : "";
    const char* control2 = n >= 3 ? c->GetParamStr(3) : "";
    CInputDef_G::BindAction(gData.InputMgr, c->GetParamStr(1), control1, control2);
    return true;
}

bool RESETTextAdd() {
    if (HVBGameMgr_G* mgr = GameMgr()) mgr->ResetRemapTexts();
    return true;
}

bool RemapTextAdd() {
    Console_Z* c = gData.Cons;
    HVBGameMgr_G* mgr = GameMgr();
    // Both the token and its replacement are required, hence a count of 3 with the command name.
    if (!c || !mgr || c->GetNbParam() < 3) return true;
    RemapTextInfo info;
    MakeRemapTextInfo(c->GetParamStr(1), c->GetParamStr(2), info);
    // A record whose token came out empty is not added to the list.
    if (info.Token[0]) mgr->RemapTexts.Add(info);
    return true;
}
}  // namespace GameCmd

void LanguageHandleSTR(char* text, int capacity) {
    HVBGameMgr_G* mgr = GameMgr();
    // The search for "STR_" spares ordinary texts the pass over the remap list. The rest are
    // rewritten in place, so capacity must be the real size of the buffer behind text.
    if (!mgr || !text || !std::strstr(text, "STR_")) return;
    RemapTextTokens(mgr->RemapTexts.GetArrayPtr(), mgr->RemapTexts.GetSize(), text, capacity);
}
