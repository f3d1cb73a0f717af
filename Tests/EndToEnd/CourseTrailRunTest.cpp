// The creatures' swing trail in the running program, read from captured frames: on the course, from
// the ENEMY station the hero runs towards the first enemy and stops; it notices him and charges,
// swinging its head from side to side, and the charge's clip names the trail's two ends (its
// pincers' tips and the point over its head, messages 182 and 184): the ribbon between their paths
// shows in the trail picture's cyan, which nothing else of the course has, on the enemy ahead of
// the hero, and only while it charges. The blow's clip ends it (183 and 185), and no trail is seen
// after the blow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kTrailFrames = 650;
constexpr int kChargeRunAnim = 116;

bool TrailCyan(const uint8_t* c) { return c[1] > c[0] + 40 && c[2] > c[0] + 40; }

struct TrailRun {
    std::string Dir;
    traceread::Trace Trace;
};

TrailRun PlayTrail() {
    TrailRun r;
    r.Dir = std::string(TB_BUILD_DIR) + "/course-trail";
    std::filesystem::remove_all(r.Dir);
    std::filesystem::create_directories(r.Dir);
    // The course with the interface pictures (the trail's among them).
    progrun::DiscCopy disc("course_trail",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\n"
                           "CloseBF\nOpenBF INTERFACE\nLoadMaterialLib INTERFACE\nLoadFOnt BIG_FONT\nCreatGlobalInGameDatas\n"
                           "SetLoadingDraw OFF\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\n"
                           "PlayLevel COURSE P_KAVO ENEMY\n");
    const std::string script = r.Dir + "/input.txt", trace = r.Dir + "/trace.txt";
    // The level comes up, he runs 1.2 s towards the enemy, then stands.
    EXPECT_TRUE(progrun::WriteText(script, "130*.\n60*stick=0,1\n500*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kTrailFrames) + " --disc " + disc.root.string() +
                                                     " --input " + script + " --trace " + trace + " --capture " + r.Dir + " --capture-frames",
                                                 300);
    EXPECT_EQ(run.status, 0) << run.err;
    r.Trace = traceread::ReadFile(trace);
    return r;
}

bool ChargeRunning(const traceread::Trace& t, unsigned f) {
    const traceread::EnemyLine* e = t.EnemyAt(0, f);
    return e && e->State == "ATTACKCHARGE" && e->Anim == kChargeRunAnim;
}

}  // namespace

TEST(CourseTrailRun, TheEnemysChargeLeavesItsHeadsTrailAndTheBlowEndsIt) {
    const TrailRun r = PlayTrail();
    ASSERT_TRUE(r.Trace.Ok()) << r.Trace.Error;
    const traceread::Trace& t = r.Trace;
    // The first charge that runs for at least 0.9 s (its wind-up done), and the blow.
    long run = -1;
    for (unsigned f = 130; f + 45 < kTrailFrames && run < 0; ++f) {
        bool all = true;
        for (unsigned k = 0; k < 45 && all; ++k) all = ChargeRunning(t, f + k);
        if (all) run = long(f);
    }
    ASSERT_GT(run, 130) << t.EnemyStatesBetween(0, 130, kTrailFrames);
    const long hit = t.EnemyFirstIn(0, "ATTACKCHARGEIMPACT", unsigned(run));
    ASSERT_GT(hit, run) << t.EnemyStatesBetween(0, unsigned(run), kTrailFrames);
    ASSERT_LT(hit + 20, long(kTrailFrames));

    // Nothing cyan on the screen before the first charge runs.
    for (unsigned f = 131; f < unsigned(run); f += 3) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        EXPECT_EQ(p.Count(0, 0, p.W, p.H, TrailCyan), 0u) << f;
    }
    // The ribbon shows from the run's second loop on (0.3 s, and its first samples), in most frames
    // of the run, on the enemy ahead of the hero (the middle of the screen, over the floor's far
    // part).
    unsigned shown = 0, frames = 0;
    for (unsigned f = unsigned(run) + 25; f < unsigned(run) + 45; ++f, ++frames) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t all = p.Count(0, 0, p.W, p.H, TrailCyan);
        const size_t ahead = p.Count(p.W * 3 / 8, p.H / 4, p.W * 5 / 8, p.H * 5 / 8, TrailCyan);
        EXPECT_EQ(ahead, all) << f;
        shown += ahead > 20;
    }
    EXPECT_GE(shown, frames * 3 / 4);
    // Just before the blow, nearest the camera, the ribbon is at its largest.
    size_t nearest = 0;
    for (unsigned f = unsigned(hit) - 6; f < unsigned(hit); ++f) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        nearest = std::max(nearest, p.Count(0, 0, p.W, p.H, TrailCyan));
    }
    EXPECT_GT(nearest, 500u);
    // After the blow's clip has ended the trail, none to the end of the run.
    for (unsigned f = unsigned(hit) + 15; f < kTrailFrames; f += 3) {
        const capframe::Picture p = capframe::Read(r.Dir, f);
        ASSERT_TRUE(p.Ok) << f;
        EXPECT_EQ(p.Count(0, 0, p.W, p.H, TrailCyan), 0u) << f;
    }
}
