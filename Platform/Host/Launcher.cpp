// The desktop launcher.
#include "Platform/Host/Launcher.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Game/Framework/Trace_G.h"
#include "Platform/AX/AXHost.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/GX/GXHost.h"
#include "Platform/HBM/HBMGXPainter.h"
#include "Platform/NAND/NANDHost.h"
#include "Platform/Host/HostCapture.h"
#include "Platform/Host/HostWindow.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/PADHostInput.h"
#include "Platform/OS/OSHost.h"
#include "Platform/SC/SCHost.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIHost.h"

namespace {

// Turns the command line into a configured run of the console program: options are parsed and
// checked, handed to the platform's host modules, and ConsoleMain is entered. During the run
// control comes back through hooks: OnRetrace drives the virtual clock, the sound, the disc-out
// range and the frame limit, OnSignal presses power or reset, and exit hooks close files and
// window. The file-level variables carry options and flags from the launch into those hooks. A
// restart in place hands its retrace count on through an environment variable, written by
// HandOnSession and read by HostTakeSessionFrame.
const char kUsage[] =
    "usage: tambourelle [options]\n"
    "\n"
    "  --disc DIR       the disc's files (default: the bundled demo disc)\n"
    "  --nand DIR       internal storage root (default: $XDG_DATA_HOME/tambourelle/nand)\n"
    "  --headless       no window, no audio device; a virtual clock of one retrace per frame\n"
    "  --frames N       raise the power-off request after N frames: a clean stop\n"
    "  --input FILE     scripted controller samples, one line per frame (format below)\n"
    "  --capture DIR    where screenshots, captured frames and audio go (default: ./capture)\n"
    "  --capture-frames write every shown frame as a PNG into the capture directory; with --frames N\n"
    "                   frame_000001.png to frame_N.png, the last one the run's last frame\n"
    "  --frame-hashes FILE  one line for every shown frame into FILE: its number and a 64-bit\n"
    "                   hash of its picture (\"000001 0123456789abcdef\"); two runs that show the same\n"
    "                   pictures write the same lines (a cheap check of a long run; a reset appends)\n"
    "  --capture-audio  write the mixed sound as audio.wav into the capture directory\n"
    "  --log FILE       debug output to a file as well as standard error\n"
    "  --trace FILE     one line a frame for the main player's creature (format below)\n"
    "  --start SCRIPT   the disc's start-up script the program reads first (default User.vsc);\n"
    "                   --start COURSE.VSC plays the course, the level of every movement, in\n"
    "                   place of the demo level (its play script PLAYCOURSE.VSC: \"PlayLevel COURSE\")\n"
    "  --command LINE   a console line run once the start-up script has run (repeatable, in\n"
    "                   order; at most 16 lines of at most 255 bytes): --command \"PlayLevel DEMO\"\n"
    "                   starts the demo level directly\n"
    "  --settings FILE  language, aspect ratio, sound mode, video standard, key map (format below)\n"
    "  --gx-threads N   threads drawing the graphics, 1 to 64 (default 2); at most one per host core\n"
    "                   is started\n"
    "  --disc-out FIRST:LAST  the disc is out of the drive from frame FIRST to frame LAST (the\n"
    "                   session's frames, as --frames counts them): the error screen shows, the\n"
    "                   game pauses and goes on once the disc is back\n"
    "  --no-raster      the graphics run to their triangles but fill no pixel: the screen stays\n"
    "                   black (for runs that look only at the trace; several times faster)\n"
    "  --help           this text\n"
    "  --version        the program's version\n"
    "\n"
    "Your own level: build it with the level tool, then start the demo disc with it\n"
    "(scripts/run copies the disc into a temporary folder with the level and its start-up lines):\n"
    "    build/Tools/MakeLevel scene.gltf -o mylevel.DRV\n"
    "    scripts/run --level mylevel.DRV\n"
    "\n"
    "--input FILE: one line per frame, from the first frame; '#' starts a comment. A line is\n"
    "    [N*]channel[|channel...]   N repeats the line (1 to 1000000), channel 0 first, at most 4\n"
    "  a channel is \"-\" (no controller) or samples separated by ';' (1 to 16, oldest first); a\n"
    "  sample is \".\" (at rest) or tokens separated by blanks:\n"
    "    A B 1 2 PLUS MINUS HOME LEFT RIGHT UP DOWN C Z   buttons held (A+B joins them)\n"
    "    stick=X,Y (-1..1)  pt=X,Y (pointer)  dist=D  hori=X,Y  acc=X,Y,Z  nacc=X,Y,Z\n"
    "    dev=N  err=N  shake  swing  nshake\n"
    "  After the last line channel 0 rests. Example, 30 frames idle, then the stick right for 20:\n"
    "    30*.\n"
    "    20*stick=1,0\n"
    "\n"
    "--trace FILE: one line for each frame the game runs:\n"
    "    FRAME X Y Z STATE ANIM TIME STEP   or   FRAME none   (no main player yet)\n"
    "  FRAME is the session's frame (the --input line it played, 0 the first); X Y Z the creature's\n"
    "  position in metres; STATE its state's name (WAIT, WALK, RUN, JUMP...); ANIM the number of the\n"
    "  animation its states asked for; TIME the seconds into the animation its skeleton plays (-1:\n"
    "  none); STEP the game time the frame moved on, in seconds. A reset appends to the file.\n"
    "  Between them, a line for each mission event: FRAME MISSION EVENT KIND NUMBER (EVENT one of\n"
    "  ADDED STARTED WON FAILED REMOVED, KIND the mission's keyword, NUMBER its number, 0 none);\n"
    "  each frame the procedural ground runs: FRAME GROUND PLACED FARTHEST (the decorations standing,\n"
    "  the farthest one's distance from the camera); at the game's start, an object marked\n"
    "  VOLUMELIGHT lit from its light volume: FRAME VOLUMELIGHT X Y Z (its position); after the\n"
    "  player's line, one for each enemy a spawn point lent: FRAME ENEMY POINT X Y Z STATE ANIM\n"
    "  COMMAND DRAWN|UNSEEN (POINT the spawn point's index, COMMAND the AI command it runs, -1 none;\n"
    "  DRAWN: the last frame drawn showed it), and one\n"
    "  for each creature group's zone: FRAME GROUP ZONE SHOWN|HIDDEN ACTIVE|FROZEN COUNT X Y Z\n"
    "  DRAWN (its creatures' state, how many, where the first is, how many carry the drawn mark).\n"
    "  For each thing an item does:\n"
    "  FRAME ITEM EVENT NODE X Y Z VALUE (EVENT one of COLLECTED REFUSED MAGNET BROKEN SWITCH FIRED\n"
    "  TAKEN LETGO LIT BLACK WHITE LANDED EXPLODED BLAST VANISHED RETURNED; NODE the node's name, or\n"
    "  # and its id in hexadecimal; X Y Z where the node is; VALUE a switch's new position, else -1).\n"
    "  For each thing a trigger volume does: FRAME VOLUME EVENT NODE (CHECKPOINT, FALL, FXON, WAKEUP...).\n"
    "  For each hit that costs the main player health: FRAME HEALTH HEALTH MAX (what is left of it).\n"
    "  For each choice of the automatic play-through: FRAME AUTOPLAY CHOICE KIND NUMBER LEVEL K\n"
    "  COUNT (the mission as above, its level's index, candidate K of COUNT); FRAME AUTOPLAY END\n"
    "  once no mission is left.\n"
    "\n"
    "--settings FILE: \"key = value\" lines, '#' starts a comment:\n"
    "    language    = japanese | english | german | french | spanish | italian | dutch\n"
    "    aspect      = 4:3 | 16:9\n"
    "    sound       = mono | stereo | surround\n"
    "    progressive = on | off\n"
    "    video       = ntsc | pal\n"
    "    key.<CONTROL> = <key>[, <key>...]   the keyboard's map: CONTROL is A B 1 2 PLUS MINUS\n"
    "        HOME UP DOWN LEFT RIGHT C Z STICK_UP STICK_DOWN STICK_LEFT STICK_RIGHT SHAKE NSHAKE\n"
    "        SWING; keys are SDL's names (\"Space\", \"Left Shift\"), MouseLeft, MouseRight, MouseMiddle\n"
    "\n"
    "Stop requests: SIGTERM and SIGINT (Ctrl-C) are the power button, a clean stop. SIGUSR1 and\n"
    "the window's F5 key are the reset button: a reset restarts the program in place; --input and\n"
    "--frames count the frames of the whole session across it.\n"
    "\n"
    "Exit status: 0 after a clean stop; 1 a bad option or a missing disc; 2 the log file could not\n"
    "be written; 3 a fatal start-up error; 20 the console could not be created.\n";

// stat follows symbolic links, so a link to a directory counts as one; a path that is missing or
// cannot be reached gives false.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Follows Linux's link to the running program and cuts off the file name: /opt/game/tambourelle
// gives /opt/game. A program in the root folder gives an empty text, which still works once
// "/disc" is added. When the link cannot be read, the working directory stands in.
std::string ExecutableDirectory() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = 0;
    std::string s(path);
    size_t slash = s.rfind('/');
    return slash == std::string::npos ? "." : s.substr(0, slash);
}

// A variable that is set but empty counts as unset. With neither variable the storage is a folder
// "nand" relative to the working directory.
std::string DefaultNand() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tambourelle/nand";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tambourelle/nand";
    return "nand";
}

// Looks only at the kind of file, not at whether it can be opened; for the settings file,
// HostLoadSettings finds that out later.
bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A count of frames: decimal digits only, at most what the session's 32-bit retrace count reaches.
bool ParseCount(const char* text, int64_t& out) {
    if (!text || !*text) return false;
    int64_t v = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        v = v * 10 + (*c - '0');
        // Tested after each digit, so a long row of digits is refused before the 64-bit sum can
        // overflow. On failure the caller's number is left as it was.
        if (v > kHostMaxFrames) return false;
    }
    out = v;
    return true;
}

// Frames are counted by the session's retraces; --frames N raises power after the N-th (at once
// when a restart came after it).
int64_t g_FrameLimit = -1;
// The count stays at or past the limit during the shut-down, so without this flag each further
// retrace would press power again.
bool g_PowerRaised = false;
// --disc-out: the frames without a disc.
int64_t g_DiscOutFirst = -1, g_DiscOutLast = -1;
// Set for headless runs; OnRetrace then moves the time on itself.
bool g_VirtualClock = false;
// Raised by the power signals (SIGTERM, SIGINT); the next retrace ends the captures.
volatile sig_atomic_t g_PowerSignal = 0;
// Goes from false to true once in a run: the frame limit and a power signal can both ask for the
// end, even on the same retrace.
bool g_CapturesEnded = false;
// The --trace file, open while the run traces.
std::FILE* g_Trace = nullptr;

// Needs an open g_Trace: HostLaunch installs this sink only after opening the file, and CloseTrace
// removes it before closing.
void WriteTraceLine(const char* line) {
    std::fputs(line, g_Trace);
    std::fputc('\n', g_Trace);
}

// The trace ends with the run (also before a restart in place, whose run appends to it).
void CloseTrace() {
    // The sink goes first so that no line can reach a closed file. A second call does nothing
    // more, which matters because this is an exit hook and is also called at the end of
    // HostLaunch.
    gFrameTraceSink = nullptr;
    if (g_Trace) std::fclose(g_Trace);
    g_Trace = nullptr;
}

// The frames and the sound captured are the run's own: they end with the frame at which the
// power-off was asked for, not with the black frames of the shut-down after it.
void EndCaptures() {
    if (g_CapturesEnded) return;
    g_CapturesEnded = true;
    // Ends only the writing of every frame; HostCaptureStop follows in CloseDesktop.
    HostCaptureEveryFrame(false);
    HostFrameHashStop();
    AXHostStopCapture();
}

void OnRetrace(uint32_t count) {
    // One retrace's share of a second, a sixtieth at 60 Hz. The rate is asked for each time
    // because the video mode can change it. This comes before the sound is synchronised, since the
    // null sink works on the virtual clock and owes sound up to the new time.
    if (g_VirtualClock) OSHostAdvanceTicks(OS_TIMER_CLOCK / VIHostGetRate());
    // The null sink renders the sound each retrace owes, also while nothing calls the sound library
    // (the Home Button Menu's own frames): the sound keeps the frames' timeline, silence included.
    AXHostSync();
    // A negative first frame means that no range was given.
    if (g_DiscOutFirst >= 0) {
        // Both ends of the range count as out: with 100:200 the disc leaves at retrace 100 and is
        // back at 201. Testing for equality makes each change once, and the 64-bit sum cannot wrap
        // around at the largest 32-bit count.
        if (count == static_cast<uint64_t>(g_DiscOutFirst)) DVDHostSetDriveStatus(DVD_STATE_NO_DISK);
        if (count == static_cast<uint64_t>(g_DiscOutLast) + 1) DVDHostSetDriveStatus(DVD_STATE_END);
    }
    // A negative limit means none. A limit of 0 raises power on the first retrace this hook sees.
    if (g_FrameLimit >= 0 && !g_PowerRaised && count >= static_cast<uint64_t>(g_FrameLimit)) {
        g_PowerRaised = true;
        EndCaptures();
        OSHostPressPower();
    }
    // The signal handler leaves only a flag for this, because closing files is not work that may
    // be done inside a handler.
    if (g_PowerSignal) EndCaptures();
}

// The next run in place goes on with this session's retraces.
void HandOnSession() {
    // The count travels as decimal text and replaces any older value; HostTakeSessionFrame checks
    // the same format when it reads it.
    const std::string frame = std::to_string(VIGetRetraceCount());
    setenv(kHostSessionVariable, frame.c_str(), 1);
}

// Ctrl-C in a terminal is meant to quit: SIGINT is the power button like SIGTERM; the reset button
// is SIGUSR1 (and the window's reset key).
void OnSignal(int signal) {
    if (signal == SIGUSR1) OSHostPressReset();
    if (signal == SIGTERM || signal == SIGINT) {
        // The captures are ended by OnRetrace when it sees this flag.
        g_PowerSignal = 1;
        OSHostPressPower();
    }
}

// Can run twice, as an exit hook and after ConsoleMain returns; the second time the window is no
// longer open and its part is skipped.
void CloseDesktop() {
    AXHostStopCapture();
    HostCaptureStop();
    HostFrameHashStop();
    if (HostWindowIsOpen()) {
        // Input is shut before the window closes, the reverse of the order in which HostLaunch
        // sets them up.
        PADHostInputShut();
        HostWindowClose();
    }
}

void InstallSignals() {
    struct sigaction sa = {};
    // The zeroed flags leave the handler installed after a signal, but do not ask for interrupted
    // system calls to be restarted. With the empty mask, a different one of these signals can
    // still interrupt the handler.
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGUSR1, &sa, nullptr);
}

}  // namespace

// Two parsers read the same text. The key map is parsed only if the system settings were accepted,
// so the error text comes from the first parser that fails.
bool HostLoadSettings(const std::string& path, SCHostSettings& settings, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the settings file";
        return false;
    }
    std::stringstream text;
    // An empty file sets the stream's fail bit here, but the text read from it is still simply
    // empty.
    text << file.rdbuf();
    // The system settings, then the live input's key map from the same lines.
    return SCHostParseSettings(text.str(), settings, error) && PADHostInputParseKeyMap(text.str(), error);
}

// Answers true only for a run restarted in place with a well-formed count; in every other case the
// frame is 0 and the launch counts as a fresh session.
bool HostTakeSessionFrame(uint32_t& frame) {
    frame = 0;
    const char* text = std::getenv(kHostSessionVariable);
    if (!text) return false;
    // Copied before the variable is removed, since the pointer from getenv may not outlive that.
    const std::string value = text;
    // Removed even when the value turns out to be bad, so the count is used at most once and is
    // not inherited by programs started from this one.
    unsetenv(kHostSessionVariable);
    // strtoull would accept blanks and a sign, so only digits are let through. Ten digits are
    // enough for 4294967295 and far too few to overflow 64 bits.
    if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long long n = std::strtoull(value.c_str(), nullptr, 10);
    // Ten digits can still be too large: 4294967296 is refused here.
    if (n > UINT32_MAX) return false;
    frame = static_cast<uint32_t>(n);
    return true;
}

// Reads the arguments from left to right; a repeated option overwrites the earlier value, except
// --command, which adds a line. Help and version return at once, before the disc is checked,
// though a bad option standing before them is reported first. ExitOk comes with text in out,
// ExitError with text in error, and Run with options whose defaults are filled in.
HostParse HostParseOptions(int argc, char** argv, HostOptions& options, std::string& out, std::string& error) {
    options = HostOptions{};
    // With neither display variable set the run is headless from the start. A variable that is set
    // but empty still counts as a display.
    options.headless = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument by moving the loop's index on, whatever it looks like: in
        // "--disc --headless" the second word becomes the directory's name.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            out = kUsage;
            return HostParse::ExitOk;
        } else if (arg == "--version") {
            out = "tambourelle 0.1.0\n";
            return HostParse::ExitOk;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--capture-frames") {
            options.captureFrames = true;
        } else if (arg == "--no-raster") {
            options.raster = false;
        } else if (arg == "--capture-audio") {
            options.captureAudio = true;
        } else if (arg == "--frames") {
            std::string n;
            if (!value(n)) return HostParse::ExitError;
            if (!ParseCount(n.c_str(), options.frames)) {
                error = "--frames needs a count of frames from 0 to " + std::to_string(kHostMaxFrames) + ", not \"" +
                        n + "\"";
                return HostParse::ExitError;
            }
        } else if (arg == "--disc-out") {
            std::string range;
            if (!value(range)) return HostParse::ExitError;
            const size_t colon = range.find(':');
            int64_t first = 0, last = 0;
            // Splits at the first colon. ":200" fails because an empty count is refused, and
            // "1:2:3" because the second count then holds a colon; "5:5" is valid and takes the
            // disc out for one frame.
            if (colon == std::string::npos || !ParseCount(range.substr(0, colon).c_str(), first) ||
                !ParseCount(range.substr(colon + 1).c_str(), last) || last < first) {
                error = "--disc-out needs two frames FIRST:LAST with FIRST not after LAST, not \"" + range + "\"";
                return HostParse::ExitError;
            }
            options.discOutFirst = first;
            options.discOutLast = last;
        } else if (arg == "--command") {
            std::string line;
            if (!value(line)) return HostParse::ExitError;
            // The constant is one more than the longest line allowed, hence the comparison with >=
            // and the "- 1" in the message.
            if (line.empty() || line.size() >= size_t(kProgramMaxStartCommandLength) ||
                line.find_first_of("\r\n") != std::string::npos) {
                error = "--command needs one console line of 1 to " + std::to_string(kProgramMaxStartCommandLength - 1) +
                        " bytes without line breaks, not \"" + line + "\"";
                return HostParse::ExitError;
            }
            // Tested before the line is added, so the limit itself can be reached and the next
            // command is refused.
            if (options.commands.size() >= size_t(kProgramMaxStartCommands)) {
                error = "at most " + std::to_string(kProgramMaxStartCommands) + " --command lines";
                return HostParse::ExitError;
            }
            options.commands.push_back(line);
        } else if (arg == "--gx-threads") {
            std::string n;
            int64_t count = 0;
            if (!value(n)) return HostParse::ExitError;
            // ParseCount accepts 0 and numbers far above 64, so both bounds are tested here,
            // before the conversion to int.
            if (!ParseCount(n.c_str(), count) || count < 1 || count > 64) {
                error = "--gx-threads needs a count of threads from 1 to 64, not \"" + n + "\"";
                return HostParse::ExitError;
            }
            options.gxThreads = int(count);
        } else if (arg == "--disc" || arg == "--nand" || arg == "--input" || arg == "--capture" || arg == "--log" ||
                   arg == "--settings" || arg == "--trace" || arg == "--start" || arg == "--frame-hashes") {
            // The options that take a plain text share one branch, and this picks the field to
            // fill. The last arm catches whatever is left, so an option name added to the
            // condition above also needs an arm here, or its value would land in settings.
            std::string* into = arg == "--disc"      ? &options.disc
                                : arg == "--nand"    ? &options.nand
                                : arg == "--input"   ? &options.input
                                : arg == "--capture" ? &options.capture
                                : arg == "--log"     ? &options.log
                                : arg == "--trace"   ? &options.trace
                                : arg == "--start"   ? &options.start
                                : arg == "--frame-hashes" ? &options.frameHashes
                                                     : &options.settings;
            if (!value(*into)) return HostParse::ExitError;
            // An empty text later means "not given": without this test, --log "" would quietly run
            // without a log and --disc "" would use the default disc.
            if (into->empty()) {
                error = "option " + arg + " needs a value, not an empty text";
                return HostParse::ExitError;
            }
        } else {
            error = "unknown option \"" + arg + "\" (see --help)";
            return HostParse::ExitError;
        }
    }
    // Defaults are filled in after the loop and before the checks, so a default disc directory is
    // tested like a given one. The storage directory is not tested here; HostLaunch has it
    // prepared later.
    if (options.disc.empty()) options.disc = ExecutableDirectory() + "/disc";
    if (options.nand.empty()) options.nand = DefaultNand();
    if (!IsDirectory(options.disc)) {
        error = "the disc directory \"" + options.disc + "\" does not exist";
        return HostParse::ExitError;
    }
    // The console program starts by running the disc's start-up script: a disc without one is not a disc.
    if (!IsRegularFile(options.disc + "/User.vsc")) {
        error = "the disc directory \"" + options.disc + "\" has no start-up script User.vsc";
        return HostParse::ExitError;
    }
    // The default script has just been checked, so only another name needs the tests below.
    if (options.start != "User.vsc") {
        // A plain name of the disc's top folder, as the console's script names read.
        const bool plain = options.start.size() < 32 &&
                           options.start.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.") ==
                               std::string::npos;
        if (!plain) {
            error = "--start needs the name of a script in the disc's top folder (letters, digits, '_' and '.', at most "
                    "31), not \"" + options.start + "\"";
            return HostParse::ExitError;
        }
        // Without a slash the name cannot lead into another folder; ".." passes the character test
        // but is refused here, being a directory.
        if (!IsRegularFile(options.disc + "/" + options.start)) {
            error = "the disc directory \"" + options.disc + "\" has no start-up script " + options.start;
            return HostParse::ExitError;
        }
    }
    if (!options.settings.empty() && !IsRegularFile(options.settings)) {
        error = "the settings file \"" + options.settings + "\" is not a readable file";
        return HostParse::ExitError;
    }
    return HostParse::Run;
}

// Configures the host modules, then enters the console program. A failure before that prints its
// message straight to standard error and returns 1.
int HostLaunch(int argc, char** argv) {
    HostOptions options;
    std::string out, error;
    switch (HostParseOptions(argc, argv, options, out, error)) {
        case HostParse::ExitOk: std::fputs(out.c_str(), stdout); return 0;
        case HostParse::ExitError: std::fprintf(stderr, "tambourelle: %s\n", error.c_str()); return 1;
        case HostParse::Run: break;
    }

    // A run restarted in place goes on with its session: the log continues, the retraces count on.
    uint32_t sessionFrame = 0;
    // Asked once and kept, because the call removes the variable. The answer decides whether the
    // log, the trace and the frame hashes are continued or started anew.
    const bool restarted = HostTakeSessionFrame(sessionFrame);

    SCHostSettings settings;
    if (!options.settings.empty() && !HostLoadSettings(options.settings, settings, error)) {
        std::fprintf(stderr, "tambourelle: %s: %s\n", options.settings.c_str(), error.c_str());
        return 1;
    }
    // Also called without a settings file, so that the defaults are handed over.
    SCHostSetSettings(settings);
    if (!options.log.empty() && !OSHostOpenLog(options.log.c_str(), restarted)) {
        std::fprintf(stderr, "tambourelle: cannot write the log file \"%s\"\n", options.log.c_str());
        return 1;
    }

    if (!options.trace.empty()) {
        // A restarted run appends, so the lines from before the reset are kept; a fresh one
        // empties the file.
        g_Trace = std::fopen(options.trace.c_str(), restarted ? "a" : "w");
        if (!g_Trace) {
            std::fprintf(stderr, "tambourelle: cannot write the trace file \"%s\"\n", options.trace.c_str());
            return 1;
        }
        gFrameTraceSink = WriteTraceLine;
        // The console program may end the process without returning here, so closing the trace
        // cannot be left to the end of this function.
        OSHostAddExitHook(CloseTrace);
    }

    // Set before the retrace hook is installed, so OnRetrace compares session frames: with
    // --frames 1000 and a restart at 400, power comes 600 retraces later.
    VIHostSetRetraceCount(sessionFrame);
    if (!options.input.empty() && !PADHostLoadScript(options.input.c_str(), error)) {
        std::fprintf(stderr, "tambourelle: %s: %s\n", options.input.c_str(), error.c_str());
        return 1;
    }
    PADHostSetScriptStart(0);  // the script's line 0 is the session's first frame

    ProgramSetStartScript(options.start.c_str());
    // Cleared first, so the list holds just this command line's commands, in the order given.
    ProgramClearStartCommands();
    for (const std::string& line : options.commands) ProgramAddStartCommand(line.c_str());
    OSHostSetCommandLine(argc, argv);
    // The restarted run parses its options again, so the retrace count is what this hook has to
    // pass on.
    OSHostSetRestartHook(HandOnSession);
    DVDHostSetRoot(options.disc);
    NANDHostSetRoot(options.nand);
    // Works on the root set in the line before, so the two stay in this order. The error text
    // continues the sentence begun in the message.
    if (!NANDHostPrepareRoot(error)) {
        std::fprintf(stderr, "tambourelle: the storage directory \"%s\" (--nand) %s\n", options.nand.c_str(), error.c_str());
        return 1;
    }
    Renderer_Z::SetCaptureDirectory(options.capture.c_str());
    // Development host files are read beside the disc's; files are written only to the capture folder.
    FileHdl_Z::SetHostFolders(options.disc.c_str(), options.capture.c_str());
    // The same setting picks the rate and the TV format below, so the two agree: 50 retraces a
    // second for PAL, 60 for NTSC.
    VIHostSetRate(settings.pal ? 50 : 60);
    // The renderer picks its video mode (and with it the display rate) from the TV format.
    VIHostSetTvFormat(settings.pal ? VI_PAL : VI_NTSC);
    // A headless run is not held to real time and goes as fast as the host allows.
    VIHostSetPaced(!options.headless);
    GXHostSetThreads(options.gxThreads);  // at most the host's cores
    GXHostSetRaster(options.raster);
    // Headless: the audio's null sink on the virtual clock; else the host's audio device.
    AXHostSetOutput(options.headless ? AXHostOutput::Null : AXHostOutput::Device);
    AXHostSetCaptureDir(options.capture.c_str());
    // The system clock and OnRetrace must agree: with a virtual clock that no retrace advanced,
    // the program's time would stand still.
    g_VirtualClock = options.headless;
    OSHostSetVirtualClock(g_VirtualClock);
    // Unpaced frames wait for the reading thread: the same files arrive on the same frames every run.
    StreamManager_Z::SetFrameWaitsForThread(options.headless);
    // Copied before the hook below is installed, because OnRetrace has no other access to the
    // options.
    g_FrameLimit = options.frames;
    g_DiscOutFirst = options.discOutFirst;
    g_DiscOutLast = options.discOutLast;
    VIHostSetRetraceHook(OnRetrace);
    // Until this call SIGINT and SIGTERM keep the action they had at the start, normally ending
    // the process at once with no power press.
    InstallSignals();
    // The home-button overlay draws through the graphics stand-in, into the game's frame buffer.
    static HBMGXPainter overlayPainter(640, 480);
    // The overlay is given a pointer, so the painter is static and outlives this function's own
    // variables.
    HBMHostSetPainter(&overlayPainter);

    // A window when a display is there; without one the program runs as headless, paced.
    if (!options.headless && HostWindowOpen("Tambourelle", 640, 480)) {
        // Input and its event hook are set up only when a window opened. If opening fails,
        // options.headless stays false, so real-time pacing and the audio device remain chosen.
        PADHostInputInit();
        PADHostInputSetWindowSize(640, 480);
        HostWindowSetEventHook(PADHostInputHandleEvent);
        // The overlay's own frames keep the window alive.
        HBMHostSetPump(HostWindowPumpEvents);
    }
    std::error_code made;
    // The error code form does not throw, and its result is not looked at: a folder that could not
    // be made shows when the audio file fails to open.
    if (options.captureAudio) std::filesystem::create_directories(options.capture, made);
    // Only the file's name is given; its folder was set earlier through AXHostSetCaptureDir.
    if (options.captureAudio && !AXHostStartCapture("audio.wav")) {
        std::fprintf(stderr, "tambourelle: cannot write audio.wav into \"%s\"\n", options.capture.c_str());
        return 1;
    }
    if (options.captureFrames) {
        if (!HostCaptureStart(options.capture, HostImageFormat::PNG)) {
            std::fprintf(stderr, "tambourelle: cannot write into the capture directory \"%s\"\n", options.capture.c_str());
            return 1;
        }
        // Starting the capture chooses the folder and format; this call asks for every frame to be
        // written, until EndCaptures turns it off.
        HostCaptureEveryFrame(true);
    }
    if (!options.frameHashes.empty() && !HostFrameHashStart(options.frameHashes, restarted)) {
        std::fprintf(stderr, "tambourelle: cannot write the frame hashes file \"%s\"\n", options.frameHashes.c_str());
        return 1;
    }

    // The console program ends the process itself: the desktop side closes from the exit hooks.
    OSHostAddExitHook(CloseDesktop);
    ConsoleMain();
    // Reached when ConsoleMain returns instead of ending the process; the same clean-up is then
    // done here directly.
    CloseDesktop();
    CloseTrace();
    OSHostOpenLog(nullptr);
    // Asked after the last call on the log, so a write that failed at any point of the run can
    // still change the exit status.
    return OSHostLogFailed() ? OS_HOST_STATUS_LOG_LOST : 0;
}
