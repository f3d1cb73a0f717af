// The course's breakable container (Data/levels/course/containers.scene): a crate of the container
// class IT_BREAKBASE_G behind a node volume that starts the crate's node animation when the hero
// walks in; the animation's note track gives the crate script message 191 0.2 s later, and the
// crate fires: it swaps itself for a collectable of the item pool standing where it stood, bursts
// in its effect and hides. A scripted run from its station ("PlayLevel COURSE P_KAVO CONTAINER",
// 2 m before the volume, facing it): he runs in, on through the crate's place, and takes the item.
// The same volume opens the door behind the crate (its own node animation lifts it). The trace
// gives the volume's entry ("VOLUME STARTANIMS"), the firing ("ITEM FIRED"), the item placed ("ITEM
// REPLACED") and taken ("ITEM COLLECTED"); the captured frames show the grey crate before, the
// burst's splinters and the gold item after, and neither crate nor item once he took it, nor the
// splinters a second after the burst; and the blue door down to the floor's line at the entry,
// lifted clear of it 0.4 s later.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kContainerIdle = 90;
const char* const kContainerInput = "100*stick=0,1\n60*.\n";
constexpr unsigned kContainerFrames = kContainerIdle + 100 + 60;
// The crate's place (its node at the floor).
constexpr double kCrateX = 18.5, kCrateZ = 17.4;

// The crate's grey (material BOMBCRATE, 0.35 0.35 0.35, lit): even channels, dark but not black.
bool IsCrateGrey(const uint8_t* c) {
    return c[0] > 30 && c[0] < 80 && std::abs(c[0] - c[1]) < 6 && std::abs(c[0] - c[2]) < 6;
}
// The item's gold (TIMERGOLD 0.95 0.75 0.15, lit): green near red but under 0.84 of it, little blue;
// the far platform's yellow plate (STEPPER 0.95 0.85 0.10), seen once the door has lifted, is greener.
bool IsItemGold(const uint8_t* c) {
    return c[0] > 100 && c[2] * 3 < c[1] && c[1] * 10 > c[0] * 7 && c[1] * 100 < c[0] * 84;
}
// The burst's splinters (FX_CONTAINER, 0.6 0.4 0.2): brown, green well below red.
bool IsSplinterBrown(const uint8_t* c) { return c[0] > 60 && c[1] * 10 < c[0] * 7 && c[1] * 10 > c[0] * 4 && c[2] * 10 < c[1] * 8; }

// The door's blue (CONTAINERDOOR 0.15 0.3 0.9, lit).
bool IsDoorBlue(const uint8_t* c) { return c[2] > 100 && c[2] > 2 * c[0] && c[2] * 2 > 3 * c[1]; }
// The lowest row above the horizon's water line (row 215) holding more than 20 of the door's pixels
// in the middle of the picture; -1 when none.
int DoorBottom(const capframe::Picture& p) {
    int bottom = -1;
    for (uint32_t y = 0; y < 215 && y < p.H; ++y)
        if (p.Count(200, y, 440, y + 1, IsDoorBlue) > 20) bottom = int(y);
    return bottom;
}

// The middle of the picture, over the hero's head, where the crate stands ahead of him.
size_t Middle(const capframe::Picture& p, bool (*is)(const uint8_t*)) { return p.Count(270, 140, 370, 268, is); }

TEST(CourseContainerRun, WalkingIntoTheVolumeFiresTheCrateThroughItsAnimationAndItsItemIsTaken) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-container-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    progrun::DiscCopy disc("course_container",
                           "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\n"
                           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO CONTAINER\n");
    TempDir tmp;
    const std::string script = tmp.Path() + "/input.txt", tracePath = tmp.Path() + "/trace.txt";
    ASSERT_TRUE(progrun::WriteText(script, std::to_string(kContainerIdle) + "*.\n" + kContainerInput));
    const progrun::ProgramRun run = progrun::Run("--headless --capture " + dir + " --capture-frames --frames " + std::to_string(kContainerFrames) +
                                                     " --disc " + disc.root.string() + " --input " + script + " --trace " + tracePath,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
    const traceread::Trace t = traceread::ReadFile(tracePath);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // The volume's entry, once.
    const std::string zone = traceread::NodeId("CONTAINER_ZONE"), crate = traceread::NodeId("COURSE_CONTAINER");
    long entered = -1;
    size_t entries = 0;
    for (const traceread::VolumeEvent& v : t.Volumes)
        if (v.Event == "STARTANIMS" && v.Node == zone) entered = entered < 0 ? long(v.Frame) : entered, ++entries;
    ASSERT_GT(entered, long(kContainerIdle));
    EXPECT_EQ(entries, 1u);

    // The crate fires 0.2 s (ten frames) after the animation starts, the message crossing one frame;
    // the item stands at its place from that frame, and he takes it later.
    long fired = -1, replaced = -1, taken = -1;
    std::string item;
    for (const traceread::ItemEvent& e : t.Items) {
        if (e.Event == "FIRED" && e.Node == crate && fired < 0) fired = long(e.Frame);
        if (e.Event == "REPLACED" && replaced < 0) {
            replaced = long(e.Frame), item = e.Node;
            EXPECT_NEAR(e.X, kCrateX, 1e-3);
            EXPECT_NEAR(e.Z, kCrateZ, 1e-3);
        }
    }
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "COLLECTED" && e.Node == item && taken < 0) taken = long(e.Frame);
    ASSERT_GT(fired, 0) << t.StatesBetween(kContainerIdle, kContainerFrames);
    EXPECT_GE(fired, entered + 10);
    EXPECT_LE(fired, entered + 12);
    EXPECT_EQ(replaced, fired);
    EXPECT_NE(item, crate);
    EXPECT_GT(taken, fired);

    // Frames: the grey crate ahead before the firing, not the gold item; after it the splinters, then
    // the gold item and no crate; both gone once he took the item.
    const capframe::Picture before = capframe::Read(dir, unsigned(entered) - 20), burst = capframe::Read(dir, unsigned(fired) + 3),
                            after = capframe::Read(dir, unsigned(fired) + 12), end = capframe::Read(dir, unsigned(taken) + 5);
    ASSERT_TRUE(before.Ok && burst.Ok && after.Ok && end.Ok);
    // (The crate covers some 1,300 pixels of the middle before; a few dark-grey pixels of the
    // floor's edges stay.)
    EXPECT_GT(Middle(before, IsCrateGrey), 1000u);
    EXPECT_EQ(Middle(before, IsItemGold), 0u);
    EXPECT_EQ(Middle(before, IsSplinterBrown), 0u);
    EXPECT_GT(Middle(burst, IsSplinterBrown), 10u);
    EXPECT_LT(Middle(after, IsCrateGrey), 100u);
    EXPECT_GT(Middle(after, IsItemGold), 200u);
    EXPECT_EQ(Middle(end, IsItemGold), 0u);
    // The burst is over a second after the firing (0.2 s of emission, 0.5 s of life).
    const capframe::Picture over = capframe::Read(dir, unsigned(fired) + 50);
    ASSERT_TRUE(over.Ok);
    EXPECT_EQ(over.Count(0, 0, over.W, over.H, IsSplinterBrown), 0u);

    // The door: down to the horizon's line as he walks in, its bottom lifted well above it 0.4 s
    // (20 frames) later.
    const capframe::Picture in = capframe::Read(dir, unsigned(entered)), open = capframe::Read(dir, unsigned(entered) + 20);
    ASSERT_TRUE(in.Ok && open.Ok);
    EXPECT_GE(DoorBottom(in), 200);
    EXPECT_GE(DoorBottom(open), 0);
    EXPECT_LE(DoorBottom(open), 120);
}

}  // namespace
