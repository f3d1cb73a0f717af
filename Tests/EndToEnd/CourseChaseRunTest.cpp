// The course's chase in the running program (Data/levels/course/chase.scene), headless, in this
// process (ReactiveRun.h): the hero starts at the chase's station and is steered along -x (the
// stick pointed, frame by frame, where the camera shows -x from him) into the chase's volume; the
// chase starts and plays its pursuer cutscene CHASE1 (Data/cutscenes/chase1: a red beast and the
// level's kill plane KILL running along -x behind him). A hero who runs on reaches the end volume
// and wins, the kill plane never reaching him; one who stops a metre into the lane is overtaken by
// the kill plane and killed, comes back at the lane's checkpoint, and a second try, run on, wins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/Trace_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ReactiveRun.h"

namespace {

// The course's start-up with the chase and its cutscene declared, played from the chase's station.
std::string ChaseStartUp() {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\n"
           "AddMISSION COURSE_WORLD MISSION_CHASE1\nUnlockNeed MISSION COURSE_WORLD MISSION_CHASE1 ALWAYS\n"
           "AddRTC COURSE CHASE1 INGAMEACTIVPLAYER NO\n"
           "PlayLevel COURSE P_KAVO CHASE\n";
}

std::vector<std::string> gChaseEvents;
void ChaseTrace(const char* line) {
    const std::string s(line);
    if (s.find(" MISSION ") != std::string::npos) gChaseEvents.push_back(s.substr(s.find(" MISSION ") + 9));
}
bool ChaseHad(const char* event) {
    for (const std::string& e : gChaseEvents)
        if (e.rfind(event, 0) == 0) return true;
    return false;
}

struct ChasePlay {
    float StopAt = -100.0f;  // the hero stops once past this x (-100: never)
    long Started = -1, Won = -1, Killed = -1, Cutscene = -1;
    float LeastX = 100.0f;
    float KnockedTo = -100.0f;  // the hero's greatest x after the kill
    float KilledAt = 0.0f;      // his x when the plane reached him
    long PursuerFrames = 0;     // frames the pursuer's cutscene CHASE1 played
};

// The stick that moves the hero along -x as the camera shows it: the screen's direction from the
// hero to a point a metre along -x.
std::string ChaseStick(const Vec3f& at) {
    Player_G* hero = Player_G::GetIndAgent(0);
    auto* hud = hero ? dynamic_cast<InGamePlayer_G*>(hero->GetHud()) : nullptr;
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!hud || !hud->HudProjectMain(at, x0, y0) || !hud->HudProjectMain(at + Vec3f(-1.0f, 0.0f, 0.0f), x1, y1)) return ".\n";
    float sx = x1 - x0, sy = y0 - y1;  // the screen's y runs down, the stick's up
    const float n = std::sqrt(sx * sx + sy * sy);
    if (n < 1e-6f) return ".\n";
    char line[64];
    std::snprintf(line, sizeof line, "stick=%.3f,%.3f\n", double(sx / n), double(sy / n));
    return line;
}

std::string ChaseStep(ChasePlay& p, uint32_t frame) {
    if (!gFrameTraceSink) gFrameTraceSink = &ChaseTrace;
    const FrameTraceSample_G s = FrameTraceSample();
    if (p.Started < 0 && ChaseHad("STARTED CHASE ")) p.Started = long(frame);
    if (p.Won < 0 && ChaseHad("WON CHASE ")) p.Won = long(frame);
    if (p.Killed < 0 && ChaseHad("CHASEKILL CHASE ")) p.Killed = long(frame), p.KilledAt = s.Pos.x;
    if (p.Cutscene < 0 && RtcScriptAgent_G::IsPlayingRtc()) p.Cutscene = long(frame);
    if (Game_Z* game = gData.GameMgr ? gData.GameMgr->GetGame(0) : nullptr)
        for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i)
            if (RtcAgent_Z* a = game->RtcAgents[i]; a && a->IsPlayerActive() && a->GetRtcName() == Name_Z("CHASE1")) {
                ++p.PursuerFrames;
                break;
            }
    if (!s.HasCreature || frame < 90) return ".\n";
    p.LeastX = std::min(p.LeastX, s.Pos.x);
    if (p.Killed >= 0) p.KnockedTo = std::max(p.KnockedTo, s.Pos.x);
    // Stopped until some time after the kill (back at the checkpoint), then running on: a second try.
    const bool retry = p.Killed >= 0 && frame > uint32_t(p.Killed + 150);
    if (p.Started >= 0 && s.Pos.x < p.StopAt && !retry) return ".\n";
    return ChaseStick(s.Pos);
}

ChasePlay PlayChase(const std::filesystem::path& disc, float stopAt, uint32_t frames, std::string& error) {
    ChasePlay p;
    p.StopAt = stopAt;
    gChaseEvents.clear();
    reactiverun::Run(disc, frames, [&](uint32_t frame) { return ChaseStep(p, frame); }, error);
    gFrameTraceSink = nullptr;
    return p;
}

TEST(CourseChaseRun, AHeroWhoRunsOnReachesTheEndAheadOfThePursuer) {
    progrun::DiscCopy disc("course_chase", ChaseStartUp());
    std::string error;
    const ChasePlay p = PlayChase(disc.root, -100.0f, 420, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 90) << "the hero walked into the chase's volume";
    EXPECT_GE(p.Cutscene, p.Started) << "the pursuer's cutscene plays";
    EXPECT_GT(p.PursuerFrames, 20) << "the cutscene CHASE1 plays, found by its name";
    ASSERT_GT(p.Won, p.Started) << "the end volume wins the chase";
    EXPECT_EQ(p.Killed, -1) << "the kill plane never reached him";
    EXPECT_LT(p.LeastX, -6.0f);
    // Played again in this process: the same outcome on the same frames.
    const ChasePlay q = PlayChase(disc.root, -100.0f, 420, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(q.Started, p.Started);
    EXPECT_EQ(q.Won, p.Won);
    EXPECT_EQ(q.Killed, -1);
}

TEST(CourseChaseRun, AHeroWhoStopsIsKilledByThePlaneAndASecondTryFromTheCheckpointWins) {
    progrun::DiscCopy disc("course_chase_stop", ChaseStartUp());
    std::string error;
    const ChasePlay p = PlayChase(disc.root, -2.5f, 800, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(p.Started, 90);
    EXPECT_GE(p.Cutscene, p.Started);
    ASSERT_GT(p.Killed, p.Started) << "the kill plane passed the standing hero";
    EXPECT_LT(p.KilledAt, -2.4f) << "where he stood";
    // Killed, he comes back at the lane's checkpoint (x = -0.9), behind where he stopped; the
    // chase plays its pursuer again from the start, and a second try, run on, reaches the end.
    EXPECT_GT(p.KnockedTo, -1.3f) << "back at the checkpoint";
    ASSERT_GT(p.Won, p.Killed + 50) << "the second try wins";
}

}  // namespace
