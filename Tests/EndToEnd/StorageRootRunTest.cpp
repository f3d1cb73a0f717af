// The launcher checks its storage directory (--nand) at start-up: a program that could never
// save is refused with a clear message and status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

TEST(HeadlessRun, AStorageDirectoryThatIsAFileOrCannotBeMadeIsRefused) {
    TempDir dir;
    const std::string file = dir.Path() + "/plain";
    std::ofstream(file) << "x";
    struct Case {
        std::string nand;
        const char* reason;
    };
    for (const Case& c : {Case{file, "is not a directory"}, Case{file + "/below", "cannot be created"}}) {
        SCOPED_TRACE(c.nand);
        const progrun::ProgramRun run =
            progrun::Run("--nand " + c.nand + " --headless --frames 5 --disc " + progrun::DemoDisc(), 60);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("tambourelle: the storage directory \"" + c.nand + "\" (--nand) " + c.reason),
                  std::string::npos)
            << run.err;
    }
    // A place that can be made is made, and the program runs.
    const std::string fresh = dir.Path() + "/fresh/nand";
    const progrun::ProgramRun run = progrun::Run("--nand " + fresh + " --headless --frames 5 --disc " + progrun::DemoDisc(), 60);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
}

}  // namespace
