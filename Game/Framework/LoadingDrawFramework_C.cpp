// What the loading screen asks of the game script manager: the shared HUD and its fade, the
// languages the game offers, and the title of the current level's "LOADING" library.
#include "Game/Interface/LoadingDraw_C.h"

#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
constexpr Name_Z LoadingLibName("LOADING");
}  // namespace

bool LoadingDraw_C::SharedHudState(bool& covered) {
    covered = false;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const GlobalInGameDatas_G* hud = scripts ? static_cast<GlobalInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
    if (!hud) return false;
    covered = hud->FadeState != FADE_NONE && hud->FadeLevel == 1.0f;
    return true;
}

s32 LoadingDraw_C::LanguageCount() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetArrayLang()->GetSize() : 0;
}

s32 LoadingDraw_C::LoadingTitleId() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData().GetPtr()) : nullptr;
    const LevelMatLib_G* lib = level ? level->GetMaterialLib(LoadingLibName) : nullptr;
    return lib ? lib->Value : -1;
}
