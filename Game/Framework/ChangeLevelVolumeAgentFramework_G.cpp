// ChangeLevelVolumeAgent_G: what the level exit asks of the game script manager (the declared
// levels and characters), the level agent (the next level and character, message 121), the
// players (the question), the overlay (the fade) and the program (its pause).
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MenuParams.h"
#include "Game/Services/NodeSettings_G.h"

// The program's pause, held by the program's frame loop.
bool ProgramPause();

namespace {
constexpr Name_Z kChangeLevelOpen{"OPEN"};

LevelAgent_G* ChangeLevelAgent() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
}

LevelData_G* ChangeLevelData(s32 index) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<LevelData_G*>(scripts->GetLevelData(index)) : nullptr;
}
}  // namespace

void ChangeLevelVolumeAgent_G::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    AddToStaticList();
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    // The destination: the first declared level whose own name is the node's (A to Z in any case).
    LevelIndex = -1;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    for (s32 i = 0; node && scripts && i < scripts->GetNbLevelData(); ++i) {
        const LevelData_G* level = scripts->GetLevelData(i);
        if (level && Name_Z(static_cast<const char*>(level->LevelName)) == node->GetName()) {
            LevelIndex = i;
            break;
        }
    }
    if (LevelIndex < 0) Report("its name is no declared level: the exit never reacts");
    NotForDemo = EXT_Getparameter(node, "NOTFORDEMO", nullptr, -1, nullptr, nullptr) != 0;
    WithMenu = EXT_Getparameter(node, "WITHMENU", nullptr, -1, nullptr, nullptr) != 0;
    NoSmell = EXT_Getparameter(node, "NOSMELLO", nullptr, -1, nullptr, nullptr) != 0;
    // An unlocked destination opens the exit: OPEN plays, the closed-door decorations go.
    LevelData_G* level = LevelIndex >= 0 ? ChangeLevelData(LevelIndex) : nullptr;
    LevelAdvancement_G* progress = level ? level->GetAdvancement() : nullptr;
    if (!node || !progress || !progress->LevelUnlocked) return;
    for (Node_Z* son = node->GetHeadSon(); son; son = son->GetNext()) {
        Object_Z* obj = son->GetObject();
        if (obj && obj->GetType() == OBJ_COLLISIONVOL) {
            if (son->GetName() == kChangeLevelOpen)
                if (auto* vol = dynamic_cast<CollisionVol_Z*>(obj)) vol->StartNodeAnims();
        } else {
            son->Hide(false);
        }
    }
}

void ChangeLevelVolumeAgent_G::Entering(const Agent_ZHdl& agent) {
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (!a || !a->HasFlag(KIND_PLAYER) || LevelIndex < 0) return;
    if (WithMenu) {
        // The question names this volume by its registry id; word 2 (0) says a change-level volume asks.
        ScriptManager_G* scripts = ScriptManager_G::Get();
        if (Player_G* main = scripts ? scripts->GetMainPlayer(0) : nullptr) {
            MenuParams params(GetVolumeId(), LevelIndex, 0, -1);
            main->CallMenuPause(CHANGE_LEVEL_QUESTION_MENU, &params);
            MissionManager_G::TraceVolume("CHANGELEVELASK", NodeNameText());
        }
        return;
    }
    ChangeNow();
}

void ChangeLevelVolumeAgent_G::ChangeNow() {
    LevelAgent_G* levelAgent = ChangeLevelAgent();
    LevelData_G* destination = ChangeLevelData(LevelIndex);
    // The level agent's message 121 is what ends the pause: without it the program would stay
    // paused for good.
    if (!levelAgent || !destination) {
        Report("no level agent to change level: nothing paused, the level goes on");
        return;
    }
    PrepareForNextLevel();
    ProgramPause();
    if (destination->FirstRtc[0]) {
        levelAgent->SetNextLevel(LevelIndex, destination->FirstRtc);
    } else {
        if (destination->Video[0]) {
            const char* movie = destination->Video;
            // The word goes into a console line and a disc path: a plain name only (reported otherwise).
            if (GameCmd::IsLineName(movie, 40, "Change-level volume movie") && gData.Cons) {
                char line[64];
                std::snprintf(line, sizeof line, "ChoosePlayMovie %s", movie);
                gData.Cons->InterpCommand(line, 0);
            }
        }
        levelAgent->SetNextLevel(LevelIndex, nullptr);
    }
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (GlobalInGameDatas_G* hud = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr)
        hud->StartFadeToBlack(CHANGE_LEVEL_FADE_TIME, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    SendTimed(CHANGE_LEVEL_MESSAGE, levelAgent, CHANGE_LEVEL_FADE_TIME, -1612.0f);
    MissionManager_G::TraceVolume("CHANGELEVEL", NodeNameText());
}

void ChangeLevelVolumeAgent_G::PrepareForNextLevel() {
    LevelAgent_G* levelAgent = ChangeLevelAgent();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const CharsData_G* first = scripts && scripts->GetNbCharacter() > 0 ? static_cast<const CharsData_G*>(scripts->GetCharacter(0)) : nullptr;
    char character[EXT_WORD_SIZE];
    std::snprintf(character, sizeof character, "%s", first ? static_cast<const char*>(first->Name) : "");
    Game_Z::m_AddStartBaseName.Empty();
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (UserDefine_Z* user = node ? node->GetUserDefine() : nullptr) {
        u32 length = 0;
        for (char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) {
            char key[EXT_WORD_SIZE], word[EXT_WORD_SIZE];
            EXT_InterpLine(line, length, key, word, nullptr, nullptr, nullptr);
            if (!strcasecmp(key, "CHARACTER")) {
                std::snprintf(character, sizeof character, "%s", word);
            } else if (!strcasecmp(key, "START_BASE")) {
                char base[EXT_WORD_SIZE + 2];
                std::snprintf(base, sizeof base, "_%s", word);
                if (std::strlen(base) >= sizeof Game_Z::m_AddStartBaseName) Report("START_BASE cut to the start base's 255 characters");
                Game_Z::m_AddStartBaseName.StrCpy(base);
            }
        }
    }
    if (!levelAgent) return;
    constexpr size_t capacity = sizeof levelAgent->CharacterText;
    if (std::strlen(character) >= capacity) Report("CHARACTER cut to the level agent's 15 characters");
    std::snprintf(levelAgent->CharacterText, capacity, "%.*s", static_cast<int>(capacity - 1), character);
}
