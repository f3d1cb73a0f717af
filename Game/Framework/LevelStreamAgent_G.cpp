// LevelStreamAgent_G: runs a level's set-up script when its packed file has been loaded.
#include "Game/Framework/LevelStreamAgent_G.h"

#include <cstring>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"

bool LevelStreamAgent_G::OpenBigFile(const char* path) {
    SetUpScript[0] = 0;
    if (path) {
        // The packed file's disc name without its folder prefix and ".DRV", then ".VSC".
        const char* name = path;
        if (const char* p = std::strstr(path, ":>")) name = p + 2;
        const size_t n = std::strlen(name);
        const size_t stem = n >= 4 && (std::strcmp(name + n - 4, ".DRV") == 0 || std::strcmp(name + n - 4, ".drv") == 0) ? n - 4 : n;
        if (stem + 4 < 64) {
            std::memcpy(SetUpScript, name, stem);
            std::memcpy(SetUpScript + stem, ".VSC", 5);
        }
    }
    return StreamAgent_Z::OpenBigFile(path);
}

void LevelStreamAgent_G::End() {
    // Message(86) recorded its sender: only this agent's own reader starts the level. The set-up
    // script runs blocking, in one frame: the game, its viewport and its camera are all in place
    // before the level's first frame is drawn.
    if (GetLastMessage() == STREAM_MSG_LOADED && GetLastMessageSender() == StreamFile && SetUpScript[0] && gData.Cons) {
        char line[80];
        std::strcpy(line, "BSouRCe ");
        std::strncat(line, SetUpScript, sizeof line - 8);
        OSReport("Level: packed file loaded, running %s\n", SetUpScript);
        gData.Cons->PushCommand(line, false);
        SetUpScript[0] = 0;
    }
    StreamAgent_Z::End();
}
