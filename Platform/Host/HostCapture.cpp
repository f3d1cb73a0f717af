// Frame capture into the capture directory.
#include "Platform/Host/HostCapture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "Platform/Host/HostFrame.h"
#include "Platform/Host/HostImage.h"
#include "Platform/Host/HostPresent.h"
#include "Platform/OS/OS.h"

namespace {
// Serves two independent outputs, image files and a text file of picture hashes, each with its own
// on/off state in these globals. The present functions take each frame handed to them and return
// at once when their output is off. Images pass from frame to RGB to encoded bytes to file, while
// hashes are taken straight from the frame buffer.
bool g_Active = false;
bool g_Every = false;
std::string g_Dir;
HostImageFormat g_Format = HostImageFormat::PNG;
std::set<uint32_t> g_Selected;
std::FILE* g_HashFile = nullptr;

// Creates each parent in turn: "a/b" makes "a", then "a/b". Starting at 1 skips the leading slash
// of an absolute path.
bool MakeDirs(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        const std::string part = dir.substr(0, i);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir gives for a plain file of that name, so the end result is checked
    // to be a directory.
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Write(const VIHostFrame& frame, const std::string& base) {
    std::vector<uint8_t> rgb;
    HostFrameToRGB(frame, rgb);
    const bool png = g_Format == HostImageFormat::PNG;
    const std::string path = g_Dir + "/" + base + (png ? ".png" : ".tga");
    const std::vector<uint8_t> bytes = png ? HostEncodePNG(rgb.data(), frame.width, frame.height)
                                           : HostEncodeTGA(rgb.data(), frame.width, frame.height);
    return HostWriteFile(path, bytes) ? path : std::string();
}
}  // namespace

// On failure an earlier capture goes on with its old directory and format. Frames selected
// beforehand are kept.
bool HostCaptureStart(const std::string& dir, HostImageFormat format) {
    if (dir.empty() || !MakeDirs(dir)) {
        OSReport("Host: cannot create the capture directory %s\n", dir.c_str());
        return false;
    }
    g_Dir = dir;
    g_Format = format;
    g_Active = true;
    HostPresentInstall();
    return true;
}

void HostCaptureStop() {
    g_Active = false;
    g_Every = false;
    g_Selected.clear();
}

bool HostCaptureActive() { return g_Active; }
const std::string& HostCaptureDir() { return g_Dir; }
void HostCaptureEveryFrame(bool on) { g_Every = on; }
void HostCaptureSelectFrame(uint32_t retrace) { g_Selected.insert(retrace); }

// "shots/a.b.png" becomes "a_b". Without a slash, npos + 1 wraps to 0 and the whole name is used.
// A leading dot is not taken as an extension, so ".png" becomes "_png"; "shots/" leaves nothing
// and gives "capture".
std::string HostCaptureSafeName(const std::string& name) {
    // Only the last path component counts; the extension the caller gave is dropped.
    std::string base = name.substr(std::min(name.size(), name.find_last_of("/\\") + 1));
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0) base.resize(dot);
    for (char& c : base) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) c = '_';
    }
    if (base.size() > 64) base.resize(64);
    return base.empty() ? std::string("capture") : base;
}

std::string HostCaptureNow(const std::string& name) {
    if (!g_Active) return std::string();
    return Write(VIHostGetFrame(), HostCaptureSafeName(name));
}

void HostCapturePresent(const VIHostFrame& frame) {
    if (!g_Active) return;
    // Erased before the every-frame test, so a selection is used up by its retrace even when all
    // frames are being written.
    const bool selected = g_Selected.erase(frame.retrace) != 0;
    if (!g_Every && !selected) return;
    char base[32];
    std::snprintf(base, sizeof base, "frame_%06u", frame.retrace);
    Write(frame, base);
}

uint64_t HostFrameHash(const VIHostFrame& frame) {
    // FNV-1a over 64-bit words (the tail byte by byte): fast enough to run on every frame of a
    // long run, and any changed byte changes the hash.
    constexpr uint64_t kPrime = 0x100000001b3ull;
    uint64_t h = 0xcbf29ce484222325ull;
    const auto mix = [&](uint64_t word) {
        h ^= word;
        h *= kPrime;
    };
    const bool black = frame.black || !frame.xfb;
    // The size goes in first, so equal bytes in another shape hash differently. The black flag
    // then keeps a black picture, whose buffer is not read, apart from one with contents.
    mix((uint64_t(frame.width) << 32) | frame.height);
    mix(black ? 1u : 0u);
    if (black) return h;
    // Two bytes a pixel: 640 x 480 gives 614400 bytes, or 76800 words and no tail.
    const size_t bytes = size_t(frame.width) * frame.height * 2;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        // Copied rather than cast, as the buffer need not be aligned for 64-bit reads. Words are
        // in the host's byte order, so compare hashes only between machines that share it.
        std::memcpy(&word, frame.xfb + i, sizeof word);
        mix(word);
    }
    for (; i < bytes; ++i) mix(frame.xfb[i]);
    return h;
}

bool HostFrameHashStart(const std::string& path, bool append) {
    // Closes any earlier file first, so when the path is empty or cannot be opened the hashes are
    // left off.
    HostFrameHashStop();
    g_HashFile = path.empty() ? nullptr : std::fopen(path.c_str(), append ? "a" : "w");
    if (!g_HashFile) return false;
    HostPresentInstall();
    return true;
}

// Lines may wait in the stdio buffer until fclose writes them out. The null pointer marks the
// hashes as off and makes a second call harmless.
void HostFrameHashStop() {
    if (g_HashFile) std::fclose(g_HashFile);
    g_HashFile = nullptr;
}

bool HostFrameHashActive() { return g_HashFile != nullptr; }

void HostFrameHashPresent(const VIHostFrame& frame) {
    if (!g_HashFile) return;
    std::fprintf(g_HashFile, "%06u %016llx\n", frame.retrace, static_cast<unsigned long long>(HostFrameHash(frame)));
}
