// Every data-building tool answers --help with its usage on standard output and status 0, and
// takes no "--help" for a file name.
#include "Tools/Common/ToolHelp.h"
#include "Tests/Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Tests/Support/TempDir.h"

namespace {

TEST(ToolHelp, EveryToolAnswersHelpWithItsUsage) {
    TempDir dir;
    for (const char* tool : {"MakeBigFile", "MakeCharacter", "MakeLevel", "MakeMovie", "MakeScene", "MakeSound", "MakeStream"}) {
        for (const char* ask : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(tool) + " " + ask);
            // Run inside an empty folder: a tool that took the word for a file name would write it there.
            const std::string cmd = "cd " + dir.Path() + " && " + std::string(TB_BUILD_DIR) + "/Tools/" + tool + " " +
                                    ask + " 2>/dev/null";
            FILE* p = popen(cmd.c_str(), "r");
            ASSERT_NE(p, nullptr);
            std::string out;
            char buffer[512];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
            const int status = pclose(p);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(out.rfind(std::string("usage: ") + tool, 0), 0u) << out;
            EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
        }
    }
}

}  // namespace
