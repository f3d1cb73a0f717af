// Host-side controls of the controller stand-in (WPAD, KPAD, PAD): the source of the remotes'
// samples, and what the program did to the remotes. For the launcher, the window's event loop
// and tests; engine code never includes this header.
//
// Where samples come from, per frame:
//  - a loaded input script (--input FILE), one line per frame; see PADHostParseScript;
//  - otherwise the live state (PADHostSetLive, fed by PADHostInput.h from the desktop's
//    keyboard, mouse and game controllers);
//  - otherwise a remote with its nunchuk lying still on channel 0 and nothing on channels 1-3.
// The frame is read from a frame clock: by default the video stand-in's retrace counter, which
// advances once per program frame; a script's line 0 is the frame at which it was loaded.
//
// Input script format. '#' starts a comment; lines holding only blanks and comments are skipped.
// Every other line is one frame, optionally prefixed by a repeat count "N*" (1..1,000,000):
//     frame   := channel ( "|" channel )*            channel 0 first, at most 4
//     channel := "-"                                  no controller on the channel
//              | sample ( ";" sample )*              1 to 16 samples, oldest first
//     sample  := "." | token ( " " token )*           "." alone: the rest sample
// Tokens (case-insensitive); a field left out takes its rest value:
//     A B 1 2 PLUS MINUS HOME LEFT RIGHT UP DOWN C Z   held buttons ("+" also joins them: A+B)
//     pt=X,Y     pointer on and valid at X,Y            rest: off screen (-2, -2) and invalid
//     dist=D     distance to the sensor bar (m)        rest: 0 (1.5 when pt= is given)
//     hori=X,Y   horizon                               rest: (1, 0)
//     acc=X,Y,Z  remote acceleration (g)               rest: (0, -1, 0), gravity
//     nacc=X,Y,Z nunchuk acceleration (g)              rest: (0, -1, 0)
//     stick=X,Y  nunchuk stick (-1..1)                 rest: (0, 0)
//     dev=N      device type 0-255                     rest: 1, a remote with its nunchuk
//     err=N      read error 0 to -7                    rest: 0
//     shake      a remote pulse: acceleration (0, 2.5, 0)
//     swing      a remote pulse: acceleration (2.5, -1, 0)
//     nshake     a nunchuk pulse: acceleration (0, 2.5, 0)
//     tilt=R,P   the remote held still at a roll R and a pitch P in degrees (-90..90): its
//                acceleration reads gravity, (sin R cos P, -cos R cos P, sin P)
// Gesture tokens expand their line into the frames the gesture needs, every other field of the
// line held over those frames (the remote's acceleration is the gesture's; its last frame is the
// line's own acceleration again). A gesture must be the only sample of its channel, one gesture a
// line; "N*" repeats the whole gesture N times (1..10,000). Frames of the remote's acceleration:
//     stroke     a peeling stroke: 3 frames (-0.9, -0.5, 0), 3 frames (0.9, -0.5, 0), 1 at rest
//     chop       a chop: 5 frames lifting (0, 0.8, 0), 5 frames dropping (0, -2.8, 0), 1 at rest
//     flip       a flip: 2 frames jerked down (0, -3, 0), 2 frames up (0, -0.5, 0), 1 at rest
// Each completes its detector once at 50 and at 60 frames a second: the stroke turns the
// normalised (x, y) past -0.6 then 0.6 with y below 0; the chop's lift and drop each sum
// dt x (1 + y) past 0.1 and -0.1 (0.18 and 0.15 at the two rates); the flip takes 1 + y below
// -1.4 and then above 0.1 without coming near 0 or above 0.8 first.
// Channels a line leaves out have no controller. After the last line, channel 0 rests.
// Numbers are decimal, finite, within -1000..1000.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t PAD_HOST_MAX_SAMPLES = 16;
constexpr float PAD_HOST_POINTER_OFF = -2.0f;

struct PADHostSample {
    uint32_t hold = 0;
    float acc[3] = {0.0f, -1.0f, 0.0f};
    bool pointerValid = false;
    float pos[2] = {PAD_HOST_POINTER_OFF, PAD_HOST_POINTER_OFF};
    float horizon[2] = {1.0f, 0.0f};
    float dist = 0.0f;
    float stick[2] = {0.0f, 0.0f};
    float nunchukAcc[3] = {0.0f, -1.0f, 0.0f};
    uint8_t devType = 1;  // WPAD_DEV_FREESTYLE
    int8_t err = 0;
};

// One channel's samples of one frame; no samples: no controller.
struct PADHostChannel {
    uint32_t count = 0;
    PADHostSample samples[PAD_HOST_MAX_SAMPLES];
};

// One frame line of a script: the samples of its channels one after the other.
struct PADHostScriptLine {
    uint32_t repeat = 1;
    uint32_t line = 0;  // line number in the text, from 1
    uint32_t channelCount = 0;
    uint32_t counts[4] = {0, 0, 0, 0};
    std::vector<PADHostSample> samples;
};

// The gestures of scripts and of the desktop's gesture keys.
enum class PADHostGesture : uint8_t { NoGesture, Stroke, Chop, Flip };
// Frames a gesture spans (0 for NoGesture).
uint32_t PADHostGestureFrames(PADHostGesture gesture);
// The remote's acceleration at frame k of a gesture; false past its end (acc left alone).
bool PADHostGestureAcc(PADHostGesture gesture, uint32_t frame, float acc[3]);
// Gravity as the remote reads it held at a roll and a pitch (degrees).
void PADHostTiltAcc(float rollDegrees, float pitchDegrees, float acc[3]);

// Parses a script text. On an error answers false with a message naming the line; out is then
// unchanged.
bool PADHostParseScript(const std::string& text, std::vector<PADHostScriptLine>& out, std::string& error);
// Reads, parses and installs a script file (its line 0 is the current frame). On an error the
// previous source stays in place.
bool PADHostLoadScript(const char* path, std::string& error);
// Installs a parsed script text; the same errors as PADHostParseScript.
bool PADHostSetScriptText(const std::string& text, std::string& error);
void PADHostClearScript();
bool PADHostHasScript();
// Frames the installed script spans (sum of the repeats).
uint64_t PADHostGetScriptFrames();

// The live state of one channel (used while no script is installed); count 0 unplugs it.
void PADHostSetLive(int32_t channel, const PADHostChannel& state);
// Back to the default: channel 0 rests, channels 1-3 are empty.
void PADHostClearLive();

// The frame clock; null restores the video retrace counter.
void PADHostSetFrameClock(uint32_t (*clock)());
// The frame of the clock at which the installed script's line 0 plays (by default the frame at
// which it was installed). A script is a timeline of the whole host session: a program that
// restarts in place sets it to the session's first frame, so that the script goes on from where
// the session was instead of starting again. Nothing without a script.
void PADHostSetScriptStart(uint32_t frame);

// What the program did to the remotes.
bool PADHostGetMotor(int32_t channel);
uint32_t PADHostGetMotorSwitches(int32_t channel);  // how often the motor was switched on
bool PADHostGetSpeaker(int32_t channel);
bool PADHostIsPADInitialized();
bool PADHostIsKPADInitialized();
uint8_t PADHostGetAutoSleepTime();
bool PADHostHasAllocator();
float PADHostGetBtnRepeatDelay(int32_t channel);
float PADHostGetObjInterval();

// Back to the state after start-up: no script, default live state (live input unwired), the
// retrace clock, sensors on, motors and speakers off, nothing initialised (tests).
void PADHostReset();
