// HVBGameMgr_G: the language choice, among the languages the script manager declared.
#include "Game/Services/HVBGameMgr_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Framework/ScriptManager_G.h"

// Searches the declared languages for the first whose TextLang equals id and hands all four of its
// ids to SetLanguage, so dialogue, video and console follow the text choice. No match, or no
// script manager, ends in ExceptionFonc_Z.
void HVBGameMgr_G::SetCurrentLanguage(s32 id) {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) {
        ArrayLang& langs = *scripts->GetArrayLang();
        for (s32 i = 0; i < langs.GetSize(); ++i) {
            const langDefine& l = langs[i];
            if (l.TextLang != id) continue;
            SetLanguage(l.TextLang, l.DialogLang, l.VideoLang, l.ConsoleLang);
            return;
        }
    }
    ExceptionFonc_Z("SetCurrentLanguage", __FILE__, __LINE__, "Language not found !");
}
