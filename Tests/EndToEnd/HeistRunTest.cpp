// The heist level in the running program (HEIST.VSC): the hero walks into the heist's volume (the
// heist starts and opens its first station) and on into the control panel's. A process run lets
// the countdown run out: the panel is failed, then the heist once its failure cutscene has played,
// with its failure menu. An in-process run (ReactiveRun.h) plays to win: it strafes to the lever that is off its
// wanted position and flicks it (shake for the right hand, nshake for the left) until the twelve
// points, then presses the push button at the needle's values until the rope is pulled; the heist
// opens the push button once the panel is won. Frames captured while the needle rises show the
// dial on screen (the panel's delayed success fades back in): the needle's white sector where the
// page drew it, moving round the dial. The process run twice gives the same trace; the
// in-process one twice the same outcome. A won heist paying a reward opens the mission-success
// dialog: the frames show it counting the reward into the wallet, and the level again once it closes;
// with autosave on, Continue alone saves the game into the profile's slot file with the reward, and
// a write the storage fails shows the save's error and leaves the profile's earlier file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/DialogsMissionEnd_G.h"
#include "Game/Menus/DialogsSystem_G.h"
#include "Game/Menus/MenuManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/Mission_ControlPanel.h"
#include "Game/MiniGames/Mission_Heist.h"
#include "Game/MiniGames/Mission_PushButton.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/MusicManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/MemoryCardManager_C.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/SavePayload_G.h"
#include "Platform/Host/HostFrame.h"
#include "Platform/Host/HostImage.h"
#include "Platform/GX/GXHost.h"
#include "Platform/NAND/NANDHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/EndToEnd/HeistPlay.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

TEST(HeistRun, TheCountdownRunsOutTheStationFailsThenTheHeist) {
    progrun::DiscCopy disc("heist_timeout", HeistStartUp());
    TempDir dir;
    const std::string input = dir.Path() + "/input.txt";
    ASSERT_TRUE(progrun::WriteText(input, kHeistWalk));
    std::vector<std::string> traces;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string trace = dir.Path() + "/trace" + std::to_string(pass) + ".txt";
        const progrun::ProgramRun run = progrun::Run(
            "--headless --no-raster --frames 3000 --disc " + disc.root.string() + " --input " + input + " --trace " + trace, 240);
        ASSERT_EQ(run.status, 0) << run.err;
        const traceread::Trace t = traceread::ReadFile(trace);
        ASSERT_TRUE(t.Ok()) << t.Error;
        const long heist = HeistMissionFrame(t, "STARTED", "HEIST");
        const long panel = HeistMissionFrame(t, "STARTED", "CONTROLPANEL");
        const long panelFailed = HeistMissionFrame(t, "FAILED", "CONTROLPANEL");
        const long heistFailed = HeistMissionFrame(t, "FAILED", "HEIST");
        ASSERT_GT(heist, 360);
        EXPECT_GT(panel, heist) << "the panel opened by the heist, started on entry";
        EXPECT_EQ(HeistMissionFrame(t, "STARTED", "PUSHBUTTON"), -1) << "the second station stays closed";
        ASSERT_GT(panelFailed, panel);
        // The heist's failure cutscene RTCFAIL (Data/cutscenes/rtcfail, two seconds) plays from the
        // frame after its station's failure; the heist fails once it is over.
        EXPECT_GE(heistFailed - panelFailed, 2 * 50) << "the heist fails after its two-second failure cutscene";
        EXPECT_LE(heistFailed - panelFailed, 2 * 50 + 40) << "and as soon as it is over";
        // The heist's countdown: the level's 20 s as the difficulty stretches it, at 50 frames a second.
        EXPECT_GT(panelFailed - heist, 20 * 50);
        std::ifstream in(trace);
        std::stringstream s;
        s << in.rdbuf();
        traces.push_back(s.str());
    }
    EXPECT_EQ(traces[0], traces[1]);
}

TEST(HeistRun, ThePanelAndThePushButtonAreWonInOrderAndTheHeistWith) {
    progrun::DiscCopy disc("heist_play", HeistStartUp());
    std::string error;
    const HeistPlay a = PlayHeist(disc.root, 4000, error);
    ASSERT_TRUE(error.empty()) << error;
    if (std::getenv("HEIST_RUN_DUMP"))
        for (size_t i = 0; i < a.Frames.size(); i += 25) std::printf("%s\n", a.Frames[i].c_str());
    ASSERT_GT(a.PanelStarted, a.Up + 150);
    EXPECT_EQ(a.MaxScore, 12);
    EXPECT_GT(a.Throws, 12);
    EXPECT_GT(a.Strafes, 0);
    ASSERT_GT(a.PanelWon, a.PanelStarted);
    ASSERT_GT(a.ButtonStarted, a.PanelWon) << "the push button opens once the panel is won";
    EXPECT_GT(a.ButtonWon, a.ButtonStarted);
    EXPECT_GT(a.HeistWon, 0);
    EXPECT_TRUE(a.SawWhite);
    EXPECT_EQ(a.MusicBefore, "DEMO");
    EXPECT_EQ(a.MusicDuring, "HEIST") << "the heist plays the level's second music";
    // The dial's needle moved.
    f32 highest = 0.0f;
    for (f32 n : a.Needles) highest = n > highest ? n : highest;
    EXPECT_GT(highest, 0.8f);
    // The captured frames show the dial (the screen is not black after the panel's delayed success):
    // the needle's white sector lies where the page drew it, and it moves round the dial.
    size_t seen = 0;
    f32 lowest = 10.0f, widest = 0.0f;
    for (const DialShot& d : a.Dial) {
        EXPECT_FALSE(d.Black) << "frame " << d.Frame;
        if (d.White < 20) continue;  // the page still fading in
        ++seen;
        EXPECT_NEAR(d.Seen, d.Drawn, 0.05) << "frame " << d.Frame << ": " << d.White << " white pixels";
        lowest = std::min(lowest, d.Drawn), widest = std::max(widest, d.Drawn);
    }
    EXPECT_GE(seen, 6u);
    EXPECT_GT(widest - lowest, 2.5f) << "the sector went round the dial";
    // Played again in this process: the same outcome (two in-process runs drift by a float's last
    // digits in the hero's place, so frames may differ by one; the process runs compare whole traces).
    const HeistPlay b = PlayHeist(disc.root, 4000, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(b.MaxScore, 12);
    EXPECT_GT(b.ButtonWon, b.PanelWon);
    EXPECT_GT(b.HeistWon, 0);
}

namespace {
// The heist's win from the story, its reward 300 and autosave off, seen by the mission-success dialog: when it opens, the money then, one second
// later and at the end; the question boxes it opened; whether the level got control back.
struct HeistSuccessSeen {
    long Opened = -1, Asked = -1, Closed = -1;
    s32 MoneyAtOpen = -1, MoneyAfterOneSecond = -1, RewardShownAfterOneSecond = -1, MoneyAtEnd = -1;
    std::string AfterMenuCommand;
    // The screen just before the dialog opens, early in the count, after one second, near the end
    // of the count and back in the level.
    capframe::Picture Before, Early, OneSecond, Late, Question, Back;
};

std::string HeistSuccessChoose(HeistPlay& p, HeistSuccessSeen& s, uint32_t frame, std::string& last) {
    MenuManager_G* menus = currentMenuManager;
    auto* dialog = menus ? dynamic_cast<Dialog_MISSIONSUCCESS*>(menus->GetDialog(38)) : nullptr;
    const Dialog_G* box = menus ? menus->GetDialog(DIALOG_ID_MSGBOX) : nullptr;
    HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent();
    if (s.Opened < 0) s.Before = capframe::OnScreen();
    if (s.Opened >= 0 && long(frame) == s.Opened + 10) s.Early = capframe::OnScreen();
    if (s.Opened >= 0 && long(frame) == s.Opened + 60) s.OneSecond = capframe::OnScreen();
    if (s.Opened >= 0 && long(frame) == s.Opened + 150) s.Late = capframe::OnScreen();
    if (s.Asked >= 0 && long(frame) == s.Asked + 8) s.Question = capframe::OnScreen();
    if (s.Closed >= 0 && long(frame) == s.Closed + 30) s.Back = capframe::OnScreen();
    if (s.Opened < 0 && dialog && dialog->GetState() == DIAL_FOCUSED) {
        s.Opened = long(frame);
        s.MoneyAtOpen = game ? game->GetMoney() - (300 - dialog->GetRemainingReward()) : -1;
    }
    // The continuation the dialog leaves for the level (queued once the menu is gone).
    if (s.Opened >= 0 && s.AfterMenuCommand.empty())
        if (ScriptManager_G* scripts = ScriptManager_G::Get())
            if (LevelAgent_G* level = static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()))
                if (level->GetAfterMenuBuffer(0)[0]) s.AfterMenuCommand = level->GetAfterMenuBuffer(0);
    if (s.Opened >= 0 && s.Closed < 0) {
        if (long(frame) == s.Opened + 60 && dialog) {
            s.MoneyAfterOneSecond = game ? game->GetMoney() : -1;
            s.RewardShownAfterOneSecond = dialog->GetRemainingReward();
        }
        std::string next = ".";
        const bool boxUp = box && box->GetState() == DIAL_FOCUSED;
        if (boxUp && s.Asked < 0) s.Asked = long(frame);
        // Continue at 3 s (the menus run at 60 frames a second); in the question, left onto Yes and validate.
        if (long(frame) == s.Opened + 180) next = "A";
        else if (s.Asked >= 0 && long(frame) == s.Asked + 10) next = "LEFT";
        else if (s.Asked >= 0 && long(frame) == s.Asked + 20) next = "A";
        if (s.Asked >= 0 && long(frame) > s.Asked + 20 && (!dialog || dialog->GetState() != DIAL_FOCUSED) && !boxUp) {
            s.Closed = long(frame);
            s.MoneyAtEnd = game ? game->GetMoney() : -1;
        }
        if (next == last) next = ".";
        last = next;
        return next + "\n";
    }
    if (s.Closed >= 0) return ".\n";
    return HeistChoose(p, frame, last);
}
}  // namespace

TEST(HeistRun, TheWonHeistsRewardCountsIntoTheMoneyAndContinuingWithoutSavingReturnsToTheLevel) {
    std::string startUp = HeistStartUp();
    const std::string line = "AddMISSION HEIST_WORLD MISSION_HEIST1\n";
    ASSERT_NE(startUp.find(line), std::string::npos);
    // The heist pays 300 points (its second value).
    startUp.replace(startUp.find(line), line.size(), "AddMISSION HEIST_WORLD MISSION_HEIST1 ALL 0 300\n");
    progrun::DiscCopy disc("heist_reward", startUp);
    TempDir storage;
    NANDHostReset();
    NANDHostSetRoot(storage.Path());
    const std::string saves = NANDHostCurrentPath();
    std::string error;
    HeistPlay p;
    HeistSuccessSeen s;
    std::string last = ".";
    reactiverun::Run(disc.root, 4600, [&](uint32_t frame) { return HeistSuccessChoose(p, s, frame, last); }, error);
    // Continuing without saving writes no slot file.
    s32 slotFiles = 0;
    for (int k = 1; k <= 4; ++k) slotFiles += std::filesystem::exists(saves + "/Save Game " + std::to_string(k)) ? 1 : 0;
    NANDHostReset();
    NANDHostSetRoot("");
    EXPECT_EQ(slotFiles, 0);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.HeistWon, 0);
    ASSERT_GT(s.Opened, p.HeistWon) << "the mission-success dialog opens after the win";
    // Linear over five seconds: a fifth of the reward after one second.
    EXPECT_NEAR(s.RewardShownAfterOneSecond, 240, 2);
    EXPECT_NEAR(s.MoneyAfterOneSecond - s.MoneyAtOpen, 60, 2);
    EXPECT_GT(s.Asked, s.Opened + 170) << "continuing with autosave off asks first";
    ASSERT_GT(s.Closed, s.Asked);
    EXPECT_EQ(s.MoneyAtEnd - s.MoneyAtOpen, 300);
    EXPECT_EQ(s.AfterMenuCommand.rfind("ContinueAfterMission ", 0), 0u) << s.AfterMenuCommand;
    // The frames: the dialog's panel over the level while it counts, its reward and wallet lines
    // (white digits) changing from one shot to the next, the question when continuing, and the level
    // alone once it is closed.
    const capframe::Picture* counting[] = {&s.Before, &s.Early, &s.OneSecond, &s.Late};
    for (const capframe::Picture* pic : counting) ASSERT_TRUE(pic->Ok);
    ASSERT_TRUE(s.Back.Ok);
    auto panel = [](const capframe::Picture& f) {
        return f.Count(f.W * 23 / 100, f.H * 52 / 100, f.W * 40 / 100, f.H * 58 / 100, [](const uint8_t* c) {
            return c[0] > 100 && c[0] < 160 && c[1] > 95 && c[1] < 145 && c[2] < 90;
        });
    };
    auto white = [](const uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; };
    auto changed = [](const capframe::Picture& a, const capframe::Picture& b, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        size_t n = 0;
        for (uint32_t y = y0; y < y1; ++y)
            for (uint32_t x = x0; x < x1; ++x) n += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0;
        return n;
    };
    const capframe::Picture& f0 = s.Early;
    const uint32_t rx0 = f0.W * 52 / 100, rx1 = f0.W * 62 / 100, ry0 = f0.H * 35 / 100, ry1 = f0.H * 41 / 100;
    const uint32_t wx0 = f0.W * 52 / 100, wx1 = f0.W * 72 / 100, wy0 = f0.H * 44 / 100, wy1 = f0.H * 50 / 100;
    const size_t panelArea = size_t(f0.W * 40 / 100 - f0.W * 23 / 100) * (f0.H * 58 / 100 - f0.H * 52 / 100);
    for (const capframe::Picture* pic : counting) {
        EXPECT_GT(panel(*pic), panelArea * 9 / 10);
        EXPECT_GT(pic->Count(rx0, ry0, rx1, ry1, white), 60u);
        EXPECT_GT(pic->Count(wx0, wy0, wx1, wy1, white), 60u);
    }
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_GT(changed(*counting[i - 1], *counting[i], rx0, ry0, rx1, ry1), 50u) << i;
        EXPECT_GT(changed(*counting[i - 1], *counting[i], wx0, wy0, wx1, wy1), 50u) << i;
    }
    // The question 457 over the dialog: its own (green) box where the dialog's panel showed.
    ASSERT_TRUE(s.Question.Ok);
    auto green = [](const uint8_t* c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; };
    const uint32_t qx0 = f0.W * 23 / 100, qx1 = f0.W * 40 / 100, qy0 = f0.H * 52 / 100, qy1 = f0.H * 55 / 100;
    const size_t questionArea = size_t(qx1 - qx0) * (qy1 - qy0);
    EXPECT_GT(s.Question.Count(qx0, qy0, qx1, qy1, green), questionArea * 9 / 10);
    EXPECT_EQ(s.Late.Count(qx0, qy0, qx1, qy1, green), 0u);
    EXPECT_EQ(panel(s.Back), 0u);
    EXPECT_EQ(s.Back.Count(rx0, ry0, rx1, ry1, white), 0u);
    if (const char* dir = std::getenv("HEIST_FRAMES_DUMP")) {
        const std::pair<const char*, const capframe::Picture*> shots[] = {
            {"before", &s.Before}, {"early", &s.Early}, {"one_second", &s.OneSecond}, {"late", &s.Late}, {"question", &s.Question}, {"back", &s.Back}};
        for (const auto& [name, pic] : shots)
            if (pic->Ok) HostWriteFile(std::string(dir) + "/" + name + ".png", HostEncodePNG(pic->Rgb.data(), pic->W, pic->H));
    }
}

namespace {
// With autosave on (the profile in slot 0), the success dialog saves as the player continues: no
// question, the save's progress box, then the level. The step switches autosave on as the
// profile's option would, once the game exists.
struct HeistAutosaveSeen {
    long Opened = -1, Closed = -1;
    s32 SlotMoney = -1;
    bool SlotValid = false;
    bool Switched = false;
    // The storage's writes fail from Continue on: the save's failure box then waits.
    bool FailWrites = false;
    s32 BoxFramesAfterFailure = 0;
    s32 LastBoxText = -1;
};

std::string HeistAutosaveChoose(HeistPlay& p, HeistAutosaveSeen& s, uint32_t frame, std::string& last) {
    if (HVBGameMgr_G* game = HVBGameMgr_G::GetCurrent(); game && !s.Switched) {
        s.Switched = true;
        game->AutoSave = true;
        game->PlayWithoutSaving = false;
        game->SetFileIdToLoad(0);
    }
    MenuManager_G* menus = currentMenuManager;
    auto* dialog = menus ? dynamic_cast<Dialog_MISSIONSUCCESS*>(menus->GetDialog(38)) : nullptr;
    if (s.Opened < 0 && dialog && dialog->GetState() == DIAL_FOCUSED) s.Opened = long(frame);
    if (s.Opened >= 0 && s.Closed < 0) {
        // Only Continue is pressed: a question would wait for an answer for ever, the save's
        // progress box goes by itself.
        const Dialog_G* box = menus ? menus->GetDialog(DIALOG_ID_MSGBOX) : nullptr;
        if (s.FailWrites && long(frame) == s.Opened + 180) NANDHostFailNext(NANDHostOp::Write, 1000, -1);
        if (s.FailWrites && long(frame) > s.Opened + 400 && box && box->GetState() == DIAL_FOCUSED) {
            ++s.BoxFramesAfterFailure;
            if (const auto* msg = dynamic_cast<const Dialog_MSGBOX*>(box)) s.LastBoxText = msg->GetParam().MessageTextId;
        }
        if (!s.FailWrites && long(frame) > s.Opened + 180 && (!dialog || dialog->GetState() != DIAL_FOCUSED) && !(box && box->GetState() == DIAL_FOCUSED)) {
            s.Closed = long(frame);
            if (MemoryCardManager_C* cards = MemoryCardManager_C::Get(); cards && cards->GetInfoDirectory() == 0) {
                s.SlotValid = cards->GetSlotInfo(0).Valid;
                s.SlotMoney = cards->GetSlotInfo(0).Money;
            }
        }
        std::string next = long(frame) == s.Opened + 180 ? "A" : ".";
        if (next == last) next = ".";
        last = next;
        return next + "\n";
    }
    if (s.Closed >= 0) return ".\n";
    return HeistChoose(p, frame, last);
}
}  // namespace

TEST(HeistRun, WithAutosaveOnTheWonHeistIsSavedIntoTheProfileSlotWithItsReward) {
    std::string startUp = HeistStartUp();
    const std::string line = "AddMISSION HEIST_WORLD MISSION_HEIST1\n";
    ASSERT_NE(startUp.find(line), std::string::npos);
    startUp.replace(startUp.find(line), line.size(), "AddMISSION HEIST_WORLD MISSION_HEIST1 ALL 0 300\n");
    progrun::DiscCopy disc("heist_autosave", startUp);
    TempDir storage;
    NANDHostReset();
    NANDHostSetRoot(storage.Path());
    const std::string file = NANDHostCurrentPath() + "/Save Game 1";
    std::string error;
    HeistPlay p;
    HeistAutosaveSeen s;
    std::string last = ".";
    // No frame is looked at: the graphics fill no pixel.
    const bool raster = GXHostGetRaster();
    GXHostSetRaster(false);
    reactiverun::Run(disc.root, 4600, [&](uint32_t frame) { return HeistAutosaveChoose(p, s, frame, last); }, error);
    GXHostSetRaster(raster);
    const bool written = std::filesystem::exists(file);
    const auto size = written ? std::filesystem::file_size(file) : 0;
    NANDHostReset();
    NANDHostSetRoot("");
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.HeistWon, 0);
    ASSERT_GT(s.Opened, p.HeistWon);
    ASSERT_GT(s.Closed, s.Opened + 180) << "the dialog and its boxes closed after Continue alone";
    ASSERT_TRUE(written) << file;
    EXPECT_EQ(size, SAVE_FILE_SIZE);
    EXPECT_TRUE(s.SlotValid);
    EXPECT_EQ(s.SlotMoney, 300);
}

TEST(HeistRun, WithAutosaveOnAFailedWriteShowsTheFailureAndLeavesTheOldSlotFileByteForByte) {
    std::string startUp = HeistStartUp();
    const std::string line = "AddMISSION HEIST_WORLD MISSION_HEIST1\n";
    ASSERT_NE(startUp.find(line), std::string::npos);
    startUp.replace(startUp.find(line), line.size(), "AddMISSION HEIST_WORLD MISSION_HEIST1 ALL 0 300\n");
    progrun::DiscCopy disc("heist_autosave_fail", startUp);
    TempDir storage;
    NANDHostReset();
    NANDHostSetRoot(storage.Path());
    std::string why;
    ASSERT_TRUE(NANDHostPrepareRoot(why)) << why;
    // The profile's earlier save in slot 0.
    SaveModel::Payload old;
    old.Money = 77;
    std::memcpy(old.Name, "OLDER", 6);
    const std::vector<uint8_t> oldFile = SaveModel::SlotFile(SaveModel::Encode(old));
    const std::string file = NANDHostCurrentPath() + "/Save Game 1";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(oldFile.data()), std::streamsize(oldFile.size()));
    }
    std::string error;
    HeistPlay p;
    HeistAutosaveSeen s;
    s.FailWrites = true;
    std::string last = ".";
    // No frame is looked at: the graphics fill no pixel.
    const bool raster = GXHostGetRaster();
    GXHostSetRaster(false);
    reactiverun::Run(disc.root, 4600, [&](uint32_t frame) { return HeistAutosaveChoose(p, s, frame, last); }, error);
    GXHostSetRaster(raster);
    std::vector<uint8_t> after;
    {
        std::ifstream in(file, std::ios::binary);
        after.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    NANDHostReset();
    NANDHostSetRoot("");
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.HeistWon, 0);
    ASSERT_GT(s.Opened, p.HeistWon);
    ASSERT_LT(s.Opened + 600, 4600);
    // The failure's box waits for the player; the old profile is untouched.
    EXPECT_GT(s.BoxFramesAfterFailure, 100);
    EXPECT_EQ(s.LastBoxText, 308) << "the save's error";
    EXPECT_TRUE(after == oldFile);
}
