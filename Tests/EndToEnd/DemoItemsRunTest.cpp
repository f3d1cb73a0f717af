// The demo level's items in the running program (Data/levels/demo/items.scene): the hero runs
// ahead from his plot, turns right and runs along the row, taking the plain, the saved and the
// VISION collectables in that order, drawing the far-attracted one to him (its flight, then its
// taking), refused by the health item at full health; he stops against the first crate and jumps
// on the spot, and the crate breaks; again at the second (the saved one); a swing of the remote
// punches the third, whose collectable drops out and is taken; then two jumps on the floor switch
// bring it to its positions 1 and 2. Headless, trace only, on the virtual clock, with
// the disc's own start-up script (its parameter file declares the collectables' clone classes).
// A second run draws its frames: the collectable before him turns while he stands, and each
// collectable of the row is gone from the picture on the frame after its taking.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/CapturedFrame.h"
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

// The collectables' green (their material GEM: 0.25 0.9 0.35, lit), away from the lower left
// corner, where the player's HUD shows a green disc of its own.
bool IsGemGreen(const capframe::Picture& p, uint32_t x, uint32_t y) {
    if (x < 140 && y > 420) return false;
    const uint8_t* c = p.At(x, y);
    return c[1] > 100 && c[1] * 10 > c[0] * 16 && c[1] * 10 > c[2] * 14;
}
size_t GemPixels(const capframe::Picture& p) {
    size_t n = 0;
    for (uint32_t y = 0; y < p.H; ++y)
        for (uint32_t x = 0; x < p.W; ++x) n += IsGemGreen(p, x, y);
    return n;
}
// Of two pictures, the pixels of a kind in either but not both, and those in the first.
struct MaskChange {
    size_t Changed = 0, First = 0;
    double Share() const { return First ? double(Changed) / double(First) : 0.0; }
};
template <class Is> MaskChange Change(const capframe::Picture& a, const capframe::Picture& b, Is is) {
    MaskChange m;
    for (uint32_t y = 0; y < a.H && y < b.H; ++y)
        for (uint32_t x = 0; x < a.W && x < b.W; ++x) {
            const bool in = is(a, x, y);
            m.First += in;
            m.Changed += in != is(b, x, y);
        }
    return m;
}
bool IsHero(const capframe::Picture& p, uint32_t x, uint32_t y) {
    const uint8_t* c = p.At(x, y);
    return capframe::IsHeroColour(c[0], c[1], c[2]);
}
}  // namespace

TEST(DemoItemsRun, TheHeroTakesTheRowInOrderIsRefusedTheHealthItemBreaksThreeCratesAndWorksTheSwitch) {
    std::ifstream own(progrun::DemoLevelScriptPath());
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

TEST(DemoItemsRun, CapturedFramesShowTheCollectableBeforeHimTurningAndEachOfTheRowGoneOnceTaken) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/demo-items-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string in = dir + "/input.txt", trace = dir + "/trace.txt";
    // Ahead, the right turn, a few steps toward the row; still for 1.6 s a metre before the first
    // collectable (within 3 m of the camera, so it turns); then on along the row to the far one.
    ASSERT_TRUE(progrun::WriteText(in, "105*.\n360*stick=0,1\n22*stick=1,0\n12*stick=0,1\n80*.\n200*stick=0,1\n"));
    constexpr unsigned kFrames = 680;
    const progrun::ProgramRun run = progrun::Run("--headless --frames " + std::to_string(kFrames) + " --disc " + progrun::DemoDisc() +
                                                     " --input " + in + " --trace " + trace + " --capture " + dir + " --capture-frames",
                                                 240);
    ASSERT_EQ(run.status, 0) << run.err;
    const traceread::Trace t = traceread::ReadFile(trace);
    ASSERT_TRUE(t.Ok()) << t.Error;
    const long first = ItemsFirst(t, "COLLECTED", "GEM_1");
    ASSERT_GT(first, 0);

    // Standing: the hero's figure keeps its place and shape from a frame to the sixth after (his
    // idle and the camera's last settling change it a little), the collectable's green changes
    // by far more: it turns about its upright and pulses where it stands.
    const long still = t.FirstIn("WAIT", 480);
    ASSERT_GT(still, 0);
    ASSERT_LT(still + 50, first);
    for (unsigned f = unsigned(still) + 10; f <= unsigned(still) + 40; f += 6) {
        const capframe::Picture a = capframe::Read(dir, f), b = capframe::Read(dir, f + 6);
        ASSERT_TRUE(a.Ok && b.Ok) << f;
        const MaskChange gem = Change(a, b, IsGemGreen), hero = Change(a, b, IsHero);
        EXPECT_GT(gem.First, 3000u) << f;
        EXPECT_GT(gem.Share(), 0.25) << f;
        EXPECT_LT(hero.Share(), 0.12) << f;
        const capframe::Blob ga = capframe::Find(a, [](int r, int g, int bl) { return g > 100 && g * 10 > r * 16 && g * 10 > bl * 14; });
        const capframe::Blob gb = capframe::Find(b, [](int r, int g, int bl) { return g > 100 && g * 10 > r * 16 && g * 10 > bl * 14; });
        EXPECT_LT(std::abs(ga.X - gb.X) + std::abs(ga.Y - gb.Y), 30.0) << f;
    }

    // Each of the row, and the far one after its flight: in the picture, close before him, on
    // the frame it is taken; gone on the next (the green left is the next one's, farther off),
    // and not back a few frames later.
    for (const char* name : {"GEM_1", "GEM_SAVED", "GEM_VISION", "GEM_FAR"}) {
        const long taken = ItemsFirst(t, "COLLECTED", name);
        ASSERT_GT(taken, 0) << name;
        ASSERT_LT(taken + 5, long(kFrames)) << name;
        const size_t before = GemPixels(capframe::Read(dir, unsigned(taken)));
        const size_t after = GemPixels(capframe::Read(dir, unsigned(taken) + 1));
        const size_t later = GemPixels(capframe::Read(dir, unsigned(taken) + 4));
        EXPECT_GT(before, 5000u) << name;
        EXPECT_LT(after * 2, before) << name << ": " << before << " then " << after;
        EXPECT_LT(later * 2, before) << name << ": " << before << " then " << later;
    }
}
