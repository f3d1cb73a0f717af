// MusicManager_G: the console commands "SetRtcMusic" (the cutscene's music) and "SetRtcSBF" (the
// cutscene's dialogue bank). Their names come from console words: letters, digits and '_' within
// 255 characters; another is refused with a report and nothing plays or opens.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Services/MusicManager_G.h"

namespace {
// The command's first word upper-cased into out; false (reported) when it is not a plain name.
bool MusicCommandName(const char* command, String_Z<256>& out) {
    const char* word = gGlobals.Cons ? gGlobals.Cons->GetParamStr(1) : "";
    const size_t n = std::strlen(word);
    bool plain = n > 0 && n < 256;
    for (size_t i = 0; plain && i < n; ++i) plain = std::isalnum(static_cast<unsigned char>(word[i])) || word[i] == '_';
    if (!plain) {
        char report[96];
        std::snprintf(report, sizeof report, "%s: the name must be letters, digits and '_', at most 255", command);
        ExceptionFonc_Z("name", __FILE__, __LINE__, report);
        return false;
    }
    out.StrCpy(word);
    for (char* c = out.Get(); *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return true;
}
}  // namespace

bool MusicManager_G::SetRtcMusicCommand() {
    if (!gGlobals.Cons || gGlobals.Cons->GetNbParam() < 2) return false;
    String_Z<256> name;
    if (!MusicCommandName("SetRtcMusic", name)) return true;
    if (MusicManager_G* music = Current()) music->SetRtcMusic(name);
    return true;
}

bool MusicManager_G::SetRtcSBFCommand() {
    if (!gGlobals.Cons || gGlobals.Cons->GetNbParam() < 2) return false;
    String_Z<256> name;
    if (!MusicCommandName("SetRtcSBF", name)) return true;
    String_Z<320> path;
    path.Sprintf("SOUNDS\\DIALOG\\%02d\\EPI\\%s", GetLanguageForWAVE(), static_cast<const char*>(name));
    for (char* c = path.Get(); *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (gGlobals.SoundMgr) gGlobals.SoundMgr->OpenStreamBF(path);
    return true;
}
