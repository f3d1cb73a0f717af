// The secrets' media pages on the demo disc, seen on the program's own frames: a fresh storage
// booted into the menu level (English alone, as the extras run does), the profile made, the main
// menu's extras open the hub, whose selected entry with one controller is the secrets. Down to the
// videos: their small pictures' library loads, A plays the first (free) video, whose movie line comes
// and whose own colour fills the screen; back to the secrets, down to the images: A on the free one
// (listed first in English) frees the small pictures, loads the language's full-size library and shows
// its picture over the whole screen; back twice. A second run of the same input draws the same
// frames up to the video.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "Tests/Support/CapturedFrame.h"
#include "Tests/Support/ProgramRun.h"

namespace {

constexpr unsigned kMediaFrames = 2100;
constexpr unsigned kMediaFirstLooked = 1200;  // the profile and the main menu come before
constexpr unsigned kMediaSecondRunFrames = 1560;  // the second run, compared frame for frame, stops after the video

std::string MediaStartUp() {
    // The demo level's start-up (DEMO.VSC where the disc boots into its front end, else User.vsc),
    // its play line replaced by the debug tools and the menu level.
    std::string text;
    if (!progrun::ReadText(progrun::DemoDisc() + "/DEMO.VSC", text)) progrun::ReadText(progrun::DemoDisc() + "/User.vsc", text);
    text = std::regex_replace(text, std::regex("SouRCe PLAYDEMO.VSC"), "EnableDebugTools\nPlayLevel MENU02");
    return std::regex_replace(text, std::regex("AddLangDefine 1[02-7] [^\\n]*\\n"), "");
}

// The profile's keys (A, start, down), then the hub's A (the secrets), down three times to the
// videos, A, A on the first video, back; down twice to the images, A, A on the free picture, back,
// back.
std::string MediaInput() {
    std::string input = "6*.\n";
    for (int i = 0; i < 55; ++i) input += "5*.\nA\n5*.\nPLUS\n5*.\nDOWN\n";
    input += "150*.\nA\n100*.\nDOWN\n30*.\nDOWN\n30*.\nDOWN\n30*.\nA\n150*.\nA\n100*.\nB\n";
    input += "100*.\nDOWN\n30*.\nDOWN\n30*.\nA\n150*.\nA\n150*.\nB\n100*.\nB\n100*.\n";
    return input;
}

std::string MediaFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first video's own colour (its movie file's), and the English full-size free picture's.
bool IsFirstVideoColour(const uint8_t* c) { return c[0] > 60 && c[0] < 100 && c[1] > 200 && c[2] > 235; }
bool IsFreePictureColour(const uint8_t* c) {
    return c[0] > 30 && c[0] < 70 && c[1] > 190 && c[1] < 225 && c[2] > 190 && c[2] < 225;
}
// The free picture's small form on the image page: a red gradient in the picture box.
bool IsSmallFreePictureColour(const uint8_t* c) { return c[0] > 120 && c[1] < 90 && c[2] < 90; }

}  // namespace

TEST(ExtrasMediaRun, TheFirstVideoPlaysAndTheFreePictureFillsTheScreenOnTheCapturedFrames) {
    const std::string startUp = MediaStartUp();
    ASSERT_NE(startUp.find("EnableDebugTools\nPlayLevel MENU02"), std::string::npos) << startUp;
    ASSERT_NE(startUp.find("AddMaterialLib MENU02_WORLD LRVD EXTRAS\\ LRVD"), std::string::npos) << startUp;
    progrun::DiscCopy disc("extras_media", startUp);
    std::string dirs[2];
    std::string logs[2];
    std::string command;
    for (int run = 0; run < 2; ++run) {
        dirs[run] = std::string(TB_BUILD_DIR) + "/extras-media-frames-" + std::to_string(run);
        std::filesystem::remove_all(dirs[run]);
        std::filesystem::create_directories(dirs[run]);
        ASSERT_TRUE(progrun::WriteText(dirs[run] + "/input.txt", MediaInput()));
        // The two runs side by side, each with its own storage, frames and log; the status is the
        // first failing one's.
        command += std::string(run ? "" : "( ") + "timeout " + std::to_string(200 * progrun::kRunTimeoutFactor) + " " + TB_BUILD_DIR + "/tambourelle --nand " + dirs[run] +
                   "/nand --headless --frames " + std::to_string(run ? kMediaSecondRunFrames : kMediaFrames) + " --disc " + disc.root.string() +
                   " --input " + dirs[run] + "/input.txt --capture " + dirs[run] + " --capture-frames --log " + dirs[run] +
                   "/log.txt" + (run ? " ; s=$? ; wait $p || exit 1 ; exit $s )" : " & p=$! ; ");
    }
    const progrun::ProgramRun r = progrun::RunCommand(command);
    ASSERT_EQ(r.status, 0) << r.err;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(progrun::ReadText(dirs[run] + "/log.txt", logs[run])) << run;
        size_t at = 0;
        const std::vector<const char*> second = {"Dialog 30: opening",
                                                 "Movie VIDEOS\\PAL\\shop\\video051 ended at frame 13 of 13"};
        const std::vector<const char*> first =
            {"Dialog 10: opening", "Dialog 22: opening", "Dialog 22: button 280 selected by the keys", "Dialog 30: opening",
              "BigFile DATAS\\LRVD.DRV: loaded", "Movie VIDEOS\\PAL\\shop\\video051 ended at frame 13 of 13",
              "Dialog 22: opening", "Dialog 22: button 279 selected by the keys", "Dialog 28: opening",
              "BigFile DATAS\\LRHR.DRV: loaded", "Dialog 29: opening", "BigFile DATAS\\HRHR_01.DRV: loaded",
              "Dialog 28: opening"};
        for (const char* step : run ? second : first) {
            const size_t found = logs[run].find(step, at);
            ASSERT_NE(found, std::string::npos) << step << "\n" << logs[run];
            at = found + 1;
        }
        EXPECT_EQ(progrun::Count(logs[run], "Movie VIDEOS\\PAL\\shop\\"), 1u) << logs[run];
        EXPECT_EQ(progrun::Count(logs[run], "Menu 0 closed"), 0u);
    }
    // On the frames: the video's colour over the whole screen, then later the free picture's; before
    // the viewer, the image page shows the picture's small form in its picture box.
    unsigned videoFirst = 0, videoLast = 0, pictureFirst = 0, pictureLast = 0, smallSeen = 0;
    for (unsigned f = kMediaFirstLooked; f <= kMediaFrames; f += 2) {
        const capframe::Picture p = capframe::Read(dirs[0], f);
        ASSERT_TRUE(p.Ok) << f;
        const size_t all = size_t(p.W) * p.H;
        const size_t video = p.Count(0, 0, p.W, p.H, IsFirstVideoColour);
        const size_t picture = p.Count(0, 0, p.W, p.H, IsFreePictureColour);
        if (video * 100 >= all * 99) {
            if (!videoFirst) videoFirst = f;
            videoLast = f;
        }
        if (picture * 100 >= all * 99) {
            if (!pictureFirst) pictureFirst = f;
            pictureLast = f;
        }
        // The picture box (x 0.07 to 0.27, y 0.68 to 0.86 of the page).
        const size_t small = p.Count(p.W * 9 / 100, p.H * 70 / 100, p.W * 25 / 100, p.H * 84 / 100, IsSmallFreePictureColour);
        if (videoLast && !pictureFirst && small * 2 > size_t(p.W * 16 / 100) * (p.H * 14 / 100)) smallSeen = f;
    }
    ASSERT_GT(videoFirst, 0u);
    // Half a second of movie at 25 pictures a second, shown over about as many frames.
    EXPECT_GE(videoLast - videoFirst, 16u) << videoFirst << "-" << videoLast;
    EXPECT_LE(videoLast - videoFirst, 32u) << videoFirst << "-" << videoLast;
    ASSERT_GT(pictureFirst, videoLast);
    EXPECT_GT(smallSeen, videoLast);
    EXPECT_LT(smallSeen, pictureFirst);
    // The picture stays until back is pressed (150 frames after the viewer's A).
    EXPECT_GE(pictureLast - pictureFirst, 100u) << pictureFirst << "-" << pictureLast;
    // The second run drew the same frames.
    for (unsigned f = kMediaFirstLooked; f <= kMediaSecondRunFrames; f += 10) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06u.png", f);
        EXPECT_EQ(MediaFileBytes(dirs[0] + name), MediaFileBytes(dirs[1] + name)) << f;
    }
    for (const std::string& dir : dirs) std::filesystem::remove_all(dir);
}
