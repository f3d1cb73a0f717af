/*
 * Checks how command lines, settings files and the frame number left by a restart are read. Parse
 * turns a list of strings into an argv and passes it to HostParseOptions, which answers Run,
 * ExitOk or ExitError and puts help into one string and the complaint into another. Tests that
 * need a disc make a temporary folder with a start-up script, since the parser looks for that
 * file. The settings test goes on to the live keyboard input, which is global, so it is reset
 * before and after. Messages are compared by a part of their text.
 */
#include "Platform/Host/Launcher.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Runtime/Program/Main_Z.h"
#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/PADHostInput.h"
#include "Platform/PAD/WPAD.h"
#include "Platform/SC/SC.h"
#include "Tests/Support/TempDir.h"

namespace {

// A disc folder with its start-up script.
struct DiscDir {
    // The member dir is constructed before this body runs, so the folder exists when the script is
    // written. A single line break is enough, because parsing asks for the file and not for its
    // contents.
    DiscDir() { std::ofstream(dir.Path() + "/User.vsc") << "\n"; }
    TempDir dir;
    const std::string& Path() const { return dir.Path(); }
};

// Whole words of a help text: "--capture" is not found inside "--capture-frames".
bool HasOption(const std::string& text, const std::string& option) {
    // Small letters, digits and the dash make up a word. Capitals do not, so for names such as
    // SIGTERM a capital right beside the match would not reject it.
    auto part = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
    // A rejected match does not end the search. In "--capture-frames --capture DIR" the first
    // match is followed by a dash and is passed over, and the second is followed by a space and
    // accepted.
    for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        const bool startsWord = at == 0 || !part(text[at - 1]);
        const size_t end = at + option.size();
        if (startsWord && (end == text.size() || !part(text[end]))) return true;
    }
    return false;
}

HostParse Parse(std::vector<std::string> args, HostOptions& options, std::string& out, std::string& error) {
    // The program name takes the place of argv[0]. It is inserted before any pointer is taken,
    // because inserting moves the strings. args is a copy, so its text may be written to and lives
    // until the parse returns.
    args.insert(args.begin(), "tambourelle");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return HostParseOptions(static_cast<int>(argv.size()), argv.data(), options, out, error);
}

TEST(Launcher, HelpListsEveryOption) {
    HostOptions o;
    std::string out, error;
    // Asking for help needs no disc and ends with success, with the text in out.
    EXPECT_EQ(Parse({"--help"}, o, out, error), HostParse::ExitOk);
    for (const char* option : {"--disc", "--nand", "--headless", "--frames", "--input", "--capture",
                               "--capture-frames", "--capture-audio", "--log", "--trace", "--start", "--settings", "--help", "--version",
                               "--command", "--frame-hashes"})
        EXPECT_TRUE(HasOption(out, option)) << option;
    // The stop and reset requests a person can send.
    for (const char* request : {"SIGTERM", "SIGINT", "SIGUSR1", "F5"}) EXPECT_TRUE(HasOption(out, request)) << request;
}

// Tests the helper itself: if it took "--capture-frames" for "--capture", the help test could pass
// with an option undocumented.
TEST(Launcher, HelpOptionsAreMatchedAsWholeWords) {
    EXPECT_FALSE(HasOption("  --capture-frames  --capture-audio\n", "--capture"));
    EXPECT_TRUE(HasOption("  --capture DIR\n", "--capture"));
    EXPECT_FALSE(HasOption("--capture-framesx", "--capture-frames"));
}

TEST(Launcher, ReadsOptions) {
    HostOptions o;
    std::string out, error;
    DiscDir disc;
    // A failed parse stops the test here, as the fields checked below would mean nothing, and
    // prints the parser's complaint.
    ASSERT_EQ(Parse({"--disc", disc.Path(), "--headless", "--frames", "120", "--capture", "/tmp/c", "--nand", "/tmp/n",
                     "--trace", "/tmp/t.txt", "--frame-hashes", "/tmp/h.txt"},
                    o, out, error),
              HostParse::Run)
        << error;
    EXPECT_EQ(o.disc, disc.Path());
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.capture, "/tmp/c");
    EXPECT_EQ(o.nand, "/tmp/n");
    EXPECT_EQ(o.trace, "/tmp/t.txt");
    EXPECT_EQ(o.frameHashes, "/tmp/h.txt");
}

// --start names another of the disc's scripts to read first; without it, the start-up script.
TEST(Launcher, StartNamesTheDiscsScriptReadFirst) {
    HostOptions o;
    std::string out, error;
    DiscDir disc;
    // The script has to be in the folder first; a --start name without its file is refused.
    std::ofstream(disc.Path() + "/COURSE.VSC") << "\n";
    ASSERT_EQ(Parse({"--disc", disc.Path()}, o, out, error), HostParse::Run) << error;
    EXPECT_EQ(o.start, "User.vsc");
    ASSERT_EQ(Parse({"--disc", disc.Path(), "--start", "COURSE.VSC"}, o, out, error), HostParse::Run) << error;
    EXPECT_EQ(o.start, "COURSE.VSC");
}

// --command is repeatable: its lines are kept in the order given.
TEST(Launcher, CommandLinesAreQueuedInOrder) {
    HostOptions o;
    std::string out, error;
    DiscDir disc;
    ASSERT_EQ(Parse({"--disc", disc.Path()}, o, out, error), HostParse::Run) << error;
    // No --command leaves the list empty instead of holding an empty line.
    EXPECT_TRUE(o.commands.empty());
    ASSERT_EQ(Parse({"--disc", disc.Path(), "--command", "PlayLevel DEMO", "--command", "SetVar X"}, o, out, error),
              HostParse::Run)
        << error;
    ASSERT_EQ(o.commands.size(), 2u);
    EXPECT_EQ(o.commands[0], "PlayLevel DEMO");
    EXPECT_EQ(o.commands[1], "SetVar X");
    std::vector<std::string> many = {"--disc", disc.Path()};
    // Fills the list exactly to its limit, which must still be accepted; one more pair below goes
    // over it.
    for (int i = 0; i < kProgramMaxStartCommands; ++i) many.insert(many.end(), {"--command", "A"});
    // The full and the overfull parse each get fresh options, so that lines from an earlier parse
    // cannot count towards the limit.
    HostOptions full;
    EXPECT_EQ(Parse(many, full, out, error), HostParse::Run) << error;
    many.insert(many.end(), {"--command", "A"});
    HostOptions over;
    EXPECT_EQ(Parse(many, over, out, error), HostParse::ExitError);
    // The limit is written out as 16 here, while the loop above follows kProgramMaxStartCommands.
    EXPECT_NE(error.find("at most 16 --command lines"), std::string::npos) << error;
}

TEST(Launcher, RefusesBadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    DiscDir disc;
    TempDir empty;  // a folder without a start-up script
    const std::string d = disc.Path();
    // Several cases sit just past a limit: 4294967296 is 2^32, one more than the largest count,
    // the longer number does not fit 64 bits either, the long script name has 33 characters, and
    // the last command has 256 bytes where 255 are allowed. A folder given as the settings file
    // exists but cannot be read as one. "../User.vsc" would lead out of the disc's folder, and a
    // line break would make two console lines of one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option"},
        {{"--"}, "unknown option"},
        {{"--disc", "/nonexistent/disc"}, "does not exist"},
        {{"--disc"}, "needs a value"},
        {{"--disc", ""}, "needs a value, not an empty text"},
        {{"--disc", empty.Path()}, "has no start-up script User.vsc"},
        {{"--disc", d, "--frames", "ten"}, "count of frames"},
        {{"--disc", d, "--frames", "-3"}, "count of frames"},
        {{"--disc", d, "--frames", "+3"}, "count of frames"},
        {{"--disc", d, "--frames", ""}, "count of frames"},
        {{"--disc", d, "--frames", "4294967296"}, "from 0 to 4294967295"},
        {{"--disc", d, "--frames", "99999999999999999999999"}, "from 0 to 4294967295"},
        {{"--disc", d, "--settings", d}, "is not a readable file"},
        {{"--disc", d, "--settings", ""}, "needs a value, not an empty text"},
        {{"--disc", d, "--input", ""}, "needs a value, not an empty text"},
        {{"--disc", d, "--trace", ""}, "needs a value, not an empty text"},
        {{"--disc", d, "--trace"}, "needs a value"},
        {{"--disc", d, "--start", "COURSE.VSC"}, "has no start-up script COURSE.VSC"},
        {{"--disc", d, "--start", "../User.vsc"}, "--start needs the name of a script in the disc's top folder"},
        {{"--disc", d, "--start", "A_NAME_LONGER_THAN_THIRTY_ONE.VSC"}, "--start needs the name"},
        {{"--disc", d, "--command"}, "needs a value"},
        {{"--disc", d, "--command", ""}, "--command needs one console line"},
        {{"--disc", d, "--command", "PlayLevel DEMO\nQuit"}, "--command needs one console line"},
        {{"--disc", d, "--command", std::string(256, 'A')}, "--command needs one console line of 1 to 255 bytes"},
    };
    for (const Case& c : cases) {
        HostOptions o;
        std::string out, error;
        EXPECT_EQ(Parse(c.args, o, out, error), HostParse::ExitError) << c.args.back();
        // The last argument labels a failure, so a new case needs at least one argument.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.args.back() << ": " << error;
    }
}

TEST(Launcher, TheLargestFrameCountIsTaken) {
    DiscDir disc;
    HostOptions o;
    std::string out, error;
    ASSERT_EQ(Parse({"--disc", disc.Path(), "--frames", "4294967295"}, o, out, error), HostParse::Run) << error;
    // 4294967295 is 2^32 - 1, one below the smallest refused count. It has to arrive as it is and
    // not wrap to a negative number; 0, the other end of the range, is also a valid count.
    EXPECT_EQ(o.frames, 4294967295);
    ASSERT_EQ(Parse({"--disc", disc.Path(), "--frames", "0"}, o, out, error), HostParse::Run) << error;
    EXPECT_EQ(o.frames, 0);
}

}  // namespace

namespace {

TEST(Launcher, TakesTheSessionFrameARestartLeftOnce) {
    struct Case {
        const char* value;  // null: not set
        bool taken;
        uint32_t frame;
    };
    // A value is taken when it is a whole decimal number that fits 32 bits. An empty text, a
    // trailing letter, a sign or a number too large is refused, and the frame is then 0.
    const Case cases[] = {
        {nullptr, false, 0},       {"0", true, 0},           {"1234", true, 1234}, {"4294967295", true, 4294967295u},
        {"4294967296", false, 0},  {"", false, 0},           {"12x", false, 0},    {"-3", false, 0},
        {"99999999999", false, 0},
    };
    for (const Case& c : cases) {
        if (c.value) setenv(kHostSessionVariable, c.value, 1);
        else unsetenv(kHostSessionVariable);
        // 77 is none of the expected results, so a refusal that leaves the variable untouched is
        // noticed: it has to be set to 0.
        uint32_t frame = 77;
        EXPECT_EQ(HostTakeSessionFrame(frame), c.taken) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(frame, c.frame) << (c.value ? c.value : "(unset)");
        // The variable is gone after a refused value too, so a bad one is not read a second time.
        EXPECT_EQ(std::getenv(kHostSessionVariable), nullptr);  // never handed on further
    }
}

}  // namespace

namespace {

// The settings file's key lines reach the live input's key map; a bad key name is refused with its
// line and nothing of the file is applied.
TEST(Launcher, SettingsKeyLinesAreAppliedAndBadKeyNamesRefused) {
    TempDir dir;
    const std::string good = dir.Path() + "/good.txt", bad = dir.Path() + "/bad.txt";
    std::ofstream(good) << "language = german\nkey.A = Return\n";
    // The language line above the bad key is valid, and the empty line makes the key line number
    // 3, as the message must say.
    std::ofstream(bad) << "language = french\n\nkey.A = Nope\n";
    // The input state is global, so what earlier tests left is cleared before it is set up. The
    // same resets follow at the end.
    PADHostReset();
    PADHostInputReset();
    KPADInit();
    PADHostInputInit();
    // Presses a key, reads the first remote and returns the buttons held in its newest sample,
    // then releases the key so that it does not carry over into the next call. Without a sample it
    // returns all bits set.
    auto holdAfter = [](SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        PADHostInputHandleEvent(e);
        KPADStatus s[16];
        const uint32_t hold = KPADRead(0, s, 16) >= 1 ? s[0].hold : 0xFFFFFFFFu;
        e.type = SDL_KEYUP;
        PADHostInputHandleEvent(e);
        return hold;
    };

    SCHostSettings settings;
    std::string error;
    ASSERT_TRUE(HostLoadSettings(good, settings, error)) << error;
    EXPECT_EQ(settings.language, SC_LANG_GERMAN);
    EXPECT_EQ(holdAfter(SDLK_RETURN) & WPAD_BUTTON_A, WPAD_BUTTON_A);
    // Space is the default key for A, so a mapping from the file replaces the default and does not
    // add to it.
    EXPECT_EQ(holdAfter(SDLK_SPACE) & WPAD_BUTTON_A, 0u);

    // Brings the default key map back. Without this, the Return mapping of the good file would
    // still be in place and the check after the refused file would fail.
    PADHostInputReset();
    SCHostSettings refused;
    EXPECT_FALSE(HostLoadSettings(bad, refused, error));
    EXPECT_NE(error.find("line 3: unknown key \"Nope\" in \"key.A = Nope\""), std::string::npos) << error;
    EXPECT_EQ(holdAfter(SDLK_SPACE) & WPAD_BUTTON_A, WPAD_BUTTON_A);  // the default map stays

    PADHostInputShut();
    PADHostInputReset();
    PADHostReset();
}

TEST(Launcher, GxThreadsOptionDefaultsToTwoAndIsChecked) {
    DiscDir disc;
    const char* d = disc.Path().c_str();
    HostOptions o;
    std::string out, error;
    // Without the option the count is 2, whatever number of processors the machine has.
    ASSERT_EQ(Parse({"--disc", d}, o, out, error), HostParse::Run) << error;
    EXPECT_EQ(o.gxThreads, 2);
    ASSERT_EQ(Parse({"--disc", d, "--gx-threads", "4"}, o, out, error), HostParse::Run) << error;
    EXPECT_EQ(o.gxThreads, 4);
    // 0 and 65 lie just outside the range of 1 to 64, and the other two are not counts at all.
    // Both ends of the range are accepted further down.
    for (const char* bad : {"0", "65", "two", "-1"}) {
        EXPECT_EQ(Parse({"--disc", d, "--gx-threads", bad}, o, out, error), HostParse::ExitError) << bad;
        EXPECT_NE(error.find("--gx-threads needs a count of threads"), std::string::npos) << error;
    }
    EXPECT_EQ(Parse({"--help"}, o, out, error), HostParse::ExitOk);
    EXPECT_NE(out.find("--gx-threads"), std::string::npos);
    // The range the help gives is the one the parse accepts.
    EXPECT_NE(out.find("--gx-threads N   threads drawing the graphics, 1 to 64"), std::string::npos) << out;
    ASSERT_EQ(Parse({"--disc", d, "--gx-threads", "64"}, o, out, error), HostParse::Run) << error;
    ASSERT_EQ(Parse({"--disc", d, "--gx-threads", "1"}, o, out, error), HostParse::Run) << error;
}

// Drawing is on unless the option is given. The option takes no value and is used here together
// with --headless.
TEST(Launcher, NoRasterOptionTurnsThePixelsOff) {
    DiscDir disc;
    const char* d = disc.Path().c_str();
    HostOptions o;
    std::string out, error;
    ASSERT_EQ(Parse({"--disc", d}, o, out, error), HostParse::Run) << error;
    EXPECT_TRUE(o.raster);
    ASSERT_EQ(Parse({"--disc", d, "--headless", "--no-raster"}, o, out, error), HostParse::Run) << error;
    EXPECT_FALSE(o.raster);
    EXPECT_EQ(Parse({"--help"}, o, out, error), HostParse::ExitOk);
    EXPECT_NE(out.find("--no-raster"), std::string::npos);
}

// The help is enough to write an input script and a settings file, to start a level of one's own,
// and to read the exit status.
TEST(Launcher, HelpGivesTheInputAndSettingsFormatsAndTheWayToALevel) {
    HostOptions o;
    std::string out, error;
    ASSERT_EQ(Parse({"--help"}, o, out, error), HostParse::ExitOk);
    // These pieces are searched for character by character, so realigning the columns of the help,
    // such as the spaces after "language", fails the test as surely as removing a line.
    for (const char* text : {"--input FILE: one line per frame", "[N*]channel[|channel...]", "stick=X,Y", "pt=X,Y",
                             "A B 1 2 PLUS MINUS HOME LEFT RIGHT UP DOWN C Z", "30*.", "20*stick=1,0",
                             "--settings FILE: \"key = value\" lines", "language    = japanese", "aspect      = 4:3 | 16:9",
                             "sound       = mono | stereo | surround", "progressive = on | off", "video       = ntsc | pal",
                             "key.<CONTROL> = <key>", "STICK_UP", "MouseLeft", "scripts/run --level mylevel.DRV",
                             "build/Tools/MakeLevel scene.gltf -o mylevel.DRV", "2 the log file could not",
                             "--trace FILE: one line for each frame", "FRAME X Y Z STATE ANIM TIME STEP", "FRAME none",
                             "--start COURSE.VSC plays the course"})
        EXPECT_NE(out.find(text), std::string::npos) << text;
    // The examples in the help parse.
    std::vector<PADHostScriptLine> lines;
    // The two script lines are also in the list above, so the help cannot show an example that the
    // parser refuses.
    EXPECT_TRUE(PADHostParseScript("30*.\n20*stick=1,0\n", lines, error)) << error;
    SCHostSettings settings;
    // Uses the five setting names the help lists; renaming one in the parser alone makes this
    // fail.
    EXPECT_TRUE(SCHostParseSettings("language = french\naspect = 16:9\nsound = mono\nprogressive = on\nvideo = ntsc\n",
                                    settings, error))
        << error;
}

}  // namespace
