// The players' remotes in the running program, in-process on the demo disc's levels: player 0 is
// given remote 0, so the stick of another channel leaves the hero where he is while channel 0's
// moves him; on the course, the harmful fall rumbles the hero's remote for the length of its curve.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/PaddleChecker_G.h"
#include "Game/Services/VibrationManager_C.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/VI/VIHost.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/ProgramState.h"

namespace {

// One in-process run: the disc's start-up lines, an input script, and a look at every frame.
std::function<void(uint32_t)> g_RemotesLook;
uint32_t g_RemotesPowerAt = 0;

void RemotesRetrace(uint32_t count) {
    OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    if (g_RemotesLook) g_RemotesLook(count);
    if (count == g_RemotesPowerAt) OSHostPressPower();
}

void RunRemotes(const std::filesystem::path& disc, const std::string& input, uint32_t frames,
                std::function<void(uint32_t)> look) {
    ResetProgramState();
    OSHostSetEndHandler([](OSHostEnd, uint32_t) {});
    OSHostSetVirtualClock(true);
    DVDHostSetRoot(disc.string());
    std::string error;
    ASSERT_TRUE(PADHostSetScriptText(input, error)) << error;
    PADHostSetScriptStart(0);
    StreamManager_Z::SetFrameWaitsForThread(true);
    g_RemotesLook = std::move(look);
    g_RemotesPowerAt = frames;
    VIHostSetRetraceHook(RemotesRetrace);
    ConsoleMain();
    VIHostSetRetraceHook(nullptr);
    g_RemotesLook = nullptr;
    StreamManager_Z::SetFrameWaitsForThread(false);
    CloseProgram();
    delete gData.Cons;
    gData.Cons = nullptr;
    PADHostReset();
    ResetProgramState();
}

// The first game's hero, null before the level is up.
Player_G* RemotesHero() {
    const Game_Z* game = gData.GameMgr && gData.GameMgr->GetNbGames() > 0 ? gData.GameMgr->GetGame(0) : nullptr;
    if (!game || game->PlayerNb <= 0 || game->PlayerAgents.GetSize() == 0) return nullptr;
    return dynamic_cast<Player_G*>(static_cast<LodAgent_Z*>(game->PlayerAgents[0]));
}

struct RemotesWalk {
    bool Seen = false;
    s32 Pad = -2;
    Vec3f Before{0, 0, 0}, After{0, 0, 0};
};

// The demo level with the hero; from frame 80 the input pushes a stick for 60 frames.
RemotesWalk RemotesWalkTheDemo(const std::string& pushed) {
    progrun::DiscCopy disc("remotes_demo", progrun::kDemoHeroStartUp);
    RemotesWalk w;
    RunRemotes(disc.root, "80*.\n60*" + pushed + "\n", 160, [&w](uint32_t count) {
        Player_G* hero = RemotesHero();
        if (!hero || !hero->GetNode().IsValid()) return;
        if (count == 78) {
            w.Seen = true;
            w.Pad = hero->GetPlayerPad();
            w.Before = hero->GetNode()->GetWorldTranslation();
        }
        if (count == 150) w.After = hero->GetNode()->GetWorldTranslation();
    });
    return w;
}

f32 RemotesMoved(const RemotesWalk& w) {
    const Vec3f d = w.After - w.Before;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

TEST(RemotesRun, OnlyTheRemoteOfPlayerZeroMovesTheHero) {
    const RemotesWalk other = RemotesWalkTheDemo(". | stick=0,1");
    ASSERT_TRUE(other.Seen);
    EXPECT_EQ(other.Pad, 0);
    EXPECT_LT(RemotesMoved(other), 0.01f);
    const RemotesWalk own = RemotesWalkTheDemo("stick=0,1");
    ASSERT_TRUE(own.Seen);
    EXPECT_GT(RemotesMoved(own), 1.0f);
}

// The course's tower: the jump off it lands the hero with a harmful fall; the fall's rumble
// switches channel 0's motor on in the frame after the landing (the input layer pulses it while the curve
// runs) and the motor is off once the curve's length has passed, for good.
TEST(RemotesRun, TheHarmfulFallRumblesChannelZeroForTheLengthOfItsCurve) {
    progrun::DiscCopy disc("remotes_course",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO FALL\n");
    std::vector<uint32_t> switchedOn;  // frames in which the motor was switched on
    std::vector<bool> motor;           // the motor's state, by frame
    std::vector<s32> curves;           // the curve of each rumble seen
    uint32_t last = 0, landing = 0;
    f32 length = 0.0f;
    RunRemotes(disc.root, "90*.\n140*stick=0,1\n3*A stick=0,1\n100*stick=0,1\n", 470, [&](uint32_t count) {
        ScriptManager_G* s = ScriptManager_G::Get();
        // No interface fade runs on the course: the factor a fade's end leaves.
        if (s && s->GetHVBGameMgr()->LastFadeFactor < 0.0f) s->GetHVBGameMgr()->SetFadeVolume(1.0f);
        const uint32_t n = PADHostGetMotorSwitches(0);
        if (n != last) switchedOn.push_back(count);
        last = n;
        if (motor.size() <= count) motor.resize(count + 1, false);
        motor[count] = PADHostGetMotor(0);
        const VibrationManager_C* v = s ? s->GetVibrationManager() : nullptr;
        if (v && v->GetNbRunning() == 1) {
            const PlayerVibration_C& r = v->Vibrations[v->Vibrations.FindFirst()];
            if (r.Elapsed == 0.0f) {
                curves.push_back(r.AnimId);
                length = r.MaxTime;
            }
        }
        const Player_G* hero = RemotesHero();
        const CreaturesMove_G* m = hero ? hero->GetCreatureMove() : nullptr;
        if (m && !landing && m->GetCurrentState() == IMPACTFALL) landing = count;
    });
    ASSERT_GT(landing, 0u);
    ASSERT_EQ(curves.size(), 1u) << "one rumble";
    ASSERT_FALSE(switchedOn.empty());
    // The rumble runs in the frame's first group: the landing's request drives the motor from the
    // next frame on.
    const uint32_t start = landing + 1;
    EXPECT_EQ(switchedOn.front(), start);
    EXPECT_TRUE(motor[start]);
    // Off from the frame the curve ends (its length in frames of 1/60 s) to the end of the run.
    const uint32_t end = start + uint32_t(length * 60.0f + 0.5f);
    for (uint32_t f = end + 1; f < motor.size(); ++f) EXPECT_FALSE(motor[f]) << f;
    EXPECT_LE(switchedOn.back(), end);
}

}  // namespace
