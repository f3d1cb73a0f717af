// Scripted controller input: the parser of input scripts and the per-frame source of samples
// (script, live state or rest).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADState.h"
#include "Platform/VI/VI.h"

using namespace PADDetail;

namespace {

// Applies to plain lines, which stay one stored entry however large their count is; gesture lines
// have a lower limit because they are expanded.
constexpr uint32_t MAX_REPEAT = 1000000;
// Largest magnitude ParseFloat accepts, so "1e4" is refused although it is a well-formed number.
constexpr float MAX_VALUE = 1000.0f;
constexpr size_t MAX_SCRIPT_BYTES = 64u << 20;

struct Button {
    const char* name;
    uint32_t bit;
};
// Names must be upper case, because SameText folds only the script's side. The plus button is
// spelled out since '+' joins button names in a script.
constexpr Button kButtons[] = {
    {"A", WPAD_BUTTON_A},       {"B", WPAD_BUTTON_B},         {"1", WPAD_BUTTON_1},       {"2", WPAD_BUTTON_2},
    {"PLUS", WPAD_BUTTON_PLUS}, {"MINUS", WPAD_BUTTON_MINUS}, {"HOME", WPAD_BUTTON_HOME}, {"LEFT", WPAD_BUTTON_LEFT},
    {"RIGHT", WPAD_BUTTON_RIGHT}, {"UP", WPAD_BUTTON_UP},     {"DOWN", WPAD_BUTTON_DOWN}, {"C", WPAD_BUTTON_C},
    {"Z", WPAD_BUTTON_Z},
};

// A repeated gesture is stored as one line per frame, so the count multiplies memory: 10000 chops
// of 11 frames become 110000 script lines.
constexpr uint32_t MAX_GESTURE_REPEAT = 10000;

// One constant acceleration held for a number of frames. A gesture is a run of these phases,
// played in array order.
struct GesturePhase {
    uint32_t frames;
    float acc[3];
};
// 3 + 3 frames plus the closing one, so a stroke lasts 7 frames; by the same sum a chop lasts 11
// and a flip 5.
constexpr GesturePhase kStroke[] = {{3, {-0.9f, -0.5f, 0.0f}}, {3, {0.9f, -0.5f, 0.0f}}};
constexpr GesturePhase kChop[] = {{5, {0.0f, 0.8f, 0.0f}}, {5, {0.0f, -2.8f, 0.0f}}};
constexpr GesturePhase kFlip[] = {{2, {0.0f, -3.0f, 0.0f}}, {2, {0.0f, -0.5f, 0.0f}}};

// The gesture's phases; every gesture ends with one frame of the line's own acceleration.
const GesturePhase* Phases(PADHostGesture g, size_t& n) {
    switch (g) {
    case PADHostGesture::Stroke: n = 2; return kStroke;
    case PADHostGesture::Chop: n = 2; return kChop;
    case PADHostGesture::Flip: n = 2; return kFlip;
    default: n = 0; return nullptr;
    }
}

// Folds ASCII lower case in a only, so b has to be given in upper case; a lower-case letter in b
// would never match.
bool SameText(const std::string& a, const char* b) {
    if (a.size() != strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != b[i]) return false;
    }
    return true;
}

// Keeps empty pieces and returns at least one, even for empty text: "a||b" gives three pieces.
// Callers rely on this to count fields exactly and to notice missing ones.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Strips '\r' as well, so scripts with CRLF line ends parse the same; '\n' is already gone because
// rows are split on it.
std::string Trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t' || text[a] == '\r')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) --b;
    return text.substr(a, b - a);
}

// Unlike Split, runs of blanks collapse and blank text gives an empty list, which ParseSample
// reports as an empty sample.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

bool ParseFloat(const std::string& text, float& out) {
    if (text.empty() || text.size() > 32) return false;
    // The character check keeps out forms strtod would otherwise take, such as "inf", "nan",
    // hexadecimal numbers and leading blanks.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    errno = 0;
    const double v = strtod(text.c_str(), &end);
    // The end pointer must reach the end of the text, so trailing leftovers as in "1.5-" fail. out
    // is written only on success.
    if (errno || end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > MAX_VALUE) return false;
    out = static_cast<float>(v);
    return true;
}

// Accepts lo to hi inclusive, in base 10. On failure out keeps its value, which is why callers set
// it to 0 first.
bool ParseInt(const std::string& text, long lo, long hi, long& out) {
    if (text.empty() || text.size() > 12) return false;
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text.c_str(), &end, 10);
    if (errno || end != text.c_str() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Needs exactly n comma-separated numbers. A bad later number leaves the earlier ones already
// written to out, so the caller has to discard the target on failure.
bool ParseFloats(const std::string& text, float* out, size_t n) {
    const std::vector<std::string> parts = Split(text, ',');
    if (parts.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ParseFloat(parts[i], out[i])) return false;
    return true;
}

// Words are applied left to right, so a later one overrides an earlier one that sets the same
// values, for instance ACC after SHAKE. A gesture is only reported through the gesture argument;
// its accelerations are filled in when PADHostParseScript expands the line, and an ACC or TILT
// beside it sets the acceleration of the closing frame.
bool ParseSample(const std::string& text, PADHostSample& sample, PADHostGesture& gesture, std::string& why) {
    sample = PADHostSample{};
    gesture = PADHostGesture::NoGesture;
    const std::vector<std::string> words = Words(text);
    if (words.empty()) {
        why = "an empty sample (write \".\" for the rest sample)";
        return false;
    }
    // The dot counts as the rest sample only when it stands alone; next to other words it is
    // looked up as a button name and refused.
    if (words.size() == 1 && words[0] == ".") return true;
    bool distGiven = false;
    for (const std::string& w : words) {
        const size_t eq = w.find('=');
        if (eq == std::string::npos) {
            if (SameText(w, "SHAKE")) {
                sample.acc[0] = 0.0f, sample.acc[1] = 2.5f, sample.acc[2] = 0.0f;
                continue;
            }
            if (SameText(w, "SWING")) {
                sample.acc[0] = 2.5f, sample.acc[1] = -1.0f, sample.acc[2] = 0.0f;
                continue;
            }
            const PADHostGesture named = SameText(w, "STROKE") ? PADHostGesture::Stroke
                                         : SameText(w, "CHOP")   ? PADHostGesture::Chop
                                         : SameText(w, "FLIP")   ? PADHostGesture::Flip
                                                                 : PADHostGesture::NoGesture;
            if (named != PADHostGesture::NoGesture) {
                if (gesture != PADHostGesture::NoGesture) {
                    why = "two gestures in one sample";
                    return false;
                }
                gesture = named;
                continue;
            }
            if (SameText(w, "NSHAKE")) {
                sample.nunchukAcc[0] = 0.0f, sample.nunchukAcc[1] = 2.5f, sample.nunchukAcc[2] = 0.0f;
                continue;
            }
            // "A+B" sets both bits, and separate words add up too because hold is or-ed. A stray
            // plus, as in "A+", yields an empty name and therefore an error.
            for (const std::string& name : Split(w, '+')) {
                bool found = false;
                for (const Button& b : kButtons)
                    if (SameText(name, b.name)) {
                        sample.hold |= b.bit;
                        found = true;
                    }
                if (!found) {
                    why = "unknown button or gesture \"" + name + "\"";
                    return false;
                }
            }
            continue;
        }
        const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        bool ok = false;
        if (SameText(key, "PT")) {
            ok = ParseFloats(value, sample.pos, 2);
            sample.pointerValid = true;
            // A pointer without a stated distance gets 1.5. The flag makes the order of the two
            // fields irrelevant: "DIST=2 PT=0,0" and "PT=0,0 DIST=2" both end with 2.
            if (!distGiven) sample.dist = 1.5f;
        } else if (SameText(key, "DIST")) {
            ok = ParseFloats(value, &sample.dist, 1);
            distGiven = true;
        } else if (SameText(key, "HORI")) {
            ok = ParseFloats(value, sample.horizon, 2);
        } else if (SameText(key, "ACC")) {
            ok = ParseFloats(value, sample.acc, 3);
        } else if (SameText(key, "TILT")) {
            float angles[2] = {0, 0};
            ok = ParseFloats(value, angles, 2) && std::fabs(angles[0]) <= 90.0f && std::fabs(angles[1]) <= 90.0f;
            // Overwrites the remote's acceleration, so TILT and ACC in one sample do not add up;
            // the later one wins.
            if (ok) PADHostTiltAcc(angles[0], angles[1], sample.acc);
        } else if (SameText(key, "NACC")) {
            ok = ParseFloats(value, sample.nunchukAcc, 3);
        } else if (SameText(key, "STICK")) {
            ok = ParseFloats(value, sample.stick, 2);
        } else if (SameText(key, "DEV")) {
            long v = 0;
            ok = ParseInt(value, 0, 255, v);
            // The range check makes the cast lossless. After a failed parse v is still 0, and the
            // sample is rejected below anyway.
            sample.devType = static_cast<uint8_t>(v);
        } else if (SameText(key, "ERR")) {
            long v = 0;
            ok = ParseInt(value, -7, 0, v);
            sample.err = static_cast<int8_t>(v);
        } else {
            why = "unknown field \"" + key + "\"";
            return false;
        }
        if (!ok) {
            why = "bad value in \"" + w + "\"";
            return false;
        }
    }
    return true;
}

// Where a line's gesture is: the channel's sample index in line.samples.
struct GestureAt {
    PADHostGesture gesture = PADHostGesture::NoGesture;
    size_t sample = 0;
};

// Flattens the channels into line.samples one after another and records how many belong to each.
// "A | - | B;B" gives channelCount 3, one sample for channel 0, none for channel 1 and two for
// channel 2, three samples in all. CurrentChannel finds a channel's samples by adding up the
// counts before it, so the order of the two must stay in step.
bool ParseFrame(const std::string& body, PADHostScriptLine& line, GestureAt& at, std::string& why) {
    const std::vector<std::string> channels = Split(body, '|');
    // Has to come before the loop, which uses the channel index to write line.counts.
    if (channels.size() > WPAD_MAX_CONTROLLERS) {
        why = "more than 4 channels";
        return false;
    }
    line.channelCount = static_cast<uint32_t>(channels.size());
    for (size_t c = 0; c < channels.size(); ++c) {
        const std::string text = Trim(channels[c]);
        // A dash means no samples on this channel. Leaving the text out altogether is an error
        // instead, since Split then passes one empty sample to ParseSample.
        if (text == "-") continue;
        const std::vector<std::string> samples = Split(text, ';');
        if (samples.size() > PAD_HOST_MAX_SAMPLES) {
            why = "more than 16 samples on a channel";
            return false;
        }
        for (const std::string& s : samples) {
            PADHostSample sample;
            PADHostGesture gesture = PADHostGesture::NoGesture;
            if (!ParseSample(s, sample, gesture, why)) return false;
            if (gesture != PADHostGesture::NoGesture) {
                // Expansion replaces the acceleration of a single sample per frame, so a gesture
                // cannot share its channel's frame with further samples. Other channels may still
                // hold several.
                if (samples.size() != 1) {
                    why = "a gesture in a frame of several samples";
                    return false;
                }
                if (at.gesture != PADHostGesture::NoGesture) {
                    why = "two gestures in one line";
                    return false;
                }
                at.gesture = gesture;
                // Taken before the push_back below, so it is the index the sample is about to get.
                at.sample = line.samples.size();
            }
            line.samples.push_back(sample);
        }
        line.counts[c] = static_cast<uint32_t>(samples.size());
    }
    return true;
}

}  // namespace

// Builds the result in a local list and swaps it in at the end, so out is untouched on an error.
// Text with nothing but blanks and comments succeeds with an empty list.
bool PADHostParseScript(const std::string& text, std::vector<PADHostScriptLine>& out, std::string& error) {
    std::vector<PADHostScriptLine> lines;
    const std::vector<std::string> rows = Split(text, '\n');
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string row = rows[i];
        const size_t hash = row.find('#');
        // Cutting the comment first keeps a '*' inside it from being read as a repeat count.
        if (hash != std::string::npos) row.resize(hash);
        row = Trim(row);
        if (row.empty()) continue;
        PADHostScriptLine line;
        // Counts from 1 and includes blank and comment rows, so it matches what an editor shows.
        line.line = static_cast<uint32_t>(i + 1);
        std::string why;
        const size_t star = row.find('*');
        if (star != std::string::npos) {
            long n = 0;
            if (!ParseInt(Trim(row.substr(0, star)), 1, MAX_REPEAT, n)) {
                error = "input script line " + std::to_string(i + 1) + ": bad repeat count";
                return false;
            }
            line.repeat = static_cast<uint32_t>(n);
            row = Trim(row.substr(star + 1));
        }
        GestureAt at;
        if (!ParseFrame(row, line, at, why)) {
            error = "input script line " + std::to_string(i + 1) + ": " + why;
            return false;
        }
        if (at.gesture == PADHostGesture::NoGesture) {
            lines.push_back(std::move(line));
            continue;
        }
        // A gesture: its frames, the whole gesture repeated.
        if (line.repeat > MAX_GESTURE_REPEAT) {
            error = "input script line " + std::to_string(i + 1) + ": bad repeat count for a gesture (1..10000)";
            return false;
        }
        const uint32_t times = line.repeat;
        const uint32_t frames = PADHostGestureFrames(at.gesture);
        // The repeat is unrolled into separate lines, so each copy must last one frame. "2 *
        // STROKE" becomes 2 × 7 = 14 lines.
        line.repeat = 1;
        for (uint32_t r = 0; r < times; ++r)
            for (uint32_t k = 0; k < frames; ++k) {
                PADHostScriptLine copy = line;
                // Each copy starts from the parsed line, so on the closing frame, where this call
                // writes nothing, the line's own acceleration remains.
                PADHostGestureAcc(at.gesture, k, copy.samples[at.sample].acc);
                lines.push_back(std::move(copy));
            }
    }
    out.swap(lines);
    return true;
}

uint32_t PADHostGestureFrames(PADHostGesture gesture) {
    size_t n = 0;
    const GesturePhase* p = Phases(gesture, n);
    if (!p) return 0;
    // Starts at 1 for the closing frame that follows the phases.
    uint32_t frames = 1;
    for (size_t i = 0; i < n; ++i) frames += p[i].frames;
    return frames;
}

// Walks the phases, taking each one's length off frame until it falls inside one. For a chop,
// frame 7 becomes 2 in the second phase and reads (0, -2.8, 0); frame 10 passes both phases and
// returns true with acc untouched; frame 11 is past the end and returns false. The caller
// therefore has to fill acc beforehand.
bool PADHostGestureAcc(PADHostGesture gesture, uint32_t frame, float acc[3]) {
    size_t n = 0;
    const GesturePhase* p = Phases(gesture, n);
    if (!p || frame >= PADHostGestureFrames(gesture)) return false;
    for (size_t i = 0; i < n; ++i) {
        if (frame < p[i].frames) {
            for (int k = 0; k < 3; ++k) acc[k] = p[i].acc[k];
            return true;
        }
        frame -= p[i].frames;
    }
    return true;  // the closing frame keeps the caller's acceleration
}

// Gravity as a vector of length 1 in the remote's axes: level gives (0, -1, 0), a roll of 30
// degrees about (0.5, -0.87, 0), and a pitch of 90 degrees about (0, 0, 1).
void PADHostTiltAcc(float rollDegrees, float pitchDegrees, float acc[3]) {
    const double r = rollDegrees * 3.14159265358979323846 / 180.0, p = pitchDegrees * 3.14159265358979323846 / 180.0;
    acc[0] = static_cast<float>(std::sin(r) * std::cos(p));
    acc[1] = static_cast<float>(-std::cos(r) * std::cos(p));
    acc[2] = static_cast<float>(std::sin(p));
}

namespace {
uint32_t Now(const State& s) { return s.clock ? s.clock() : VIGetRetraceCount(); }

// Call with the lock held. The swap hands the previous script back in lines, and the current frame
// becomes the new script's frame 0.
void Install(State& s, std::vector<PADHostScriptLine>& lines) {
    s.script.swap(lines);
    s.scriptStarts.clear();
    // 64 bits because the sum can outgrow 32: 4295 lines at the largest repeat are already enough.
    // Repeats of 3, 1 and 5 give starts 0, 3, 4 and a length of 9.
    uint64_t f = 0;
    for (const PADHostScriptLine& l : s.script) {
        s.scriptStarts.push_back(f);
        f += l.repeat;
    }
    s.scriptFrames = f;
    s.scriptBase = Now(s);
    s.hasScript = true;
}

// What a script leaves behind once it has run out: one default sample on channel 0 and nothing on
// the others. The statics outlive the call, so the returned reference stays valid.
const PADHostChannel& RestChannel(uint32_t channel) {
    static const PADHostChannel empty{};
    static const PADHostChannel rest = [] {
        PADHostChannel c;
        c.count = 1;
        return c;
    }();
    return channel == 0 ? rest : empty;
}
}  // namespace

namespace PADDetail {
void CurrentChannel(State& s, int32_t channel, PADHostChannel& out) {
    // Set first so that the early returns for an invalid channel, or one the script line does not
    // mention, report no samples.
    out.count = 0;
    if (!ValidChannel(channel)) return;
    if (!s.hasScript) {
        // Runs under the state's non-recursive mutex, so a provider that called a function taking
        // Lock() would deadlock.
        if (s.liveProvider) s.liveProvider(channel, Now(s), s.channels[channel].motor, out);
        else out = s.live[channel];
        return;
    }
    const uint32_t now = Now(s);
    if (now < s.scriptBase) s.scriptBase = now;  // the clock was reset: start the script again
    const uint64_t frame = now - s.scriptBase;
    // Also covers an empty script, whose length is 0: it still counts as loaded and keeps live
    // input out, giving rest from the start.
    if (frame >= s.scriptFrames) {
        out = RestChannel(static_cast<uint32_t>(channel));
        return;
    }
    const size_t at = static_cast<size_t>(
        std::upper_bound(s.scriptStarts.begin(), s.scriptStarts.end(), frame) - s.scriptStarts.begin() - 1);
    const PADHostScriptLine& line = s.script[at];
    if (static_cast<uint32_t>(channel) >= line.channelCount) return;
    uint32_t first = 0;
    // Skips the samples of the lower channels; for "A | - | B;B" channel 2 begins at 1 + 0 = 1.
    for (int32_t c = 0; c < channel; ++c) first += line.counts[c];
    out.count = line.counts[channel];
    for (uint32_t i = 0; i < out.count; ++i) out.samples[i] = line.samples[first + i];
}
// Passing null makes CurrentChannel fall back to the live[] states.
void SetLiveProvider(void (*provider)(int32_t, uint32_t, bool, PADHostChannel&)) {
    std::lock_guard<std::mutex> g(Lock());
    Get().liveProvider = provider;
}
}  // namespace PADDetail

// Parses before taking the lock, so readers are not held up by a long script, and a script already
// running goes on if the new text is bad.
bool PADHostSetScriptText(const std::string& text, std::string& error) {
    std::vector<PADHostScriptLine> lines;
    if (!PADHostParseScript(text, lines, error)) return false;
    std::lock_guard<std::mutex> g(Lock());
    Install(Get(), lines);
    return true;
}

bool PADHostLoadScript(const char* path, std::string& error) {
    if (!path || !*path) {
        error = "no input script named";
        return false;
    }
    FILE* f = fopen(path, "rb");
    if (!f) {
        error = std::string("cannot open the input script ") + path;
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, n);
        // Checked after each block, so an oversized file is given up within 4096 bytes of the
        // limit instead of being read whole.
        if (text.size() > MAX_SCRIPT_BYTES) {
            fclose(f);
            error = std::string("the input script ") + path + " is too large";
            return false;
        }
    }
    // fread returns 0 both at the end and on an error, and ferror has to be asked before fclose
    // ends the stream's life.
    const bool readError = ferror(f) != 0;
    fclose(f);
    if (readError) {
        error = std::string("cannot read the input script ") + path;
        return false;
    }
    return PADHostSetScriptText(text, error);
}

// With hasScript false, the next read goes back to the live provider or the live[] states.
// scriptBase may stay stale because Install sets it again.
void PADHostClearScript() {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Get();
    s.script.clear();
    s.scriptStarts.clear();
    s.scriptFrames = 0;
    s.hasScript = false;
}

bool PADHostHasScript() {
    std::lock_guard<std::mutex> g(Lock());
    return Get().hasScript;
}

uint64_t PADHostGetScriptFrames() {
    std::lock_guard<std::mutex> g(Lock());
    return Get().scriptFrames;
}

// The state shows up only while neither a script nor a live provider is installed, as
// CurrentChannel prefers those. An oversized count is cut to the sample limit in the stored copy.
void PADHostSetLive(int32_t channel, const PADHostChannel& state) {
    if (!ValidChannel(channel)) return;
    std::lock_guard<std::mutex> g(Lock());
    PADHostChannel& c = Get().live[channel];
    c = state;
    if (c.count > PAD_HOST_MAX_SAMPLES) c.count = PAD_HOST_MAX_SAMPLES;
}

void PADHostClearLive() {
    std::lock_guard<std::mutex> g(Lock());
    DefaultLive(Get());
}

void PADHostSetFrameClock(uint32_t (*clock)()) {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Get();
    s.clock = clock;
    // Frame numbers of the old and new clock are not comparable, so a loaded script starts over at
    // the new clock's current frame. A null clock selects the VI retrace count.
    if (s.hasScript) s.scriptBase = Now(s);
}

// Has an effect only after a script is loaded, and loading another one sets the start anew.
void PADHostSetScriptStart(uint32_t frame) {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Get();
    if (s.hasScript) s.scriptBase = frame;
}

void PADHostReset() {
    std::lock_guard<std::mutex> g(Lock());
    State& s = Get();
    const uint32_t reconnects = s.reconnects;
    // Drops the script, the frame clock and the live provider along with the channel states, so
    // those have to be installed again; only the reconnect count is carried over. DefaultLive must
    // follow, because this assignment also wipes live[].
    s = State{};
    s.reconnects = reconnects;
    DefaultLive(s);
}
