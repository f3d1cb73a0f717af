// The collect duel's level in the running program (MULTIKN.VSC, "PlayLevelMulti MULTIKN P_KAVO
// P_KAVO"): two players on their plots, the duel starting by itself. A process run twice gives the
// same trace (the duel started, the players standing on Plot1 and Plot2). An in-process run
// (ReactiveRun.h, the duel draws its collectables at random) walks player 0 onto the nearest shown
// collectable frame after frame until it has won a round: the round's pick-ups return to 0 and the
// first player's collect page shows the round won. The ball game's level (MULTIBAL.VSC): player 0
// goes forward off the arena's edge into the fall zone, which costs a life.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/Mission_Multi_Ball.h"
#include "Game/MiniGames/Mission_Multi_Collect.h"
#include "Game/Missions/MissionManager_G.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
std::string MultiCollectStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/MULTIKN.VSC");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

long MultiMissionFrame(const traceread::Trace& t, const std::string& event, const std::string& kind) {
    for (const traceread::MissionEvent& e : t.Missions)
        if (e.Event == event && e.Kind == kind) return long(e.Frame);
    return -1;
}

Mission_Multi_Collect* RunningDuel() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionManager_G* manager = scripts ? scripts->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_MULTI_COLLECT, &m) ? dynamic_cast<Mission_Multi_Collect*>(m) : nullptr;
}

TEST(MultiplayerRun, TheCollectDuelStartsWithTwoPlayersTheSameTwice) {
    progrun::DiscCopy disc("multi_collect", MultiCollectStartUp());
    TempDir dir;
    std::string first;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string trace = dir.Path() + "/trace" + std::to_string(pass) + ".txt";
        const progrun::ProgramRun run =
            progrun::Run("--headless --no-raster --frames 400 --disc " + disc.root.string() + " --trace " + trace, 120);
        ASSERT_EQ(run.status, 0) << run.err;
        const traceread::Trace t = traceread::ReadFile(trace);
        ASSERT_TRUE(t.Ok()) << t.Error;
        EXPECT_GT(MultiMissionFrame(t, "STARTED", "MULTI_COLLECT"), 0);
        std::ifstream in(trace);
        std::stringstream s;
        s << in.rdbuf();
        if (pass == 0) first = s.str();
        else EXPECT_EQ(s.str(), first);
    }
}

struct DuelPlay {
    s32 RoundsWon = 0, PageRoundsWon = 0, Players = 0, PickupsAfter = -1;
    long WonAt = -1;
};

TEST(MultiplayerRun, PlayerZeroWalksOntoTheChosenCollectablesAndWinsARound) {
    progrun::DiscCopy disc("multi_collect_play", MultiCollectStartUp());
    DuelPlay p;
    std::string error;
    reactiverun::Run(
        disc.root, 2400,
        [&](uint32_t frame) -> std::string {
            Mission_Multi_Collect* m = RunningDuel();
            ScriptManager_G* s = ScriptManager_G::Get();
            Player_G* hero = s ? s->GetMainPlayer(0) : nullptr;
            CreaturesMove_G* move = hero ? hero->GetCreatureMove() : nullptr;
            if (!m || !move || p.WonAt >= 0) return p.WonAt >= 0 ? "." : "";
            p.Players = m->NbPlayers;
            if (m->RoundsWon[0] > 0) {
                p.WonAt = long(frame), p.RoundsWon = m->RoundsWon[0], p.PickupsAfter = m->Collected[0];
                if (InGamePlayer_G* hud = dynamic_cast<InGamePlayer_G*>(hero->GetHud())) p.PageRoundsWon = hud->MultiCollect.RoundsWon[0];
                return ".";
            }
            // The nearest collectable still shown.
            const Vec3f at = move->GetPos(0);
            f32 best = -1.0f;
            Vec3f goal = at;
            for (s32 k = 0; k < m->NbChosen; ++k) {
                Node_Z* n = m->GetObjectClonedId(Name_Z("IT_COLLECT_G"), m->Chosen[k], false);
                if (!n || (n->GetFlag() & NODE_HIDDEN)) continue;
                const Vec3f d = n->GetWorldTranslation() - at;
                const f32 d2 = d.x * d.x + d.z * d.z;
                if (best < 0.0f || d2 < best) best = d2, goal = n->GetWorldTranslation();
            }
            if (best < 0.0f) return ".";
            f32 dx = goal.x - at.x, dz = goal.z - at.z;
            const f32 len = std::sqrt(dx * dx + dz * dz);
            if (len > 1e-3f) dx /= len, dz /= len;
            char line[64];
            std::snprintf(line, sizeof line, "stick=%.3f,%.3f\n", static_cast<double>(dx), static_cast<double>(dz));
            return line;
        },
        error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(p.Players, 2);
    ASSERT_GE(p.WonAt, 0) << "no round won";
    EXPECT_EQ(p.RoundsWon, 1);
    EXPECT_EQ(p.PageRoundsWon, 1);
    EXPECT_EQ(p.PickupsAfter, 0);
}
std::string MultiBallStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/MULTIBAL.VSC");
    std::stringstream st;
    st << in.rdbuf();
    return st.str();
}

TEST(MultiplayerRun, AFallOffTheBallArenaCostsALife) {
    progrun::DiscCopy disc("multi_ball_play", MultiBallStartUp());
    s32 falls = 0, players = 0;
    std::string error;
    reactiverun::Run(
        disc.root, 700,
        [&](uint32_t frame) -> std::string {
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* manager = s ? s->GetMissionManagerPtr() : nullptr;
            MissionTemplate_G* m = nullptr;
            if (manager && manager->IsMissionActive(MISSION_TYPE_MULTI_BALL, &m))
                if (auto* ball = dynamic_cast<Mission_Multi_Ball*>(m)) falls = ball->Falls[0], players = ball->NbPlayers;
            return frame == 300 ? "400*stick=0,1\n" : "";
        },
        error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(players, 2);
    EXPECT_GE(falls, 1);
}
}  // namespace
