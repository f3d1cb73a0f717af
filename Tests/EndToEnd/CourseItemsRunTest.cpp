// Scripted runs on the course's carried items (Data/levels/course/stations.scene), headless, read
// from the per-frame trace (--trace) and its item lines ("FRAME ITEM EVENT NODE X Y Z"): the box
// taken, carried and let go lands once; the chili taken and dropped is lit, blinks black and white
// ever faster in its last two seconds, explodes five seconds after the drop, breaks the crate that
// gives way to a blast and not the other, knocks the enemy standing beyond it, vanishes and comes
// back to its place a second later once the hero has walked away; the catapult throws the hero
// onto its destination at its ejection clip's action marker. Each run starts at its station
// ("PlayLevel COURSE P_KAVO NAME"), idles while the level comes up, then plays its input. The runs
// read the trace and fill no pixel (--no-raster), but one: the chili's run again with its frames
// captured, where the chili on the floor shows black and white as the trace says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Core/Name_Z.h"
#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TraceRead.h"

namespace {

constexpr unsigned kItemIdle = 90;
// The game's step: 0.02 s a frame.
constexpr unsigned kFramesASecond = 50;

// The disc's start-up lines (the parameters declare the items' classes; COURSE.VSC's enemy library,
// whose enemy the second spawn point lends), the course played from a station.
std::string ItemStartUp(const std::string& station) {
    return "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nOpenBF DATAS\\ENEMIES_G\nLoadObjectLib GAMEOBJ\\Enemies_G\n"
           "AddLevel MENU02_WORLD MENU02 0 0\n"
           "AddLevel COURSE_WORLD COURSE 0 2\nPlayLevel COURSE P_KAVO " +
           station + "\n";
}

struct ItemRun {
    progrun::ProgramRun Run;
    traceread::Trace Trace;
};

// With capture set, the frames are drawn and written there (--capture-frames).
ItemRun PlayItemRun(const std::string& station, const std::string& input, unsigned frames, const std::string& capture = "") {
    ItemRun r;
    progrun::DiscCopy disc(("course_items_" + station + (capture.empty() ? "" : "_frames")).c_str(), ItemStartUp(station));
    TempDir dir;
    const std::string script = dir.Path() + "/input.txt", trace = dir.Path() + "/trace.txt";
    EXPECT_TRUE(progrun::WriteText(script, std::to_string(kItemIdle) + "*.\n" + input));
    const std::string drawing = capture.empty() ? "--no-raster" : "--capture " + capture + " --capture-frames";
    r.Run = progrun::Run("--headless " + drawing + " --frames " + std::to_string(frames) + " --disc " + disc.root.string() + " --input " +
                             script + " --trace " + trace,
                         180);
    r.Trace = traceread::ReadFile(trace);
    return r;
}

::testing::AssertionResult ItemRunOk(const ItemRun& r) {
    if (r.Run.status != 0) return ::testing::AssertionFailure() << "exit " << r.Run.status << "\n" << r.Run.err;
    if (!r.Trace.Ok()) return ::testing::AssertionFailure() << "trace: " << r.Trace.Error;
    if (r.Run.err.find("Error:") != std::string::npos) return ::testing::AssertionFailure() << r.Run.err;
    const traceread::Line* start = r.Trace.At(kItemIdle - 1);
    if (!start || !start->HasCreature || start->State != "WAIT")
        return ::testing::AssertionFailure() << "no hero waiting by frame " << kItemIdle - 1;
    return ::testing::AssertionSuccess();
}

// The item events of one kind (any node when node is empty).
std::vector<traceread::ItemEvent> ItemEvents(const traceread::Trace& t, const std::string& event, const std::string& node = "") {
    std::vector<traceread::ItemEvent> out;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Event == event && (node.empty() || e.Node == node)) out.push_back(e);
    return out;
}

// The box (CARRY, at (-2, 0, -2), 0.5 m before the station): Z takes it (the reach, the lift), he
// holds it, Z again puts it down before him; it falls from his back to the floor and the trace
// reports its landing once, on the floor before him, more than 0.2 s after he let go.
constexpr unsigned kBoxFrames = kItemIdle + 3 + 120 + 3 + 150;
const char* const kBoxInput = "3*Z\n120*.\n3*Z\n150*.\n";

TEST(CourseItemsRun, TheHeroTakesTheBoxCarriesItAndItLandsOnce) {
    const ItemRun r = PlayItemRun("CARRY", kBoxInput, kBoxFrames);
    ASSERT_TRUE(ItemRunOk(r));
    const traceread::Trace& t = r.Trace;
    EXPECT_TRUE(t.PassesThrough({"CARRYSTART", "CARRYPICKUP", "CARRYWAIT", "CARRYEND", "WAIT"}, kItemIdle, kBoxFrames - 1))
        << t.StatesBetween(kItemIdle, kBoxFrames);
    const std::string box = traceread::NodeId("CARRY");
    const auto taken = ItemEvents(t, "TAKEN", box), letGo = ItemEvents(t, "LETGO", box), landed = ItemEvents(t, "LANDED", box);
    ASSERT_EQ(taken.size(), 1u);
    ASSERT_EQ(letGo.size(), 1u);
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_NEAR(taken[0].X, -2.0, 1e-3);
    EXPECT_NEAR(taken[0].Z, -2.0, 1e-3);
    EXPECT_GT(letGo[0].Frame, taken[0].Frame);
    // Let go from his back, it lands on the floor, not within 0.2 s of the release.
    EXPECT_GT(letGo[0].Y, 0.1);
    EXPECT_GT(landed[0].Frame, letGo[0].Frame + kFramesASecond / 5);
    EXPECT_NEAR(landed[0].Y, 0.0, 0.02);
    EXPECT_NEAR(landed[0].X, -2.0, 0.05);
    EXPECT_GT(landed[0].Z, -2.5);
    // Nothing else happened to it.
    EXPECT_EQ(ItemEvents(t, "VANISHED").size(), 0u);
    EXPECT_EQ(ItemEvents(t, "LIT").size(), 0u);
}

// The chili (CHILI at (12, 0, 16.6), CHILI 1 2: a blast of 2 m; crates at (12.8, 0, 16.9), BOMB,
// and (11.2, 0, 16.9); the second spawn point's enemy at (12, 0, 18)): Z takes it, Z drops it, which
// lights its fuse; he walks back 2 s and waits. In its last 2 s it switches black and white, more
// often in each later half second; 5 s after the drop it explodes: the BOMB crate breaks, the other
// stands, the enemy within the blast is knocked (IMPACTENEMIES), the hero 3 m away is not; the
// chili vanishes and comes back to its place 1 s later.
constexpr unsigned kChiliFrames = kItemIdle + 3 + 220 + 3 + 150 + 100 + 300;
const char* const kChiliInput = "3*Z\n220*.\n3*Z\n150*.\n100*stick=0,-1\n300*.\n";

TEST(CourseItemsRun, TheDroppedChiliBlinksExplodesBreaksTheBombCrateKnocksTheEnemyAndComesBack) {
    const ItemRun r = PlayItemRun("CHILI", kChiliInput, kChiliFrames);
    ASSERT_TRUE(ItemRunOk(r));
    const traceread::Trace& t = r.Trace;
    const std::string chili = traceread::NodeId("CHILI");
    const auto taken = ItemEvents(t, "TAKEN", chili), lit = ItemEvents(t, "LIT", chili), landed = ItemEvents(t, "LANDED", chili);
    const auto exploded = ItemEvents(t, "EXPLODED", chili), returned = ItemEvents(t, "RETURNED", chili);
    ASSERT_EQ(taken.size(), 1u);
    ASSERT_EQ(lit.size(), 1u);
    ASSERT_EQ(exploded.size(), 1u);
    ASSERT_EQ(returned.size(), 1u);
    // Lit on the drop, landed once before its end, exploded 5 s after the drop.
    ASSERT_EQ(ItemEvents(t, "LETGO", chili).size(), 1u);
    EXPECT_EQ(ItemEvents(t, "LETGO", chili)[0].Frame, lit[0].Frame);
    ASSERT_GE(landed.size(), 1u);
    EXPECT_LT(landed[0].Frame, exploded[0].Frame);
    EXPECT_NEAR(landed[0].Y, 0.0, 0.02);
    EXPECT_EQ(exploded[0].Frame, lit[0].Frame + 5 * kFramesASecond);
    // The blinking: black first, then strictly alternating, all in the last 2 s, more switches in
    // each later half second.
    std::vector<traceread::ItemEvent> blinks;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Node == chili && (e.Event == "BLACK" || e.Event == "WHITE")) blinks.push_back(e);
    ASSERT_GE(blinks.size(), 8u);
    for (size_t i = 0; i < blinks.size(); ++i) {
        EXPECT_EQ(blinks[i].Event, i % 2 == 0 ? "BLACK" : "WHITE") << i;
        EXPECT_GT(blinks[i].Frame, exploded[0].Frame - 2 * kFramesASecond) << i;
        EXPECT_LE(blinks[i].Frame, exploded[0].Frame) << i;
    }
    int perHalf[4] = {0, 0, 0, 0};
    for (const traceread::ItemEvent& b : blinks) {
        const unsigned before = exploded[0].Frame - b.Frame;  // 0 .. 99
        ++perHalf[3 - std::min(3u, before / (kFramesASecond / 2))];
    }
    for (int h = 1; h < 4; ++h) EXPECT_GE(perHalf[h], perHalf[h - 1]) << h;
    EXPECT_GT(perHalf[3], perHalf[0]);
    // The blast: the BOMB crate broken on that frame, the other not; the enemy knocked.
    const auto broken = ItemEvents(t, "BROKEN");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].Node, traceread::NodeId("CRATE_BOMB"));
    EXPECT_EQ(broken[0].Frame, exploded[0].Frame);
    const auto blast = ItemEvents(t, "BLAST");
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_NEAR(blast[0].X, 12.0, 0.01);
    EXPECT_NEAR(blast[0].Z, 18.0, 0.01);
    ASSERT_FALSE(t.Enemies.empty());
    const long knocked = t.EnemyFirstIn(1, "IMPACTENEMIES");
    EXPECT_GE(knocked, long(exploded[0].Frame));
    EXPECT_LE(knocked, long(exploded[0].Frame) + 2);
    EXPECT_EQ(t.EnemyFirstIn(1, "IMPACTENEMIES"), t.EnemyFirstIn(1, "IMPACTENEMIES", exploded[0].Frame));
    // The hero walked out of its reach.
    const traceread::Line* hero = t.At(exploded[0].Frame);
    ASSERT_TRUE(hero && hero->HasCreature);
    EXPECT_GT(std::hypot(hero->X - exploded[0].X, hero->Z - exploded[0].Z), 2.0);
    EXPECT_EQ(t.FirstIn("IMPACT", exploded[0].Frame), -1);
    // Gone on the blast, back at its place 1 s later.
    ASSERT_EQ(ItemEvents(t, "VANISHED", chili).size(), 1u);
    EXPECT_EQ(ItemEvents(t, "VANISHED", chili)[0].Frame, exploded[0].Frame);
    EXPECT_EQ(returned[0].Frame, exploded[0].Frame + kFramesASecond);
    EXPECT_NEAR(returned[0].X, 12.0, 1e-3);
    EXPECT_NEAR(returned[0].Y, 0.0, 1e-3);
    EXPECT_NEAR(returned[0].Z, 16.6, 1e-3);
}

// The chili's blink on the screen: the same run, drawn, up to just after the explosion. The hero
// stands 2 m back from it, the chili on the floor before the enemy, in view over his head. Its
// pixels are those its first switch to white brightens; on every frame of its last 2 s they are
// black from a BLACK in the trace to the next WHITE and white from that WHITE to the next BLACK
// (a switch in a frame's step shows on the next frame's picture), and lit before the blinking.
TEST(CourseItemsRun, CapturedFramesShowTheChiliBlackAndWhiteAsItsBlinkSwitches) {
    const std::string dir = std::string(TB_BUILD_DIR) + "/course-items-chili-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The explosion comes 5 s after the drop, about frame 664: a little past it.
    constexpr unsigned kFrames = 670;
    const ItemRun r = PlayItemRun("CHILI", kChiliInput, kFrames, dir);
    ASSERT_TRUE(ItemRunOk(r));
    const traceread::Trace& t = r.Trace;
    const std::string chili = traceread::NodeId("CHILI");
    const auto exploded = ItemEvents(t, "EXPLODED", chili);
    ASSERT_EQ(exploded.size(), 1u);
    ASSERT_LT(exploded[0].Frame, kFrames);
    std::vector<traceread::ItemEvent> blinks;
    for (const traceread::ItemEvent& e : t.Items)
        if (e.Node == chili && (e.Event == "BLACK" || e.Event == "WHITE")) blinks.push_back(e);
    ASSERT_GE(blinks.size(), 8u);
    ASSERT_EQ(blinks[0].Event, "BLACK");

    auto luma = [](const capframe::Picture& p, uint32_t i) {
        const uint8_t* c = &p.Rgb[size_t(i) * 3];
        return (int(c[0]) + int(c[1]) + int(c[2])) / 3;
    };
    // The chili's pixels: much brighter on the first white picture than on the first black one.
    const capframe::Picture black = capframe::Read(dir, blinks[0].Frame + 1), white = capframe::Read(dir, blinks[1].Frame + 1);
    ASSERT_TRUE(black.Ok && white.Ok);
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < black.W * black.H; ++i)
        if (luma(white, i) - luma(black, i) > 100) pixels.push_back(i);
    ASSERT_GT(pixels.size(), 300u);
    auto mean = [&](const capframe::Picture& p) {
        double s = 0;
        for (uint32_t i : pixels) s += luma(p, i);
        return s / double(pixels.size());
    };
    // Lit before its blinking.
    const capframe::Picture before = capframe::Read(dir, blinks[0].Frame - 5);
    ASSERT_TRUE(before.Ok);
    EXPECT_GT(mean(before), 80.0);
    // Each picture of the blinking as the last switch before it says.
    size_t next = 0;
    bool isBlack = false;
    unsigned seen[2] = {0, 0};
    for (unsigned f = blinks[0].Frame + 1; f <= exploded[0].Frame; ++f) {
        while (next < blinks.size() && blinks[next].Frame < f) isBlack = blinks[next++].Event == "BLACK";
        const capframe::Picture p = capframe::Read(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const double m = mean(p);
        if (isBlack) EXPECT_LT(m, 50.0) << "frame " << f << " should show the chili black";
        else EXPECT_GT(m, 200.0) << "frame " << f << " should show the chili white";
        ++seen[isBlack ? 1 : 0];
    }
    EXPECT_GT(seen[0], 20u);
    EXPECT_GT(seen[1], 20u);
}

// The catapult (BUMPER at (12, 0, 1), a skinned figure whose pad plays 313, 314 and 312; its
// DESTINATION at (16, 0, 1)): from the station 2.5 m before it the hero runs and jumps onto its pad
// and holds Z. He is linked while the pad sinks (the compression clip moves its LINK bone, which he
// rides below the pad's top), ejected when the ejection clip passes its action marker 17 (0.2 s,
// ten frames, after the ejection started) and thrown onto the destination, where he lands and waits.
constexpr unsigned kCatapultFrames = kItemIdle + 45 + 3 + 20 + 30 + 100 + 60;
const char* const kCatapultInput = "45*stick=0,1\n3*A stick=0,1\n20*stick=0,1\n30*.\n100*Z\n60*.\n";

TEST(CourseItemsRun, TheCatapultThrowsTheHeroOntoItsDestinationAtItsEjectionMarker) {
    const ItemRun r = PlayItemRun("BUMPER", kCatapultInput, kCatapultFrames);
    ASSERT_TRUE(ItemRunOk(r));
    const traceread::Trace& t = r.Trace;
    ASSERT_TRUE(t.PassesThrough({"JUMP", "BUMPERSLINK", "BUMPERSEJECT", "BUMPERSJUMP", "WAIT"}, kItemIdle, kCatapultFrames - 1))
        << t.StatesBetween(kItemIdle, kCatapultFrames);
    const long link = t.FirstIn("BUMPERSLINK", kItemIdle), eject = t.FirstIn("BUMPERSEJECT", kItemIdle),
               thrown = t.FirstIn("BUMPERSJUMP", kItemIdle), landed = t.FirstIn("WAIT", unsigned(thrown));
    ASSERT_TRUE(link > 0 && eject > link && thrown > eject && landed > thrown);
    // Linked to the pad's bone: on the catapult's centre, carried down as the pad sinks.
    const traceread::Line* linked = t.At(unsigned(eject) - 1);
    ASSERT_TRUE(linked && linked->HasCreature);
    EXPECT_NEAR(linked->X, 12.0, 0.01);
    EXPECT_NEAR(linked->Z, 1.0, 0.01);
    EXPECT_LT(linked->Y, 0.07);
    // The ejection clip's marker: thrown ten frames into the ejection, risen with the pad.
    EXPECT_EQ(thrown - eject, 10);
    const traceread::Line* leaving = t.At(unsigned(thrown));
    ASSERT_TRUE(leaving && leaving->HasCreature);
    EXPECT_GT(leaving->Y, 0.2);
    // Over the gap, onto the destination.
    double highest = 0;
    for (unsigned f = unsigned(thrown); f < unsigned(landed); ++f)
        if (const traceread::Line* l = t.At(f)) highest = std::max(highest, l->Y);
    EXPECT_GT(highest, 0.8);
    const traceread::Line* end = t.At(kCatapultFrames - 1);
    ASSERT_TRUE(end && end->HasCreature);
    EXPECT_EQ(end->State, "WAIT");
    EXPECT_NEAR(end->X, 16.0, 0.3);
    EXPECT_NEAR(end->Z, 1.0, 0.05);
    EXPECT_NEAR(end->Y, 0.0, 0.01);
}

}  // namespace
