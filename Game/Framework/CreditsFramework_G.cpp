// What the credits ask of the game: the musics of the menu level "MENU02".
#include "Game/Extras/Dialog_CREDITS.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/LevelData_G.h"

s32 Dialog_CREDITS::MenuLevelMusic(s32 n) {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelData_G* level = scripts ? static_cast<const LevelData_G*>(scripts->GetLevelData("MENU02").GetPtr()) : nullptr;
    return level ? level->GetMusicId(n) : 0;
}
