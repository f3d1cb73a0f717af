// What the permanent overlay asks of the game: the shared HUD and its big font, the languages the
// game offers, the subtitles option and the menus' draw ratio.
#include "Game/Interface/PermanentDraw.h"

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/ErrorLanguage_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/LoadingDraw_C.h"
#include "Game/Menus/MenuManager_G.h"

BaseInGameDatas_G* PermanentDraw::SharedLayer() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<GlobalInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}

// True only when the loading text is wanted, the shared interface exists and the big font is
// loaded.
bool PermanentDraw::SmartDraw() {
    if (!DrawLoadingText || !ScriptManager_G::Get() || !SharedLayer()) return false;
    SystemDatas_Z* sys = gData.SystemDatas;
    // The bound is tested before the slot is read: with four fonts, an ID of 4 stops here. A slot
    // in range may still be empty, hence the last test.
    return sys && BigFontID < sys->Fonts.GetSize() && sys->Fonts[BigFontID].GetPtr() != nullptr;
}

s32 PermanentDraw::LanguageCount() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetArrayLang()->GetSize() : 0;
}

const char* PermanentDraw::BuiltInText(s32 code) {
    // Only a count of exactly one takes GetLanguage. Several languages, and also the 0 that
    // LanguageCount gives without a script manager, take the console's language, so a text can be
    // chosen before the game's list exists.
    const s32 language = LanguageCount() == 1 ? GetLanguage(true) : ConsoleConfiguration::GetLanguage();
    return GetStringTabError(language, code);
}

// Subtitles count as off while there is no script manager.
bool PermanentDraw::SubtitlesOn() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts && scripts->GetHVBGameMgr()->GetSubTitles();
}

f32 PermanentDraw::DrawRatioOfFirstViewport() {
    Renderer_Z* rdr = gData.MainRdr;
    // Without a renderer, GetDrawRatio is still asked, with a null viewport.
    return MenuManager_G::GetDrawRatio(rdr ? rdr->GetViewport(0) : nullptr);
}
