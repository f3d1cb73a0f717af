// The settings stand-in: the console's system settings from the launcher's settings.
#include "Platform/SC/SC.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include "Platform/SC/SCHost.h"

namespace {
// Holds one settings record for the whole process, which the SCGet calls read field by field. A
// settings file goes through SCHostLoadSettings into SCHostParseSettings, which fills the caller's
// record; nothing reaches this one until SCHostSetSettings copies it in. There is no lock, so it
// must not be replaced while another thread reads it.
SCHostSettings g_Settings;

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    // A blank string has to leave here, since substr would throw on npos. Past this point the
    // search for the last character cannot fail.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

struct Choice {
    const char* word;
    uint8_t value;
};

// Compares exactly, so the caller lowercases the value first. Without a match, out keeps its old
// value.
bool Pick(const std::string& value, std::initializer_list<Choice> choices, uint8_t& out) {
    for (const Choice& c : choices)
        if (value == c.word) {
            out = c.value;
            return true;
        }
    return false;
}
}  // namespace

void SCInit() {}
uint8_t SCGetLanguage() { return g_Settings.language; }
uint8_t SCGetAspectRatio() { return g_Settings.aspect; }
uint8_t SCGetSoundMode() { return g_Settings.soundMode; }
uint8_t SCGetProgressiveMode() { return g_Settings.progressive; }

bool SCHostParseSettings(const std::string& text, SCHostSettings& out, std::string& error) {
    // Works on a copy, so a bad line leaves out untouched even when earlier lines were good.
    // Settings the text does not mention keep the caller's values, and a repeated key takes its
    // last value.
    SCHostSettings s = out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // file.
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = Trim(line);
        if (line.empty()) continue;
        size_t eq = line.find('=');
        // Only the first '=' splits the line: "Aspect = 16:9 # wide" gives the key "aspect" and
        // the value "16:9". A line without '=' becomes the key as written, not lowercased.
        std::string key = eq == std::string::npos ? line : Lower(Trim(line.substr(0, eq)));
        std::string value = eq == std::string::npos ? "" : Lower(Trim(line.substr(eq + 1)));
        bool known = true, ok = false;
        uint8_t v = 0;
        if (key == "language") {
            ok = Pick(value, {{"japanese", SC_LANG_JAPANESE}, {"english", SC_LANG_ENGLISH}, {"german", SC_LANG_GERMAN},
                              {"french", SC_LANG_FRENCH}, {"spanish", SC_LANG_SPANISH}, {"italian", SC_LANG_ITALIAN},
                              {"dutch", SC_LANG_DUTCH}},
                      v);
            if (ok) s.language = v;
        } else if (key == "aspect") {
            ok = Pick(value, {{"4:3", SC_ASPECT_RATIO_4x3}, {"16:9", SC_ASPECT_RATIO_16x9}}, v);
            if (ok) s.aspect = v;
        } else if (key == "sound") {
            ok = Pick(value, {{"mono", SC_SOUND_MODE_MONO}, {"stereo", SC_SOUND_MODE_STEREO},
                              {"surround", SC_SOUND_MODE_SURROUND}},
                      v);
            if (ok) s.soundMode = v;
        } else if (key == "progressive") {
            ok = Pick(value, {{"on", 1}, {"off", 0}}, v);
            if (ok) s.progressive = v;
        } else if (key == "video") {
            ok = Pick(value, {{"ntsc", 0}, {"pal", 1}}, v);
            if (ok) s.pal = v != 0;
        } else if (key.rfind("key.", 0) == 0) {
            ok = true;  // the controller key map (PADHostInputParseKeyMap reads these lines)
        } else {
            known = false;
        }
        if (!ok) {
            const std::string where = "line " + std::to_string(number) + ": ";
            error = known ? where + "\"" + value + "\" is not a value of the setting \"" + key + "\" (\"" + line + "\")"
                          : where + "unknown setting \"" + line + "\"";
            return false;
        }
    }
    out = s;
    return true;
}

bool SCHostLoadSettings(const char* path, SCHostSettings& out, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = std::string("cannot read the settings file ") + path;
        return false;
    }
    std::stringstream text;
    // An empty file sets the fail bit on text, but str() still answers an empty string, which
    // parses successfully and changes nothing.
    text << file.rdbuf();
    return SCHostParseSettings(text.str(), out, error);
}

void SCHostSetSettings(const SCHostSettings& settings) { g_Settings = settings; }
// The reference is to the live record, so a later SCHostSetSettings shows through it; copy it to
// keep a snapshot.
const SCHostSettings& SCHostGetSettings() { return g_Settings; }
