#include "Platform/Host/Launcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

HostParse Parse(std::vector<std::string> args, HostOptions& options, std::string& out, std::string& error) {
    args.insert(args.begin(), "tambourelle");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return HostParseOptions(static_cast<int>(argv.size()), argv.data(), options, out, error);
}

TEST(Launcher, HelpListsEveryOption) {
    HostOptions o;
    std::string out, error;
    EXPECT_EQ(Parse({"--help"}, o, out, error), HostParse::ExitOk);
    for (const char* option : {"--disc", "--nand", "--headless", "--frames", "--input", "--capture", "--log",
                               "--settings", "--help", "--version"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST(Launcher, ReadsOptions) {
    HostOptions o;
    std::string out, error;
    ASSERT_EQ(Parse({"--disc", "/", "--headless", "--frames", "120", "--capture", "/tmp/c", "--nand", "/tmp/n"}, o, out,
                    error),
              HostParse::Run)
        << error;
    EXPECT_EQ(o.disc, "/");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.capture, "/tmp/c");
    EXPECT_EQ(o.nand, "/tmp/n");
}

TEST(Launcher, RefusesBadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--disc", "/nonexistent/disc"}, "does not exist"},
        {{"--disc"}, "needs a value"},
        {{"--disc", "/", "--frames", "ten"}, "count of frames"},
        {{"--disc", "/", "--frames", "-3"}, "count of frames"},
    };
    for (const Case& c : cases) {
        HostOptions o;
        std::string out, error;
        EXPECT_EQ(Parse(c.args, o, out, error), HostParse::ExitError) << c.args[0];
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace

namespace {

TEST(Launcher, TakesTheSessionFrameARestartLeftOnce) {
    struct Case {
        const char* value;  // null: not set
        bool taken;
        uint32_t frame;
    };
    const Case cases[] = {
        {nullptr, false, 0},       {"0", true, 0},           {"1234", true, 1234}, {"4294967295", true, 4294967295u},
        {"4294967296", false, 0},  {"", false, 0},           {"12x", false, 0},    {"-3", false, 0},
        {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        if (c.value) setenv(kHostSessionVariable, c.value, 1);
        else unsetenv(kHostSessionVariable);
        uint32_t frame = 77;
        EXPECT_EQ(HostTakeSessionFrame(frame), c.taken) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(frame, c.frame) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(std::getenv(kHostSessionVariable), nullptr);  // never handed on further
    }
}

}  // namespace

namespace {

TEST(Launcher, GxThreadsOptionDefaultsToTwoAndIsChecked) {
    HostOptions o;
    std::string out, error;
    ASSERT_EQ(Parse({"--disc", "/"}, o, out, error), HostParse::Run) << error;
    EXPECT_EQ(o.gxThreads, 2);
    ASSERT_EQ(Parse({"--disc", "/", "--gx-threads", "4"}, o, out, error), HostParse::Run) << error;
    EXPECT_EQ(o.gxThreads, 4);
    for (const char* bad : {"0", "65", "two", "-1"}) {
        EXPECT_EQ(Parse({"--disc", "/", "--gx-threads", bad}, o, out, error), HostParse::ExitError) << bad;
        EXPECT_NE(error.find("--gx-threads needs a count of threads"), std::string::npos) << error;
    }
    EXPECT_EQ(Parse({"--help"}, o, out, error), HostParse::ExitOk);
    EXPECT_NE(out.find("--gx-threads"), std::string::npos);
}

}  // namespace
