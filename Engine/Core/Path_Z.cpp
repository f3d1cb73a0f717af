// Data-base paths to system paths and back, path splitting and completion.
#include "Engine/Core/Path_Z.h"

#include <cstring>

#include "Engine/Core/Sys_Z.h"
#include "Engine/Core/ConsoleHooks_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {

// Converts between "DB:" paths with ">" separators and system paths with "\", using
// gGlobals.DBPath as the root, and splits, checks and resolves paths. PathKDBToApp builds on
// PathKDBToSys and SplitPath to name a flat copy under AppPath. Results go to caller buffers and
// are cut to fit. DBPath must be set before the conversions give useful results.
constexpr u64 kErrorMacName = 0x08000000ull;

bool StartsWithDB(const char* s) { return s[0] == 'D' && s[1] == 'B' && s[2] == ':'; }

// Copies [from, to) into out (cap bytes), truncated.
void CopyRange(char* out, u32 cap, const char* from, const char* to) {
    // SplitPath relies on the null test here to let callers leave out parts they do not want.
    if (!out || cap == 0) return;
    size_t n = static_cast<size_t>(to - from);
    if (n > cap - 1) n = cap - 1;
    std::memcpy(out, from, n);
    out[n] = 0;
}

}  // namespace

void PathKDBToSys(const char* dbPath, char* out, u32 outSize) {
    if (!out || outSize == 0) return;
    // Working on a local copy lets dbPath and out be the same buffer.
    char path[512];
    StrCopyBounded_Z(path, sizeof path, dbPath ? dbPath : "");
    for (char* p = path; *p; ++p)
        if (*p == '>') *p = '\\';
    if (!StartsWithDB(path)) {
        StrCopyBounded_Z(out, outSize, path);
        return;
    }
    // Bytes are read unsigned because a signed char would never equal 0xE9 and the like. The name
    // is only reported, once, and the conversion goes on; restoring ErrorFlags keeps the report
    // from leaving an error behind.
    for (const u8* p = reinterpret_cast<const u8*>(path); *p; ++p) {
        if (*p == 0xE9 || *p == 0xE8 || *p == 0xF9 || *p == 0xE7 || *p == 0xE0 || *p == '^') {
            const u64 saved = gGlobals.ErrorFlags;
            CoreConsole::PrintError(kErrorMacName, "Macintosh non supported file name : %s", path);
            gGlobals.ErrorFlags = saved;
            break;
        }
    }
    StrCopyBounded_Z(out, outSize, gGlobals.DBPath);
    // Skipping only "DB:" keeps the separator: with DBPath "DATA", "DB:>TEX>A.TGA" becomes
    // "DATA\TEX\A.TGA".
    StrCatBounded_Z(out, outSize, path + 3);
}

// sysPath and out must be different buffers, since "DB:" is written to out before the rest of
// sysPath is read. The root comparison is case-sensitive.
void PathSysToDB(const char* sysPath, char* out, u32 outSize) {
    if (!out || outSize == 0) return;
    if (!sysPath || !*sysPath) {
        out[0] = 0;
        return;
    }
    const size_t rootLen = std::strlen(gGlobals.DBPath);
    if (std::strncmp(sysPath, gGlobals.DBPath, rootLen) == 0) {
        StrCopyBounded_Z(out, outSize, "DB:");
        StrCatBounded_Z(out, outSize, sysPath + rootLen);
    } else {
        StrCopyBounded_Z(out, outSize, sysPath);
        CoreConsole::PrintError(0, ">? File Access Outside DB Path %s", sysPath);
    }
    for (char* p = out; *p; ++p)
        if (*p == '\\') *p = '>';
}

bool PathKDBToApp(const char* dbPath, String_Z<256>& out, bool refresh) {
    PathKDBToSys(dbPath, out);
    char drive[256], dir[256], name[256], ext[256];
    // SplitPath leaves its outputs untouched for an empty path, so they start as empty strings.
    drive[0] = dir[0] = name[0] = ext[0] = 0;
    SplitPath(out, drive, dir, name, ext);
    // On a false return out still holds the system path.
    if (dir[0] == '.' || gGlobals.AppPath[0] == 0) return false;
    // There are no file dates on this platform: a flat copy can never be known to be current.
    if (refresh) return false;
    String_Z<256> flat(gGlobals.AppPath);
    const int start = flat.StrLen();
    flat.StrCat(dir);
    flat.StrCat(name);
    flat.StrCat(ext);
    // The first character after AppPath is left alone, and later separators become "#": AppPath
    // "APP" with "\TEX\A.TGA" gives "APP\TEX#A.TGA".
    for (char* p = flat.Get() + start + 1; p < flat.Get() + flat.StrLen(); ++p)
        if (*p == '\\') *p = '#';
    out.StrCpy(flat);
    return true;
}

// Non-null outputs need 256 bytes each. "D:\A.B\C.TGA" splits into "D:", "\A.B\", "C" and ".TGA";
// the parts joined again give the path, unless one was cut.
void SplitPath(const char* path, char* drive, char* dir, char* name, char* ext) {
    if (!path || !*path) return;
    const size_t len = std::strlen(path);
    const char* end = path + len;
    // The extension: the last "." met from the end before any "\" or ":", never the first character.
    const char* extStart = end;
    for (const char* p = end - 1; p > path; --p) {
        if (*p == '\\' || *p == ':') break;
        if (*p == '.') {
            extStart = p;
            break;
        }
    }
    const char* lastSlash = nullptr;
    for (const char* p = path; p < extStart; ++p)
        if (*p == '\\') lastSlash = p;
    const char* nameStart = lastSlash ? lastSlash + 1 : path;
    CopyRange(ext, 256, extStart, end);
    CopyRange(name, 256, nameStart, extStart);
    // Without a "\" the drive is not separated: "D:FILE.X" gives the name "D:FILE".
    if (!lastSlash) {
        if (drive) drive[0] = 0;
        if (dir) dir[0] = 0;
        return;
    }
    const char* driveEnd = path;
    for (const char* p = path; p < lastSlash; ++p)
        if (*p == ':') driveEnd = p + 1;
    CopyRange(drive, 256, path, driveEnd);
    CopyRange(dir, 256, driveEnd, lastSlash + 1);
}

// Judges the text alone, without touching the disk. Depth must not fall below zero at any point:
// "A\..\B" passes, while "A\..\..\A\B" fails at the second "..". Empty parts and "." count for
// nothing, and an empty path passes.
bool PathStaysInRoot(const char* path) {
    if (!path) return false;
    if (path[0] == '\\' || path[0] == '/' || std::strchr(path, ':') || std::strchr(path, ';')) return false;
    s32 depth = 0;
    const char* part = path;
    for (const char* p = path;; ++p) {
        if (*p == '\\' || *p == '/' || !*p) {
            const size_t n = static_cast<size_t>(p - part);
            if (n == 2 && part[0] == '.' && part[1] == '.') {
                if (--depth < 0) return false;
            } else if (n > 0 && !(n == 1 && part[0] == '.')) {
                ++depth;
            }
            if (!*p) break;
            part = p + 1;
        }
    }
    return true;
}

void Sys_Z::GetAbsoluteFromPath(const char* path, char* out, u32 outSize, const char* base) {
    if (!out || outSize == 0) return;
    if (!path) path = "";
    const size_t len = std::strlen(path);
    // Very short paths, drive paths, "\\" paths and those with ";" are passed through unresolved.
    if (len <= 2 || path[1] == ':' || std::strchr(path, ';') || (path[0] == '\\' && path[1] == '\\')) {
        StrCopyBounded_Z(out, outSize, path);
        return;
    }
    // The base up to and including its last "\"; a base without one contributes nothing.
    char folder[512];
    // path and out must not share a buffer, because out receives the folder before rest is
    // appended.
    StrCopyBounded_Z(folder, sizeof folder, base ? base : "");
    char* cut = std::strrchr(folder, '\\');
    if (cut) cut[1] = 0;
    else folder[0] = 0;
    // Each "..\" removes one folder of the base; the path goes on after the last one.
    const char* rest = path;
    bool climbed = false;
    for (const char* up = std::strstr(rest, "..\\"); up; up = std::strstr(rest, "..\\")) {
        climbed = true;
        const size_t keep = std::strlen(folder);
        if (keep < 2) {
            StrCopyBounded_Z(out, outSize, path);
            return;
        }
        // Back to the "\" before the final one.
        char* prev = nullptr;
        for (char* p = folder; p < folder + keep - 1; ++p)
            if (*p == '\\') prev = p;
        // The base must keep at least one folder: from "A\B\", "..\X" gives "A\X", but from "A\"
        // the path is returned unchanged.
        if (!prev) {
            StrCopyBounded_Z(out, outSize, path);
            return;
        }
        prev[1] = 0;
        rest = up + 3;
    }
    if (!climbed && rest[0] == '.' && rest[1] == '\\') rest += 2;
    StrCopyBounded_Z(out, outSize, folder);
    StrCatBounded_Z(out, outSize, rest);
}
