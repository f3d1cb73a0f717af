// Runs the real program (the launcher built next to the tests) as a separate process, the way
// the whole-program tests need it: its storage inside the build, its standard error kept, its
// exit status read. Also the small text helpers those tests share. TB_BUILD_DIR is the build
// directory, defined for the test programs.
#pragma once

#include <sys/wait.h>
#include "Tests/Support/TestPaths.h"
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace progrun {

struct ProgramRun {
    int status;       // the exit status, -1 when the program did not exit by itself
    std::string err;  // everything it wrote to standard error
};

// A shell command line (a script that starts the program), its standard error kept;
// timeoutSeconds > 0 stops it when it does not end.
// The stop is only for a run that never ends: the sanitizer build runs the program several times
// slower, and a loaded machine slower again, so there it waits five times as long.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned kRunTimeoutFactor = 5;
#else
constexpr unsigned kRunTimeoutFactor = 1;
#endif
inline ProgramRun RunCommand(const std::string& commandLine, unsigned timeoutSeconds = 0) {
    std::string command = timeoutSeconds ? "timeout " + std::to_string(timeoutSeconds * kRunTimeoutFactor) + " " : std::string();
    command += commandLine + " 2>&1 1>/dev/null";
    ProgramRun run{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) run.err.append(buffer.data(), n);
    const int status = pclose(p);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The demo disc as built for the tests.
inline std::string DemoDisc() { return std::string(TB_BUILD_DIR) + "/disc"; }

// The demo disc's script that starts the demo level (the disc itself boots into the front end
// through User.vsc), and its path in the built disc.
inline const char* const kDemoLevelScript = "DEMO.VSC";
inline std::string DemoLevelScriptPath() { return DemoDisc() + "/" + kDemoLevelScript; }

// Whether the options name the demo disc ("--disc DIR" with DIR the built disc) and no start-up
// script of their own.
inline bool StartsOnTheDemoDisc(const std::string& args) {
    const std::string disc = "--disc " + DemoDisc();
    bool named = false;
    for (size_t at = args.find(disc); at != std::string::npos; at = args.find(disc, at + 1)) {
        const size_t end = at + disc.size();
        if ((at == 0 || args[at - 1] == ' ') && (end == args.size() || args[end] == ' ')) named = true;
    }
    return named && args.find("--start ") == std::string::npos;
}

// The program with these options after --nand; timeoutSeconds > 0 stops a run that never ends
// (a restart replaying its input for ever) so that it fails instead of hanging. A run on the demo
// disc without a --start of its own starts the demo level (--start DEMO.VSC), as the runs were
// written for; "--start User.vsc" boots the disc into its front end.
inline ProgramRun Run(const std::string& args, unsigned timeoutSeconds = 0) {
    const std::string exe = std::string(TB_BUILD_DIR) + "/tambourelle";
    const std::string start = StartsOnTheDemoDisc(args) ? std::string(" --start ") + kDemoLevelScript : std::string();
    return RunCommand(exe + " --nand " + std::string(TB_BUILD_DIR) + "/nand-test " + args + start, timeoutSeconds);
}

// Headless for a number of frames on a disc folder; extra options follow (with a leading space).
inline ProgramRun RunHeadless(const std::string& disc, int frames, const std::string& extra = "") {
    return Run("--headless --frames " + std::to_string(frames) + " --disc " + disc + extra);
}

// How many times what appears in text (overlapping ones counted).
inline size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A whole file as text (a log the program wrote); false when it cannot be read.
inline bool ReadText(const std::string& path, std::string& text) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    text.assign(std::istreambuf_iterator<char>(f), {});
    return true;
}

// The disc's front-end start-up (FRONTEND.VSC) with English its only language, so that the language
// list passes without a choice; false when the file cannot be read.
inline bool EnglishOnlyFrontEnd(std::string& startUp) {
    std::string front;
    if (!ReadText(DemoDisc() + "/FRONTEND.VSC", front)) return false;
    startUp.clear();
    for (size_t at = 0; at < front.size();) {
        size_t end = front.find('\n', at);
        if (end == std::string::npos) end = front.size();
        const std::string line = front.substr(at, end - at);
        if (line.rfind("AddLangDefine ", 0) != 0 || line.find(" ENGLISH") != std::string::npos) startUp += line + "\n";
        at = end + 1;
    }
    return true;
}

// Writes a text file (a script of input, a start-up script); false when it cannot.
inline bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::trunc);
    f << text;
    return bool(f);
}

// The demo disc's start-up lines that start the demo level without a character, without the caution
// video, the music and the disc's other packed files: the game's two levels declared (the front-end
// level first, the menu level), and the disc's free-camera play script (PLAYFREE.VSC: the demo level
// played through the game's level flow, then "SwitchCameraUser 0" once the level is up).
inline const char* const kDemoLevelStartUp =
    "AddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\nSouRCe PLAYFREE.VSC\n";
// The demo level played with the hero, as the demo disc's own start-up script starts it (without its
// caution video and music): the parameters, the hero declared, the levels, the disc's play script.
inline const char* const kDemoHeroStartUp =
    "LoadINPUT\nReadParameters 0\nAddCharacter P_KAVO\nAddLevel MENU02_WORLD MENU02 0 0\nAddLevel DEMO_WORLD DEMO 0 1\n"
    "SouRCe PLAYDEMO.VSC\n";

// A text's lines, without their line ends (a last line without one counts).
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
    }
    return out;
}

// The same program run twice side by side with the pictures drawn, each with its own storage (under
// dir/run0 and dir/run1), log, trace and hash of every shown frame (--frame-hashes); the status is the
// first failing one's. For the runs that show the same frames twice, a second run on busy cores.
struct TwinRuns {
    int Status = -1;
    std::string Err;
    std::string Log[2], Trace[2], Hashes[2];
};

inline TwinRuns RunTwice(const std::string& dir, const std::string& args, unsigned timeoutSeconds = 200) {
    std::string command;
    for (int run = 0; run < 2; ++run) {
        const std::string own = dir + "/run" + std::to_string(run);
        std::filesystem::create_directories(own);
        command += std::string(run ? "" : "( ") + "timeout " + std::to_string(timeoutSeconds * kRunTimeoutFactor) + " " +
                   TB_BUILD_DIR + "/tambourelle --nand " + own + "/nand " + args + " --log " + own + "/log.txt --trace " +
                   own + "/trace.txt --frame-hashes " + own + "/hashes.txt" +
                   (run ? " ; s=$? ; wait $p || exit 1 ; exit $s )" : " & p=$! ; ");
    }
    const ProgramRun r = RunCommand(command);
    TwinRuns out;
    out.Status = r.status;
    out.Err = r.err;
    for (int run = 0; run < 2; ++run) {
        const std::string own = dir + "/run" + std::to_string(run);
        if (!ReadText(own + "/log.txt", out.Log[run])) out.Log[run].clear();
        if (!ReadText(own + "/trace.txt", out.Trace[run])) out.Trace[run].clear();
        if (!ReadText(own + "/hashes.txt", out.Hashes[run])) out.Hashes[run].clear();
    }
    return out;
}

// A copy of the demo disc with its own start-up script (and packed files written into it),
// removed at the end.
class DiscCopy {
public:
    DiscCopy(const char* tag, const std::string& script) {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / (std::string(tag) + "_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(DemoDisc(), root, fs::copy_options::recursive);
        std::ofstream(root / "User.vsc", std::ios::trunc) << script;
    }
    ~DiscCopy() { std::filesystem::remove_all(root); }
    DiscCopy(const DiscCopy&) = delete;
    DiscCopy& operator=(const DiscCopy&) = delete;
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(root / name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path root;
};

}  // namespace progrun
