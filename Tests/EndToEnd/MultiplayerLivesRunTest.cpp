// The two lives games in the running program, each started with "PlayLevelMulti" by its start-up
// script: the ball game (MULTIBAL.VSC) and the rope game (MULTIROP.VSC), two players each, the game
// starting by itself behind its countdown COUNTD. The players' names are those of a multiplayer
// session as the extras' name entry makes it (the pages write their lines only while a session's
// names exist).
// - Ball game: player 0 rides his ball forward off the arena's edge into the fall zone, again after
//   every fall: each fall costs a life and puts the ball back above its start.
// - Rope game: player 0 walks along his rope into the middle bolt's strike zone and waits there,
//   again after every strike; lightning strikes along the ropes at random (ReactiveRun.h). A strike
//   costs a life, sends him back to his plot on his rope and makes him flash.
// In both the page's line for him shows one life fewer after the first loss, on screen too; the
// sixth loss ends the game (the trace shows it); a second run plays the same game, frame for frame.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Extras/MultiGameToBePlayed.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_Multi_Ball.h"
#include "Game/MiniGames/Mission_Multi_Rope.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"
#include "Tests/Support/TraceLines.h"

namespace {
std::string LivesStartUp(const char* script) {
    std::ifstream in(progrun::DemoDisc() + "/" + script);
    std::stringstream st;
    st << in.rdbuf();
    return st.str();
}

template <class M> M* RunningLivesGame(s32 type) {
    ScriptManager_G* s = ScriptManager_G::Get();
    MissionManager_G* manager = s ? s->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(type, &m) ? dynamic_cast<M*>(m) : nullptr;
}

bool LivesPageText(const uint8_t* c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; }

// multirop.scene: the plots at z -3.5 on the ropes' near ends, the middle bolts' zones round z 0.
constexpr f32 kPlotZ = -3.5f;
constexpr f32 kZoneNear = -0.6f;

struct LivesPlay {
    s32 Players = 0, FirstLosses = -1, LastLosses = 0;
    bool Moved = false, FlashingAfter = false, Won = false;
    Vec3f Before, After;  // player 0 the frame before his first loss and two frames after it
    long LostAt = -1, WonAt = -1;
    std::string LineBefore, LineAfter;
    size_t PageAfter = 0;             // white text pixels in the page's corner (top left)
    std::vector<size_t> FrameHashes;  // the frames drawn whole
    std::vector<std::string> MissionLines;  // the trace's mission lines
    // The rope game's bolts.
    s32 Bolts = 0, RopesOfBolts[16] = {};
    bool SawActiveBolt = false;
};

// The game's own view for the run: its losses so far, its page's first line, and the stick for
// player 0 at his place.
struct LivesGame {
    s32 Type = 0;
    const char* Name = nullptr;
    std::function<bool(LivesPlay&, s32& losses, bool& won)> Look;
    std::function<const char*(InGamePlayer_G*)> Line;
    std::function<const char*(const Vec3f&)> Stick;
};

LivesPlay PlayTheLivesGame(const std::filesystem::path& disc, const LivesGame& game, std::string& error) {
    LivesPlay p;
    bool counting = false, named = false;
    long countdownEnd = -1;
    GXHostSetRaster(false);
    // The run's trace lines of the missions, as --trace writes them ("<frame> MISSION <EVENT> <KIND> <n>").
    tracelines::Collect trace(" MISSION ");
    reactiverun::Run(
        disc, 6000,
        [&](uint32_t frame) -> std::string {
            // The session's names, as the extras' name entry leaves them before the game starts.
            if (!named && HVBGameMgr_G::GetCurrent()) {
                auto* session = NEW_Z("MultiGameToBePlayed") MultiGameToBePlayed(2, 1, Name_Z(game.Name), 0);
                HVBGameMgr_G::GetCurrent()->SetIsToBePlayed(session);
                session->AddPlayerName(String_Z<256>("ANNA"));
                session->AddPlayerName(String_Z<256>("BRUNO"));
                named = true;
            }
            s32 losses = 0;
            bool won = false;
            if (!game.Look(p, losses, won)) return ".|.\n";
            CreaturesMove_G* move = Mission_MultiTemplate_G::MoveOf(Mission_MultiTemplate_G::PlayerAt(0));
            InGamePlayer_G* hud = MiniGameTools_G::HudOf(Mission_MultiTemplate_G::PlayerAt(0));
            if (!move || !hud) return "";
            const Vec3f at = move->GetPos(0);
            // Frames drawn whole: every 250th, and the third after the first loss.
            if (GXHostGetRaster()) {
                const capframe::Picture shot = capframe::OnScreen();
                p.FrameHashes.push_back(std::hash<std::string>{}(std::string(shot.Rgb.begin(), shot.Rgb.end())));
                if (long(frame) == p.LostAt + 3)
                    p.PageAfter = shot.Ok ? shot.Count(0, 0, uint32_t(0.3 * shot.W), uint32_t(0.15 * shot.H), LivesPageText) : 0;
            }
            if (p.LostAt < 0 && losses > 0) {
                p.LostAt = long(frame);
                p.FirstLosses = losses;
                p.LineAfter = game.Line(hud);
            } else if (p.LostAt >= 0 && long(frame) == p.LostAt + 2) {
                p.After = at;
                p.FlashingAfter = move->Flashing;
            }
            if (p.LostAt < 0) p.Before = at, p.LineBefore = game.Line(hud);
            p.LastLosses = losses;
            if (won && !p.Won) p.Won = true, p.WonAt = long(frame);
            if (p.Won && long(frame) > p.WonAt + 5) OSHostPressPower();
            GXHostSetRaster(countdownEnd >= 0 && ((long(frame) + 1) % 250 == 0 || long(frame) + 1 == p.LostAt + 3));
            if (RtcScriptAgent_G::IsPlayingRtc()) counting = true;
            if (!counting || RtcScriptAgent_G::IsPlayingRtc() || p.Won) return "";
            if (countdownEnd < 0) countdownEnd = long(frame);
            const char* stick = game.Stick(at);
            if (stick[0] != '.') p.Moved = true;
            return stick;
        },
        error);
    p.MissionLines = trace.Lines();
    GXHostSetRaster(true);
    return p;
}

// The checks both games share: the first loss on the page's line and on screen, the sixth loss
// ending the game, the same game a second time.
void ExpectTheLivesGame(const LivesPlay& p, const LivesPlay& again, const char* kind) {
    EXPECT_EQ(p.Players, 2);
    EXPECT_TRUE(p.Moved);
    ASSERT_GE(p.LostAt, 0) << "player 0 never lost a life";
    EXPECT_EQ(p.FirstLosses, 1);
    EXPECT_EQ(p.LineBefore, "ANNA x5");
    EXPECT_EQ(p.LineAfter, "ANNA x4");
    EXPECT_GT(p.PageAfter, 60u) << "the page's lines on screen";
    EXPECT_TRUE(p.Won) << "losses seen: " << p.LastLosses;
    EXPECT_EQ(p.LastLosses, 6);
    // The trace shows the game's start and its end.
    EXPECT_TRUE(tracelines::Has(p.MissionLines, std::string(" MISSION STARTED ") + kind));
    EXPECT_TRUE(tracelines::Has(p.MissionLines, std::string(" MISSION WON ") + kind));
    EXPECT_EQ(again.LostAt, p.LostAt);
    EXPECT_EQ(again.WonAt, p.WonAt);
    ASSERT_GE(p.FrameHashes.size(), 3u);
    EXPECT_EQ(again.FrameHashes, p.FrameHashes);
}
}  // namespace

TEST(MultiplayerRun, BallFallsOffTheArenaCostLivesUntilTheSixthEndsTheGameTheSameTwice) {
    progrun::DiscCopy disc("multi_ball_lives", LivesStartUp("MULTIBAL.VSC"));
    LivesGame game;
    game.Type = MISSION_TYPE_MULTI_BALL;
    game.Name = "RATONBALLMULTIGAME";
    game.Look = [](LivesPlay& p, s32& losses, bool& won) {
        auto* ball = RunningLivesGame<Mission_Multi_Ball>(MISSION_TYPE_MULTI_BALL);
        if (!ball) return false;
        p.Players = ball->NbPlayers;
        losses = ball->Falls[0];
        won = ball->Won;
        return true;
    };
    game.Line = [](InGamePlayer_G* hud) -> const char* { return hud->MultiBall.Lines[0]; };
    // Forward (the camera looks along +z) off the far edge.
    game.Stick = [](const Vec3f&) { return "stick=0,1|.\n"; };
    std::string error;
    const LivesPlay p = PlayTheLivesGame(disc.root, game, error);
    ASSERT_TRUE(error.empty()) << error;
    // multibal.scene: the ball starts at z -1 and the arena ends at z 5: the rider crossed it on his
    // ball and came back above the ball's start.
    EXPECT_GT(p.Before.z, 4.5f);
    EXPECT_NEAR(p.After.z, -1.0f, 0.3f);
    const LivesPlay again = PlayTheLivesGame(disc.root, game, error);
    ASSERT_TRUE(error.empty()) << error;
    ExpectTheLivesGame(p, again, "MULTI_BALL");
}

TEST(MultiplayerRun, BoltStrikesOnTheRopeSendThePlayerBackUntilTheSixthEndsTheGameTheSameTwice) {
    progrun::DiscCopy disc("multi_rope_play", LivesStartUp("MULTIROP.VSC"));
    LivesGame game;
    game.Type = MISSION_TYPE_MULTI_ROPE;
    game.Name = "TIGHTROPEMULTIGAME";
    game.Look = [](LivesPlay& p, s32& losses, bool& won) {
        auto* rope = RunningLivesGame<Mission_Multi_Rope>(MISSION_TYPE_MULTI_ROPE);
        if (!rope) return false;
        p.Players = rope->NbPlayers;
        p.Bolts = rope->NbBolts;
        for (s32 k = 0; k < rope->NbBolts && k < 16; ++k) {
            p.RopesOfBolts[k] = rope->Bolts[k].Corde;
            if (rope->Bolts[k].Active) p.SawActiveBolt = true;
        }
        losses = rope->Strikes[0];
        won = rope->Won;
        return true;
    };
    game.Line = [](InGamePlayer_G* hud) -> const char* { return hud->MultiRope.Lines[0]; };
    // Along the rope into the middle zone, then still there until a bolt falls on him.
    game.Stick = [](const Vec3f& at) { return at.z < kZoneNear + 0.3f ? "stick=0,1|.\n" : ".|.\n"; };
    std::string error;
    const LivesPlay p = PlayTheLivesGame(disc.root, game, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(p.Bolts, 4) << "the game reads the volume's four bolts";
    EXPECT_EQ(p.RopesOfBolts[0], 1);
    EXPECT_EQ(p.RopesOfBolts[3], 2);
    EXPECT_TRUE(p.SawActiveBolt);
    // Struck in the middle zone, back on his plot, flashing.
    EXPECT_GT(p.Before.z, kZoneNear);
    EXPECT_NEAR(p.After.z, kPlotZ, 0.3f) << "back on his plot";
    EXPECT_TRUE(p.FlashingAfter);
    const LivesPlay again = PlayTheLivesGame(disc.root, game, error);
    ASSERT_TRUE(error.empty()) << error;
    ExpectTheLivesGame(p, again, "MULTI_ROPE");
}
