// The rope game's level in the running program (MULTIROP.VSC, "PlayLevelMulti MULTIROP P_KAVO
// P_KAVO"): two players on their plots at the near ends of two ropes, the game starting by itself
// behind its countdown COUNTD. The players' names are those of a multiplayer session as the extras'
// name entry makes it (the page writes its lines only while a session's names exist). Player 0 walks
// along his rope into the middle bolt's strike zone and waits there, again after every strike:
// lightning strikes along the ropes at random (ReactiveRun.h). The first strike costs him a life,
// sends him back to his plot on his rope and makes him flash; the page's line for him shows one life
// fewer, on screen too; the sixth strike ends the game. A second run plays the same game, frame for
// frame.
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
#include "Game/MiniGames/Mission_Multi_Rope.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Platform/GX/GXHost.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {
std::string MultiRopeStartUp() {
    std::ifstream in(progrun::DemoDisc() + "/MULTIROP.VSC");
    std::stringstream st;
    st << in.rdbuf();
    return st.str();
}

Mission_Multi_Rope* RunningRopeGame() {
    ScriptManager_G* s = ScriptManager_G::Get();
    MissionManager_G* manager = s ? s->GetMissionManagerPtr() : nullptr;
    MissionTemplate_G* m = nullptr;
    return manager && manager->IsMissionActive(MISSION_TYPE_MULTI_ROPE, &m) ? dynamic_cast<Mission_Multi_Rope*>(m) : nullptr;
}

bool RopePageText(const uint8_t* c) { return c[0] > 220 && c[1] > 220 && c[2] > 220; }

// multirop.scene: the plots at z -3.5 on the ropes' near ends, the middle bolts' zones round z 0.
constexpr f32 kPlotZ = -3.5f;
constexpr f32 kZoneNear = -0.6f;

struct RopePlay {
    s32 Players = 0, Bolts = 0, FirstStrikes = -1, LastStrikes = 0;
    s32 RopesOfBolts[16] = {};
    bool SawActiveBolt = false, ReachedZone = false, FlashingAfter = false, Won = false;
    f32 ZBefore = 0.0f, ZAfter = 0.0f;
    long StruckAt = -1, WonAt = -1;
    std::string LineBefore, LineAfter;
    size_t PageBefore = 0, PageAfter = 0;  // white text pixels in the page's corner (top left)
    std::vector<size_t> FrameHashes;       // the frames drawn whole
};

RopePlay PlayTheRopeGame(const std::filesystem::path& disc, std::string& error) {
    RopePlay p;
    bool counting = false, named = false;
    long countdownEnd = -1;
    GXHostSetRaster(false);
    reactiverun::Run(
        disc, 6000,
        [&](uint32_t frame) -> std::string {
            // The session's names, as the extras' name entry leaves them before the game starts.
            if (!named && HVBGameMgr_G::GetCurrent()) {
                auto* session = NEW_Z("MultiGameToBePlayed") MultiGameToBePlayed(2, 1, Name_Z("TIGHTROPEMULTIGAME"), 0);
                HVBGameMgr_G::GetCurrent()->SetIsToBePlayed(session);
                session->AddPlayerName(String_Z<256>("ANNA"));
                session->AddPlayerName(String_Z<256>("BRUNO"));
                named = true;
            }
            Mission_Multi_Rope* rope = RunningRopeGame();
            if (!rope) return ".|.\n";
            p.Players = rope->NbPlayers;
            p.Bolts = rope->NbBolts;
            for (s32 k = 0; k < rope->NbBolts && k < 16; ++k) {
                p.RopesOfBolts[k] = rope->Bolts[k].Corde;
                if (rope->Bolts[k].Active) p.SawActiveBolt = true;
            }
            CreaturesMove_G* move = Mission_MultiTemplate_G::MoveOf(Mission_MultiTemplate_G::PlayerAt(0));
            InGamePlayer_G* hud = MiniGameTools_G::HudOf(Mission_MultiTemplate_G::PlayerAt(0));
            if (!move || !hud) return "";
            const f32 z = move->GetPos(0).z;
            // Frames drawn whole: the one before each of the first strike's checks and every 250th.
            if (GXHostGetRaster()) {
                const capframe::Picture shot = capframe::OnScreen();
                p.FrameHashes.push_back(std::hash<std::string>{}(std::string(shot.Rgb.begin(), shot.Rgb.end())));
                const size_t n = shot.Ok ? shot.Count(0, 0, uint32_t(0.22 * shot.W), uint32_t(0.25 * shot.H), RopePageText) : 0;
                if (p.StruckAt < 0) p.PageBefore = n;
                else if (long(frame) == p.StruckAt + 3) p.PageAfter = n;
            }
            if (p.StruckAt < 0 && rope->Strikes[0] > 0) {
                p.StruckAt = long(frame);
                p.FirstStrikes = rope->Strikes[0];
                p.LineAfter = hud->MultiRope.Lines[0];
            } else if (p.StruckAt >= 0 && long(frame) == p.StruckAt + 2) {
                p.ZAfter = z;
                p.FlashingAfter = move->Flashing;
            }
            if (p.StruckAt < 0) p.ZBefore = z, p.LineBefore = hud->MultiRope.Lines[0];
            p.LastStrikes = rope->Strikes[0];
            if (rope->Won && !p.Won) {
                p.Won = true;
                p.WonAt = long(frame);
            }
            if (p.Won && long(frame) > p.WonAt + 5) OSHostPressPower();
            GXHostSetRaster(countdownEnd >= 0 && ((long(frame) + 1) % 250 == 0 || long(frame) + 1 == p.StruckAt + 3));
            if (RtcScriptAgent_G::IsPlayingRtc()) counting = true;
            if (!counting || RtcScriptAgent_G::IsPlayingRtc() || p.Won) return "";
            if (countdownEnd < 0) countdownEnd = long(frame);
            // Along the rope into the middle zone, then still there until a bolt falls on him.
            if (z < kZoneNear + 0.3f) return "stick=0,1|.\n";
            p.ReachedZone = true;
            return ".|.\n";
        },
        error);
    GXHostSetRaster(true);
    return p;
}
}  // namespace

TEST(MultiplayerRun, BoltStrikesOnTheRopeSendThePlayerBackUntilTheSixthEndsTheGameTheSameTwice) {
    progrun::DiscCopy disc("multi_rope_play", MultiRopeStartUp());
    std::string error;
    const RopePlay p = PlayTheRopeGame(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(p.Players, 2);
    ASSERT_EQ(p.Bolts, 4) << "the game reads the volume's four bolts";
    EXPECT_EQ(p.RopesOfBolts[0], 1);
    EXPECT_EQ(p.RopesOfBolts[3], 2);
    EXPECT_TRUE(p.SawActiveBolt);
    ASSERT_TRUE(p.ReachedZone) << "player 0 never walked into the middle zone";
    ASSERT_GE(p.StruckAt, 0) << "no bolt ever struck player 0";
    // The first strike: a life fewer on his line, back on his plot, flashing.
    EXPECT_EQ(p.FirstStrikes, 1);
    EXPECT_GT(p.ZBefore, kZoneNear);
    EXPECT_NEAR(p.ZAfter, kPlotZ, 0.3f) << "back on his plot";
    EXPECT_TRUE(p.FlashingAfter);
    EXPECT_EQ(p.LineBefore, "ANNA x5");
    EXPECT_EQ(p.LineAfter, "ANNA x4");
    EXPECT_GT(p.PageAfter, 60u) << "the page's lines on screen";
    // The sixth strike ends the game.
    EXPECT_TRUE(p.Won) << "strikes seen: " << p.LastStrikes;
    EXPECT_EQ(p.LastStrikes, 6);

    const RopePlay again = PlayTheRopeGame(disc.root, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(again.StruckAt, p.StruckAt);
    EXPECT_EQ(again.WonAt, p.WonAt);
    ASSERT_GE(p.FrameHashes.size(), 3u);
    EXPECT_EQ(again.FrameHashes, p.FrameHashes);
}
