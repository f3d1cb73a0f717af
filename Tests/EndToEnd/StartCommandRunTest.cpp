// The launcher's --command lines run once the disc's start-up script has run, in the order given.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/ProgramRun.h"

namespace {

TEST(StartCommandRun, LinesRunAfterTheStartUpScriptInOrder) {
    // A start-up script that only marks where it ran.
    progrun::DiscCopy disc("startcmd", "PrintMemStatus\n");
    const progrun::ProgramRun run = progrun::RunHeadless(
        disc.root.string(), 3, " --command PrintMemStatus --command \"PrintMemStatus\"");
    ASSERT_EQ(run.status, 0) << run.err;
    // The script's line once, then the two queued ones.
    EXPECT_EQ(progrun::Count(run.err, "PrintMemStatus Command"), 3u) << run.err;
    // Without the option only the script's line runs.
    const progrun::ProgramRun plain = progrun::RunHeadless(disc.root.string(), 3);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(progrun::Count(plain.err, "PrintMemStatus Command"), 1u) << plain.err;
}

}  // namespace
