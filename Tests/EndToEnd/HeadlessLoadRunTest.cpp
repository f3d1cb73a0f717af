// A headless run is reproducible however busy the machine is: the frames wait for the reading
// thread, so the files arrive on the same frames and the output is the same, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/BusyCores.h"
#include "Tests/Support/ProgramRun.h"

namespace {

using progrun::ProgramRun;

TEST(HeadlessRun, TheSameRunGivesTheSameOutputWithEveryCoreBusy) {
    // Both packed layouts, the dialogue bank and the music, opened in the first frames.
    progrun::DiscCopy disc("headless_load_disc",
                           "OpenBF DEMO\nOpenBFS STREAM\nOpenSBF \\MUSIC\\DIALOG\\00\nPlayMUsic \\MUSIC\\DEMO\nPlayDIalog 1\n");
    const std::string args = "--headless --frames 40 --disc " + disc.root.string();
    const ProgramRun idle = progrun::Run(args, 120);
    ProgramRun busy{-1, {}};
    {
        BusyCores load;
        busy = progrun::Run(args, 120);
    }
    EXPECT_EQ(idle.status, 0) << idle.err;
    EXPECT_EQ(busy.status, 0) << busy.err;
    // Within the 40 frames, both files were read whole.
    EXPECT_NE(idle.err.find("BigFile DEMO.DRV: loaded, 2 new resources"), std::string::npos) << idle.err;
    EXPECT_NE(idle.err.find("BigFile STREAM.DRV.STR: loaded, 3 new resources"), std::string::npos) << idle.err;
    EXPECT_EQ(idle.err, busy.err);
}

// The level's packed file (its chunks, its particle effects' one among them) is built one chunk a
// frame in headless runs and reports loaded on its 20th frame and never on its 19th (the play
// script's "PlayLevel" and its queued "OpenBF" take the frames before the file's own), however fast
// the reading thread was (the readers' own tests also run the thread with every core busy).
TEST(HeadlessRun, TheLevelsPackedFileReportsLoadedOnTheSameFrameEveryRun) {
    progrun::DiscCopy disc("headless_level_disc", progrun::kDemoLevelStartUp);
    const std::string line = "BigFile WORLD\\DEMO.DRV: loaded, 280 new resources";
    const ProgramRun before = progrun::RunHeadless(disc.root.string(), 19);
    const ProgramRun at = progrun::RunHeadless(disc.root.string(), 20);
    EXPECT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(at.status, 0) << at.err;
    EXPECT_EQ(before.err.find(line), std::string::npos) << before.err;
    EXPECT_NE(at.err.find(line), std::string::npos) << at.err;
}

}  // namespace
