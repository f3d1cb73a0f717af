// The course's airlock door (Data/levels/course/zones.scene's AIRLOCK_DOOR): the red portcullis
// over the first spawn point's round, which the airlock's node animation lifts when the enemy
// running its round comes in (OPEN_SAS) and lets down once it has gone through. From the ENEMY
// station the hero stands and watches; the trace's "VOLUME SASOPEN" and "VOLUME SASCLOSE" lines give
// the airlock's switches, and the captured frames show the door's place at each: down before it
// opens, a metre up (some 58 pixels) from 0.3 s after it opened until it closes, down again 0.3 s
// after, at each of the two rounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kAirlockFrames = 420;

// The door's red (AIRLOCKDOOR 0.85 0.2 0.1, lit): red well above green and blue.
bool IsDoorRed(int r, int g, int b) { return r > 70 && g * 3 < r && b * 3 < r; }

// The door's topmost row in the picture (-1 when it is not seen).
int DoorTop(const capframe::Picture& p) {
    for (uint32_t y = 0; y < p.H; ++y)
        if (p.Count(0, y, p.W, y + 1, [](const uint8_t* c) { return IsDoorRed(c[0], c[1], c[2]); }) > 3) return int(y);
    return -1;
}

TEST(CourseAirlockDoorRun, TheDoorRisesWhenTheAirlockOpensAndComesDownWhenItCloses) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-airlock-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    progrun::DiscCopy disc("course_airlock_door",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\n"
                           "CloseBF\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO ENEMY\n");
    TempDir tmp;
    const std::string in = tmp.Path() + "/input.txt", trace = tmp.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(in, std::to_string(kAirlockFrames) + "*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --capture " + dir + " --capture-frames --frames " + std::to_string(kAirlockFrames) +
                                                     " --disc " + disc.root.string() + " --input " + in + " --trace " + trace,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    std::vector<traceread::VolumeEvent> door;
    for (const traceread::VolumeEvent& e : t.Volumes)
        if (e.Node == traceread::NodeId("AIRLOCK")) door.push_back(e);
    // Two rounds: open, close, open, close.
    ASSERT_GE(door.size(), 4u);
    const capframe::Picture first = capframe::Read(dir, door[0].Frame - 1);
    ASSERT_TRUE(first.Ok);
    const int down = DoorTop(first);
    ASSERT_GE(down, 0);
    for (size_t i = 0; i + 1 < 4; i += 2) {
        SCOPED_TRACE(i);
        ASSERT_EQ(door[i].Event, "SASOPEN");
        ASSERT_EQ(door[i + 1].Event, "SASCLOSE");
        ASSERT_GT(door[i + 1].Frame, door[i].Frame + 16);
        const unsigned opened = door[i].Frame, closed = door[i + 1].Frame;
        const capframe::Picture before = capframe::Read(dir, opened - 1), up = capframe::Read(dir, opened + 16),
                                held = capframe::Read(dir, closed - 1), after = capframe::Read(dir, closed + 16);
        ASSERT_TRUE(before.Ok && up.Ok && held.Ok && after.Ok);
        // Down, as at the first.
        EXPECT_EQ(DoorTop(before), down);
        // Up by its metre, held there until the airlock closes.
        EXPECT_LE(DoorTop(up), down - 50);
        EXPECT_EQ(DoorTop(held), DoorTop(up));
        // Down again.
        EXPECT_EQ(DoorTop(after), down);
    }
}

}  // namespace
