// The menus' book on the demo disc: the pause button opens the in-game menu, whose book (the disc's
// INT_BOOK) flies in from below the picture, grows as it comes nearer and stands upright over the
// opening time, then the pause page opens on it while the hero stands still behind it; the start
// button closes the page, the book leaves with its end animation and the hero walks again. The
// start-up is the disc's own with the scenery's lines of the front end's start-up script
// (FRONTEND.VSC loads the book and the case beside the interface file). Two runs of the same input
// give the same frames, byte for byte. On the menu level, the front end's book flies in the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TraceRead.h"

namespace {
// The book's blue binding (lit: blue strong, red and green well below it); nothing else on the demo
// level is so blue.
bool IsBookBlue(int r, int g, int b) { return b > 90 && b > 2 * r && b * 2 > 3 * g; }

// The rows the book covers: the highest and the lowest holding at least 8 of its pixels (-1 for none).
struct BookRows {
    int Top = -1, Bottom = -1;
    int Height() const { return Top < 0 ? 0 : Bottom - Top + 1; }
};
BookRows RowsOf(const capframe::Picture& p) {
    BookRows rows;
    for (uint32_t y = 0; y < p.H; ++y) {
        int n = 0;
        for (uint32_t x = 0; x < p.W; ++x) {
            const uint8_t* c = p.At(x, y);
            n += IsBookBlue(c[0], c[1], c[2]);
        }
        if (n < 8) continue;
        if (rows.Top < 0) rows.Top = int(y);
        rows.Bottom = int(y);
    }
    return rows;
}

std::vector<char> SceneryFileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), {});
}

constexpr unsigned kSceneryPlus = 301;    // the first frame of the pause button
constexpr unsigned kSceneryOpen = 450;    // the opening takes 1.2 s (60 frames) and the page opens after it
constexpr unsigned kSceneryStart = 451;   // the first frame of the start button that closes the menu
constexpr unsigned kSceneryFrames = 530;
constexpr unsigned kScenerySecondRunFrames = 420;  // the second run, compared frame for frame, stops earlier

capframe::Picture SceneryFrame(const std::string& dir, unsigned n) { return capframe::Read(dir, n); }
}  // namespace

// The disc's start-up script with the front end's scenery lines after its interface file.
static std::string StartUpWithTheScenery() {
    std::string user, front;
    progrun::ReadText(progrun::DemoLevelScriptPath(), user);
    progrun::ReadText(progrun::DemoDisc() + "/FRONTEND.VSC", front);
    std::string lines;
    for (size_t at = 0; at < front.size();) {
        size_t end = front.find('\n', at);
        if (end == std::string::npos) end = front.size();
        const std::string line = front.substr(at, end - at);
        if (line.rfind("OpenBF DATAS\\", 0) == 0 || line.rfind("LoadObjectLib GAMEOBJ\\", 0) == 0) lines += line + "\n";
        at = end + 1;
    }
    const std::string after = "LoadMaterialLib INTERFACE\n";
    const size_t at = user.find(after);
    if (at == std::string::npos || lines.empty()) return std::string();
    return user.insert(at + after.size(), lines);
}

TEST(MenuSceneryRun, TheBookFliesInUnderThePausePageAndLeavesWithItWhileTheHeroWaits) {
    const std::string startUp = StartUpWithTheScenery();
    ASSERT_NE(startUp.find("LoadObjectLib GAMEOBJ\\INT_BOOK\nOpenBF DATAS\\CASIER\nLoadObjectLib GAMEOBJ\\CASIER\n"),
              std::string::npos)
        << startUp;
    progrun::DiscCopy disc("menu_scenery", startUp);
    std::string dirs[2];
    for (int run = 0; run < 2; ++run) {
        dirs[run] = std::string(TB_BUILD_DIR) + "/menu-scenery-frames-" + std::to_string(run);
        std::filesystem::remove_all(dirs[run]);
        std::filesystem::create_directories(dirs[run]);
        const std::string input = dirs[run] + "/input.txt";
        // The stick is held to the right from the pause button on: the hero stands still behind the
        // menu, and walks once it has closed.
        ASSERT_TRUE(progrun::WriteText(input, "300*.\n3*PLUS\n147*stick=1,0\n3*PLUS stick=1,0\n77*stick=1,0\n"));
        const progrun::ProgramRun r =
            progrun::Run("--headless --frames " + std::to_string(run ? kScenerySecondRunFrames : kSceneryFrames) +
                             " --disc " + disc.root.string() + " --input " + input + " --capture " + dirs[run] +
                             " --capture-frames --trace " + dirs[run] + "/trace.txt",
                         300);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(progrun::Count(r.err, "BigFile DATAS\\INT_BOOK.DRV: loaded"), 1u) << r.err;
        EXPECT_EQ(progrun::Count(r.err, "BigFile DATAS\\CASIER.DRV: loaded"), 1u) << r.err;
        EXPECT_EQ(progrun::Count(r.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 1u) << r.err;
        EXPECT_EQ(progrun::Count(r.err, "Menu 2 closed: the game goes on"), run ? 0u : 1u) << r.err;
    }
    // Before the pause button: no book.
    EXPECT_EQ(capframe::Find(SceneryFrame(dirs[0], kSceneryPlus - 1), IsBookBlue).Count, 0u);
    std::vector<size_t> counts(kSceneryFrames + 1, 0);
    std::vector<BookRows> rows(kSceneryFrames + 1);
    std::string trace;
    unsigned first = 0;  // the first frame showing the book
    for (unsigned f = kSceneryPlus; f <= kSceneryFrames; ++f) {
        const capframe::Picture p = SceneryFrame(dirs[0], f);
        ASSERT_TRUE(p.Ok) << f;
        counts[f] = capframe::Find(p, IsBookBlue).Count;
        rows[f] = RowsOf(p);
        if (!first && rows[f].Top >= 0) first = f;
        trace += std::to_string(f) + ":" + std::to_string(counts[f]) + "/" + std::to_string(rows[f].Top) + "-" +
                 std::to_string(rows[f].Bottom) + " ";
    }
    // It comes in within a few frames of the button, at the bottom of the picture, small.
    ASSERT_GT(first, kSceneryPlus);
    ASSERT_LT(first, kSceneryPlus + 12) << trace;
    EXPECT_GT(rows[first].Top, 576 * 4 / 5) << trace;
    EXPECT_LT(counts[first], 5000u) << trace;
    // Over the first phase (0.48 s, 24 frames) it rises, grows and stands up: its top climbs, its
    // pixels grow and the rows it covers grow from a strip to the book's height. (It enters the
    // picture about four frames into the phase.)
    const unsigned a = first + 2, b = first + 9, c = first + 19;
    EXPECT_GT(rows[a].Top, rows[b].Top) << trace;
    EXPECT_GT(rows[b].Top, rows[c].Top) << trace;
    EXPECT_LT(counts[a], counts[b]) << trace;
    EXPECT_LT(counts[b], counts[c]) << trace;
    EXPECT_LT(rows[a].Height(), 120) << trace;
    EXPECT_GT(rows[first + 21].Height(), 380) << trace;
    // Then it settles a little lower, slowly, and stands still by the opening time (1.2 s): the same
    // rows and pixels (to 1 %) until the page opens over it. (The opening starts about four frames
    // before the book enters the picture from below.)
    const unsigned settled = first + 56;
    EXPECT_GT(rows[settled].Top, rows[first + 21].Top) << trace;
    EXPECT_LT(rows[settled].Top, 120) << trace;
    unsigned opened = 0;  // the page hides most of the book from this frame on
    for (unsigned f = first + 21; f <= kSceneryFrames && !opened; ++f)
        if (counts[f] < counts[settled] / 2) opened = f;
    ASSERT_GT(opened, settled) << trace;
    for (unsigned f = settled; f + 3 < opened; ++f) {
        EXPECT_EQ(rows[f].Top, rows[settled].Top) << f << " " << trace;
        EXPECT_NEAR(double(counts[f]), double(counts[settled]), counts[settled] / 100.0) << f << " " << trace;
    }
    // The page lies on the book: the book still shows around it, under the same rows.
    EXPECT_GT(counts[kSceneryOpen], 20000u) << trace;
    EXPECT_EQ(rows[kSceneryOpen].Top, rows[settled].Top) << trace;
    // The start button: the page closes, the book plays its end animation, going back down, and is
    // gone within a second; the game goes on.
    unsigned gone = 0;
    for (unsigned f = kSceneryStart; f <= kSceneryFrames && !gone; ++f)
        if (rows[f].Top < 0) gone = f;
    ASSERT_GT(gone, kSceneryStart + 5) << trace;
    ASSERT_LT(gone, kSceneryStart + 50) << trace;
    EXPECT_GT(rows[gone - 2].Top, rows[settled].Top + 100) << trace;
    // (Later the camera, following the hero's walk, turns to a blue of the level at the picture's top.)
    for (unsigned f = gone; f <= gone + 20; ++f) EXPECT_EQ(counts[f], 0u) << f << " " << trace;
    // The hero: still while the menu shows (the stick held), walking again after it.
    const traceread::Trace hero = traceread::ReadFile(dirs[0] + "/trace.txt");
    ASSERT_TRUE(hero.Ok()) << hero.Error;
    const traceread::Line* before = nullptr;
    for (unsigned f = kSceneryPlus; f > kSceneryPlus - 40 && !before; --f) before = hero.At(f);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(before->HasCreature);
    for (const traceread::Line& l : hero.Lines) {
        if (l.Frame <= kSceneryPlus + 3 || l.Frame > kSceneryStart + 3 || !l.HasCreature) continue;
        EXPECT_NEAR(l.X, before->X, 1e-3) << l.Frame;
        EXPECT_NEAR(l.Z, before->Z, 1e-3) << l.Frame;
    }
    const traceread::Line& last = hero.Lines.back();
    ASSERT_TRUE(last.HasCreature);
    EXPECT_GT(last.Frame, gone);
    EXPECT_GT(std::abs(last.X - before->X) + std::abs(last.Z - before->Z), 0.3) << last.X << " " << last.Z;
    // The second run drew the same frames.
    for (unsigned f = kSceneryPlus - 1; f <= kScenerySecondRunFrames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        EXPECT_EQ(SceneryFileBytes(dirs[0] + name), SceneryFileBytes(dirs[1] + name)) << f;
    }
    for (const std::string& dir : dirs) std::filesystem::remove_all(dir);
}

namespace {
// The first frame by which the program (the given options, each probe on a fresh storage, without
// pixels: the virtual clock runs the same frames) has written a line to its log: the smallest
// --frames that shows it, halving [lo, hi]; 0 when the line never comes by hi.
unsigned SceneryFrameOfLine(const std::string& options, const std::string& line, unsigned lo, unsigned hi) {
    const std::string probe = std::string(TB_BUILD_DIR) + "/menu-scenery-front-probe";
    unsigned k = 0;
    auto shows = [&](unsigned frames) {
        std::filesystem::remove_all(probe);
        const progrun::ProgramRun run = progrun::Run("--nand " + probe + "/n" + std::to_string(k++) +
                                                         " --headless --no-raster --frames " + std::to_string(frames) +
                                                         " " + options,
                                                     120);
        return run.status == 0 && run.err.find(line) != std::string::npos;
    };
    unsigned found = 0;
    if (shows(hi)) {
        while (hi - lo > 1) {
            const unsigned mid = lo + (hi - lo) / 2;
            (shows(mid) ? hi : lo) = mid;
        }
        found = hi;
    }
    std::filesystem::remove_all(probe);
    return found;
}

// On the menu level the back wall is a dark blue too: the book's binding is far brighter.
bool IsBookBlueOnTheMenuLevel(int r, int g, int b) { return b > 130 && b > 3 * r && b > 2 * g; }
}  // namespace

// The front end on the menu level (the disc's FRONTEND.VSC with English its only language, so the
// language list passes without a choice, on a fresh storage): no book through the boot's pages; once
// the name is entered the book flies in from the bottom of the picture and rises and grows before the
// profile pages open on it. A second run gives the same frames, byte for byte.
TEST(MenuSceneryRun, OnTheMenuLevelTheFrontEndsBookFliesInBeforeTheProfilePages) {
    std::string startUp;
    ASSERT_TRUE(progrun::EnglishOnlyFrontEnd(startUp));
    progrun::DiscCopy disc("menu_scenery_front", startUp);
    const std::string dir = std::string(TB_BUILD_DIR) + "/menu-scenery-front-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string input;
    for (int i = 0; i < 80; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    ASSERT_TRUE(progrun::WriteText(dir + "/input.txt", input));
    // The run waits on the front end's steps: the title ready (the name entry opens; before it the
    // language's legal picture and logo share the book's blue), then the keys reaching ENTER; the
    // book follows the profile's creation.
    const std::string options = "--disc " + disc.root.string() + " --input " + dir + "/input.txt";
    const unsigned ready = SceneryFrameOfLine(options, "Front end: title, phase 3", 1, 1600);
    ASSERT_GT(ready, 0u) << "the title never got ready";
    const unsigned entered = SceneryFrameOfLine(options, "Dialog 1: button 14 selected by the keys", ready, ready + 400);
    ASSERT_GT(entered, 0u) << "the keys never reached ENTER";
    const unsigned kLast = entered + 420;
    const progrun::ProgramRun run =
        progrun::Run("--nand " + dir + "/nand --headless --frames " + std::to_string(kLast) + " --disc " +
                         disc.root.string() + " --input " + dir + "/input.txt --capture " + dir + " --capture-frames",
                     300);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "BigFile DATAS\\INT_BOOK.DRV: loaded"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Front end: title, phase 3"), 1u) << run.err;
    std::vector<size_t> counts(kLast + 1, 0);
    std::vector<int> tops(kLast + 1, -1);
    unsigned first = 0;
    std::string trace;
    for (unsigned f = ready; f <= kLast; ++f) {
        const capframe::Picture p = capframe::Read(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        counts[f] = capframe::Find(p, IsBookBlueOnTheMenuLevel).Count;
        for (uint32_t y = 0; y < p.H && tops[f] < 0; ++y) {
            int n = 0;
            for (uint32_t x = 0; x < p.W; ++x) {
                const uint8_t* c = p.At(x, y);
                n += IsBookBlueOnTheMenuLevel(c[0], c[1], c[2]);
            }
            if (n >= 8) tops[f] = int(y);
        }
        if (!first && counts[f] >= 500) first = f;
        if (f % 2 == 0) trace += std::to_string(f) + ":" + std::to_string(counts[f]) + "/" + std::to_string(tops[f]) + " ";
    }
    // No book through the name entry: it comes once the name is entered.
    ASSERT_GT(first, entered) << trace;
    ASSERT_LT(first, kLast - 30) << trace;
    for (unsigned f = ready; f + 10 < first; ++f) EXPECT_EQ(counts[f], 0u) << f << " " << trace;
    // It comes in at the bottom, small, then rises and grows.
    EXPECT_GT(tops[first], 576 / 2) << trace;
    EXPECT_GT(tops[first + 2], tops[first + 8]) << trace;
    EXPECT_GT(tops[first + 8], tops[first + 18]) << trace;
    EXPECT_LT(counts[first + 2], counts[first + 8]) << trace;
    EXPECT_LT(counts[first + 8], counts[first + 18]) << trace;
    EXPECT_GT(counts[first + 24], 80000u) << trace;
    // The book's start clip, then the first page opens on it: the new profile's slots.
    const size_t flight = run.err.find("Scenery INT_BOOK: clip 325 plays");
    ASSERT_NE(flight, std::string::npos) << run.err;
    EXPECT_LT(run.err.find("Dialog 1: button 14 selected by the keys"), flight) << run.err;
    EXPECT_NE(run.err.find("Dialog 59: opening", flight), std::string::npos) << run.err;
    // The same run again gives the same frames, byte for byte, over the whole flight and the page's
    // opening.
    const unsigned last = std::min(first + 40, kLast);
    const std::string again = dir + "/again";
    std::filesystem::create_directories(again);
    const progrun::ProgramRun second =
        progrun::Run("--nand " + again + "/nand --headless --frames " + std::to_string(last) + " --disc " +
                         disc.root.string() + " --input " + dir + "/input.txt --capture " + again + " --capture-frames",
                     300);
    ASSERT_EQ(second.status, 0) << second.err;
    for (unsigned f = first - 2; f <= last; ++f) {
        const capframe::Picture a = capframe::Read(dir, f), b = capframe::Read(again, f);
        ASSERT_TRUE(a.Ok && b.Ok) << f;
        EXPECT_TRUE(a.Rgb == b.Rgb) << "frame " << f << " differs";
    }
    std::filesystem::remove_all(dir);
}
