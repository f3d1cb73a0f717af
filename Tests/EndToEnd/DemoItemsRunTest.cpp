// The demo level's items in the running program (Data/levels/demo/items.scene): the hero runs
// ahead from his plot, turns right and runs along the row, taking the plain, the saved and the
// VISION collectables in that order, drawing the far-attracted one to him (its flight, then its
// taking), refused by the health item at full health; he stops against the first crate and jumps
// on the spot, and the crate breaks; again at the second (the saved one); a swing of the remote
// punches the third, whose collectable drops out and is taken; then two jumps on the floor switch
// bring it to its positions 1 and 2. Headless, trace only, on the virtual clock, with
// the disc's own start-up script (its parameter file declares the collectables' clone classes).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {
// The frame of a node's first event of that kind; -1 when none.
long ItemsFirst(const traceread::Trace& t, const std::string& event, const char* node) {
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == event && e.Node == traceread::NodeId(node)) return long(e.Frame);
    return -1;
}

size_t ItemsCount(const traceread::Trace& t, const std::string& event) {
    size_t n = 0;
    for (const traceread::ItemEvent& e : t.Items) n += e.Event == event;
    return n;
}
}  // namespace

TEST(DemoItemsRun, TheHeroTakesTheRowInOrderIsRefusedTheHealthItemBreaksThreeCratesAndWorksTheSwitch) {
    std::ifstream own(std::filesystem::path(progrun::DemoDisc()) / "User.vsc");
    std::stringstream startUp;
    startUp << own.rdbuf();
    ASSERT_FALSE(startUp.str().empty());
    progrun::DiscCopy disc("demo_items", startUp.str());
    TempDir dir;
    const std::string in = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    // The hero takes the stick from the frame the level is up (233): the first wait keeps his run
    // ahead as long as it was tuned for, so a level that comes up later needs a longer wait.
    // Ahead to z = 2, a right turn, along the row to the first crate, then still, a jump on the
    // spot; on to the second crate, a jump; on past the third to the switch, two jumps.
    // Before the switch, still by the third crate, a swing of the remote (its x acceleration -2)
    // punches it; the punch leaves him turned, so his run on to the switch bears a little right.
    ASSERT_TRUE(progrun::WriteText(in, "105*.\n360*stick=0,1\n22*stick=1,0\n240*stick=0,1\n10*.\n3*A\n70*.\n50*stick=0,1\n10*.\n3*A\n70*."
                                       "\n40*stick=0,1\n20*.\n3*acc=-2,0,0\n45*.\n40*stick=0.35,1\n5*.\n3*A\n60*.\n3*A\n60*.\n"));
    const progrun::ProgramRun run = progrun::Run("--headless --no-raster --frames 1315 --disc " + disc.root.string() + " --input " + in + " --trace " + trace,
                                                 180);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;

    // The row, taken in its order.
    const long first = ItemsFirst(t, "COLLECTED", "GEM_1");
    const long saved = ItemsFirst(t, "COLLECTED", "GEM_SAVED");
    const long vision = ItemsFirst(t, "COLLECTED", "GEM_VISION");
    EXPECT_GT(first, 0);
    EXPECT_GT(saved, first);
    EXPECT_GT(vision, saved);
    // The one off the row flies to him from more than a touch away, then is taken.
    const long flies = ItemsFirst(t, "MAGNET", "GEM_FAR");
    const long far = ItemsFirst(t, "COLLECTED", "GEM_FAR");
    EXPECT_GT(flies, vision);
    EXPECT_GT(far, flies);
    // The health item: refused at full health, never taken.
    EXPECT_GT(ItemsFirst(t, "REFUSED", "LIFE_1"), far);
    EXPECT_EQ(ItemsFirst(t, "COLLECTED", "LIFE_1"), -1);
    EXPECT_EQ(ItemsCount(t, "COLLECTED"), 5u);

    // The crate breaks as he lands from the jump on the spot beside it (not before: he ran into it).
    const long jump = t.FirstIn("JUMP", 600);
    const long broken = ItemsFirst(t, "BROKEN", "CRATE_JUMP");
    ASSERT_GT(jump, 0);
    EXPECT_GT(broken, jump);
    // The saved crate by the next jump.
    const long second = ItemsFirst(t, "BROKEN", "CRATE_SAVED");
    EXPECT_GT(second, t.FirstIn("JUMP", unsigned(broken) + 20));
    // The punched crate: the swing starts the punch, the crate breaks at its striking key (0.12 s
    // in), and the collectable it held drops out over 0.7 s beside him and is taken.
    const long punch = t.FirstIn("PUNCH", unsigned(second));
    ASSERT_GT(punch, 0);
    const long punched = ItemsFirst(t, "BROKEN", "CRATE_PUNCH");
    // (0.12 s of game time: five or six frames after the state's frame, as its start falls on
    // the game's clock.)
    EXPECT_GE(punched, punch + 5);
    EXPECT_LE(punched, punch + 6);
    const long inside = ItemsFirst(t, "COLLECTED", "GEM_IN");
    EXPECT_GE(inside, punched + 35);
    EXPECT_EQ(ItemsCount(t, "BROKEN"), 3u);

    // The floor switch: each landing on it one position on, from 0 to 1, then 2.
    std::string positions;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == "SWITCH") positions += (e.Node == traceread::NodeId("FLOOR_SWITCH") ? "" : "?") + std::to_string(e.Value) + " ";
    EXPECT_EQ(positions, "1 2 ");
    EXPECT_GT(ItemsFirst(t, "SWITCH", "FLOOR_SWITCH"), second);
}
