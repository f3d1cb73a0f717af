// The desktop launcher: host options, platform set-up, then the console program's entry.
//
// Exit statuses: 0 after power-off or return to the console menu; 1 a failure of the launcher
// itself (bad option, missing disc); 3 a fatal start-up error; 20 the console could not be
// created. A reset restarts the program in place with the same options.
#pragma once

#include <cstdint>
#include <string>

struct HostOptions {
    std::string disc;      // the disc's files
    std::string nand;      // internal storage root
    bool headless = false;
    int64_t frames = -1;   // power-off request after this many frames; -1 runs until stopped
    std::string input;     // scripted controller samples
    std::string capture = "capture";
    bool captureFrames = false;
    bool captureAudio = false;   // the mixed output as capture/audio.wav  // every shown frame as a PNG into the capture directory
    std::string log;
    std::string settings;
};

enum class HostParse { Run, ExitOk, ExitError };

// Parses the command line into options. Help and version texts go to out; errors to error.
HostParse HostParseOptions(int argc, char** argv, HostOptions& options, std::string& out, std::string& error);

// The whole launcher: parse, set up the platform layer, run the console program.
int HostLaunch(int argc, char** argv);
