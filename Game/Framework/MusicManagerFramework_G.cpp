// MusicManager_G: the music manager the console commands reach, the script manager's.
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/MusicManager_G.h"

MusicManager_G* MusicManager_G::Current() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? scripts->GetMusicManager() : nullptr;
}
