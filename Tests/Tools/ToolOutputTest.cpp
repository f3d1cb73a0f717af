// Every data-building tool writes its file through a temporary file beside it, renamed into place
// only over nothing or a regular file: a FIFO or a symbolic link at the output path is refused with
// a message saying what stands there, and left as it was (the link's target untouched); a regular
// file is replaced; no temporary file is left behind. Tools that refuse a value name it.
#include "Tools/Common/ToolOutput.h"
#include "Tests/Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Tests/Support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs a command with a bound on its time (a tool that opened a FIFO for writing would wait for a
// reader for ever): its status (124 when it ran out of time) and what it printed.
int RunCommand(const std::string& cmd, std::string& out) {
    FILE* p = popen(("timeout 30 " + cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Tool(const char* name) { return std::string(TB_BUILD_DIR) + "/Tools/" + name; }

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}
std::string ReadOfToolOutput(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void LE(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 255);
}
// A mono 16-bit WAV of a few samples.
std::string SmallWav() {
    std::string w = "RIFF";
    LE(w, 36 + 64, 4);
    w += "WAVEfmt ";
    LE(w, 16, 4), LE(w, 1, 2), LE(w, 1, 2), LE(w, 8000, 4), LE(w, 16000, 4), LE(w, 2, 2), LE(w, 16, 2);
    w += "data";
    LE(w, 64, 4);
    for (int i = 0; i < 32; ++i) LE(w, uint32_t(uint16_t(int16_t(i * 500 - 8000))), 2);
    return w;
}

// One tool's command line writing OUT, with its input files made in dir.
struct ToolCase {
    const char* name;
    std::string (*command)(const std::string& dir, const std::string& out);
};

const ToolCase kTools[] = {
    {"MakeLevel",
     [](const std::string& dir, const std::string& out) {
         Write(dir + "/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
         return Tool("MakeLevel") + " " + dir + "/tri.obj -o " + out;
     }},
    {"MakeBigFile",
     [](const std::string& dir, const std::string& out) {
         Write(dir + "/desc.txt", "resource Txt_Z A\ntext_sized hello\n");
         return Tool("MakeBigFile") + " " + dir + "/desc.txt " + out;
     }},
    {"MakeScene",
     [](const std::string& dir, const std::string& out) {
         Write(dir + "/s.scene", "material M 1 1 1\nbox B M  0 0 0  1 1 1\n");
         return Tool("MakeScene") + " " + dir + "/s.scene " + out;
     }},
    {"MakeSound",
     [](const std::string& dir, const std::string& out) {
         Write(dir + "/t.wav", SmallWav());
         return Tool("MakeSound") + " " + dir + "/t.wav " + out;
     }},
    {"MakeMovie",
     [](const std::string&, const std::string& out) { return Tool("MakeMovie") + " " + out + " --size 16x16 --seconds 0.2"; }},
    {"MakeStream",
     [](const std::string&, const std::string& out) { return Tool("MakeStream") + " vai " + out + " 440:660:0.1"; }},
};

// The names in a folder, but those given.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ToolOutput, EveryToolRefusesAFifoAtItsOutputAndLeavesIt) {
    for (const ToolCase& t : kTools) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        const std::string out = dir.Path() + "/OUT";
        ASSERT_EQ(mkfifo(out.c_str(), 0600), 0);
        const std::string cmd = t.command(dir.Path(), out);
        const std::vector<std::string> before = Listing(dir.Path());
        std::string said;
        const int status = RunCommand(cmd, said);
        EXPECT_NE(status, 0) << said;
        EXPECT_NE(status, 124) << "the tool waited on the FIFO";
        EXPECT_NE(said.find(out + ": is a FIFO"), std::string::npos) << said;
        struct stat st;
        ASSERT_EQ(lstat(out.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(Listing(dir.Path()), before);  // nothing written beside it
    }
}

TEST(ToolOutput, EveryToolRefusesASymbolicLinkAndLeavesItsTargetUntouched) {
    for (const ToolCase& t : kTools) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        const std::string target = dir.Path() + "/precious", out = dir.Path() + "/OUT";
        Write(target, "keep me");
        ASSERT_EQ(symlink(target.c_str(), out.c_str()), 0);
        const std::string cmd = t.command(dir.Path(), out);
        const std::vector<std::string> before = Listing(dir.Path());
        std::string said;
        EXPECT_NE(RunCommand(cmd, said), 0) << said;
        EXPECT_NE(said.find(out + ": is a symbolic link"), std::string::npos) << said;
        EXPECT_EQ(ReadOfToolOutput(target), "keep me");
        EXPECT_TRUE(fs::is_symlink(out));
        EXPECT_EQ(Listing(dir.Path()), before);
    }
}

TEST(ToolOutput, EveryToolReplacesARegularFileAndLeavesNoTemporaryFile) {
    for (const ToolCase& t : kTools) {
        SCOPED_TRACE(t.name);
        TempDir dir;
        const std::string out = dir.Path() + "/OUT";
        Write(out, "old");
        const std::string cmd = t.command(dir.Path(), out);
        std::vector<std::string> before = Listing(dir.Path());
        std::string said;
        ASSERT_EQ(RunCommand(cmd, said), 0) << said;
        EXPECT_TRUE(fs::is_regular_file(out));
        EXPECT_GT(fs::file_size(out), 3u);
        std::vector<std::string> after = Listing(dir.Path());
        // MakeScene writes its images beside its scene: only names without the temporary mark.
        for (const std::string& name : after) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        if (std::string(t.name) != "MakeScene") {
            EXPECT_EQ(after, before);
        }
        // Written with the usual mode, not the temporary file's owner-only one.
        struct stat st;
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        const mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    }
}

TEST(ToolOutput, TheWriterSaysWhatStandsAtThePath) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(ToolOutputCheck(dir.Path() + "/absent", error));
    EXPECT_FALSE(ToolOutputCheck("/dev/null", error));
    EXPECT_EQ(error.rfind("/dev/null: is a device", 0), 0u) << error;
    EXPECT_FALSE(ToolWriteFile(dir.Path(), std::string("x"), error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
    EXPECT_FALSE(ToolWriteFile(dir.Path() + "/no/such/folder/f", std::string("x"), error));
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    ASSERT_TRUE(ToolWriteFile(dir.Path() + "/f", std::string("bytes"), error)) << error;
    EXPECT_EQ(ReadOfToolOutput(dir.Path() + "/f"), "bytes");
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"f"});
}

TEST(ToolArguments, MakeMovieAndMakeStreamNameTheValueTheyRefuse) {
    TempDir dir;
    const std::string out = dir.Path() + "/OUT";
    struct Case {
        std::string args, said;
    };
    const Case cases[] = {
        {Tool("MakeMovie") + " " + out + " --rate 500", "--rate '500'"},
        {Tool("MakeMovie") + " " + out + " --size 10x", "--size '10x'"},
        {Tool("MakeMovie") + " " + out + " --seconds -1", "--seconds '-1'"},
        {Tool("MakeMovie") + " " + out + " --tone high", "--tone 'high'"},
        {Tool("MakeMovie") + " " + out + " --colours 1,2", "--colours '1,2'"},
        {Tool("MakeMovie") + " " + out + " --bogus 1", "--bogus: unknown option"},
        {Tool("MakeStream") + " vai " + out + " 440:abc:1", "the frequency 'abc'"},
        {Tool("MakeStream") + " vai " + out + " 440:660:0", "the length '0'"},
        {Tool("MakeStream") + " sgc " + out + " 'A:1'", "'A:1': needs three values"},
        {Tool("MakeStream") + " wav " + out + " 1:2:3", "'wav': not a kind"},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_NE(RunCommand(c.args, said), 0) << c.args;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.args << "\n" << said;
        EXPECT_FALSE(fs::exists(out)) << c.args;
    }
}

}  // namespace
