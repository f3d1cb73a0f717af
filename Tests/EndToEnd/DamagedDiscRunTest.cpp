// Runs the real program headless on copies of the demo disc with files missing, empty or cut
// short: every damaged file is reported once with its name, and the program goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

using progrun::Count;
using progrun::ProgramRun;

enum class Damage { Missing, Empty, Truncated };

struct FileCase {
    const char* file;       // on the disc
    size_t truncatedSize;   // what is left of it when cut
    const char* missing;    // the report for each damage ("" none: it loads)
    const char* empty;
    const char* truncated;
};

// The kinds of file the start-up reads: the menu's data, the dialogue bank, both packed layouts.
const FileCase kFiles[] = {
    {"HBMDatas/config.txt", 3, "Home Button Menu: ./HBMDatas/config.txt not found on the disc; the menu goes on without it",
     "Home Button Menu: ./HBMDatas/config.txt is empty; the menu goes on without it", ""},
    {"HBMDatas/homeBtn_ENG.arc", 7,
     "Home Button Menu: ./HBMDatas/homeBtn_ENG.arc not found on the disc; the menu goes on without it",
     "Home Button Menu: ./HBMDatas/homeBtn_ENG.arc is empty; the menu goes on without it", ""},
    {"HBMDatas/HomeButtonSe.brsar", 5,
     "Home Button Menu: ./HBMDatas/HomeButtonSe.brsar not found on the disc; the menu goes on without it",
     "Home Button Menu: ./HBMDatas/HomeButtonSe.brsar is empty; the menu goes on without it", ""},
    {"MUSIC/DIALOG/00.SGC", 1000, "Dialog bank \\MUSIC\\DIALOG\\00.SGC: not found on the disc; no dialogue plays from it",
     "Dialog bank \\MUSIC\\DIALOG\\00.SGC: 0 bytes, shorter than its header of 53248: refused",
     "Dialog bank \\MUSIC\\DIALOG\\00.SGC: 1000 bytes, shorter than its header of 53248: refused"},
    {"DEMO.DRV", 1000, "Error: BigFile DEMO.DRV: not found on the disc; nothing of it is loaded",
     "BigFile DEMO.DRV: bad file: shorter than its header", "BigFile DEMO.DRV: bad file: shorter than its header"},
    {"STREAM.DRV.STR", 1000, "Error: BigFile STREAM.DRV.STR: not found on the disc; nothing of it is loaded",
     "BigFile STREAM.DRV.STR: bad file: shorter than its header", "BigFile STREAM.DRV.STR: bad file: shorter than its header"},
};

// One run for each damage, every kind of file damaged in it at once.
TEST(DamagedDiscRun, EveryMissingEmptyOrCutFileIsReportedOnceAndTheProgramGoesOn) {
    for (const Damage damage : {Damage::Missing, Damage::Empty, Damage::Truncated}) {
        SCOPED_TRACE(static_cast<int>(damage));
        TempDir dir;
        const std::string disc = dir.Path() + "/disc";
        std::filesystem::copy(progrun::DemoDisc(), disc, std::filesystem::copy_options::recursive);
        for (const FileCase& f : kFiles) {
            const std::string path = disc + "/" + f.file;
            if (damage == Damage::Missing) {
                if (f.missing) std::filesystem::remove(path);
            } else {
                std::filesystem::resize_file(path, damage == Damage::Empty ? 0 : f.truncatedSize);
            }
        }
        // The copy starts the demo level, as the disc did before it booted into its front end.
        const ProgramRun run = progrun::Run(
            "--headless --no-raster --frames 200 --disc " + disc + " --start " + progrun::kDemoLevelScript, 200);
        EXPECT_EQ(run.status, 0) << run.err;
        for (const FileCase& f : kFiles) {
            const char* report = damage == Damage::Missing ? f.missing : damage == Damage::Empty ? f.empty : f.truncated;
            if (!report || !*report) continue;
            EXPECT_EQ(Count(run.err, report), 1u) << report << "\n" << run.err;
        }
        // The script went on past every damaged file: the video before them, the last line after.
        EXPECT_NE(run.err.find("Movie VIDEOS\\PAL\\Caution_UK ended at frame 50 of 50"), std::string::npos) << run.err;
        // The missing packed files end their requests: the level opened after them loads.
        if (damage == Damage::Missing) {
            EXPECT_NE(run.err.find("BigFile WORLD\\DEMO.DRV: loaded"), std::string::npos) << run.err;
        }
        EXPECT_NE(run.err.find("OS: power off"), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

// What a script gets wrong reaches standard error and the --log file, marked as errors.
TEST(DamagedDiscRun, ScriptErrorsReachStandardErrorAndTheLog) {
    progrun::DiscCopy disc("damaged_disc_script", "NoSuchCommand 1\nSouRCe User.vsc\n");
    TempDir dir;
    const std::string log = dir.Path() + "/run.log";
    const ProgramRun run = progrun::Run("--headless --no-raster --frames 250 --log " + log + " --disc " + disc.root.string(), 120);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string logged;
    ASSERT_TRUE(progrun::ReadText(log, logged));
    for (const std::string* text : {&run.err, static_cast<const std::string*>(&logged)}) {
        // The script sources itself: 64 nested, each with its unknown command, then the refusal.
        EXPECT_EQ(Count(*text, "Error: User.vsc line 1: unknown command NoSuchCommand\n"), 64u) << *text;
        EXPECT_EQ(Count(*text, "Source: script file User.vsc refused: 64 scripts nested already"), 1u) << *text;
    }
}

}  // namespace
