// A carried object in the course's watched areas (Data/levels/course/zones.scene's ZONE_DETECT, a
// detect volume, and ZONE_SEEN, a human-seen volume behind it): from the CARRY station the hero
// takes the box before him (Z), turns back to his left and carries it down the zones lane. The box
// (it has a collect sphere, objects.scene) enters each area held by him: each volume traces
// "VOLUME CARRIEDIN" (it is then the volume's last carried object) just as he comes in ("HEROIN"),
// and the detect volume "CARRIEDOUT" when the box has left it. Headless, trace only.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kCarryIdle = 90;
// Z takes the box; the stick back to his left turns him (the camera swings behind him), then ahead.
const char* const kCarryInput = "3*Z\n120*.\n36*stick=-0.82,-0.57\n220*stick=0,1\n30*.\n";
constexpr unsigned kCarryFrames = kCarryIdle + 3 + 120 + 36 + 220 + 30;

long VolumeFirst(const traceread::Trace& t, const std::string& event, const char* node) {
    for (const traceread::VolumeEvent& v : t.Volumes)
        if (v.Event == event && v.Node == traceread::NodeId(node)) return long(v.Frame);
    return -1;
}

TEST(CourseDetectCarryRun, TheCarriedBoxEntersTheDetectAndHumanSeenVolumesWithTheHero) {
    progrun::DiscCopy disc("course_detect_carry",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO CARRY\n");
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, std::to_string(kCarryIdle) + "*.\n" + kCarryInput));
    const progrun::ProgramRun run = progrun::Run(
        "--headless --no-raster --frames " + std::to_string(kCarryFrames) + " --disc " + disc.root.string() + " --input " + in + " --trace " + trace,
        180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // Taken first, and held throughout (never let go).
    long taken = -1;
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Node != traceread::NodeId("CARRY")) continue;
        if (e.Event == "TAKEN" && taken < 0) taken = long(e.Frame);
        EXPECT_NE(e.Event, "LETGO") << e.Frame;
    }
    ASSERT_GT(taken, long(kCarryIdle));

    // The detect volume: the box comes in held, with the hero a frame or two behind it (it is
    // carried ahead of him), and goes out before the end.
    const long boxIn = VolumeFirst(t, "CARRIEDIN", "ZONE_DETECT"), heroIn = VolumeFirst(t, "HEROIN", "ZONE_DETECT");
    ASSERT_GT(boxIn, taken) << t.StatesBetween(unsigned(taken), kCarryFrames);
    ASSERT_GT(heroIn, 0);
    EXPECT_LE(boxIn, heroIn);
    EXPECT_LE(heroIn - boxIn, 5);
    const long boxOut = VolumeFirst(t, "CARRIEDOUT", "ZONE_DETECT");
    EXPECT_GT(boxOut, boxIn);
    EXPECT_GT(VolumeFirst(t, "HEROOUT", "ZONE_DETECT"), heroIn);

    // The human-seen volume behind it, the same.
    const long seenIn = VolumeFirst(t, "CARRIEDIN", "ZONE_SEEN"), heroSeen = VolumeFirst(t, "HEROIN", "ZONE_SEEN");
    ASSERT_GT(seenIn, boxIn);
    EXPECT_LE(seenIn, heroSeen);
    EXPECT_LE(heroSeen - seenIn, 5);
}

}  // namespace
