// The requests a person sends to the running program: Ctrl-C (SIGINT) and SIGTERM are the power
// button, a clean stop with status 0; SIGUSR1 is the reset button, a restart in place.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TempDir.h"

namespace {

using progrun::Count;

// The program running headless on the demo level without a frame limit, its standard error read as it comes.
class RunningProgram {
public:
    RunningProgram() {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_Pid = fork();
        if (m_Pid == 0) {
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            const std::string exe = std::string(TB_BUILD_DIR) + "/tambourelle";
            const std::string nand = std::string(TB_BUILD_DIR) + "/nand-test";
            const std::string disc = progrun::DemoDisc();
            execl(exe.c_str(), exe.c_str(), "--nand", nand.c_str(), "--headless", "--disc", disc.c_str(), "--start",
                  progrun::kDemoLevelScript,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_Err = fds[0];
    }
    ~RunningProgram() {
        if (m_Pid > 0 && !m_Ended) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
        if (m_Err >= 0) close(m_Err);
    }

    // Reads until what has appeared `times` times; false at the end of the output or after a
    // minute without it (a safety bound only: the event is what is waited for).
    bool WaitFor(const std::string& what, size_t times = 1) {
        while (Count(err, what) < times)
            if (!ReadSome()) return false;
        return true;
    }
    void Send(int signal) { kill(m_Pid, signal); }
    // Reads to the end and answers the exit status (-1 when it did not exit by itself in time).
    int Finish() {
        while (ReadSome()) {
        }
        int status = 0;
        if (m_Pid <= 0) return -1;
        if (!m_TimedOut) {
            waitpid(m_Pid, &status, 0);
            m_Ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return -1;
    }

    std::string err;

private:
    bool ReadSome() {
        if (m_Err < 0 || m_TimedOut) return false;
        pollfd p{m_Err, POLLIN, 0};
        if (poll(&p, 1, 60000) != 1) {
            m_TimedOut = true;
            ADD_FAILURE() << "no output from the program for a minute";
            return false;
        }
        char buffer[4096];
        const ssize_t n = read(m_Err, buffer, sizeof buffer);
        if (n <= 0) return false;
        err.append(buffer, size_t(n));
        return true;
    }

    pid_t m_Pid = -1;
    int m_Err = -1;
    bool m_Ended = false, m_TimedOut = false;
};

TEST(LauncherProgram, InterruptAndTerminateArePowerOffAndStopCleanly) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        RunningProgram run;
        ASSERT_TRUE(run.WaitFor("> Game Init :\n")) << run.err;
        run.Send(signal);
        EXPECT_EQ(run.Finish(), 0) << run.err;
        EXPECT_EQ(Count(run.err, "OS: power off\n"), 1u) << run.err;
        EXPECT_EQ(Count(run.err, "OS: restart"), 0u) << run.err;
    }
}

TEST(LauncherProgram, UserSignalOneIsTheResetButtonAndRestartsInPlace) {
    RunningProgram run;
    ASSERT_TRUE(run.WaitFor("> Game Init :\n")) << run.err;
    run.Send(SIGUSR1);
    ASSERT_TRUE(run.WaitFor("OS: restart")) << run.err;
    ASSERT_TRUE(run.WaitFor("> Game Init :\n", 2)) << run.err;
    run.Send(SIGINT);
    EXPECT_EQ(run.Finish(), 0) << run.err;
    EXPECT_EQ(Count(run.err, "OS: restart"), 1u) << run.err;
    EXPECT_EQ(Count(run.err, "OS: power off\n"), 1u) << run.err;
}

// What the launcher refuses before the console program starts: status 1 and one clear line.
TEST(LauncherProgram, RefusedStartsExitWithOneAndSayWhy) {
    TempDir dir;
    const std::string settings = dir.Path() + "/settings.txt", klingon = dir.Path() + "/klingon.txt";
    progrun::WriteText(settings, "language = french\nkey.A = Nope\n");
    progrun::WriteText(klingon, "language = klingon\n");
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"--headless --frames 5 --disc " + dir.Path(), "has no start-up script User.vsc"},
        {"--headless --frames 5 --disc \"\"", "needs a value, not an empty text"},
        {"--headless --frames 99999999999999999999999", "count of frames from 0 to 4294967295"},
        {"--headless --frames 5 --settings " + dir.Path(), "is not a readable file"},
        {"--headless --frames 5 --settings " + settings, "line 2: unknown key \"Nope\" in \"key.A = Nope\""},
        {"--headless --frames 5 --settings " + klingon, "\"klingon\" is not a value of the setting \"language\""},
        {"--headless --frames 5 --trace " + dir.Path() + "/no/such/folder/trace.txt", "cannot write the trace file"},
    };
    for (const auto& c : cases) {
        const progrun::ProgramRun run = progrun::Run(c.args, 60);
        EXPECT_EQ(run.status, 1) << c.args << "\n" << run.err;
        EXPECT_EQ(Count(run.err, c.message), 1u) << c.args << "\n" << run.err;
        EXPECT_EQ(Count(run.err, "> Game Init"), 0u) << run.err;
    }
}

}  // namespace
