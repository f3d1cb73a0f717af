// The program started again in the same process plays as a fresh program does: the raft race's
// level (MULTI01.VSC's race for four, the riders bobbing on the water from its first frame) played
// twice in this process, then beside the program's own run in a process of its own. What a run
// leaves behind outside the managers (the physics clock the waves follow, the random generator,
// the first-boot marks, the level's start suffix, ...) would make the second run's riders float
// differently from the first's. Headless, on the virtual clock, no input.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/MiniGames/Mission_MultiTemplate_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Platform/GX/GXHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceLines.h"

namespace {
// The race is under way from frame 275: five seconds of it.
constexpr unsigned kRestartFrames = 575;

struct RestartRun {
    std::string Trace;      // every trace line, as --trace writes them
    std::string Positions;  // each frame of the race: every rider's world position, in full
    unsigned RaceFrames = 0;
};

RestartRun RaceInProcess(const std::filesystem::path& disc) {
    RestartRun r;
    std::string error;
    GXHostSetRaster(false);
    {
        tracelines::Collect trace;
        reactiverun::Run(
            disc, kRestartFrames,
            [&](uint32_t frame) -> std::string {
                ScriptManager_G* s = ScriptManager_G::Get();
                MissionManager_G* manager = s ? s->GetMissionManagerPtr() : nullptr;
                if (!manager || !manager->IsMissionActive(MISSION_TYPE_MULTI_RACE, nullptr)) return "";
                ++r.RaceFrames;
                for (s32 i = 0; i < 4; ++i) {
                    const Player_G* p = Mission_MultiTemplate_G::PlayerAt(i);
                    const Node_Z* n = p ? static_cast<const Node_Z*>(p->GetNode()) : nullptr;
                    if (!n) continue;
                    const Vec3f at = n->GetWorldTranslation();
                    char line[96];
                    std::snprintf(line, sizeof line, "%u %d %a %a %a\n", frame, int(i), double(at.x), double(at.y), double(at.z));
                    r.Positions += line;
                }
                return "";
            },
            error);
        r.Trace = trace.Text();
    }
    GXHostSetRaster(true);
    EXPECT_TRUE(error.empty()) << error;
    return r;
}

// "" when a and b hold the same lines, else the first line where they part (a's, then b's).
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (unsigned n = 1;; ++n) {
        const bool ga = bool(std::getline(ia, la)), gb = bool(std::getline(ib, lb));
        if (!ga && !gb) return "";
        if (ga != gb || la != lb) return "line " + std::to_string(n) + ": \"" + (ga ? la : "(end)") + "\" against \"" + (gb ? lb : "(end)") + "\"";
    }
}

// The lines of a trace before the given frame (a line opens with its frame's number).
std::string Before(const std::string& text, unsigned frames) {
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
        if (std::stoul(line) < frames) out += line + '\n';
    return out;
}
}  // namespace

TEST(InProcessRestartRun, TheRaceLevelStartedTwiceInOneProcessPlaysAsAFreshProgramDoes) {
    // The race's four-player form: two idle humans, two computer players racing.
    std::string text;
    ASSERT_TRUE(progrun::ReadText(progrun::DemoDisc() + "/MULTI01.VSC", text));
    const std::string play = "SouRCe PLAYMULTI01.VSC";
    const size_t at = text.find(play);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, play.size(), "PlayLevelMulti MULTI01 P_KAVO P_OTTAK P_AIMOSK P_AILYSA");
    progrun::DiscCopy disc("inprocess_restart", text);
    const RestartRun first = RaceInProcess(disc.root);
    // The first run left its marks: the physics clock ran on, the generator drew.
    EXPECT_GT(PhysWorldTime, 1.0f);
    const RestartRun second = RaceInProcess(disc.root);
    // The closed program left no engine memory in the class-wide lists the race filled.
    EXPECT_EQ(Player_G::instances.GetSize(), 0);
    EXPECT_EQ(Player_G::instances.GetArrayPtr(), nullptr);
    EXPECT_EQ(V_RAFT::instances.GetSize(), 0);
    EXPECT_EQ(V_RAFT::instances.GetArrayPtr(), nullptr);
    EXPECT_EQ(Creatures_G::instances.GetSize(), 0);
    EXPECT_EQ(Creatures_G::instances.GetArrayPtr(), nullptr);
    ASSERT_GT(first.RaceFrames, 200u);
    EXPECT_EQ(second.RaceFrames, first.RaceFrames);
    EXPECT_NE(first.Positions.find(" 3 "), std::string::npos) << "no fourth rider";
    EXPECT_EQ(FirstDifference(second.Positions, first.Positions), "");
    EXPECT_EQ(FirstDifference(second.Trace, first.Trace), "");

    // The program's own run in a process of its own, at the same display rate (60 frames a second).
    TempDir dir;
    const std::string settings = dir.Path() + "/ntsc.cfg", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(settings, "video = ntsc\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames " + std::to_string(kRestartFrames) +
                                                     " --disc " + disc.root.string() + " --settings " + settings + " --trace " + trace,
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string fresh;
    ASSERT_TRUE(progrun::ReadText(trace, fresh));
    ASSERT_NE(fresh.find(" MISSION STARTED MULTI_RACE "), std::string::npos) << fresh.substr(0, 2000);
    EXPECT_EQ(FirstDifference(Before(second.Trace, kRestartFrames), Before(fresh, kRestartFrames)), "");
}

// What the program keeps outside its managers is put back when it starts: the physics clock, the
// mission launcher and the level's start suffix a run before left are as a fresh program has them
// by the first frame.
TEST(InProcessRestartRun, AProgramStartPutsBackWhatTheRunBeforeLeft) {
    MissionManager_G::SetMissionLaunchedFrom(LAUNCHER_MINIGAME_MENU);
    PhysWorldTime = 42.0f;
    Game_Z::SetAddStartBaseName("_FROMCOURSE");
    bool checked = false;
    std::string error;
    GXHostSetRaster(false);
    reactiverun::Run(
        progrun::DemoDisc(), 4,
        [&](uint32_t frame) -> std::string {
            if (frame != 3) return "";
            checked = true;
            EXPECT_EQ(std::string(Game_Z::m_AddStartBaseName.Get()), std::string());
            EXPECT_EQ(MissionManager_G::IsMissionLaunchedFrom(), LAUNCHER_STORY);
            EXPECT_LT(PhysWorldTime, 0.1f);
            return "";
        },
        error);
    GXHostSetRaster(true);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(checked);
}
