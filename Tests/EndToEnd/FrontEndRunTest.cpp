// The demo disc's front end on a fresh storage, booted into the menu level (a disc copy whose
// start-up script plays MENU02 in place of the demo level, with English its only language, so the
// language list is passed without a choice): the legal notice, the title, start, the autosave
// warning skipped by A, the memory check; no save leads to the name entry, where the keys type and
// walk down to ENTER; the profile is created in slot 0 and the main menu opens. The input repeats
// A, PLUS (start) and DOWN; each dialog takes only what it reacts to. A second run on that
// storage loads the profile through the profile list and starts the demo level from the main menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

std::string MenuBootStartUp() {
    std::string text;
    progrun::ReadText(progrun::DemoLevelScriptPath(), text);
    text = std::regex_replace(text, std::regex("SouRCe PLAYDEMO.VSC"), "PlayLevel MENU02");
    // English alone: no language list.
    return std::regex_replace(text, std::regex("AddLangDefine 1[02-7] [^\\n]*\\n"), "");
}

std::string SaveFolder(const std::string& nand) { return nand + "/title/00010000/54414d42/data"; }

// The first frame by which the program (the given options, each probe on a fresh storage, without
// pixels: the virtual clock runs the same frames) has written a line to its log: the smallest
// --frames that shows it, halving [lo, hi]. The runs wait on the front end's own steps this way
// rather than on frames fixed in advance; 0 when the line never comes by hi.
unsigned FrontEndFrameOfLine(const std::string& options, const std::string& line, unsigned lo, unsigned hi) {
    TempDir probe;
    unsigned k = 0;
    auto shows = [&](unsigned frames) {
        const progrun::ProgramRun run = progrun::Run("--nand " + probe.Path() + "/n" + std::to_string(k++) +
                                                         " --headless --no-raster --frames " + std::to_string(frames) +
                                                         " " + options,
                                                     120);
        return run.status == 0 && run.err.find(line) != std::string::npos;
    };
    if (!shows(hi)) return 0;
    while (hi - lo > 1) {
        const unsigned mid = lo + (hi - lo) / 2;
        (shows(mid) ? hi : lo) = mid;
    }
    return hi;
}

TEST(FrontEndRun, AFreshStorageGetsItsFirstProfileInSlotZeroBeforeTheMainMenu) {
    progrun::DiscCopy disc("frontend", MenuBootStartUp());
    TempDir dir;
    std::string input;
    for (int i = 0; i < 120; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    const std::string nand = dir.Path() + "/nand";
    const progrun::ProgramRun run = progrun::Run("--nand " + nand + " --headless --no-raster --frames 3000 --disc " +
                                                     disc.root.string() + " --input " + dir.Path() + "/input.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    // The boot's steps, each once: the language passed, the title's start, warning, check, ready.
    for (const char* step : {"Front end: language choice, phase 5", "Front end: title, phase 1",
                             "Front end: title, phase 4", "Front end: title, phase 2", "Front end: title, phase 3"})
        EXPECT_EQ(progrun::Count(run.err, step), 1u) << step;
    // The keys walked down to ENTER, then the main menu took the keys.
    EXPECT_EQ(progrun::Count(run.err, "Dialog 1: button 14 selected by the keys"), 1u);
    EXPECT_GE(progrun::Count(run.err, "Dialog 7: button"), 1u) << run.err;
    // One save, in slot 0, named with the two letters typed on the way down (J and S).
    EXPECT_FALSE(std::filesystem::exists(SaveFolder(nand) + "/Save Game 2"));
    std::string save;
    ASSERT_TRUE(progrun::ReadText(SaveFolder(nand) + "/Save Game 1", save)) << run.err;
    ASSERT_GT(save.size(), 0x28u);
    EXPECT_EQ(save.substr(0x24, 3), std::string("JS\0", 3));

    // A second run on that storage: the title finds the save and opens the profile list (no name
    // entry); A takes LOAD, the list opens on slot 0, A loads it, the main menu opens on CONTINUE and
    // A starts the demo level.
    std::string again;
    for (int i = 0; i < 200; ++i) again += "5*.\nA\n5*.\nPLUS\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/again.txt", again));
    const progrun::ProgramRun second = progrun::Run("--nand " + nand + " --headless --no-raster --frames 3000 --disc " +
                                                        disc.root.string() + " --input " + dir.Path() + "/again.txt",
                                                    120);
    ASSERT_EQ(second.status, 0) << second.err;
    const size_t ready = second.err.find("Front end: title, phase 3");
    ASSERT_NE(ready, std::string::npos) << second.err;
    EXPECT_EQ(progrun::Count(second.err, "Dialog 1: button"), 0u);
    EXPECT_NE(second.err.find("BigFile WORLD\\DEMO.DRV: loaded", ready), std::string::npos) << second.err;
    // The load rewrote nothing.
    std::string after;
    ASSERT_TRUE(progrun::ReadText(SaveFolder(nand) + "/Save Game 1", after));
    EXPECT_EQ(after, save);
}

// The disc's own front-end script: the eight languages listed, the first selected, nothing chosen.
TEST(FrontEndRun, TheDiscsFrontEndScriptOpensTheLanguageList) {
    TempDir dir;
    const progrun::ProgramRun run = progrun::Run("--nand " + dir.Path() + "/nand --headless --no-raster --frames 600 --disc " +
                                                     progrun::DemoDisc() + " --start FRONTEND.VSC",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Menu 0: 72 dialogs built, dialog 3 opens"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Front end: language choice, phase 4"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Front end: language choice, phase 5"), 0u) << run.err;
}

// The disc boots into its front end: the program started with no script named reads User.vsc, whose
// menu level opens the language list and never loads the demo level; DEMO.VSC (the runs' default
// through ProgramRun) starts the demo level without the front end.
TEST(FrontEndRun, TheDiscBootsIntoTheFrontEndAndItsDemoScriptStartsTheDemoLevel) {
    TempDir dir;
    const std::string exe = std::string(TB_BUILD_DIR) + "/tambourelle";
    const progrun::ProgramRun boot = progrun::RunCommand(
        exe + " --nand " + dir.Path() + "/boot --headless --no-raster --frames 600 --disc " + progrun::DemoDisc(), 120);
    ASSERT_EQ(boot.status, 0) << boot.err;
    EXPECT_EQ(progrun::Count(boot.err, "Menu 0: 72 dialogs built, dialog 3 opens"), 1u) << boot.err;
    EXPECT_EQ(progrun::Count(boot.err, "Front end: language choice, phase 4"), 1u) << boot.err;
    EXPECT_EQ(boot.err.find("WORLD\\DEMO.DRV"), std::string::npos) << boot.err;
    EXPECT_EQ(boot.err.find("Error:"), std::string::npos) << boot.err;

    const progrun::ProgramRun demo = progrun::Run("--nand " + dir.Path() + "/demo --headless --no-raster --frames 600 --disc " +
                                                      progrun::DemoDisc(),
                                                  120);
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_NE(demo.err.find("BigFile WORLD\\DEMO.DRV: loaded"), std::string::npos) << demo.err;
    EXPECT_EQ(progrun::Count(demo.err, "Front end: language choice"), 0u) << demo.err;
    EXPECT_TRUE(progrun::StartsOnTheDemoDisc("--headless --disc " + progrun::DemoDisc()));
    EXPECT_FALSE(progrun::StartsOnTheDemoDisc("--disc " + progrun::DemoDisc() + " --start FRONTEND.VSC"));
    EXPECT_FALSE(progrun::StartsOnTheDemoDisc("--disc " + progrun::DemoDisc() + "_copy"));
}

// Choosing German in the disc's own front end (the fifth row: four DOWNs, then A): the German legal
// notice, a pale page darkening to the language's grey band over the whole screen, loaded from its
// own library; then the title with the German logo, a grey banner framed in pale, above the press
// line. Captured frames of the program's raster.
TEST(FrontEndRun, GermanShowsItsLegalPictureThenTheTitleWithItsLogoAndTheRunRepeats) {
    TempDir dir;
    // The keys once the language list has opened (and settled: a few frames after its opening step).
    const unsigned open = FrontEndFrameOfLine("--disc " + progrun::DemoDisc() + " --start FRONTEND.VSC",
                                              "Front end: language choice, phase 4", 1, 1200);
    ASSERT_GT(open, 0u) << "the language list never opened";
    const unsigned keys = open + 10;
    std::string input = std::to_string(keys) + "*.\n";
    for (int i = 0; i < 4; ++i) input += "DOWN\n10*.\n";
    input += "A\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    const std::string cap = dir.Path() + "/cap";
    const unsigned frames = keys + 460;
    const progrun::ProgramRun run =
        progrun::Run("--nand " + dir.Path() + "/nand --headless --frames " + std::to_string(frames) + " --disc " +
                         progrun::DemoDisc() + " --start FRONTEND.VSC --input " + dir.Path() + "/input.txt --capture " +
                         cap + " --capture-frames",
                     120);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Dialog 3: button 46 selected by the keys"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "BigFile DATAS\\LEG_4.DRV: loaded"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "BigFile DATAS\\LEG_1.DRV"), 0u);
    EXPECT_EQ(progrun::Count(run.err, "Front end: title, phase 0"), 1u) << run.err;
    auto near = [](const uint8_t* c, int r, int g, int b) {
        return std::abs(c[0] - r) < 24 && std::abs(c[1] - g) < 24 && std::abs(c[2] - b) < 24;
    };
    unsigned legal = 0, logo = 0;
    for (unsigned f = keys; f <= frames; f += 10) {
        const capframe::Picture p = capframe::Read(cap, f);
        ASSERT_TRUE(p.Ok) << f;
        const uint8_t* top = p.At(p.W / 2, p.H / 20);
        const uint8_t* bottom = p.At(p.W / 2, p.H - p.H / 40);
        // The legal page: pale at the top, the German grey at the bottom, the same across a row.
        if (!legal && near(top, 242, 234, 215) && near(bottom, 52, 52, 52) &&
            near(p.At(p.W / 10, p.H / 20), top[0], top[1], top[2]))
            legal = f;
        // The logo: the banner's grey in the middle of its button, its pale frame above.
        if (legal && !logo && f > legal && near(p.At(p.W / 2, p.H * 35 / 100), 48, 48, 48) &&
            near(p.At(p.W / 2, p.H * 16 / 100), 240, 232, 208))
            logo = f;
    }
    EXPECT_GT(legal, 0u) << "no legal notice on the screen";
    EXPECT_GT(logo, legal) << "no logo on the title after the legal notice";
    // The legal notice stays up for its six seconds (360 frames at 60 per second, its fades counted) before
    // the title.
    EXPECT_GE(logo - legal, 250u) << legal << " " << logo;
    // The same run again on a fresh storage: the same frames, byte for byte, from the list to the title.
    const std::string again = dir.Path() + "/again";
    const progrun::ProgramRun second =
        progrun::Run("--nand " + dir.Path() + "/nand2 --headless --frames " + std::to_string(frames) + " --disc " +
                         progrun::DemoDisc() + " --start FRONTEND.VSC --input " + dir.Path() + "/input.txt --capture " +
                         again + " --capture-frames",
                     120);
    ASSERT_EQ(second.status, 0) << second.err;
    for (unsigned f = keys; f <= frames; ++f) {
        const capframe::Picture a = capframe::Read(cap, f), b = capframe::Read(again, f);
        ASSERT_TRUE(a.Ok && b.Ok) << f;
        EXPECT_TRUE(a.Rgb == b.Rgb) << "frame " << f << " differs";
    }
}

// A disc copy whose English table lacks the title's press line (text 820): the title comes up with
// the line's placeholder in its place, and the missing text is reported once, however many frames
// draw it; every other text of the way there is found.
TEST(FrontEndRun, ATextMissingFromTheTableIsReportedOnceAndTheFrontEndGoesOn) {
    progrun::DiscCopy disc("frontendtext", MenuBootStartUp());
    std::string table;
    ASSERT_TRUE(progrun::ReadText((disc.root / "TRTEXT" / "TT01.REV").string(), table));
    const std::string cut = std::regex_replace(table, std::regex("TransText 820 [^\\n]*\\n"), "");
    ASSERT_LT(cut.size(), table.size());
    ASSERT_TRUE(progrun::WriteText((disc.root / "TRTEXT" / "TT01.REV").string(), cut));
    TempDir dir;
    // Twice side by side, each on its own storage, drawing its pictures and writing a hash of each.
    const std::string options = " --headless --frames 900 --disc " + disc.root.string();
    progrun::ProgramRun beside;
    std::thread other([&] {
        beside = progrun::Run("--nand " + dir.Path() + "/nand1" + options + " --frame-hashes " + dir.Path() + "/hashes1.txt",
                              200);
    });
    const progrun::ProgramRun run =
        progrun::Run("--nand " + dir.Path() + "/nand" + options + " --frame-hashes " + dir.Path() + "/hashes0.txt", 200);
    other.join();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(beside.status, 0) << beside.err;
    EXPECT_EQ(progrun::Count(run.err, "Front end: title, phase 0"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Text 820 missing in language 1"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "missing in language"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(beside.err, "Text 820 missing in language 1"), 1u) << beside.err;
    // The same pictures, frame for frame: a hash line for each of the 900 frames, the title's among them.
    std::string a, b;
    ASSERT_TRUE(progrun::ReadText(dir.Path() + "/hashes0.txt", a));
    ASSERT_TRUE(progrun::ReadText(dir.Path() + "/hashes1.txt", b));
    EXPECT_EQ(progrun::Count(a, "\n"), 900u);
    EXPECT_TRUE(a == b) << "the two runs' pictures differ";
    std::set<std::string> distinct;
    for (size_t at = 0, end; at < a.size(); at = end + 1) {
        end = a.find('\n', at);
        if (end == std::string::npos) end = a.size();
        distinct.insert(a.substr(at + 7, end - at - 7));
    }
    EXPECT_GT(distinct.size(), 45u);
}

// Choosing Japanese (the second row) in the disc's own front end on a fresh storage: the Japanese
// legal notice, the title, and no save leads to the kana name entry (dialog 2), whose first kana takes
// the keys: LEFT walks along the top row of the columns (keys 35, 40, 45, 50) to the kana set button.
TEST(FrontEndRun, JapaneseOpensTheKanaNameEntryWithItsKeys) {
    TempDir dir;
    const unsigned open = FrontEndFrameOfLine("--disc " + progrun::DemoDisc() + " --start FRONTEND.VSC",
                                              "Front end: language choice, phase 4", 1, 1200);
    ASSERT_GT(open, 0u) << "the language list never opened";
    std::string input = std::to_string(open + 10) + "*.\nDOWN\n10*.\nA\n600*.\n";
    for (int i = 0; i < 40; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nLEFT\n";
    ASSERT_TRUE(progrun::WriteText(dir.Path() + "/input.txt", input));
    const progrun::ProgramRun run = progrun::Run("--nand " + dir.Path() + "/nand --headless --no-raster --frames " +
                                                     std::to_string(open + 1500) + " --disc " +
                                                     progrun::DemoDisc() + " --start FRONTEND.VSC --input " +
                                                     dir.Path() + "/input.txt",
                                                 120);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "BigFile DATAS\\LEG_0.DRV: loaded"), 1u) << run.err;
    const size_t ready = run.err.find("Front end: title, phase 3");
    ASSERT_NE(ready, std::string::npos) << run.err;
    const size_t first = run.err.find("Dialog 2: button 40 selected by the keys", ready);
    ASSERT_NE(first, std::string::npos) << run.err;
    const size_t second = run.err.find("Dialog 2: button 45 selected by the keys", first);
    ASSERT_NE(second, std::string::npos) << run.err;
    const size_t third = run.err.find("Dialog 2: button 50 selected by the keys", second);
    ASSERT_NE(third, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Dialog 2: button 33 selected by the keys", third), std::string::npos) << run.err;
    // The Latin name entry never opened.
    EXPECT_EQ(progrun::Count(run.err, "Dialog 1: button"), 0u);
}

}  // namespace
