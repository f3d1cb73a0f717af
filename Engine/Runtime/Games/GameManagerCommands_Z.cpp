// The game-manager console commands: sub-levels, games, players, cameras, cutscenes, texts,
// parameters and heap marking. Players, cutscenes and viewports typed in commands count from 1.
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/S_Malloc_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Core/Globals_Z.h"

#include <cstring>

namespace {

// Dereferenced without a test: the register functions below add no command when there is no
// console.
Console_Z& Cons() { return *gGlobals.Cons; }
// The count includes the command word itself, which is word 0. "RemoveGame World" therefore counts
// 2, and the first argument is word 1.
s32 NbParam() { return Cons().GetNbParam(); }
const char* Str(u32 i) { return Cons().GetParamStr(i); }
bool IsNum(u32 i) { return Cons().IsParamFloat(i); }
// Numbers reach the console as floats and are converted here. Commands that must tell a number
// from a name ask IsNum first.
s32 Num(u32 i) { return TruncToS32(Cons().GetParamFloat(i)); }

// The cast confirms the type of what the lookup returned; a missing or different object gives a
// null handle.
World_ZHdl FindWorld(u32 word) {
    if (!gGlobals.ClassMgr) return World_ZHdl();
    BaseObject_ZHdl h = gGlobals.ClassMgr->GetObjectByName(Name_Z(Str(word)), Name_Z("WORLD_Z"));
    return dynamic_cast<World_Z*>(h.GetPtr()) ? World_ZHdl(h) : World_ZHdl();
}

SubWorld_ZHdl FindSubWorld(u32 word) {
    if (!gGlobals.ClassMgr) return SubWorld_ZHdl();
    BaseObject_ZHdl h = gGlobals.ClassMgr->GetObjectByName(Name_Z(Str(word)), Name_Z("SUBWORLD_Z"));
    return dynamic_cast<SubWorld_Z*>(h.GetPtr()) ? SubWorld_ZHdl(h) : SubWorld_ZHdl();
}

// The game of the world named by word 1; null when there is no such world or it has no game.
Game_Z* FindGame(s32* index = nullptr) {
    if (!gGlobals.GameMgr) return nullptr;
    World_ZHdl w = FindWorld(1);
    if (!w.IsValid()) return nullptr;
    // The index is stored before the game is looked up, so callers test the returned pointer and
    // not the index.
    const s32 id = gGlobals.GameMgr->GetGameIdByWorld(w);
    if (index) *index = id;
    return gGlobals.GameMgr->GetGame(id);
}

// The game that has at least PlayerId (word 2, 1 to 4) players, for the player commands.
Game_Z* FindPlayerGame(s32& slot) {
    if (!gGlobals.GameMgr || !IsNum(2)) return nullptr;
    const s32 player = Num(2);
    // Checked before the player number goes any further: the valid range is 1 to NbPlayerVp.
    if (player < 1 || player > GameManager_Z::NbPlayerVp) return nullptr;
    s32 index = -1;
    if (!gGlobals.GameMgr->IsGamePlayer(FindWorld(1), player, index)) return nullptr;
    // The typed number counts from 1 and the slot from 0: player 3 is slot 2.
    slot = player - 1;
    return gGlobals.GameMgr->GetGame(index);
}

// Sub-worlds.
bool LoadSubLevel() {
    // All three arguments are required, and the command word makes four.
    if (NbParam() != 4) return false;
    Game_Z* g = FindGame();
    if (!g) return false;
    g->AddSubLevel(FindSubWorld(2), Num(3));
    return true;
}

// Binds a loaded sub-world to a data entry that the world already lists, shows it and tells the
// game's agents.
bool LoadSubData() {
    if (NbParam() != 4) return false;
    Game_Z* g = FindGame();
    SubWorld_ZHdl sub = FindSubWorld(2);
    if (!g || !sub.IsValid()) return false;
    const s32 id = Num(3);
    const s32 index = g->GetSubId(id, SUBWORLD_DATA);
    // An id that the world does not list counts as done, not as a failed command.
    if (index < 0) return true;
    SubWorldData_Z& rec = g->World->SubWorlds[index];
    rec.SubWorld = sub;
    // Swaps the loading bit for the loaded bit and leaves the other state bits as they are.
    rec.State = static_cast<u8>((rec.State & ~SUBWORLD_LOADING) | SUBWORLD_LOADED);
    sub->UnHide(Game_ZHdl(g->GetHandle()));
    // Sent after the entry is bound and the sub-world shown, so receivers find both in place. The
    // message value carries the data id.
    g->SendMessage(GAME_MSG_PLAYERS | GAME_MSG_CAMERAS | GAME_MSG_AGENTS, MSG_SUBDATA_ADDED, static_cast<f32>(id));
    return true;
}

bool RemoveSubData() {
    if (NbParam() < 3) return false;
    Game_Z* g = FindGame();
    if (!g) return false;
    // The optional flag counts only when it is a number other than zero.
    const bool checkHandles = NbParam() >= 4 && IsNum(3) && Cons().GetParamFloat(3) != 0.0f;
    const s32 index = g->GetSubId(Num(2), SUBWORLD_DATA);
    if (index < 0) return true;
    SubWorldData_Z& rec = g->World->SubWorlds[index];
    // The state bits are cleared before the sub-world is removed, so the entry no longer reads as
    // loaded while Remove runs.
    rec.State &= static_cast<u8>(~(SUBWORLD_LOADED | SUBWORLD_REMOVING));
    // A copy of the handle, so the removal does not depend on the entry staying where it is.
    const SubWorld_ZHdl sub = rec.SubWorld;
    if (sub.IsValid()) sub->Remove(Game_ZHdl(g->GetHandle()));
    // The entry is looked up again because its index may have changed during the removal; rec is
    // not used past that point.
    const s32 again = g->GetSubId(Num(2), SUBWORLD_DATA);
    // The handle is dropped only when data is read from a big file; otherwise the entry keeps it.
    if (again >= 0 && gGlobals.ClassMgr->IsBigFileRead()) g->World->SubWorlds[again].SubWorld = SubWorld_ZHdl();
    // Runs last, so that it checks the handles as the removal left them.
    if (checkHandles) gGlobals.ClassMgr->CheckHandles();
    return true;
}

bool RemoveSubLevel() {
    if (NbParam() != 3) return false;
    Game_Z* g = FindGame();
    if (!g) return false;
    const s32 index = g->GetSubId(Num(2), SUBWORLD_LEVEL);
    if (index < 0) return true;
    // Resets the whole state, where RemoveSubData clears two bits. The rest follows the same
    // order: copy the handle, remove, then find the entry again.
    g->World->SubWorlds[index].State = 0;
    const SubWorld_ZHdl sub = g->World->SubWorlds[index].SubWorld;
    if (sub.IsValid()) sub->Remove(Game_ZHdl(g->GetHandle()));
    const s32 again = g->GetSubId(Num(2), SUBWORLD_LEVEL);
    if (again >= 0 && gGlobals.ClassMgr->IsBigFileRead()) g->World->SubWorlds[again].SubWorld = SubWorld_ZHdl();
    return true;
}

// Games.
bool SetGameCommon(bool mono) {
    // Shared by SetGame and SetMonoGame, which differ only in the mono argument. The world must
    // already be loaded.
    if (NbParam() < 3 || !IsNum(2) || !gGlobals.GameMgr) return false;
    World_ZHdl w = FindWorld(1);
    if (!w.IsValid()) {
        // A misspelt world or a packed file that did not load would leave the screen black for
        // ever without a word.
        const FileInterp_Z* file =
            Cons().GetSource() == CONSOLE_SOURCE_SCRIPT && Cons().GetInterp() ? Cons().GetInterp()->GetCurrentFile() : nullptr;
        if (file)
            Console_Z::PrintErrorString(0, "%s line %d: %s: no world named %.64s is loaded", file->Name, file->Line + 1,
                                        Str(0), Str(1));
        else
            Console_Z::PrintErrorString(0, "%s: no world named %.64s is loaded", Str(0), Str(1));
        return false;
    }
    // The number of players must lie between 1 and NbPlayerVp.
    const s32 nb = Num(2);
    if (nb < 1 || nb > GameManager_Z::NbPlayerVp) return false;
    // The game name is kept in 255 characters.
    if (std::strlen(Str(1)) > 255) return false;
    // The camera class is read only when there are exactly four words; otherwise it is
    // CameraAgent_Z.
    const Name_Z cls = NbParam() == 4 ? Name_Z(Str(3)) : Name_Z("CameraAgent_Z");
    gGlobals.GameMgr->AddGame(w, Str(1), nb, mono, cls);
    return true;
}
bool SetGame() { return SetGameCommon(false); }
bool SetMonoGame() { return SetGameCommon(true); }

// nbVp goes straight to the game manager: -1 from ActivateGame, 1 from SwitchGameToMono and the
// typed count from SwitchGameToMUlti.
bool ActivateWith(s32 nbVp) {
    s32 index = -1;
    if (!FindGame(&index)) return false;
    return gGlobals.GameMgr->ActivateGame(index, nbVp);
}

bool ActivateGame() { return NbParam() == 2 && ActivateWith(-1); }
bool SwitchGameToMono() { return NbParam() == 2 && ActivateWith(1); }
// The viewport count is checked here, before the world is looked up.
bool SwitchGameToMUlti() {
    if (NbParam() != 3) return false;
    const s32 nb = Num(2);
    if (nb < 1 || nb > GameManager_Z::NbPlayerVp) return false;
    return ActivateWith(nb);
}

bool DeactivateGame() {
    s32 index = -1;
    if (NbParam() != 2 || !FindGame(&index)) return false;
    gGlobals.GameMgr->DeactivateGame(index);
    return true;
}

// Works from the world rather than from a game index, so it asks only that the world exists.
bool RemoveGame() {
    if (NbParam() != 2 || !gGlobals.GameMgr) return false;
    World_ZHdl w = FindWorld(1);
    if (!w.IsValid()) return false;
    gGlobals.GameMgr->RemoveGame(w, true);
    return true;
}

// Shared by AddGamePlayer and AddMenuPlayer; located selects which of the game's two add methods
// runs.
bool AddPlayerCommon(bool located) {
    if (NbParam() < 4 || !IsNum(2) || !gGlobals.GameMgr) return false;
    if (!FindWorld(1).IsValid()) return false;
    s32 slot = -1;
    Game_Z* g = FindPlayerGame(slot);
    if (!g) return false;
    // The team is read only when there are exactly five words; otherwise it is 0.
    const s32 team = NbParam() == 5 ? Num(4) : 0;
    if (located)
        g->AddGamePlayer(slot + 1, Name_Z(Str(3)), team);
    else
        g->AddGamePlayerUnlocated(slot + 1, Name_Z(Str(3)), team);
    return true;
}
bool AddGamePlayer() { return AddPlayerCommon(true); }
bool AddMenuPlayer() { return AddPlayerCommon(false); }

bool ReMoveGamePlayer() {
    s32 slot = -1;
    Game_Z* g = NbParam() == 3 ? FindPlayerGame(slot) : nullptr;
    if (!g) return false;
    // Removing, activating and deactivating take the slot from 0, while the add methods take the
    // player number from 1.
    g->RemoveGamePlayer(slot, true);
    return true;
}

bool DeactivateGamePlayer() {
    s32 slot = -1;
    Game_Z* g = NbParam() == 3 ? FindPlayerGame(slot) : nullptr;
    if (!g) return false;
    g->DeactivatePlayer(slot);
    return true;
}

bool ACtivateGamePlayer() {
    s32 slot = -1;
    Game_Z* g = NbParam() == 3 ? FindPlayerGame(slot) : nullptr;
    if (!g) return false;
    g->ActivatePlayer(slot);
    return true;
}

// Finds the game by a viewport typed from 1 and resets the first match.
bool REsetGame() {
    if (NbParam() != 2 || !IsNum(1) || !gGlobals.GameMgr) return false;
    const s32 vp = Num(1);
    for (s32 i = 0; i < gGlobals.GameMgr->GetNbGames(); ++i) {
        const Game_Z* g = gGlobals.GameMgr->GetGame(i);
        // A negative first viewport means that the game is not shown, so it cannot match.
        if (!g || g->GetFirstVp() < 0) continue;
        // Compares a number from 1 with a first viewport from 0. With first viewport 2 and two
        // viewports, the typed numbers 3 and 4 match.
        if (vp > g->GetFirstVp() && vp <= g->GetFirstVp() + g->GetNbVp()) {
            gGlobals.GameMgr->ResetGame(i);
            return true;
        }
    }
    return false;
}

// The game that shows a player viewport 0 to 3 (null when none).
Game_Z* GameOfViewport(s32 vp) {
    if (!gGlobals.GameMgr || vp < 0 || vp >= GameManager_Z::NbPlayerVp) return nullptr;
    // With a renderer present, a viewport it does not currently have is refused too.
    if (gGlobals.MainRdr && vp >= gGlobals.MainRdr->ViewportCount) return nullptr;
    return gGlobals.GameMgr->GetGame(gGlobals.GameMgr->GetGameFromViewPort(vp));
}

// The viewport is typed from 0 here, unlike in REsetGame, and is 0 when left out.
bool PlayerGotoCoord() {
    const s32 n = NbParam();
    if (n != 4 && n != 5) return false;
    if (n == 5 && !IsNum(4)) return false;
    if (!IsNum(1) || !IsNum(2) || !IsNum(3)) return false;
    const s32 vp = n == 5 ? Num(4) : 0;
    Game_Z* g = GameOfViewport(vp);
    if (!g) return false;
    const Vec3f pos(Cons().GetParamFloat(1), Cons().GetParamFloat(2), Cons().GetParamFloat(3));
    for (s32 i = 0; i < g->GetNbPlayers(); ++i) {
        LodAgent_Z* a = g->PlayerAgents[i];
        LodMove_Z* m = g->PlayerMoves[i];
        // Moves only the players shown in that viewport, and keeps their current rotation. The
        // command succeeds even when no player matches.
        if (a && m && a->GetViewportId() == vp) m->ResetPosAndRot(pos, m->GetRot(0));
    }
    return true;
}

// Toggles the free camera of a viewport typed from 0. Turning it on deactivates the players and
// activates the user camera; turning it off does the reverse and resets the players' cameras.
bool SwitchCameraUser() {
    if (NbParam() < 2 || !IsNum(1)) return false;
    const s32 vp = Num(1);
    Game_Z* g = GameOfViewport(vp);
    if (!g) return false;
    GameManager_Z& mgr = *gGlobals.GameMgr;
    // The old state steers each step below, so it is read once here and its opposite is stored at
    // the very end.
    const bool on = mgr.UserCameraOn[vp];
    for (s32 i = 0; i < g->GetNbPlayers(); ++i) {
        LodAgent_Z* a = g->PlayerAgents[i];
        if (!a) {
            // A slot without an agent has no player to switch, so the viewport's camera is
            // suspended or restored directly.
            on ? g->RestoreVpCamera(vp) : g->SuspendVpCamera(vp);
        } else if (a->GetViewportId() == vp) {
            if (on) {
                g->ActivatePlayer(i);
                if (CameraAgent_Z* c = g->CameraAgents[i]) c->Reset();
            } else {
                g->DeactivatePlayer(i);
            }
        }
    }
    if (CameraUser_Z* u = mgr.UserCamera[vp]) on ? u->Deactivate() : u->Activate();
    // This second pass covers each player slot with a valid move, whatever viewport its agent has.
    for (s32 i = 0; i < g->GetNbPlayers(); ++i) {
        if (!g->PlayerMoves[i].IsValid()) continue;
        if (on) {
            g->ActivatePlayer(i);
            if (CameraAgent_Z* c = g->CameraAgents[i]) c->Reset();
        } else {
            g->DeactivatePlayer(i);
        }
    }
    mgr.UserCameraOn[vp] = !on;
    return true;
}

bool SetPersoCamera() {
    if (NbParam() != 2) return false;
    const s32 vp = Num(1);
    Game_Z* g = GameOfViewport(vp);
    if (!g || g->GetFirstVp() < 0) return false;
    // The game expects a viewport counted from its own first one: viewport 3 in a game that starts
    // at 2 becomes 1.
    g->SetPersoCameraPos(vp - g->GetFirstVp());
    return true;
}

// Cutscenes.
bool SetRTC() {
    if (NbParam() != 3 || !IsNum(2)) return false;
    s32 index = -1;
    Game_Z* g = FindGame(&index);
    if (!g) return false;
    const s32 count = Num(2);
    // Counts the array cannot hold are refused.
    if (count < 0 || count > 0x3FFFF) return false;
    gGlobals.GameMgr->SetRtc(index, count);
    // Reads the count back, so the command fails when the game did not take the new size.
    return g->GetRtcCount() == count;
}

// Loads the cutscene resource by name and puts it in a slot of the world's game.
bool LoadRTC() {
    if (NbParam() < 4) return false;
    if (!FindWorld(1).IsValid()) return false;
    char path[256];
    const char* name = Str(3);
    // The prefix takes 4 characters and the suffix 9, and the buffer also needs the ending zero,
    // so a name may have up to 242 characters. This test must stay ahead of the unbounded copies
    // below.
    if (std::strlen("DB:>") + std::strlen(name) + std::strlen("_RTC.VRTC") >= sizeof(path)) return false;
    std::strcpy(path, "DB:>");
    std::strcat(path, name);
    std::strcat(path, "_RTC.VRTC");
    Rtc_ZHdl rtc(gGlobals.ClassMgr->GetResourceObject(path));
    // A resource that cannot be loaded stops the command before the game's slots are touched.
    if (!rtc.IsValid()) return false;
    s32 index = -1;
    if (!FindGame(&index)) return false;
    const Name_Z cls = NbParam() == 5 ? Name_Z(Str(4)) : Name_Z("RtcAgent_Z");
    // Cutscenes are typed from 1 and stored from 0. The agent class is RtcAgent_Z unless a fifth
    // word names another.
    gGlobals.GameMgr->SetRtc(index, Num(2) - 1, rtc, cls);
    return true;
}

bool PlayRTC() {
    // Cutscenes are not started while a big file is being written.
    if (gGlobals.ClassMgr && gGlobals.ClassMgr->IsBigFileWrite()) return false;
    if (NbParam() < 3) return false;
    s32 index = -1;
    if (!FindGame(&index)) return false;
    // -1 is passed when no viewport is typed. A typed one goes on unchanged, without the step from
    // 1 to 0 that the cutscene number gets.
    const s32 vp = NbParam() == 4 ? Num(3) : -1;
    gGlobals.GameMgr->StartRtc(index, Num(2) - 1, vp);
    return true;
}

bool SHutRTC() {
    if (NbParam() < 3) return false;
    s32 index = -1;
    if (!FindGame(&index)) return false;
    gGlobals.GameMgr->ShutRtc(index, Num(2) - 1);
    return true;
}

// Texts, languages and parameters.
bool TransText() {
    if (NbParam() >= 3) {
        char text[1024];
        // The word is copied with a bound into a local buffer, and AddString is given that
        // buffer's size along with it.
        StrCopyBounded_Z(text, sizeof(text), Str(2));
        AddString(Num(1), text, static_cast<int>(sizeof(text)));
    }
    return true;
}

bool SetLanguageCommand() {
    // With no language typed nothing changes, yet the command still reports success.
    if (NbParam() >= 2) SetLanguage(Num(1), -1, 0, 1);
    return true;
}

bool FreeLanguageCommand() {
    FreeLanguage();
    return true;
}

// Stores a number or a name as a parameter; both travel in the same f32.
bool PutParameter() {
    if (NbParam() == 3) {
        const char* word = Str(2);
        f32 value;
        // Digits, signs, the point and an empty word sort before 'A' and are read as numbers: "12"
        // starts with 0x31, below 0x41. The unsigned cast makes bytes from 0x80 up count as names
        // instead of negative values.
        if (static_cast<unsigned char>(word[0]) < 'A') {
            value = Cons().GetParamFloat(2);
        } else {
            const u32 id = Name_Z(word).ID;
            // Copies the bits of the name's ID without converting them. The f32 is then no
            // meaningful number, and a reader must copy the bits back to get the ID; a plain cast
            // would round large IDs.
            std::memcpy(&value, &id, sizeof(value));
        }
        AddParameters(Num(1), value);
    }
    return true;
}

bool ReadParametersCommand() {
    if (NbParam() >= 2) ReadParameters(Num(1));
    return true;
}

bool MarkMEMory() {
    s_MarkMem(1);
    return true;
}

bool ShowUnmarkedMEMory() {
    s_ShowUnMarkedMem();
    return true;
}

}  // namespace

// Adds the sub-world commands. RegisterGameMgrCommand calls this first, so a caller of that
// function need not call it too.
void RegisterGameCommand() {
    if (!gGlobals.Cons) return;
    Console_Z& c = *gGlobals.Cons;
    c.AddCommand("LoadSubLevel", LoadSubLevel, " WorldName SubWorldName SubLevelId");
    c.AddCommand("LoadSubData", LoadSubData, " WorldName SubWorldName SubDataId");
    c.AddCommand("RemoveSubData", RemoveSubData, " WorldName SubDataId [CheckHandles=0=FALSE]");
    c.AddCommand("RemoveSubLevel", RemoveSubLevel, " WorldName SubLevelId");
}

// Adds nothing without a console. The third argument is the usage text; the argument counts are
// enforced by the handlers themselves, so a changed argument list must be updated in both places.
void RegisterGameMgrCommand() {
    if (!gGlobals.Cons) return;
    RegisterGameCommand();
    Console_Z& c = *gGlobals.Cons;
    c.AddCommand("SetGame", SetGame, " WorldName NbPlayers [AgentCameraClassName=CameraGame]");
    c.AddCommand("ActivateGame", ActivateGame, " WorldName");
    c.AddCommand("DeactivateGame", DeactivateGame, " WorldName");
    c.AddCommand("RemoveGame", RemoveGame, " WorldName ");
    c.AddCommand("SetMonoGame", SetMonoGame, " WorldName NbPlayers [AgentCameraClassName=CameraGame]");
    c.AddCommand("SwitchGameToMono", SwitchGameToMono, " WorldName");
    c.AddCommand("SwitchGameToMUlti", SwitchGameToMUlti, " WorldName NbVp");
    c.AddCommand("AddGamePlayer", AddGamePlayer, " WorldName PlayerId(1-MAX_NUMBER_OF_PLAYERS) PlayerName [TeamId=0]");
    c.AddCommand("AddMenuPlayer", AddMenuPlayer, " WorldName PlayerId(1-MAX_NUMBER_OF_PLAYERS) PlayerName [TeamId=0]");
    c.AddCommand("ReMoveGamePlayer", ReMoveGamePlayer, " WorldName PlayerId(1-MAX_NUMBER_OF_PLAYERS)");
    c.AddCommand("REsetGame", REsetGame, " VpId(1-MAX_VIEWPORT)");
    c.AddCommand("DeactivateGamePlayer", DeactivateGamePlayer, " WorldName PlayerId(1-MAX_NUMBER_OF_PLAYERS)");
    c.AddCommand("ACtivateGamePlayer", ACtivateGamePlayer, " WorldName PlayerId(1-MAX_NUMBER_OF_PLAYERS)");
    c.AddCommand("PlayerGotoCoord", PlayerGotoCoord, "  X Y Z Viewport");
    c.AddCommand("SwitchCameraUser", SwitchCameraUser, " ViewPortId");
    c.AddCommand("SetPersoCamera", SetPersoCamera, " ViewPortId");
    c.AddCommand("SetRTC", SetRTC, " WorldName RtcNb");
    c.AddCommand("LoadRTC", LoadRTC, " WorldName RtcId RtcName [AgentRtcClassName=RtcGame]");
    c.AddCommand("PlayRTC", PlayRTC, " WorldName RtcId [ViewPortId]");
    c.AddCommand("SHutRTC", SHutRTC, " WorldName RtcId");
    c.AddCommand("TransText", TransText, "No Comment");
    c.AddCommand("SetLanguage", SetLanguageCommand, "No Comment");
    c.AddCommand("FreeLanguage", FreeLanguageCommand, "No Comment");
    c.AddCommand("PutParameter", PutParameter, "No Comment");
    c.AddCommand("ReadParameters", ReadParametersCommand, "No Comment");
    c.AddCommand("MarkMEMory", MarkMEMory, "No Comment");
    c.AddCommand("ShowUnmarkedMEMory", ShowUnmarkedMEMory, "No Comment");
}
