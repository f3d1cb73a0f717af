// The desktop launcher: host options, platform set-up, then the console program's entry.
//
// Exit statuses: 0 after power-off or return to the console menu; 1 a failure of the launcher
// itself (bad option, missing disc); 2 a run that lost its --log file (a write refused); 3 a fatal
// start-up error; 20 the console could not be created. A reset restarts the program in place with the same options, in the same host session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/SC/SCHost.h"

struct HostOptions {
    std::string disc;      // the disc's files
    std::string nand;      // internal storage root
    bool headless = false;
    int64_t frames = -1;   // power-off request after this many frames; -1 runs until stopped
    std::string input;     // scripted controller samples
    std::string capture = "capture";
    bool captureFrames = false;  // every shown frame as a PNG into the capture directory
    bool captureAudio = false;   // the mixed output as capture/audio.wav
    std::string frameHashes;     // a line a shown frame: its number and its picture's hash (--frame-hashes)
    std::string log;
    std::string trace;     // the main player's line a frame (--trace)
    std::string start = "User.vsc";  // the disc's start-up script read first (--start)
    std::string settings;
    std::vector<std::string> commands;  // console lines run once the start-up script has run (--command)
    int gxThreads = 2;     // threads drawing the graphics (--gx-threads)
    bool raster = true;    // pixels filled and shown (off: --no-raster)
    // The disc taken out of the drive from frame discOutFirst to frame discOutLast (--disc-out);
    // -1: never.
    int64_t discOutFirst = -1, discOutLast = -1;
};

enum class HostParse { Run, ExitOk, ExitError };

// The largest --frames: the session's retrace count is 32 bits.
constexpr int64_t kHostMaxFrames = 4294967295;

// Parses the command line into options. Help and version texts go to out; errors to error.
HostParse HostParseOptions(int argc, char** argv, HostOptions& options, std::string& out, std::string& error);

// Reads the settings file (--settings): the system settings into settings and its key lines
// ("key.<CONTROL> = <key>") into the live input's key map. False with a message naming the line on
// an unknown setting, a bad value, an unknown control or key name; nothing is applied then.
bool HostLoadSettings(const std::string& path, SCHostSettings& settings, std::string& error);

// A host session spans the restarts in place: its retraces are counted on across a reset, so the
// scripted input (--input), the frame limit (--frames) and the captured frames' numbers follow the
// session, not the run. A restart hands the session's retrace count to the next run in this
// environment variable (decimal).
constexpr const char* kHostSessionVariable = "TAMBOURELLE_SESSION_FRAME";
// Takes the session's retrace count left by a restart in place (and removes the variable): false
// for a fresh session, or when the value is not a decimal count of at most 32 bits.
bool HostTakeSessionFrame(uint32_t& frame);

// The whole launcher: parse, set up the platform layer, run the console program.
int HostLaunch(int argc, char** argv);
