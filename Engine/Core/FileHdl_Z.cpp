// The platform file handle: disc files through the disc library, host files through stdio.
#include "Engine/Core/FileHdl_Z.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

namespace {

std::string g_HostFolder;
std::string g_WriteFolder;

constexpr s32 kDiscPriority = 2;

// The length test comes first: without it a name shorter than the tail would be compared from
// before its start.
bool EndsWith(const char* s, size_t len, const char* tail) {
    const size_t n = std::strlen(tail);
    return len >= n && std::memcmp(s + len - n, tail, n) == 0;
}

// Splits a host-relative name into its parts; false for an absolute name, a drive letter or a
// ".." that would leave the folder.
bool HostParts(const char* name, std::vector<std::string>& parts) {
    if (!name || !*name || name[0] == '/' || name[0] == '\\' || std::strchr(name, ':')) return false;
    std::string part;
    for (const char* p = name;; ++p) {
        // The terminating zero counts as a separator, so the last part is stored before the loop
        // ends.
        if (*p == '/' || *p == '\\' || !*p) {
            if (part == "..") {
                // With "a/../b" the ".." removes "a" and leaves "b"; with "a/../../b" the second
                // ".." finds nothing to remove and the name is refused.
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                // Empty parts, from doubled or trailing separators, and "." are dropped.
                parts.push_back(part);
            }
            part.clear();
            if (!*p) break;
        } else {
            part += *p;
        }
    }
    // A name that cancels itself out, such as "a/..", would mean the folder itself and is refused.
    return !parts.empty();
}

// The entry of a folder whose name matches case-insensitively; empty when none.
std::string FindInFolder(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = readdir(dir)) {
        // Names arrive here in upper case from GetRealFileName, so an exact comparison would miss
        // host files spelled in lower case. If two entries differ only by case, the first one
        // listed is taken.
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Host path of a name below a folder, matched case-insensitively part by part. Links are not
// followed. For writing, the last part may be new (it keeps the name's own spelling).
bool ResolveHost(const std::string& folder, const char* name, bool forWrite, std::string& out) {
    std::vector<std::string> parts;
    // An empty folder setting refuses every name, which is how host access stays off until
    // SetHostFolders is called.
    if (folder.empty() || !HostParts(name, parts)) return false;
    std::string path = folder;
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        std::string found = FindInFolder(path, parts[i]);
        if (found.empty()) {
            // Only the last part may be missing, and only for writing: folders on the way must
            // exist, none is created.
            if (!(forWrite && last)) return false;
            found = parts[i];
        }
        path += "/" + found;
        struct stat st;
        // lstat describes a link itself, where stat would follow it out of the folder. When it
        // fails, as for a new file to be written, there is nothing to check.
        if (lstat(path.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) return false;
            // Every part but the last must be a folder, and the last a regular file, so folders
            // and devices are never opened as files.
            if (!last && !S_ISDIR(st.st_mode)) return false;
            if (last && !S_ISREG(st.st_mode)) return false;
        }
    }
    out = path;
    return true;
}

}  // namespace

FileHdl_Z::~FileHdl_Z() { Close(); }

void FileHdl_Z::SetHostFolders(const char* readFolder, const char* writeFolder) {
    g_HostFolder = readFolder ? readFolder : "";
    g_WriteFolder = writeFolder ? writeFolder : "";
}

// The platform form decides where the file lives: "Data\User.vsc" becomes "DATA/USER.VSC" and,
// with no platform flag set, is a host file because of its ending.
bool FileHdl_Z::GetRealFileName(const char* name, char* out, u32 outSize) {
    if (!out || outSize == 0) return true;
    u32 n = 0;
    // One byte is kept for the terminator. A longer name is cut without notice, and the ending is
    // then tested on the cut name.
    for (const char* p = name ? name : ""; *p && n + 1 < outSize; ++p) {
        char c = *p == '\\' ? '/' : *p;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        out[n++] = c;
    }
    out[n] = 0;
    const size_t len = n;
    const bool script = EndsWith(out, len, ".VSC");
    // With everything on the disc, scripts are the one exception, and only when
    // PLATFORM_SCRIPTS_FROM_HOST is set as well.
    if (gGlobals.PlatformFlags & PLATFORM_ALL_FROM_DISC) return !((gGlobals.PlatformFlags & PLATFORM_SCRIPTS_FROM_HOST) && script);
    const bool host = script || EndsWith(out, len, ".REV") || EndsWith(out, len, ".GC") || EndsWith(out, len, ".H");
    return !host;
}

u32 FileHdl_Z::ErrorFromDriveState(s32 state) {
    switch (state) {
        case DVD_STATE_FATAL_ERROR: return FILE_ERROR_FATAL;
        case DVD_STATE_NO_DISK:
        case DVD_STATE_MOTOR_STOPPED: return FILE_ERROR_NO_DISC;
        case DVD_STATE_COVER_OPEN: return FILE_ERROR_COVER_OPEN;
        case DVD_STATE_WRONG_DISK: return FILE_ERROR_WRONG_DISC;
        case DVD_STATE_RETRY: return FILE_ERROR_RETRY;
        // Finished, busy and waiting states all give no error, so WaitCommand must test for the
        // end state itself.
        default: return FILE_ERROR_NONE;
    }
}

bool FileHdl_Z::Open(const char* name, u32 flags) {
    char real[512];
    const bool disc = GetRealFileName(name, real);
    return OpenPlatform(real, disc, flags);
}

// FILE_READ wins when both flags are given. With neither, nothing is opened and the result is
// FILE_ERROR_OPEN.
bool FileHdl_Z::OpenPlatform(const char* real, bool disc, u32 flags) {
    EXCEPTION_Z(!IsOpened(), "!IsOpened()");
    if (IsOpened()) Close();  // the caller's error: the old file is closed, never leaked
    m_Error = 0;
    m_Position = 0;
    if (flags & FILE_READ) {
        if (disc) {
            const s32 entry = DVDConvertPathToEntrynum(real);
            // m_Entry is set only once the disc library has opened the file, because IsOpened and
            // Close take it as the sign of an open disc file.
            if (entry >= 0) {
                if (DVDFastOpen(entry, &m_Info)) m_Entry = entry;
            }
            if (!IsOpened()) SetError(FILE_ERROR_OPEN);
        } else {
            std::string path;
            if (ResolveHost(g_HostFolder, real, false, path)) m_Host = std::fopen(path.c_str(), "rb");
            else OSReport("File refused outside the host folder : %s\r\n", real);
        }
    } else if (flags & FILE_WRITE) {
        std::string path;
        if (ResolveHost(g_WriteFolder, real, true, path)) m_Host = std::fopen(path.c_str(), "wb");
        else OSReport("File write refused outside the output folder : %s\r\n", real);
    }
    m_Error = IsOpened() ? FILE_ERROR_NONE : FILE_ERROR_OPEN;
    return IsOpened();
}

// The status is asked before each yield: a command that is already done (the disc stand-in
// serves most at once) costs no yield, which on a busy host could hand the core away for a
// whole time slice per read.
u32 FileHdl_Z::WaitCommand() {
    for (;;) {
        const s32 state = DVDGetCommandBlockStatus(&m_Info.cb);
        if (state == DVD_STATE_END) return FILE_ERROR_NONE;
        if (const u32 code = ErrorFromDriveState(state)) return code;
        if (state == DVD_STATE_CANCELED || state == DVD_STATE_IGNORED) return FILE_ERROR_OPEN;
        // Busy, waiting and the other passing states: poll on.
        OSYieldThread();
    }
}

s32 FileHdl_Z::Read(void* buffer, s32 n) {
    if (n < 0 || (!buffer && n > 0)) return -1;
    // All or nothing: if 100 bytes are asked for and 60 remain, the result is -1, although the
    // host file's position has moved.
    if (m_Host) return static_cast<s32>(std::fread(buffer, 1, static_cast<size_t>(n), m_Host)) == n ? n : -1;
    if (m_Entry == -1) return -1;
    if (n == 0) return 0;
    if (!DVDReadAsyncPrio(&m_Info, buffer, n, static_cast<s32>(m_Position), nullptr, kDiscPriority)) return -1;
    if (const u32 code = WaitCommand()) {
        m_Error = code;
        return -1;
    }
    // Moves on only after success, so a disc read that failed can be repeated from the same place.
    m_Position += static_cast<u32>(n);
    return n;
}

s32 FileHdl_Z::Write(const void* buffer, s32 n) {
    // A disc file has no m_Host, so writing to it gives 0. For host files the count may be less
    // than n; the caller has to compare.
    if (!m_Host || n <= 0 || !buffer) return 0;
    return static_cast<s32>(std::fwrite(buffer, 1, static_cast<size_t>(n), m_Host));
}

s32 FileHdl_Z::Seek(s32 offset, s32 whence) {
    if (m_Host) {
        if (std::fseek(m_Host, offset, whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET) != 0) return -1;
        return static_cast<s32>(std::ftell(m_Host));
    }
    // Disc offsets count from the start whatever whence says, so a negative one is refused.
    if (m_Entry == -1 || offset < 0) return -1;
    if (!DVDSeekAsyncPrio(&m_Info, offset, nullptr, kDiscPriority)) return -1;
    if (const u32 code = WaitCommand()) {
        m_Error = code;
        return -1;
    }
    m_Position = static_cast<u32>(offset);
    return offset;
}

s32 FileHdl_Z::GetSize() {
    if (m_Host) {
        // The size is found by going to the end, so the current position is saved first and
        // restored afterwards.
        const long here = std::ftell(m_Host);
        std::fseek(m_Host, 0, SEEK_END);
        const long end = std::ftell(m_Host);
        std::fseek(m_Host, here, SEEK_SET);
        return static_cast<s32>(end);
    }
    if (m_Entry == -1) return 0;
    if (m_Info.length == 0) SetError(FILE_ERROR_OPEN);
    return static_cast<s32>(m_Info.length);
}

bool FileHdl_Z::Close() {
    bool ok = true;
    if (m_Host) {
        ok = std::fclose(m_Host) == 0;
        m_Host = nullptr;
    }
    if (m_Entry != -1) {
        // DVDClose stands before ok in the test so that it runs even when an earlier step failed.
        // Closing a handle with nothing open does nothing and gives true.
        ok = DVDClose(&m_Info) && ok;
        m_Entry = -1;
    }
    m_Position = 0;
    return ok;
}

// The general open code is refined only while a disc file is open: its last command is waited for,
// and a drive reason such as an open cover takes its place. Other codes are stored as given.
void FileHdl_Z::SetError(u32 code) {
    if (code == FILE_ERROR_OPEN && m_Entry != -1) {
        if (const u32 reason = WaitCommand()) code = reason;
    }
    m_Error = code;
}

// Existence is tested by really opening the file. The disc branch closes it again at once; in the
// host branch the local handle closes it when it goes out of scope.
bool FileHdl_Z::DoFileExists(const char* name) {
    char real[512];
    if (GetRealFileName(name, real)) {
        const s32 entry = DVDConvertPathToEntrynum(real);
        DVDFileInfo info;
        if (entry < 0 || !DVDFastOpen(entry, &info)) return false;
        DVDClose(&info);
        return true;
    }
    FileHdl_Z h;
    return h.OpenPlatform(real, false, FILE_READ);
}
