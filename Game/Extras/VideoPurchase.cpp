// VideoPurchase: playing a shop video: the music stops, and the movie command names the file's
// version for the current language.
#include <cstdio>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Extras/Purchase.h"

s32 VideoPurchase::GetVersion(s32 language) const {
    if (Id < 1 || Id > 4) return 1;
    return language == 2 ? 2 : language == 4 ? 4 : 1;
}

bool VideoPurchase::Play() {
    if (gData.SoundMgr) gData.SoundMgr->StopMusic(0.0f);
    char line[288];
    std::snprintf(line, sizeof line, "ChoosePlayMovie %s%d", File.Get(), static_cast<int>(GetVersion(GetLanguage(false))));
    return gData.Cons && gData.Cons->PushCommand(line, false);
}
