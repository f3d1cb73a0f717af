// The menus' book as it opens, frame by frame: from the first frame that shows it until it stands
// in front of the camera it never leaves the picture, and over the first phase of its flight it
// grows on every frame. (Its start clip once blended in from the idle pose: the cover swung shut
// over the first frames and, edge-on, the book vanished for one frame.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"

namespace {
// The book's blue binding on the demo level (the same test as the pause run's).
bool IsOpeningBookBlue(int r, int g, int b) { return b > 90 && b > 2 * r && b * 2 > 3 * g; }

// The disc's start-up with the front end's scenery lines (the book's and the case's libraries)
// after its interface file.
std::string StartUpWithTheBook() {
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
}  // namespace

TEST(MenuBookOpeningRun, TheBookStaysInThePictureAndGrowsOnEveryFrameOfItsFlight) {
    const std::string startUp = StartUpWithTheBook();
    ASSERT_NE(startUp.find("LoadObjectLib GAMEOBJ\\INT_BOOK\n"), std::string::npos) << startUp;
    progrun::DiscCopy disc("menu_book_opening", startUp);
    const std::string dir = std::string(TB_BUILD_DIR) + "/menu-book-opening-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(progrun::WriteText(dir + "/input.txt", "300*.\n3*PLUS\n100*.\n"));
    constexpr unsigned kPause = 301, kLast = 390;
    const progrun::ProgramRun r = progrun::Run("--headless --frames " + std::to_string(kLast) + " --disc " +
                                                   disc.root.string() + " --input " + dir + "/input.txt --capture " +
                                                   dir + " --capture-frames",
                                               120);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(progrun::Count(r.err, "Menu 2: 72 dialogs built, dialog 36 opens"), 1u) << r.err;
    std::vector<size_t> counts(kLast + 1, 0);
    std::string trace;
    unsigned first = 0;
    for (unsigned f = kPause; f <= kLast; ++f) {
        const capframe::Picture p = capframe::Read(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        counts[f] = capframe::Find(p, IsOpeningBookBlue).Count;
        if (!first && counts[f] > 0) first = f;
        trace += std::to_string(f) + ":" + std::to_string(counts[f]) + " ";
    }
    ASSERT_GT(first, kPause) << trace;
    ASSERT_LT(first + 60, kLast) << trace;
    // The first phase (0.48 s: 24 frames at 50 Hz): more of the book on every frame.
    for (unsigned f = first + 1; f <= first + 22; ++f) EXPECT_GT(counts[f], counts[f - 1]) << f << " " << trace;
    // Then until it has settled: always in the picture, and large.
    for (unsigned f = first + 22; f <= first + 60; ++f) EXPECT_GT(counts[f], 20000u) << f << " " << trace;
    std::filesystem::remove_all(dir);
}

// On the menu level (the disc's FRONTEND.VSC with English its only language, on a fresh storage) the
// boot menu puts the game's camera on the book's place, the level's node CAM_MENU at (0, 1.6, -5),
// with the near clip of the menus and the book's far clip from the disc's parameter 61 (200), once,
// before its first dialog opens.
TEST(MenuBookOpeningRun, OnTheMenuLevelTheCameraStandsOnTheBooksPlace) {
    std::string startUp;
    ASSERT_TRUE(progrun::EnglishOnlyFrontEnd(startUp));
    progrun::DiscCopy disc("menu_book_camera", startUp);
    const std::string dir = std::string(TB_BUILD_DIR) + "/menu-book-camera";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const progrun::ProgramRun r =
        progrun::Run("--nand " + dir + "/nand --headless --frames 300 --disc " + disc.root.string(), 120);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string line = "Menu camera: on the book's place (0.00, 1.60, -5.00), near 0.10, far 200.0";
    EXPECT_EQ(progrun::Count(r.err, line), 1u) << r.err;
    EXPECT_EQ(progrun::Count(r.err, "Menu camera:"), 1u) << r.err;
    const size_t camera = r.err.find(line), opens = r.err.find("Menu 0: 72 dialogs built, dialog 3 opens");
    ASSERT_NE(opens, std::string::npos) << r.err;
    EXPECT_LT(camera, opens) << r.err;
    std::filesystem::remove_all(dir);
}

// The same front end on a fresh storage: the first profile is created (the keys walk the name entry
// down to ENTER), the main menu opens on CONTINUE, DOWN takes EXTRAS (the tutorial replay is not
// available yet) and A swaps the book for the case: the camera moves from the book's place to the
// case's, the level's node CASIER_CAM at (2.5, 1.4, -3.5), with the case's far clip 100.
TEST(MenuBookOpeningRun, TheMainMenusExtrasSwapTheBookForTheCaseAndTheCameraMovesToTheCasesPlace) {
    std::string startUp;
    ASSERT_TRUE(progrun::EnglishOnlyFrontEnd(startUp));
    progrun::DiscCopy disc("menu_case_camera", startUp);
    const std::string dir = std::string(TB_BUILD_DIR) + "/menu-case-camera";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A, start and down in turn through the boot's pages and the name entry, A on ENTER, A on the
    // pages before the main menu, then down and A there.
    std::string input;
    for (int i = 0; i < 61; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    input += "5*.\nA\n";
    for (int i = 0; i < 5; ++i) input += "40*.\nA\n";
    input += "80*.\nDOWN\n20*.\nA\n200*.\n";
    ASSERT_TRUE(progrun::WriteText(dir + "/input.txt", input));
    const progrun::ProgramRun r = progrun::Run("--nand " + dir + "/nand --headless --no-raster --frames 1800 --disc " +
                                                   disc.root.string() + " --input " + dir + "/input.txt",
                                               120);
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t book = r.err.find("Menu camera: on the book's place (0.00, 1.60, -5.00), near 0.10, far 200.0");
    const size_t extras = r.err.find("Dialog 7: button 64 selected by the keys");
    const size_t kase = r.err.find("Menu camera: on the case's place (2.50, 1.40, -3.50), near 0.10, far 100.0");
    ASSERT_NE(book, std::string::npos) << r.err;
    ASSERT_NE(extras, std::string::npos) << r.err;
    ASSERT_NE(kase, std::string::npos) << r.err;
    EXPECT_LT(book, extras);
    EXPECT_LT(extras, kase);
    EXPECT_EQ(progrun::Count(r.err, "Menu camera: on the case's place"), 1u) << r.err;
    EXPECT_EQ(progrun::Count(r.err, "BigFile WORLD\\DEMO.DRV"), 0u) << r.err;  // the game did not start
    std::filesystem::remove_all(dir);
}

namespace {
// The case's wood seen through the extras' page (the level's crate has the same colour).
bool IsMenuLevelCaseWood(const uint8_t* c) { return c[0] > 120 && c[2] < 70 && c[0] - c[2] > 70 && c[1] < c[0]; }
bool IsMenuLevelBookBlue(const uint8_t* c) { return IsOpeningBookBlue(c[0], c[1], c[2]); }
}  // namespace

// On the menu level (the front end on a fresh storage, the first profile created as above) the
// scenery is on screen: after the name entry the book stands behind the main menu, below the back
// wall's foot, where the level has only its floor; EXTRAS swaps it for the case, which plays its
// start clip 325 and stands behind the extras' page, wider than the level's crate seen from its
// camera; B plays the case's end clip 326 and brings the book back with its start clip. (A
// collection, run by a packed file's load, once took both objects: neither was ever drawn.)
TEST(MenuBookOpeningRun, OnTheMenuLevelTheBookAndTheCaseShowAndTheCaseOpensAndCloses) {
    std::string startUp;
    ASSERT_TRUE(progrun::EnglishOnlyFrontEnd(startUp));
    progrun::DiscCopy disc("menu_case_frames", startUp);
    const std::string dir = std::string(TB_BUILD_DIR) + "/menu-case-frames";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string input;
    for (int i = 0; i < 61; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    input += "5*.\nA\n";
    for (int i = 0; i < 5; ++i) input += "40*.\nA\n";
    input += "80*.\nDOWN\n20*.\nA\n150*.\nB\n150*.\n";
    ASSERT_TRUE(progrun::WriteText(dir + "/input.txt", input));
    constexpr unsigned kLast = 1900;
    const progrun::ProgramRun r =
        progrun::Run("--nand " + dir + "/nand --headless --frames " + std::to_string(kLast) + " --disc " +
                         disc.root.string() + " --input " + dir + "/input.txt --capture " + dir + " --capture-frames",
                     180);
    ASSERT_EQ(r.status, 0) << r.err;
    // The clips, in order, each found on the scenery's object.
    const size_t bookIn = r.err.find("Scenery INT_BOOK: clip 325 plays");
    const size_t caseCamera = r.err.find("Menu camera: on the case's place");
    const size_t caseIn = r.err.find("Scenery CASIER: clip 325 plays");
    const size_t extras = r.err.find("Dialog 10: opening");
    const size_t caseOut = r.err.find("Scenery CASIER: clip 326 plays");
    const size_t bookBack = r.err.rfind("Scenery INT_BOOK: clip 325 plays");
    ASSERT_NE(bookIn, std::string::npos) << r.err;
    ASSERT_NE(caseIn, std::string::npos) << r.err;
    ASSERT_NE(caseOut, std::string::npos) << r.err;
    EXPECT_LT(bookIn, caseCamera);
    EXPECT_LT(caseCamera, caseIn);
    EXPECT_LT(caseIn, extras);
    EXPECT_LT(extras, caseOut);
    EXPECT_LT(caseOut, bookBack);
    EXPECT_EQ(progrun::Count(r.err, "Scenery CASIER: clip 326 plays"), 1u) << r.err;
    EXPECT_EQ(progrun::Count(r.err, " missing\n"), 0u) << r.err;
    // The frames: the book (its blue below the wall's foot), then the case (its wood on both sides
    // of where the crate would show), then the book again.
    unsigned firstBook = 0, firstCase = 0, lastCase = 0, bookAgain = 0;
    std::string trace;
    for (unsigned f = 1000; f <= kLast; f += 5) {
        const capframe::Picture p = capframe::Read(dir, f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t book = p.Count(0, 400, p.W, 480, IsMenuLevelBookBlue);
        const size_t left = p.Count(0, 300, 215, 390, IsMenuLevelCaseWood), right = p.Count(440, 300, p.W, 390, IsMenuLevelCaseWood);
        const bool isBook = book > 10000, isCase = left > 500 && right > 500;
        trace += std::to_string(f) + ":" + std::to_string(book) + "/" + std::to_string(left) + "/" +
                 std::to_string(right) + " ";
        if (isBook && !firstBook) firstBook = f;
        if (isCase && !firstCase) firstCase = f;
        if (isCase) lastCase = f;
        if (isBook && lastCase && f > lastCase && !bookAgain) bookAgain = f;
    }
    EXPECT_GT(firstBook, 0u) << trace;
    EXPECT_GT(firstCase, firstBook) << trace;
    EXPECT_GE(lastCase, firstCase + 20) << trace;  // the case stays while the extras show
    EXPECT_GT(bookAgain, lastCase) << trace;
    std::filesystem::remove_all(dir);
}
