// The solo result dialog in the running program (in this process, ReactiveRun.h) on a copy of the
// demo disc: the demo level's timed run (MISSION_TIMECOUNT1) is started from its volume, the game
// is then marked as launched from the mini-game menu (as the extras' solo start marks it; the
// volume only runs in the story, so the mark comes once it runs) and the run is won 2.4 s after
// its start. The mission manager asks for menu 4 and the result dialog (40) opens: the time line
// (label, ": 00:02"), a first place on the fresh best-times table (row 1 in "text_record", notice
// 7530, the run's time in row 1), and its first exit, restart (A on the selected
// RESTART), closes the menu and starts the run again.
#include <gtest/gtest.h>

#include <string>

#include "Game/Extras/ResultDialogs.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/Button_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/MissionVolumeAgent_G.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {
const char* const kResultStartUp =
    "SetLanguage 1\nLoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
    "AddLevel DEMO_WORLD DEMO 0 1\nAddMISSION DEMO_WORLD MISSION_TIMECOUNT1\n"
    "UnlockNeed MISSION DEMO_WORLD MISSION_TIMECOUNT1 ALWAYS\nSouRCe PLAYDEMO.VSC\n";

MenuManager_G* ResultMenus(ScriptManager_G* s) {
    const LogicAgent_G* logic = s ? static_cast<const LogicAgent_G*>(s->GetGameLogicAgent()) : nullptr;
    return logic ? logic->GetMenuManager() : nullptr;
}

struct SoloResultSeen {
    bool Started = false, Won = false, Opened = false, Closed = false, RunningAgain = false;
    long OpenedAt = -1;
    s32 MenuAfter = -1, StateAfter = -1, MenuType = -1, Notice = -1, RecordStyle = -2, RecordRowStyle = -1, OtherRowStyle = -1;
    std::string TimeLine, FirstTime, SecondTime;
};
}  // namespace

TEST(ResultDialogsRun, ASoloMiniGameWonShowsItsTimeAndRecordAndRestarts) {
    progrun::DiscCopy disc("result_solo", kResultStartUp);
    std::string error;
    MissionDef_G* def = nullptr;
    SoloResultSeen seen;
    constexpr uint32_t kStart = 80, kMark = 150, kWin = 200, kRead = 260, kRestart = 270;
    reactiverun::Run(
        disc.root, 400,
        [&](uint32_t frame) -> std::string {
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* m = s ? s->GetMissionManagerPtr() : nullptr;
            MenuManager_G* menus = ResultMenus(s);
            if (s && frame == kStart) {
                def = s->GetMission("DEMO_WORLD", "MISSION_TIMECOUNT1");
                if (MissionVolumeAgent_G* v = def ? MissionVolumeAgent_G::GetVolumeForMissionDef(def) : nullptr)
                    v->StartMission(false, s->GetMainPlayer(0));
                seen.Started = m && def && m->GetMissionTemplate(def);
            }
            if (frame == kMark) MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
            if (m && def && frame == kWin) seen.Won = m->WinMission(def);
            auto* d = menus ? dynamic_cast<Dialog_MINIGAMESUCCESS*>(menus->GetDialog(DIALOG_ID_MINIGAMESUCCESS)) : nullptr;
            if (d && d->IsToBeDrawn() && seen.OpenedAt < 0) seen.OpenedAt = long(frame);
            if (d && frame == kRead) {
                seen.Opened = d->IsToBeDrawn();
                seen.MenuType = menus->GetCurrentMenu();
                const Button_G* time = d->GetButton(Dialog_MINIGAMESUCCESS::TIME_BUTTON);
                const Button_G* notice = d->GetButton(Dialog_MINIGAMESUCCESS::RECORD_NOTICE);
                const Button_G* t1 = d->GetButton(Dialog_MINIGAMESUCCESS::FIRST_TIME);
                const Button_G* t2 = d->GetButton(Dialog_MINIGAMESUCCESS::FIRST_TIME + 1);
                seen.TimeLine = time && time->GetAddText() ? time->GetAddText() : "";
                seen.Notice = notice ? notice->GetTextId() : -1;
                seen.FirstTime = t1 && t1->GetAddText() ? t1->GetAddText() : "";
                seen.SecondTime = t2 && t2->GetAddText() ? t2->GetAddText() : "";
                seen.RecordStyle = menus->GetStyleTextIdByName(Name_Z("text_record"));
                seen.RecordRowStyle = t1 ? t1->GetTextStyle() : -1;
                seen.OtherRowStyle = t2 ? t2->GetTextStyle() : -1;
            }
            if (frame == kRestart) return "3*A\n.\n";
            if (frame == 390) {
                seen.Closed = menus && menus->GetState() == MenuManager_G::MENUSTATE_KILLED;
                seen.MenuAfter = menus ? menus->GetCurrentMenu() : -1, seen.StateAfter = menus ? menus->GetState() : -1;
                seen.RunningAgain = m && def && m->GetMissionTemplate(def);
            }
            return "";
        },
        error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(seen.Started);
    ASSERT_TRUE(seen.Won);
    ASSERT_GT(seen.OpenedAt, long(kWin));
    EXPECT_TRUE(seen.Opened);
    EXPECT_EQ(seen.MenuType, s32(MenuManager_G::MENU_MINIGAMESUCCESS));
    // 120 frames of the run at 50 a second: 2.4 s, whole seconds truncated.
    // (The label is text 275; alone in its process the table gives "Time".)
    ASSERT_GE(seen.TimeLine.size(), 7u) << seen.TimeLine;
    EXPECT_EQ(seen.TimeLine.substr(seen.TimeLine.size() - 7), ": 00:02") << seen.TimeLine;
    EXPECT_EQ(seen.Notice, TT_RESULT_RECORD);
    EXPECT_FALSE(seen.FirstTime.empty());
    EXPECT_NE(seen.FirstTime, seen.SecondTime);
    EXPECT_GE(seen.RecordStyle, 0);
    EXPECT_EQ(seen.RecordRowStyle, seen.RecordStyle);
    EXPECT_NE(seen.OtherRowStyle, seen.RecordStyle);
    EXPECT_TRUE(seen.Closed) << seen.MenuAfter << " " << seen.StateAfter;
    EXPECT_TRUE(seen.RunningAgain);
}
