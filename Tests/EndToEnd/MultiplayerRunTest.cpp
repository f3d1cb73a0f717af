// The collect duel's level in the running program (MULTIKN.VSC, "PlayLevelMulti MULTIKN P_KAVO
// P_KAVO"): two players on their plots, the duel starting by itself. A process run twice gives the
// same trace (the duel started, the players standing on Plot1 and Plot2). An in-process run
// (ReactiveRun.h, the duel draws its collectables at random) walks player 0 onto the nearest shown
// collectable frame after frame until it has won a round: the round's pick-ups return to 0 and the
// first player's collect page shows the round won. The ball game's level (MULTIBAL.VSC): player 0
// goes forward off the arena's edge into the fall zone, which costs a life. Both games open with their
// countdown COUNTD, which holds the players; once it is over both humans walk, each on its own channel. The raft race's level
// (MULTI01.VSC): both players, on channels 0 and 1, paddle their rafts round the loop of water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/Mission_Multi_Ball.h"
#include "Game/MiniGames/Mission_Multi_Collect.h"
#include "Game/MiniGames/Mission_Multi_Race.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Interface/PageMultiRace.h"
#include "Game/Missions/MissionManager_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TraceLines.h"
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
// The duel's countdown COUNTD (Data/cutscenes/countd, three seconds, "AddRTC MULTIKN COUNTD FULL NO"):
// it starts with the duel and holds player 0 while both humans push their sticks forward, each on
// its own channel (0 and 1); once it is over, both walk. Its captured frames show the red lamp lit
// at its start and out after two seconds; a second after it the duel's page shows its lines (the
// page's white text in the screen's lower right corner, where the page lies). One run: a second
// in-process run after a countdown leaves the test program crashing at its exit.
struct CountdownPlay {
    long Duel = -1, Start = -1, End = -1;
    bool Named = false;
    Vec3f AtStart[2], AtEnd[2], Later[2];
    size_t RedAtStart = 0, RedLate = 0, PageText = 0, CornerDuring = 0;
    std::vector<uint8_t> Page;  // the page's corner of the screen, a second after the countdown
};

bool CountdownRed(const uint8_t* c) { return c[0] > 170 && c[1] < 90 && c[2] < 90; }
bool PageText(const uint8_t* c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; }

CountdownPlay PlayCountdown(const std::filesystem::path& root, std::string& error) {
    CountdownPlay p;
    reactiverun::Run(
        root, 700,
        [&](uint32_t frame) -> std::string {
            if (p.Duel < 0 && RunningDuel()) p.Duel = long(frame);
            const bool playing = RtcScriptAgent_G::IsPlayingRtc();
            for (s32 i = 0; i < 2; ++i) {
                Player_G* pl = Mission_MultiTemplate_G::PlayerAt(i);
                CreaturesMove_G* move = pl ? pl->GetCreatureMove() : nullptr;
                if (!move) continue;
                const Vec3f at = move->GetPos(0);
                if (playing && p.Start < 0) p.AtStart[i] = at;
                if (playing) p.AtEnd[i] = at;
                if (p.End >= 0 && long(frame) == p.End + 60) p.Later[i] = at;
            }
            if (playing && p.Start < 0) {
                p.Start = long(frame);
                if (Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr)
                    for (s32 k = 0; k < game->RtcAgents.GetSize(); ++k)
                        if (RtcAgent_Z* a = game->RtcAgents[k]; a && a->GetRtcName() == Name_Z("COUNTD")) p.Named = true;
            }
            if (!playing && p.Start >= 0 && p.End < 0) p.End = long(frame);
            const capframe::Picture shot =
                p.Start >= 0 && (long(frame) == p.Start + 20 || long(frame) == p.Start + 125 || (p.End >= 0 && long(frame) == p.End + 60))
                    ? capframe::OnScreen()
                    : capframe::Picture();
            if (shot.Ok) {
                const uint32_t w = shot.W, h = shot.H;
                if (long(frame) == p.Start + 20) {
                    p.RedAtStart = shot.Count(0, 0, w, h, CountdownRed);
                    p.CornerDuring = shot.Count(uint32_t(0.7 * w), uint32_t(0.85 * h), w, h, PageText);
                }
                else if (long(frame) == p.Start + 125) p.RedLate = shot.Count(0, 0, w, h, CountdownRed);
                else {
                    const uint32_t x0 = uint32_t(0.7 * w), y0 = uint32_t(0.85 * h);
                    p.PageText = shot.Count(x0, y0, w, h, PageText);
                    for (uint32_t y = y0; y < h; ++y)
                        p.Page.insert(p.Page.end(), shot.At(x0, y), shot.At(x0, y) + size_t(w - x0) * 3);
                }
            }
            return p.Duel >= 0 ? "stick=0,1|stick=0,1\n" : ".|.\n";
        },
        error);
    return p;
}

TEST(MultiplayerRun, TheDuelsCountdownHoldsThePlayersThenBothWalkOnTheirOwnChannels) {
    progrun::DiscCopy disc("multi_collect_countd", MultiCollectStartUp());
    std::string error;
    const CountdownPlay p = PlayCountdown(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GE(p.Duel, 0);
    ASSERT_GE(p.Start, p.Duel) << "no countdown played";
    EXPECT_LE(p.Start - p.Duel, 50) << "the countdown starts with the duel, once its file is read";
    EXPECT_TRUE(p.Named);
    ASSERT_GT(p.End, p.Start) << "the countdown never ended";
    // Three seconds at the program's rate.
    EXPECT_NEAR(double(p.End - p.Start), 3.0 * VIHostGetRate(), 10.0);
    // Held: player 0 stood while its stick was pushed.
    const Vec3f held = p.AtEnd[0] - p.AtStart[0];
    EXPECT_LT(std::sqrt(held.x * held.x + held.z * held.z), 0.05f);
    // Let go: both walked on, player 1 on the second channel.
    for (s32 i = 0; i < 2; ++i) {
        const Vec3f d = p.Later[i] - p.AtEnd[i];
        EXPECT_GT(std::sqrt(d.x * d.x + d.z * d.z), 0.5f) << "player " << i;
    }
    // On the captured frames: the red lamp lit, then out; the page's lines in their corner once it is over.
    EXPECT_GT(p.RedAtStart, 200u);
    EXPECT_LT(p.RedLate, p.RedAtStart / 20);
    EXPECT_GT(p.PageText, 60u);
    EXPECT_LT(p.CornerDuring, p.PageText / 10) << "the corner holds no text while the countdown plays";
    EXPECT_FALSE(p.Page.empty());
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
    // The countdown COUNTD holds the players first: the stick goes forward once it is over.
    bool counting = false, pushed = false;
    std::string error;
    reactiverun::Run(
        disc.root, 900,
        [&](uint32_t) -> std::string {
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* manager = s ? s->GetMissionManagerPtr() : nullptr;
            MissionTemplate_G* m = nullptr;
            if (manager && manager->IsMissionActive(MISSION_TYPE_MULTI_BALL, &m))
                if (auto* ball = dynamic_cast<Mission_Multi_Ball*>(m)) falls = ball->Falls[0], players = ball->NbPlayers;
            if (RtcScriptAgent_G::IsPlayingRtc()) counting = true;
            if (!counting || pushed || RtcScriptAgent_G::IsPlayingRtc()) return "";
            pushed = true;
            return "400*stick=0,1\n";
        },
        error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(pushed) << "the countdown never ended";
    EXPECT_EQ(players, 2);
    EXPECT_GE(falls, 1);
}

std::string MultiRaceStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/MULTI01.VSC");
    std::stringstream st;
    st << in.rdbuf();
    return st.str();
}

// The race's level as a process reads it: the race starts by itself, the same trace twice.
TEST(MultiplayerRun, TheRaftRaceStartsByItselfTheSameTwice) {
    progrun::DiscCopy disc("multi_race", MultiRaceStartUp());
    TempDir dir;
    std::string first;
    for (int pass = 0; pass < 2; ++pass) {
        const std::string trace = dir.Path() + "/trace" + std::to_string(pass) + ".txt";
        const progrun::ProgramRun run =
            progrun::Run("--headless --no-raster --frames 400 --disc " + disc.root.string() + " --trace " + trace, 120);
        ASSERT_EQ(run.status, 0) << run.err;
        const traceread::Trace t = traceread::ReadFile(trace);
        ASSERT_TRUE(t.Ok()) << t.Error;
        EXPECT_GT(MultiMissionFrame(t, "STARTED", "MULTI_RACE"), 0);
        std::ifstream in(trace);
        std::stringstream st;
        st << in.rdbuf();
        if (pass == 0) first = st.str();
        else EXPECT_EQ(st.str(), first);
    }
}

// The loop's middle line (multi01.scene), anticlockwise from the near side's middle: a rider aims
// at the next of these points and takes the one after once within 1.2 m of it.
constexpr f32 kRaceWay[8][2] = {{0.0f, -3.25f}, {3.25f, -3.25f}, {3.25f, 0.0f}, {3.25f, 3.25f},
                                {0.0f, 3.25f},  {-3.25f, 3.25f}, {-3.25f, 0.0f}, {-3.25f, -3.25f}};

struct RacePlay {
    s32 Players = 0, Checkpoints = 0, Laps = 0, SplineReported = -1;
    s32 Passed[2] = {0, 0}, PageLap[2] = {0, 0}, Lines = 0;
    bool OnRaft[2] = {false, false}, Won = false, OutOfStep = false;
    long CountdownAt = -1, CountdownEnd = -1, FirstCrossing = -1;
    size_t PageDuring = 0, PageAfter = 0;  // white text pixels in the page's corner (top left)
    long FinishedAt[2] = {-1, -1}, Ranking[4] = {-1, -1, -1, -1};
    float Times[4] = {};
    f32 Progress[2] = {0.0f, 0.0f};
    char Line0[MULTI_PAGE_LINE] = {}, Line1[MULTI_PAGE_LINE] = {};
    char FirstLapLine0[MULTI_PAGE_LINE] = {}, SecondLapLine0[MULTI_PAGE_LINE] = {};  // player 0's line in each lap
    long WonAt = -1;
};

// Both humans paddle, each on its own controller channel (channel 0 and channel 1), steering for
// the loop's middle line in the shared camera's frame: the stick's forward is the camera's view
// across the water, its right the view's right. A flick of the remote every 20 frames keeps the
// fast stroke going. Two frames only are drawn whole (the rest fill no pixel): one in the countdown,
// with no page, and one a second after it, with the race's page lines in its corner.
TEST(MultiplayerRun, BothPlayersPaddleTheirRaftsRoundTheLoopOnTwoChannels) {
    progrun::DiscCopy disc("multi_race_play", MultiRaceStartUp());
    RacePlay p;
    s32 way[2] = {0, 0};
    std::string error;
    tracelines::Collect trace(" MISSION ");
    GXHostSetRaster(false);
    reactiverun::Run(
        disc.root, 10000,
        [&](uint32_t frame) -> std::string {
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* manager = s ? s->GetMissionManagerPtr() : nullptr;
            MissionTemplate_G* t = nullptr;
            auto* m = manager && manager->IsMissionActive(MISSION_TYPE_MULTI_RACE, &t) ? dynamic_cast<Mission_Multi_Race*>(t) : nullptr;
            // Both controllers are plugged in from the start.
            if (!m) return ".|.\n";
            p.Players = m->NbPlayers, p.Checkpoints = m->NbCheckpoints, p.SplineReported = m->SplineReported;
            if (p.CountdownAt < 0 && RtcScriptAgent_G::IsPlayingRtc()) p.CountdownAt = long(frame);
            if (p.CountdownAt >= 0 && p.CountdownEnd < 0 && !RtcScriptAgent_G::IsPlayingRtc()) p.CountdownEnd = long(frame);
            // Two frames drawn whole: one in the countdown, one a second after it.
            const long during = p.CountdownAt + 20, after = p.CountdownEnd >= 0 ? p.CountdownEnd + 50 : -1;
            if (long(frame) == during || long(frame) == after) {
                const capframe::Picture shot = capframe::OnScreen();
                const size_t n = shot.Ok ? shot.Count(0, 0, uint32_t(0.22 * shot.W), uint32_t(0.25 * shot.H), PageText) : 0;
                (long(frame) == during ? p.PageDuring : p.PageAfter) = n;
                GXHostSetRaster(false);
            }
            GXHostSetRaster(long(frame) + 1 == during || long(frame) + 1 == after);
            // Each counted crossing: one more than the last, never more than a lap's four.
            for (s32 i = 0; i < 2; ++i)
                if (m->Passed[i] != p.Passed[i]) {
                    if (p.FirstCrossing < 0) p.FirstCrossing = long(frame);
                    if (m->Passed[i] != p.Passed[i] + 1) p.OutOfStep = true;
                    if (m->Passed[i] == 8) p.FinishedAt[i] = long(frame);
                }
            if (p.Won && long(frame) > p.WonAt + 10) OSHostPressPower();
            if (m->Won && !p.Won) {
                p.Won = true;
                p.WonAt = long(frame);
                m->GetPlayersPosition(p.Ranking);
                m->GetPlayersTime(p.Times);
            }
            Node_Z* cp = static_cast<Node_Z*>(m->CamPos.GetPtr());
            Node_Z* ct = static_cast<Node_Z*>(m->CamTarget.GetPtr());
            f32 fx = 1.0f, fz = 0.0f;
            if (cp && ct) {
                const Vec3f v = ct->GetWorldTranslation() - cp->GetWorldTranslation();
                const f32 len = std::sqrt(v.x * v.x + v.z * v.z);
                if (len > 1e-3f) fx = v.x / len, fz = v.z / len;
            }
            std::string line;
            for (s32 i = 0; i < 2; ++i) {
                Player_G* pl = Mission_MultiTemplate_G::PlayerAt(i);
                CreaturesMove_G* move = pl ? pl->GetCreatureMove() : nullptr;
                p.Passed[i] = m->Passed[i];
                p.Progress[i] = m->Progress[i];
                if (i) line += "|";
                if (!move) {
                    line += ".";
                    continue;
                }
                p.OnRaft[i] = p.OnRaft[i] || move->CurrentRaft.GetPtr() != nullptr;
                const Vec3f at = move->GetPos(0);
                f32 dx = kRaceWay[way[i]][0] - at.x, dz = kRaceWay[way[i]][1] - at.z;
                if (dx * dx + dz * dz < 1.44f) {
                    way[i] = (way[i] + 1) % 8;
                    dx = kRaceWay[way[i]][0] - at.x, dz = kRaceWay[way[i]][1] - at.z;
                }
                const f32 len = std::sqrt(dx * dx + dz * dz);
                if (len > 1e-3f) dx /= len, dz /= len;
                // Forward: along the view; right: the view turned a quarter clockwise seen from above.
                const f32 sy = dx * fx + dz * fz, sx = dx * fz - dz * fx;
                char sample[96];
                std::snprintf(sample, sizeof sample, "stick=%.3f,%.3f%s", static_cast<double>(sx), static_cast<double>(sy),
                              frame % 20 == 0 ? " acc=-3,-1,0" : "");
                line += sample;
            }
            if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(Mission_MultiTemplate_G::PlayerAt(0))) {
                p.PageLap[0] = hud->MultiRace.CurrentLap[0], p.PageLap[1] = hud->MultiRace.CurrentLap[1];
                p.Laps = hud->MultiRace.NbLaps;
                char lines[5][MULTI_PAGE_LINE] = {};
                p.Lines = hud->MultiRace.BuildLines(lines, 5);
                std::snprintf(p.Line0, sizeof p.Line0, "%s", lines[0]);
                // Player 0 leads from the first crossing (his raft starts ahead); his line in each lap.
                if (m->Passed[0] == 1 && !p.FirstLapLine0[0]) std::snprintf(p.FirstLapLine0, sizeof p.FirstLapLine0, "%s", lines[0]);
                if (m->Passed[0] == 5 && !p.SecondLapLine0[0]) std::snprintf(p.SecondLapLine0, sizeof p.SecondLapLine0, "%s", lines[0]);
                std::snprintf(p.Line1, sizeof p.Line1, "%s", lines[1]);
            }
            return line + "\n";
        },
        error);
    GXHostSetRaster(true);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(p.Players, 2);
    EXPECT_EQ(p.Checkpoints, 4);
    EXPECT_EQ(p.Laps, 2);
    // The trace shows the race's start and its end.
    EXPECT_TRUE(trace.Has(" MISSION STARTED MULTI_RACE "));
    EXPECT_TRUE(trace.Has(" MISSION WON MULTI_RACE "));
    EXPECT_EQ(p.SplineReported, 0);
    EXPECT_TRUE(p.OnRaft[0]);
    EXPECT_TRUE(p.OnRaft[1]);
    // The race opens with its countdown COUNTD ("AddRTC MULTI01 COUNTD FULL NO"), before any crossing.
    ASSERT_GE(p.CountdownAt, 0) << "no countdown played";
    EXPECT_GT(p.FirstCrossing, p.CountdownAt + 3 * long(VIHostGetRate()) - 10);
    // The captured frames: the race's page lines (white text, top left) once the countdown is over only.
    EXPECT_GT(p.PageAfter, 60u);
    EXPECT_LT(p.PageDuring, p.PageAfter / 10);
    // Both rode round both laps, each crossing counted in the order 1, 2, 3, 0.
    EXPECT_FALSE(p.OutOfStep);
    EXPECT_EQ(p.Passed[0], 8);
    EXPECT_EQ(p.Passed[1], 8);
    ASSERT_GE(p.FinishedAt[0], 0);
    ASSERT_GE(p.FinishedAt[1], 0);
    // The second human's finish ends the race: ranked in the order they finished, with their times.
    ASSERT_TRUE(p.Won);
    const s32 first = p.FinishedAt[0] < p.FinishedAt[1] ? 0 : 1;
    EXPECT_EQ(p.Ranking[0], first);
    EXPECT_EQ(p.Ranking[1], 1 - first);
    EXPECT_GT(p.Times[0], 10.0f);
    EXPECT_LE(p.Times[0], p.Times[1]);
    EXPECT_NEAR(p.Times[1] - p.Times[0], float(std::abs(p.FinishedAt[1] - p.FinishedAt[0])) / float(VIHostGetRate()), 0.1f);
    // The first player's page: a line a player, the lap word and the lap of the two-lap race: the
    // lap a player rides, up to the last.
    EXPECT_EQ(p.Lines, 2);
    // (The lap word is the language table's: the rank opens each line and the lap closes it.)
    const std::string l0 = p.Line0, l1 = p.Line1;
    EXPECT_EQ(l0.rfind("1 ", 0), 0u) << l0;
    EXPECT_EQ(l1.rfind("2 ", 0), 0u) << l1;
    EXPECT_TRUE(l0.size() >= 3 && l0.compare(l0.size() - 3, 3, "2/2") == 0) << l0;
    EXPECT_TRUE(l1.size() >= 3 && l1.compare(l1.size() - 3, 3, "2/2") == 0) << l1;
    const std::string lap1 = p.FirstLapLine0, lap2 = p.SecondLapLine0;
    EXPECT_TRUE(lap1.size() >= 3 && lap1.compare(lap1.size() - 3, 3, "1/2") == 0) << lap1;
    EXPECT_TRUE(lap2.size() >= 3 && lap2.compare(lap2.size() - 3, 3, "2/2") == 0) << lap2;
}
}  // namespace


// The race's four-player form, as the extras start a record with two computer players
// ("PlayLevelMulti MULTI01 P_KAVO P_OTTAK P_AIMOSK P_AILYSA"): the two humans stay idle while the
// computer players (P_AIMOSK, P_AILYSA) race their rafts round the loop twice by themselves, each
// crossing counted in the order 1, 2, 3, 0; a computer player's finish never ends the race.
TEST(MultiplayerRun, TheComputerPlayersRaceBothLapsByThemselvesWithoutEndingTheRace) {
    std::string text = MultiRaceStartUp();
    const std::string play = "SouRCe PLAYMULTI01.VSC";
    const size_t at = text.find(play);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, play.size(), "PlayLevelMulti MULTI01 P_KAVO P_OTTAK P_AIMOSK P_AILYSA");
    progrun::DiscCopy disc("multi_race_four", text);
    std::string error;
    s32 players = 0, passed[4] = {}, computer[4] = {-1, -1, -1, -1}, pageLines = 0;
    bool outOfStep = false, won = false, onRaft[4] = {};
    long finishedAt[4] = {-1, -1, -1, -1};
    f32 lowest[4] = {1e9f, 1e9f, 1e9f, 1e9f};  // each rider's lowest height over the race
    GXHostSetRaster(false);
    reactiverun::Run(
        disc.root, 12000,
        [&](uint32_t frame) -> std::string {
            ScriptManager_G* s = ScriptManager_G::Get();
            MissionManager_G* manager = s ? s->GetMissionManagerPtr() : nullptr;
            MissionTemplate_G* t = nullptr;
            auto* m = manager && manager->IsMissionActive(MISSION_TYPE_MULTI_RACE, &t) ? dynamic_cast<Mission_Multi_Race*>(t) : nullptr;
            if (!m) return ".|.\n";
            players = m->NbPlayers;
            won = won || m->Won;
            for (s32 i = 0; i < 4; ++i) {
                if (m->Passed[i] != passed[i] && m->Passed[i] != passed[i] + 1) outOfStep = true;
                passed[i] = m->Passed[i];
                if (passed[i] == 8 && finishedAt[i] < 0) finishedAt[i] = long(frame);
                Player_G* pl = Mission_MultiTemplate_G::PlayerAt(i);
                computer[i] = pl ? (pl->IsIAControlled() ? 1 : 0) : -1;
                CreaturesMove_G* move = pl ? pl->GetCreatureMove() : nullptr;
                onRaft[i] = onRaft[i] || (move && move->CurrentRaft.GetPtr() != nullptr);
                if (move) lowest[i] = std::min(lowest[i], move->GetPos(0).y);
            }
            if (InGamePlayer_G* hud = MiniGameTools_G::HudOf(Mission_MultiTemplate_G::PlayerAt(0))) {
                char lines[5][MULTI_PAGE_LINE] = {};
                pageLines = hud->MultiRace.BuildLines(lines, 5);
            }
            // A while after both computer players' finishes: the race must still be running.
            if (finishedAt[2] >= 0 && finishedAt[3] >= 0 && long(frame) > std::max(finishedAt[2], finishedAt[3]) + 600)
                OSHostPressPower();
            return ".|.\n";
        },
        error);
    GXHostSetRaster(true);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(players, 4);
    EXPECT_EQ(computer[0], 0);
    EXPECT_EQ(computer[1], 0);
    EXPECT_EQ(computer[2], 1);
    EXPECT_EQ(computer[3], 1);
    for (s32 i = 0; i < 4; ++i) EXPECT_TRUE(onRaft[i]) << i;
    EXPECT_EQ(pageLines, 4);
    EXPECT_FALSE(outOfStep);
    // Both computer players race their two laps to the end, round the corner at the line too.
    EXPECT_EQ(passed[2], 8);
    EXPECT_EQ(passed[3], 8);
    EXPECT_GE(finishedAt[2], 0) << "P_AIMOSK never finished its two laps";
    EXPECT_GE(finishedAt[3], 0) << "P_AILYSA never finished its two laps";
    // The idle humans' rafts, pushed aside against the walls by the racers, stay afloat on the loop:
    // no rider ever sinks below the water's surface, let alone falls out of the world.
    for (s32 i = 0; i < 4; ++i) EXPECT_GT(lowest[i], -0.5f) << "rider " << i << " fell to " << lowest[i];
    EXPECT_LT(passed[0], 8);
    EXPECT_FALSE(won) << "the computer players' finishes ended the race";
}
