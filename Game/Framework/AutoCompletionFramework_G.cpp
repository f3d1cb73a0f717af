// What the play-through tool asks of the running game: the script manager's levels, the level
// agent's freeze, the mission manager, the change-level and mission volumes, the hero, the console,
// the heap, the scene's matrix pool and the report's font; the "SetAutoCompletion" start and the
// lines of "GetMemoryStats".
#include <cstdio>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Core/Hi_MemoryManager_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/AutoCompletionFramework_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Missions/Volumes/ChangeLevelVolumeAgent_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"

namespace {
// Connects the play-through tool to the running game through one shared object that answers its
// questions and carries out its moves. Each call looks up the script manager, first game, hero or
// HUD afresh, so before these exist the answers are null, zero or false and the actions do
// nothing. InstallAutoCompletionWorld publishes that object and the start service. A start request
// goes to the HUD's own tool, or waits in static fields while there is no HUD. The memory lines
// only format figures the levels already hold.
ScriptManager_G* AutoScripts() { return ScriptManager_G::Get(); }
MissionManager_G* AutoMissions() {
    ScriptManager_G* s = AutoScripts();
    return s ? s->GetMissionManagerPtr() : nullptr;
}
// The cast is unchecked, so the shared datas must really be a GlobalInGameDatas_G. An empty handle
// comes through as null, which callers read as "no HUD yet".
GlobalInGameDatas_G* AutoHud() {
    ScriptManager_G* s = AutoScripts();
    return s ? static_cast<GlobalInGameDatas_G*>(s->GetInGameDatas()->GetPtr()) : nullptr;
}
Game_Z* AutoFirstGame() { return gData.GameMgr && gData.GameMgr->GetNbGames() > 0 ? gData.GameMgr->GetGame(0) : nullptr; }
// The script manager is asked for its main player only once a first game exists; until then there
// is no hero.
Player_G* AutoHero() {
    ScriptManager_G* s = AutoScripts();
    return s && AutoFirstGame() ? s->GetMainPlayer(0) : nullptr;
}

// Holds no fields of its own, so one instance serves every caller and nothing has to be reset
// between levels.
class GameAutoCompletionWorld : public AutoCompletionWorld_G {
public:
    bool HasGame() override { return AutoFirstGame() != nullptr; }
    bool MoviePlaying() override { return gData.MovieMgr && gData.MovieMgr->IsPlaying(); }
    s32 MatricesInUse() override {
        if (!gData.MatrixBuffer) return 0;
        CacheState_Z state;
        gData.MatrixBuffer->GetState(state);
        return state.Used;
    }
    u32 FreeMem() override { return MemManager.GetFreeMem(); }
    u32 LargestFree() override { return MemManager.GetLargestFree(); }
    // Null also when the script manager exists but its current-level handle is empty.
    LevelData_G* CurrentLevel() override {
        ScriptManager_G* s = AutoScripts();
        return s ? static_cast<LevelData_G*>(s->GetCurrentLevelData().GetPtr()) : nullptr;
    }
    s32 NbLevels() override { return AutoScripts() ? AutoScripts()->GetNbLevelData() : 0; }
    // Valid indices run from 0 to NbLevels() - 1. With 3 levels, Level(-1) and Level(3) give null
    // without reaching GetLevelData.
    LevelData_G* Level(s32 index) override {
        ScriptManager_G* s = AutoScripts();
        return s && index >= 0 && index < s->GetNbLevelData() ? static_cast<LevelData_G*>(s->GetLevelData(index).GetPtr()) : nullptr;
    }
    // With no level agent the answer is false, so the tool sees interactions as free.
    bool InteractionsFrozen() override {
        ScriptManager_G* s = AutoScripts();
        const LevelAgent_G* level = s ? static_cast<const LevelAgent_G*>(s->GetLevelAgent().GetPtr()) : nullptr;
        return level && level->PlayerInteractionsFreezed();
    }
    bool WaitForMission() override { return AutoMissions() && AutoMissions()->AutoCompletionWaitForMission(); }
    MissionDef_G* MissionForAutoCompletion() override {
        return AutoMissions() ? AutoMissions()->GetMissionForAutoCompletion() : nullptr;
    }
    // kind is written only when a template is found; on the early null return it keeps the
    // caller's value, so read it only after a non-null result.
    MissionDef_G* HighestPriorityMission(MISSION_TYPE& kind) override {
        MissionTemplate_G* m = AutoMissions() ? AutoMissions()->GetHighestPriorityMission() : nullptr;
        if (!m) return nullptr;
        kind = m->Type;
        return m->MissionDef;
    }
    // GetIdMission's -1 is taken as "not running"; a null definition is ruled out before the
    // lookup.
    bool IsMissionRunning(const MissionDef_G* def) override {
        return AutoMissions() && def && AutoMissions()->GetIdMission(def) != -1;
    }
    void WinMission(MissionDef_G* def) override {
        if (MissionManager_G* m = AutoMissions()) m->WinMission(def);
    }
    // The loop has no early exit, so the last match wins: if entries 1 and 4 both lead to
    // levelIndex, entry 4's node is returned. Null entries and volumes without a node are skipped.
    Node_Z* ChangeLevelVolumeTo(s32 levelIndex) override {
        DynPtrArray_Z<ChangeLevelVolumeAgent_G*, 8, 4>& list = ChangeLevelVolumeAgent_G::Instances();
        Node_Z* found = nullptr;
        for (u32 i = 0; i < list.GetSize(); ++i)
            if (list[i] && list[i]->LevelIndex == levelIndex && list[i]->GetNode().GetPtr())
                found = static_cast<Node_Z*>(list[i]->GetNode().GetPtr());
        return found;
    }
    Node_Z* StartVolumeOf(const MissionDef_G* def) override {
        MissionVolumeAgent_G* v = MissionVolumeAgent_G::GetVolumeForMissionDef(def);
        return v ? static_cast<Node_Z*>(v->GetNode().GetPtr()) : nullptr;
    }
    // Does nothing when the mission has no volume. The hero handed over may be null, as AutoHero
    // is not checked here.
    void StartMissionVolume(MissionDef_G* def) override {
        MissionVolumeAgent_G* v = MissionVolumeAgent_G::GetVolumeForMissionDef(def);
        if (v) v->StartMission(false, AutoHero());
    }
    // Without both a hero and a node nothing happens, not even the camera reset.
    void PlaceHero(Node_Z* node) override {
        Player_G* hero = AutoHero();
        if (!hero || !node) return;
        if (CreaturesMove_G* move = hero->GetCreatureMove()) {
            // A hero riding a raft is held on it by his raft states, wherever he is put: he is
            // taken off it first (standing, the raft lets its rider go), else the next mission
            // or level exit is never reached and the play-through steps on the spot for ever.
            if (StateHasFlag(move->GetCurrentState(), STATE_FLAG_RAFT)) move->ForceCurrentState(WAIT);
            move->SetMyPosAndRot(node->GetWorldTranslation(), node->GetRotInWorld(), true, true, true);
        }
        // Comes after the move, so the first camera agent resets with the hero already at the
        // node. It runs even when the hero has no CreaturesMove_G.
        Game_Z* game = AutoFirstGame();
        if (game && game->CameraAgents.GetSize() > 0)
            if (CameraAgent_Z* cam = static_cast<CameraAgent_Z*>(game->CameraAgents[0].GetPtr())) cam->Reset();
    }
    void QueueLine(const char* line) override {
        if (gData.Cons && line) gData.Cons->PushCommand(line, false);
    }
    // A duration of 0 covers a clear screen within the call and schedules the end message to the
    // level agent with no delay. With no level agent the screen still goes black but no message is
    // sent.
    void FadeToBlackForEnd() override {
        ScriptManager_G* s = AutoScripts();
        GlobalInGameDatas_G* hud = AutoHud();
        if (!s || !hud) return;
        hud->StartFadeToBlack(0.0f, BaseObject_ZHdl(s->GetLevelAgent()), AUTOCOMPLETION_END_MESSAGE, 0.0f, false, false,
                              false);
    }
    s32 Random(s32 lo, s32 hi) override { return Alea(lo, hi); }
    // "FRAME AUTOPLAY CHOICE KIND NUMBER LEVEL K COUNT" (kind and number as the mission lines
    // write them), or "FRAME AUTOPLAY END" once none is left.
    void ChoiceMade(const MissionDef_G* def, s32 level, s32 k, s32 count) override {
        if (!gFrameTraceSink) return;
        char line[FRAME_TRACE_LINE_MAX];
        // The frame number counts video retraces, not game updates, so it keeps rising through
        // frames where the game logic is late.
        const unsigned frame = static_cast<unsigned>(VIGetRetraceCount());
        if (!def) {
            std::snprintf(line, sizeof line, "%u AUTOPLAY END", frame);
        } else {
            const char* kind = MissionKindName(def->Type);
            // Number is written one higher than stored: Number 4 on level 2, with k 0 and count 3,
            // ends the line in "5 2 0 3". A null kind becomes "NONE" because a null pointer is not
            // valid for %s.
            std::snprintf(line, sizeof line, "%u AUTOPLAY CHOICE %s %d %d %d %d", frame, kind ? kind : "NONE",
                          static_cast<int>(def->Number + 1), static_cast<int>(level), static_cast<int>(k),
                          static_cast<int>(count));
        }
        gFrameTraceSink(line);
    }
    bool HasReportFont() override { return BaseInGameDatas_G::FontOf(BaseInGameDatas_G::BigFontID) != nullptr; }
    // Draws nothing without the big font; HasReportFont makes the same lookup, so the tool can
    // test for it beforehand.
    void DrawReportLine(const Viewport_Z*, const char* text, s32 x, s32 y, const Color& c, f32 scale) override {
        if (const Fonts_Z* font = BaseInGameDatas_G::FontOf(BaseInGameDatas_G::BigFontID))
            font->DrawString(text, x, y, c, c, scale, OVERLAY_DEPTH);
    }
};

// Built on the first call and kept until the program ends, so the pointer stored in Installed
// never dangles.
GameAutoCompletionWorld& TheWorld() {
    static GameAutoCompletionWorld world;
    return world;
}

void StartAutoCompletionService(s32 onlyLevel) {
    GlobalInGameDatas_G* hud = AutoHud();
    if (!hud) {
        // Asked before the start-up script made the shared HUD: its tool starts when it is made.
        AutoCompletion_G::PendingStart = 1;
        // Kept beside the pending flag so that the level limit asked for now is not lost before
        // the HUD exists.
        AutoCompletion_G::PendingRestriction = onlyLevel;
        return;
    }
    // Set before Activate, so the tool already has its limit when it starts.
    hud->AutoCompletion.LevelRestriction = onlyLevel;
    hud->AutoCompletion.Activate();
}
}  // namespace

void InstallAutoCompletionWorld() {
    AutoCompletionWorld_G::Installed = &TheWorld();
    GameCommandServices().StartAutoCompletion = StartAutoCompletionService;
}

s32 MemoryStatsLines(char (*lines)[MEMORY_STATS_LINE], s32 capacity) {
    ScriptManager_G* s = AutoScripts();
    if (!s || !lines || capacity <= 0) return 0;
    s32 n = 0;
    for (s32 i = 0; i < s->GetNbLevelData() && n < capacity; ++i) {
        const LevelData_G* level = static_cast<const LevelData_G*>(s->GetLevelData(i).GetPtr());
        if (!level || !level->StatsValid) continue;
        // Byte counts are divided by 1048576, so 3145728 free bytes print as 3.00. A line is cut
        // at MEMORY_STATS_LINE - 1 characters, so a very long level name can push out the figures.
        std::snprintf(lines[n++], MEMORY_STATS_LINE, "%s : %0.2f %0.2f %d", level->LevelName.Get(),
                      static_cast<double>(level->LowestFreeMem) / 1048576.0,
                      static_cast<double>(level->LowestLargestFree) / 1048576.0, static_cast<int>(level->PeakMatrices));
    }
    return n;
}

// The buffer takes 64 lines of 96 bytes, 6144 bytes of stack; levels with statistics beyond the
// 64th are not printed.
void PrintMemoryStats() {
    char lines[64][MEMORY_STATS_LINE];
    const s32 n = MemoryStatsLines(lines, 64);
    for (s32 i = 0; i < n; ++i) {
        // The line is passed as an argument rather than as the format, so a percent sign in a
        // level name prints as it is.
        OSReport("%s\n", lines[i]);
        if (gData.Cons) gData.Cons->AddString(lines[i]);
    }
}
