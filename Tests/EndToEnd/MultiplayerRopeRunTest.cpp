// The rope game's level in the running program (MULTIROP.VSC, "PlayLevelMulti MULTIROP P_KAVO
// P_KAVO"): two players on their plots at the near ends of two ropes, the game starting by itself
// behind its countdown COUNTD. Player 0 walks along his rope into the middle bolt's strike zone and
// waits there: lightning strikes along the ropes at random (ReactiveRun.h), and the first strike on
// him costs him a life, sends him back to his plot on his rope and makes him flash.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_Multi_Rope.h"
#include "Game/Missions/MissionManager_G.h"
#include "Platform/OS/OSHost.h"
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

// multirop.scene: the plots at z -3.5 on the ropes' near ends, the middle bolts' zones round z 0.
constexpr f32 kPlotZ = -3.5f;
constexpr f32 kZoneNear = -0.6f;

struct RopePlay {
    s32 Players = 0, Bolts = 0, Strikes = -1;
    s32 RopesOfBolts[16] = {};
    bool SawActiveBolt = false, ReachedZone = false, FlashingAfter = false;
    f32 ZBefore = 0.0f, ZAfter = 0.0f;
    long StruckAt = -1;
};
}  // namespace

TEST(MultiplayerRun, ABoltStrikeOnTheRopeSendsThePlayerBackToHisPlot) {
    progrun::DiscCopy disc("multi_rope_play", MultiRopeStartUp());
    RopePlay p;
    bool counting = false, walking = false, stopped = false;
    std::string error;
    reactiverun::Run(
        disc.root, 2400,
        [&](uint32_t frame) -> std::string {
            Mission_Multi_Rope* rope = RunningRopeGame();
            if (!rope) return "";
            p.Players = rope->NbPlayers;
            p.Bolts = rope->NbBolts;
            for (s32 k = 0; k < rope->NbBolts && k < 16; ++k) {
                p.RopesOfBolts[k] = rope->Bolts[k].Corde;
                if (rope->Bolts[k].Active) p.SawActiveBolt = true;
            }
            CreaturesMove_G* move = Mission_MultiTemplate_G::MoveOf(Mission_MultiTemplate_G::PlayerAt(0));
            if (!move) return "";
            const f32 z = move->GetPos(0).z;
            if (p.StruckAt < 0 && rope->Strikes[0] > 0) {
                p.StruckAt = long(frame);
                p.Strikes = rope->Strikes[0];
            } else if (p.StruckAt >= 0 && long(frame) == p.StruckAt + 2) {
                p.ZAfter = z;
                p.FlashingAfter = move->Flashing;
                OSHostPressPower();
            }
            if (p.StruckAt < 0) p.ZBefore = z;
            if (RtcScriptAgent_G::IsPlayingRtc()) counting = true;
            if (!counting || RtcScriptAgent_G::IsPlayingRtc()) return "";
            // Along the rope into the middle zone, then still there until a bolt falls on him.
            if (!walking) {
                walking = true;
                return "1000*stick=0,1\n";
            }
            if (!stopped && z > kZoneNear + 0.3f) {
                stopped = true;
                p.ReachedZone = true;
                return ".\n";
            }
            return "";
        },
        error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(p.Players, 2);
    ASSERT_EQ(p.Bolts, 4) << "the game reads the volume's four bolts";
    EXPECT_EQ(p.RopesOfBolts[0], 1);
    EXPECT_EQ(p.RopesOfBolts[3], 2);
    EXPECT_TRUE(p.SawActiveBolt);
    ASSERT_TRUE(p.ReachedZone) << "player 0 never walked into the middle zone";
    ASSERT_GE(p.StruckAt, 0) << "no bolt ever struck player 0";
    EXPECT_EQ(p.Strikes, 1);
    EXPECT_GT(p.ZBefore, kZoneNear);
    EXPECT_NEAR(p.ZAfter, kPlotZ, 0.3f) << "back on his plot";
    EXPECT_TRUE(p.FlashingAfter);
}
