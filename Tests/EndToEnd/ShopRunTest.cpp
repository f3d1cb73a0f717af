// The shop in whole headless runs on copies of the demo disc: "BuyAll" and "Save" leave the
// all-owned block at its place in the slot file, "Load" and "Save" in a second run write it again;
// a shop video's command plays its own file (its movie line, its colour in the captured frames);
// every video the catalogue can ask for is on the disc in both standards.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Game/Extras/Shop.h"
#include "Tests/Support/PngRead.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/SavePayloadWriter.h"
#include "Tests/Support/ShopBlockWriter.h"
#include "Tests/Support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const char* const kShopStartUp =
    "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
    "SouRCe LATER.VSC\n";

class ShopSaveRun : public ::testing::Test {
protected:
    ShopSaveRun() : disc("shop_save", kShopStartUp) {}
    progrun::ProgramRun RunLater(const std::string& lines) {
        progrun::WriteText((disc.root / "LATER.VSC").string(), lines);
        return progrun::RunCommand(std::string(TB_BUILD_DIR) + "/tambourelle --nand " + nand.Path() +
                                       " --headless --no-raster --frames 200 --disc " + disc.root.string(),
                                   120);
    }
    std::vector<uint8_t> Slot() const {
        std::ifstream in(nand.Path() + "/title/00010000/54414d42/data/Save Game 1", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The slot file whole (its trailer and checksum) and its shop block.
    static std::vector<uint8_t> BlockOf(const std::vector<uint8_t>& f) {
        if (f.size() != SaveModel::kFileSize) return {};
        if (f[SaveModel::kTrailer] != ')') return {};
        if (SaveModel::BE32(&f[SaveModel::kTrailer + 1]) != SaveModel::Checksum(f.data(), SaveModel::kTrailer + 1)) return {};
        return std::vector<uint8_t>(f.begin() + 60, f.begin() + 60 + static_cast<long>(shopblock::kSize));
    }
    TempDir nand;
    progrun::DiscCopy disc;
};

std::string UntilTheLevelIsUp() {
    std::string lines = "PlayLevel DEMO\n";
    for (int i = 0; i < 60; ++i) lines += "VOID\n";
    return lines;
}

TEST_F(ShopSaveRun, BuyAllIsSavedAndLoadedBack) {
    progrun::ProgramRun run = RunLater(UntilTheLevelIsUp() + "BeRich\nBuyAll\nVOID\nSave\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> expected = shopblock::Write(shopblock::AllOwned(1000000));
    EXPECT_EQ(BlockOf(Slot()), expected) << run.err;
    // A second run starts from the catalogue's own flags: only the load can give the block back.
    run = RunLater(UntilTheLevelIsUp() + "Load\nVOID\nVOID\nSave\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Save not loaded"), 0u) << run.err;
    EXPECT_EQ(BlockOf(Slot()), expected) << run.err;
    // Without the load the same run saves the catalogue's flags, not the bought ones.
    run = RunLater(UntilTheLevelIsUp() + "Save\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> fresh = BlockOf(Slot());
    ASSERT_EQ(fresh.size(), shopblock::kSize);
    EXPECT_NE(fresh, expected);
    EXPECT_EQ(fresh[4], 0);   // the first dream
    EXPECT_EQ(fresh[30], 1);  // the raft race
}

// The colour of a pixel: 'O' the orange of video 022, 'M' the magenta of video 024, 'K' black.
char ShopColour(const uint8_t* c) {
    if (c[0] > 200 && c[1] > 140 && c[1] < 220 && c[2] < 70) return 'O';
    if (c[0] > 180 && c[1] < 60 && c[2] > 200) return 'M';
    if (c[0] + c[1] + c[2] < 12) return 'K';
    return '?';
}

TEST(ShopVideoRun, AShopVideosCommandPlaysItsOwnFile) {
    progrun::DiscCopy disc("shop_video", "ChoosePlayMovie shop\\video022\nChoosePlayMovie shop\\video024\n");
    const fs::path capture = fs::temp_directory_path() / ("shop_video_frames_" + std::to_string(::getpid()));
    fs::remove_all(capture);
    progrun::ProgramRun run =
        progrun::RunHeadless(disc.root.string(), 160, " --capture " + capture.string() + " --capture-frames");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Movie VIDEOS\\PAL\\shop\\video022 ended at frame"), 1u) << run.err;
    EXPECT_EQ(progrun::Count(run.err, "Movie VIDEOS\\PAL\\shop\\video024 ended at frame"), 1u) << run.err;
    std::string shown;
    for (u32 frame = 1; frame <= 160; ++frame) {
        std::vector<uint8_t> rgb;
        uint32_t w = 0, h = 0;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06u.png", frame);
        if (!pngread::ReadFile((capture / name).string(), rgb, w, h)) continue;
        const char c = ShopColour(&rgb[(size_t(h / 2) * w + w / 2) * 3]);
        if (c != 'K' && (shown.empty() || shown.back() != c)) shown += c;
    }
    fs::remove_all(capture);
    // The French version's orange, then the German version's magenta.
    EXPECT_EQ(shown, "OM");
    // A name that could leave the video folder is refused, and nothing plays.
    progrun::DiscCopy bad("shop_video_bad", "ChoosePlayMovie shop\\\\video022\nChoosePlayMovie \\shop\\video022\n");
    run = progrun::RunHeadless(bad.root.string(), 40);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(progrun::Count(run.err, " ended at frame "), 0u) << run.err;
}

TEST(ShopVideoDisc, EveryVideoTheCatalogueCanAskForIsOnTheDiscInBothStandards) {
    Shop shop;
    shop.Init();
    int files = 0;
    for (s32 v = 0; v < Shop::NB_VIDEOS; ++v)
        for (s32 language = 0; language < 8; ++language) {
            const VideoPurchase* video = shop.GetVideoPurchase(v);
            std::string file = video->GetFile();
            file = file.substr(file.find('\\') + 1);
            for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            file += std::to_string(video->GetVersion(language));
            for (const char* standard : {"PAL", "NTSC"}) {
                const fs::path path = progrun::DemoDisc() + "/VIDEOS/" + standard + "/SHOP/" + file + ".BIK";
                EXPECT_TRUE(fs::exists(path)) << path;
                ++files;
            }
        }
    EXPECT_EQ(files, 80);
}

}  // namespace
