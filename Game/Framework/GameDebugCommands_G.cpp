// The debug and cheat commands: flag toggles read by the camera, the player, the physics and the
// HUD, teleports, unlocking and winning, money, difficulty, the player's tuning, packed-file builds
// and the mission listings.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Mat4x4.h"
#include "Engine/Core/Quat.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/AutoCompletionFramework_G.h"
#include "Game/Framework/GameCommandHandlers_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionRegistry_G.h"

namespace {
using namespace GameCmd;

// The flag's address is a template argument, so each command becomes a function without parameters
// that fits a table of plain handler pointers. Any nonzero value turns to 0, and 0 turns to 1: a
// flag holding 5 goes to 0, then to 1.
template <u8* Flag> bool ToggleFlag() {
    *Flag = *Flag ? 0 : 1;
    return true;
}

// Toggles that nothing reads.
u8 gCameraMouseControl = 0, gDebugMC = 0, gKillHelicopter = 0, gDebugWeaponCamera = 0, gDisplayFollowSplines = 0,
   gDisplaySurfaceBox = 0;

GameCommandServices_G& Services() { return GameCommandServices(); }

BaseInGameDatas_G* Hud() {
    ScriptManager_G* scripts = Scripts();
    return scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr;
}

// The first tuning parameter of the extended table; PlayerPP's bases are counted from it.
constexpr s32 kFirstExtendedParam = 10000;

// The player's parameter base: with a name, the last extended parameter whose bits are the name's
// id (parameters store ids bit for bit, and some ids are NaN patterns, so the bits are compared,
// not the values); else the main player's own base; else the first extended parameter.
s32 PlayerParamBase(const char* name) {
    if (name) {
        const u32 id = Name_Z(name).GetID();
        // A name that no parameter carries keeps this value, so PlayerPP then counts from 10000
        // rather than failing.
        s32 base = kFirstExtendedParam;
        for (s32 i = kFirstExtendedParam; i < PARAMETER_COUNT; ++i) {
            u32 bits;
            std::memcpy(&bits, &ParameterValues[i], sizeof bits);
            // There is no break here, so the highest match wins: with the id stored at 10040 and
            // 10080 the base is 10080.
            if (bits == id) base = i;
        }
        return base;
    }
    ScriptManager_G* scripts = Scripts();
    if (const Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr) return player->ParamBase;
    return kFirstExtendedParam;
}
}  // namespace

namespace GameCmd {
bool CAMDebug() { return ToggleFlag<&CAM_Debug_Fl>(); }
bool ActiveTeleport() { return ToggleFlag<&ActiveTeleport_Flag>(); }
bool PauseTheDynamics() { return ToggleFlag<&FLAG_PauseDynamics>(); }
bool DebugMenuBox() { return ToggleFlag<&DebugBoxes>(); }
bool DebugWhiteFade() { return ToggleFlag<&GLB_DebugWhiteFade>(); }
bool NoFadeAndStrip() { return ToggleFlag<&b_NoFadeAndStrip>(); }
bool PersoSPEED() { return ToggleFlag<&GBL_PersoSpeed>(); }
bool CameraMouseControl() { return ToggleFlag<&gCameraMouseControl>(); }
bool DebugMC() { return ToggleFlag<&gDebugMC>(); }
bool KillHelicopter() { return ToggleFlag<&gKillHelicopter>(); }
bool DebugWeaponCamera() { return ToggleFlag<&gDebugWeaponCamera>(); }
bool DisplayFollowSplines() { return ToggleFlag<&gDisplayFollowSplines>(); }
bool DisplaySurfaceBox() { return ToggleFlag<&gDisplaySurfaceBox>(); }

// Stores the destination and moves nothing. The first character picks the form: "12" gives index
// 12 and an empty name, "DOOR" gives 65535 and the name. A name that starts with a digit is
// therefore read as a number.
bool GotoDummyTeleport() {
    if (NbArgs() != 1) return false;
    const char* target = Arg(1);
    if (target[0] >= '0' && target[0] <= '9') {
        DummyToGo = ArgInt(1);
        DummyToGoName[0] = 0;
    } else {
        DummyToGo = 65535;
        CopyCut(DummyToGoName, sizeof DummyToGoName, target, "GotoDummyTeleport");
    }
    return true;
}

// Moves the main player at once, taking over both the position and the rotation of the dummy.
// Without a player or a game manager nothing happens, not even the fade.
bool GotoDummyName() {
    ScriptManager_G* scripts = Scripts();
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    if (!player || !gData.GameMgr) return true;
    Node_Z* node = player->GetNode();
    const Game_Z* game = static_cast<const Game_Z*>(player->GetGame().GetPtr());
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (node && world && NbArgs() >= 1) {
        if (Node_Z* dummy = world->GetNodeByName(Name_Z(Arg(1))); dummy && dummy->GetWorldMatrixPtr()) {
            const Mat4x4& m = dummy->GetWorldMatrix();
            node->SetFromWorldTransRot(m.GetMatrixTrans(), Quat(m));
            node->Update();
        }
    }
    // This stands outside the lookup, so a missing word or an unknown dummy still starts the fade
    // from black and clears the interaction freeze.
    if (BaseInGameDatas_G* hud = Hud()) hud->StartFadeFromBlack(0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    if (Services().ClearInteractionFreeze) Services().ClearInteractionFreeze();
    return true;
}

// The players of the named world's game are put at the same restart position and then reset.
// Without a level agent they are reset without being moved first.
bool ReplacePLayer() {
    ScriptManager_G* scripts = Scripts();
    Game_Z* game = NbArgs() >= 1 ? GameOfWorld(Arg(1)) : nullptr;
    if (!scripts || !game) return false;
    const LevelAgent_G* level = scripts->GetLevelAgent();
    for (s32 i = 0; i < game->PlayerAgents.GetSize(); ++i) {
        Player_G* p = dynamic_cast<Player_G*>(game->PlayerAgents[i].GetPtr());
        if (!p) continue;
        if (Node_Z* node = p->GetNode(); node && level) {
            node->SetFromWorldTrans(level->RestartPos);
            node->Update();
        }
        p->Reset();
    }
    if (BaseInGameDatas_G* hud = Hud()) {
        // The block is lifted first, so that a fader held by BlocFader can take part in the fade
        // started next.
        hud->SetBlockFader(false);
        hud->StartFadeFromBlack(0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    }
    return true;
}

bool TeleportToMission() {
    MissionDef_G* def = MissionRegistry_G::MissionFromWord(Arg(1));
    ScriptManager_G* scripts = Scripts();
    if (!def || !scripts) return false;
    // An open mission needs no rule. For a closed one the service gives its first unsatisfied
    // rule, which is forced before CheckUnlock runs; -1 means no such rule, and the command simply
    // goes on.
    if (!def->IsOpened(false) && Services().UnlockRuleFor) {
        const s32 rule = Services().UnlockRuleFor(def);
        if (rule >= 0) {
            scripts->GetUnLockEvents().ForceUnlock(rule);
            scripts->CheckUnlock(true);
        }
    }
    // The won mark is taken off before the volume reacts, so a mission already won is entered as
    // one still to be done.
    def->SetWon(false, false);
    if (Services().EnterMissionVolume) Services().EnterMissionVolume(def, scripts->GetMainPlayer(0));
    return true;
}

// Reads the mission from words 2 and 3 and leaves word 1 unread. The record is opened directly
// after its rule is forced, so it opens even when no rule targets it. An unknown mission changes
// nothing and still returns true.
bool ForceUnLock() {
    ScriptManager_G* scripts = Scripts();
    MissionDef_G* mission = MissionOf(Arg(2), Arg(3));
    if (!scripts || !mission) return true;
    if (Services().UnlockRuleFor) {
        const s32 rule = Services().UnlockRuleFor(mission);
        if (rule >= 0) scripts->GetUnLockEvents().ForceUnlock(rule);
    }
    mission->SetOpened(true);
    return true;
}

bool UnlockAll() {
    if (ScriptManager_G* scripts = Scripts()) scripts->UnlockAll();
    if (Services().CheckAutostartMissions) Services().CheckAutostartMissions();
    return true;
}

bool CheckAutoStart() {
    if (Services().CheckAutostartMissions) Services().CheckAutostartMissions();
    return true;
}

bool SetAutoCompletion() {
    Console_Z* c = gData.Cons;
    ScriptManager_G* scripts = Scripts();
    if (c) c->PushCommand("sf 4", false);
    s32 only = -1;
    if (scripts && NbArgs() >= 1) {
        // The reset comes before the forced unlock, so that the unlock is made on the cleared
        // advancement. It also runs for an unknown level name; then no level is forced and the
        // play-through has no level limit.
        scripts->ResetAdvancement();
        const LevelData_G* level = scripts->GetLevelData(Arg(1));
        if (level) {
            scripts->GetUnLockEvents().ForceLevelUnLock(level->Index);
            if (Same(Arg(2), "ONLY")) only = level->Index;
        }
    }
    gData.StageFlags |= 0x400;
    if (Services().SetBasicInputs) Services().SetBasicInputs();
    if (Services().StartAutoCompletion) Services().StartAutoCompletion(only);
    return true;
}

bool KillPlayer() {
    // Death is asked for as a loss of 1000 life on the player save; the player object itself is
    // not touched here.
    if (ScriptManager_G* scripts = Scripts()) scripts->GetPlayerSave().DecreaseLife(1000);
    return true;
}

bool SWitchEnemies() {
    if (Services().SwitchEnemies) Services().SwitchEnemies();
    return true;
}

bool BuyAll() {
    if (Services().BuyAll) Services().BuyAll();
    return true;
}

bool BeRich() {
    // The money is set, not added: the balance asked for is 1000000 whatever it was before.
    if (Services().SetMoney) Services().SetMoney(1000000, true);
    return true;
}

bool EnableNightmareDifficulty() {
    if (ScriptManager_G* scripts = Scripts()) scripts->GetHVBGameMgr()->EnableNightmare();
    return true;
}

bool EnableDebugTools() {
    if (ScriptManager_G* scripts = Scripts()) scripts->DebugTools = 1;
    return true;
}

bool DisableDebugTools() {
    if (ScriptManager_G* scripts = Scripts()) scripts->DebugTools = 0;
    return true;
}

bool SetBOrderMargin() {
    if (NbArgs() != 1) return false;
    BorderMargin = ArgFloat(1);
    return true;
}

bool SetLightLevel() {
    if (NbArgs() != 2) return false;
    if (ScriptManager_G* scripts = Scripts())
        scripts->GetHVBGameMgr()->LightLevel[0] = ArgFloat(1), scripts->GetHVBGameMgr()->LightLevel[1] = ArgFloat(2);
    return true;
}

bool PlayerPP() {
    Console_Z* c = gData.Cons;
    if (!c || NbArgs() < 2) return true;
    // Word 1 is an offset from the base, word 2 the value, word 3 an optional name to find the
    // base by. With base 10040, the words 3 and 1.5 queue "PP 10043 1.500000"; the change is left
    // to the PP command.
    const s32 base = PlayerParamBase(NbArgs() >= 3 ? Arg(3) : nullptr);
    char line[kLineSize];
    std::snprintf(line, sizeof line, "PP %d %f", static_cast<int>(base + ArgInt(1)), static_cast<double>(ArgFloat(2)));
    c->PushCommand(line, false);
    return true;
}

bool MakeAllBF() {
    ScriptManager_G* scripts = Scripts();
    if (!scripts) return true;
    if (NbArgs() == 0) {
        scripts->MakeAllLevelsBF(false, false, 0);
        return true;
    }
    // The start level is read with exactly two words; an unknown level name leaves it at 0, the
    // same start as without words.
    s32 first = 0;
    if (NbArgs() == 2)
        if (const LevelData_G* level = scripts->GetLevelData(Arg(2))) first = level->Index;
    const bool noCharacters = Same(Arg(1), "NOPERSO");
    // The two flags exclude each other, and any other first word leaves both false, as in the form
    // without words.
    const bool onlyCharacters = !noCharacters && Same(Arg(1), "ONLYPERSO");
    scripts->MakeAllLevelsBF(onlyCharacters, noCharacters, first);
    return true;
}

bool MakeRTCBF() {
    if (ScriptManager_G* scripts = Scripts(); scripts && NbArgs() >= 1) scripts->MakeRTCBF(Arg(1));
    return true;
}

bool GetMemoryStats() {
    // Each visited level's lowest free memory, largest free block and peak matrices.
    PrintMemoryStats();
    return true;
}

bool SEEStartedMission() {
    if (Services().SeeStartedMission) Services().SeeStartedMission();
    return true;
}
bool InfoMissions() { return SEEStartedMission(); }

bool SEERunningMission() { return true; }
bool SeeEnemies() { return true; }
bool ConvertToQuat() { return true; }
bool EndOfMission() { return true; }
bool CompleteObjectif() { return true; }
bool NetConnect() { return true; }
bool VOID() { return true; }
bool DebugItemMgr() { return true; }
bool DebugNmyMgr() { return true; }
}  // namespace GameCmd
