// The internal-storage stand-in: paths confined to the title's two directories, files replaced
// atomically on close, quotas and injected faults.
#include "Platform/NAND/NAND.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/NAND/NANDHost.h"
#include "Platform/OS/OS.h"

namespace {

// Keeps a title's files in a host directory and answers storage calls on them with result codes.
// Each path goes through Resolve, which admits nothing outside the two title directories. Contents
// written through a handle go to a partial file beside the real one, and NANDClose renames it into
// place or throws it away, so the old contents stand until then. Handles, quotas and armed faults
// live in one State behind a lock. The host root must be set first, then NANDInit must succeed,
// before files can be created or opened.
constexpr const char* kHomeDir = "/title/00010000/54414d42";
constexpr const char* kCurrentDir = "/title/00010000/54414d42/data";
constexpr const char* kDataName = "data";
// Host names that carry these suffixes are longer than any storage name, so they never clash.
constexpr const char* kPartialSuffix = ".~nand-partial";
constexpr const char* kMetaSuffix = ".~nand-status";
// A file created and not yet written: it holds the name (empty) until the first close that commits
// a write renames the written file into place, so a cut in between leaves no empty file for ever.
constexpr const char* kCreatedSuffix = ".~nand-created";
static_assert(std::char_traits<char>::length(".~nand-partial") >= NAND_MAX_NAME &&
                  std::char_traits<char>::length(".~nand-status") >= NAND_MAX_NAME &&
                  std::char_traits<char>::length(".~nand-created") >= NAND_MAX_NAME,
              "a name with a host suffix is never a storage name");
// The status file: permission, attribute and a check byte. Files of two bytes (without the check)
// are still read when their permission is one the library can give.
constexpr uint8_t kMetaCheck = 0xA5;
// A stored permission with a bit above these six makes ReadMeta treat the note as damaged.
constexpr uint8_t kPermissionBits = 0x3F;
constexpr uint8_t kDefaultPermission = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE;
constexpr uint32_t kOwnerId = 0x1000;
constexpr uint16_t kGroupId = 0x3031;

// For a writer, fd is the partial file, not the file at finalPath, so its reads and length queries
// see its own unsaved changes. A reader has the content file itself open and leaves partialPath
// empty.
struct Handle {
    std::string finalPath;    // the file
    std::string partialPath;  // where a write goes until the close
    int fd = -1;
    uint8_t access = 0;
    uint32_t position = 0;
    bool failed = false;  // a write failed: the close discards
};

struct Fault {
    uint32_t count = 0;
    int32_t result = 0;
};

// The lock is recursive because NANDOpen calls NANDGetStatus while already holding it.
struct State {
    std::recursive_mutex lock;
    std::string root;
    bool initialised = false;
    NANDHostQuotas quotas;
    std::map<uint32_t, Handle> handles;
    uint32_t nextHandle = 1;
    // Indexed by the numeric value of NANDHostOp, so the array must have a slot for each
    // operation.
    Fault faults[7];
    // Armed for one write only: the next NANDWrite that gets as far as the data clears it, even
    // when that write is short enough to go through whole.
    bool shortWrite = false;
    uint32_t shortWriteBytes = 0;
};

// A function-local static is built on first use, so a call made during static initialisation
// elsewhere still finds a constructed State.
State& S() {
    static State s;
    return s;
}

// Uses up one armed failure and hands back its result. With a count of 2 the next two calls fail
// and the third runs normally. result is left unset when this answers false.
bool TakeFault(NANDHostOp op, int32_t& result) {
    Fault& f = S().faults[static_cast<int>(op)];
    if (f.count == 0) return false;
    --f.count;
    result = f.result;
    return true;
}

// Slashes are refused so that a name can never step into another directory, and "." and ".." for
// the same reason. Bytes from 0x80 up pass, because the test is made on the unsigned value.
bool ValidName(const char* name, size_t n) {
    if (n == 0 || n > NAND_MAX_NAME) return false;
    if ((n == 1 && name[0] == '.') || (n == 2 && name[0] == '.' && name[1] == '.')) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

std::string HomeHost() { return S().root + kHomeDir; }
std::string CurrentHost() { return S().root + kCurrentDir; }

// A storage path resolved to the host: a directory of the title, or a name inside one.
struct Resolved {
    bool ok = false;
    bool isTitleDir = false;  // the path names the home or the current directory itself
    std::string dir;          // host directory
    std::string name;         // the entry's name (empty for a title directory)
    std::string Host() const { return name.empty() ? dir : dir + "/" + name; }
};

// Turns a storage path into a host path without touching the disk, so ok says only that the path
// is well formed, not that anything exists there. A path without a leading slash is a name in the
// current directory: "save" becomes the entry "save" under data.
Resolved Resolve(const char* path) {
    Resolved r;
    if (!path) return r;
    const size_t n = strnlen(path, NAND_MAX_PATH);
    // strnlen stops at the limit, so a path with no terminator in that range is refused instead of
    // being read on.
    if (n == 0 || n >= NAND_MAX_PATH) return r;
    const std::string p(path, n);
    const std::string home = kHomeDir, current = kCurrentDir;
    std::string dir, name;
    if (p[0] != '/') {
        dir = CurrentHost();
        name = p;
    } else if (p == home || p == current) {
        r.ok = true;
        r.isTitleDir = true;
        r.dir = p == home ? HomeHost() : CurrentHost();
        return r;
    } else if (p.compare(0, current.size() + 1, current + "/") == 0) {
        dir = CurrentHost();
        name = p.substr(current.size() + 1);
    } else if (p.compare(0, home.size() + 1, home + "/") == 0) {
        dir = HomeHost();
        name = p.substr(home.size() + 1);
    } else {
        return r;
    }
    if (!ValidName(name.c_str(), name.size())) return r;
    r.ok = true;
    r.dir = dir;
    r.name = name;
    return r;
}

// lstat does not follow links, so a symbolic link in the storage directory does not count as a
// file. size is written only on success.
bool IsRegular(const std::string& host, off_t* size = nullptr) {
    struct stat st;
    if (lstat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = st.st_size;
    return true;
}

bool IsDirectory(const std::string& host) {
    struct stat st;
    return lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The host file that holds a storage file's contents: the file itself, or the empty one of a file
// created and not yet committed; "" when there is neither.
std::string ContentHost(const std::string& host) {
    if (IsRegular(host)) return host;
    if (IsRegular(host + kCreatedSuffix)) return host + kCreatedSuffix;
    return std::string();
}

// Rounds up to whole blocks: 0 bytes take none, 1 byte takes one, and one byte more than a block
// takes two.
uint32_t BlocksOf(uint64_t bytes) { return static_cast<uint32_t>((bytes + NAND_FS_BLOCK - 1) / NAND_FS_BLOCK); }

// The storage names of a host directory, in name order (host files of other names are skipped).
std::vector<std::string> ListNames(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        const size_t n = std::strlen(e->d_name);
        std::string name = e->d_name;
        if (EndsWith(name, kCreatedSuffix)) {
            // A created file not yet committed, listed under its name (once, should both exist).
            name.resize(name.size() - std::strlen(kCreatedSuffix));
            // When the committed file is there too, its own directory entry adds the name, so this
            // one is passed over.
            if (!ValidName(name.c_str(), name.size()) || IsRegular(dir + "/" + name)) continue;
            if (IsRegular(dir + "/" + e->d_name)) names.push_back(name);
            continue;
        }
        // Partial files and status notes drop out here, since their suffix makes them longer than
        // a storage name may be. That also keeps them out of the quota count.
        if (!ValidName(e->d_name, n)) continue;
        const std::string host = dir + "/" + e->d_name;
        if (IsRegular(host) || IsDirectory(host)) names.emplace_back(e->d_name);
    }
    closedir(d);
    // readdir gives no fixed order; sorting makes listings repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

struct Usage {
    uint32_t blocks = 0;
    uint32_t files = 2;  // the two directories
};

// Counts committed files and created ones, the latter at zero blocks. The data directory also
// shows up when the home directory is listed, but has no content file, so it is not counted again
// on top of the initial two.
Usage TitleUsage() {
    Usage u;
    for (const std::string& dir : {HomeHost(), CurrentHost()}) {
        for (const std::string& name : ListNames(dir)) {
            off_t size = 0;
            const std::string content = ContentHost(dir + "/" + name);
            if (content.empty() || !IsRegular(content, &size)) continue;
            u.blocks += BlocksOf(static_cast<uint64_t>(size));
            u.files += 1;
        }
    }
    return u;
}

// A rename or a new entry is only sure to survive a power loss once the directory itself is
// synced, not just the file.
bool SyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

bool WriteAll(int fd, const void* data, size_t n, off_t at) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, since retrying it could loop for ever.
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
        at += w;
    }
    return true;
}

// Writes a small file whole and renames it into place.
bool ReplaceFile(const std::string& path, const void* data, size_t n) {
    const std::string partial = path + kPartialSuffix;
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The data is synced before the rename, so the final name never points at contents that are
    // not yet on disk. On failure the partial file is removed and the old file stays.
    bool ok = WriteAll(fd, data, n, 0) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(partial.c_str(), path.c_str()) == 0;
    if (!ok) unlink(partial.c_str());
    return ok;
}

// Creates each missing level from the top down: "/a/b" makes "/a" and then "/a/b". A level that
// already exists is accepted, and the last check catches a path that ends in something other than
// a directory.
bool MakeDirectories(const std::string& path) {
    std::string at;
    size_t i = 0;
    while (i <= path.size()) {
        const size_t slash = path.find('/', i + 1);
        at = path.substr(0, slash == std::string::npos ? path.size() : slash);
        if (!at.empty() && !IsDirectory(at) && mkdir(at.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
        i = slash;
    }
    return IsDirectory(path);
}

// What an interrupted write left: partial files, files created and never committed, and notes of
// files that are gone.
void ClearLeftovers(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    // Names are gathered first and removed after closedir, because whether readdir still returns
    // entries changed during the scan is unspecified.
    std::vector<std::string> drop;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (EndsWith(name, kPartialSuffix) || EndsWith(name, kCreatedSuffix)) drop.push_back(name);
        // The note of a file that was created but never committed goes too, since only the
        // committed file keeps a note alive.
        if (EndsWith(name, kMetaSuffix) &&
            !IsRegular(dir + "/" + name.substr(0, name.size() - std::strlen(kMetaSuffix))))
            drop.push_back(name);
    }
    closedir(d);
    for (const std::string& name : drop) unlink((dir + "/" + name).c_str());
}

bool WriteMeta(const std::string& path, uint8_t permission, uint8_t attribute) {
    // The third byte lets ReadMeta notice damage: permission 0x3F with attribute 0 gives 0x3F ^
    // 0x00 ^ 0xA5 = 0x9A.
    const uint8_t meta[3] = {permission, attribute, static_cast<uint8_t>(permission ^ attribute ^ kMetaCheck)};
    return ReplaceFile(path, meta, sizeof meta);
}

// A file's status note; true when there is none (the defaults stand) or it parses, false when it
// is damaged.
bool ReadMeta(const std::string& path, uint8_t& permission, uint8_t& attribute) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT;
    // One byte more than the longest valid note, so an overlong file reads as 4 bytes and matches
    // neither form.
    uint8_t meta[4];
    ssize_t n;
    do n = pread(fd, meta, sizeof meta, 0);
    while (n < 0 && errno == EINTR);
    close(fd);
    const bool legacy = n == 2 && meta[0] != 0 && (meta[0] & ~kPermissionBits) == 0;
    const bool checked = n == 3 && (meta[0] & ~kPermissionBits) == 0 && (meta[0] ^ meta[1] ^ kMetaCheck) == meta[2];
    if (!legacy && !checked) return false;
    permission = meta[0];
    attribute = meta[1];
    return true;
}

// Handle 0 is never in the map, so an info that failed to open or was already closed finds
// nothing. The pointer stays good until that handle is erased.
Handle* FindHandle(NANDFileInfo* info) {
    if (!info) return nullptr;
    auto it = S().handles.find(info->handle);
    return it == S().handles.end() ? nullptr : &it->second;
}

// One writer per file is a rule the partial file depends on: its name comes from the file's name,
// so a second writer would truncate the first one's data.
bool OpenForWriting(const std::string& finalPath) {
    for (const auto& [id, h] : S().handles)
        if ((h.access & NAND_ACCESS_WRITE) && h.finalPath == finalPath) return true;
    return false;
}

}  // namespace

// ---- host controls -------------------------------------------------------------------------------

void NANDHostSetRoot(const std::string& directory) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().root = directory;
    while (S().root.size() > 1 && S().root.back() == '/') S().root.pop_back();
    S().initialised = false;
}
const std::string& NANDHostGetRoot() { return S().root; }
// Without a root the answer is empty, as the bare storage path would otherwise look like an
// absolute host path.
std::string NANDHostHomePath() { return S().root.empty() ? std::string() : HomeHost(); }
std::string NANDHostCurrentPath() { return S().root.empty() ? std::string() : CurrentHost(); }

void NANDHostSetQuotas(const NANDHostQuotas& quotas) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().quotas = quotas;
}
const NANDHostQuotas& NANDHostGetQuotas() { return S().quotas; }

// Replaces whatever was armed for the same operation; a count of 0 disarms it.
void NANDHostFailNext(NANDHostOp op, uint32_t count, int32_t result) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().faults[static_cast<int>(op)] = Fault{count, result};
}

void NANDHostShortWrite(uint32_t bytes) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    S().shortWrite = true;
    S().shortWriteBytes = bytes;
}

// Closes the descriptors without renaming or deleting, so partial and created files stay on disk
// as after a real cut. The next NANDInit sweeps them.
void NANDHostPowerCut() {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    for (auto& [id, h] : S().handles)
        if (h.fd >= 0) close(h.fd);
    S().handles.clear();
    S().initialised = false;
}

// Clears faults, the short write and the quotas only; the root, the open handles and the
// initialised state stay as they are.
void NANDHostReset() {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    for (Fault& f : S().faults) f = Fault{};
    S().shortWrite = false;
    S().quotas = NANDHostQuotas{};
}

// The error texts are phrases without a subject, for the caller to put after the name of the
// setting or path.
bool NANDHostPrepareRoot(std::string& error) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    if (S().root.empty()) {
        error = "is not given";
        return false;
    }
    struct stat st;
    if (stat(S().root.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        error = "is not a directory";
        return false;
    }
    if (!MakeDirectories(CurrentHost())) {
        error = std::string("cannot be created (") + std::strerror(errno) + ")";
        return false;
    }
    // Creating, renaming and removing entries needs both write and search permission on a
    // directory.
    if (access(CurrentHost().c_str(), W_OK | X_OK) != 0 || access(HomeHost().c_str(), W_OK | X_OK) != 0) {
        error = "cannot be written";
        return false;
    }
    return true;
}

uint32_t NANDHostOpenCount() {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    return static_cast<uint32_t>(S().handles.size());
}

// ---- the library -----------------------------------------------------------------------------------

int32_t NANDInit() {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    int32_t fault;
    if (TakeFault(NANDHostOp::Init, fault)) return fault;
    if (S().root.empty()) return NAND_RESULT_FATAL_ERROR;
    if (!MakeDirectories(CurrentHost())) return NAND_RESULT_FATAL_ERROR;
    // Once per root or power cut: a later Init of the same session keeps files created meanwhile.
    if (!S().initialised && S().handles.empty()) {
        ClearLeftovers(HomeHost());
        ClearLeftovers(CurrentHost());
    }
    S().initialised = true;
    return NAND_RESULT_OK;
}

int32_t NANDGetHomeDir(char* path) {
    if (!path) return NAND_RESULT_INVALID;
    std::lock_guard<std::recursive_mutex> g(S().lock);
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    // The caller's buffer must hold 25 bytes: 24 characters and the terminator.
    std::strcpy(path, kHomeDir);
    return NAND_RESULT_OK;
}

int32_t NANDGetCurrentDir(char* path) {
    if (!path) return NAND_RESULT_INVALID;
    std::lock_guard<std::recursive_mutex> g(S().lock);
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    // This path needs 30 bytes with its terminator.
    std::strcpy(path, kCurrentDir);
    return NAND_RESULT_OK;
}

int32_t NANDGetStatus(const char* path, NANDStatus* status) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    const Resolved r = Resolve(path);
    if (!r.ok || !status) return NAND_RESULT_INVALID;
    const std::string host = r.Host();
    // Filled in locally and copied out at the end, so the caller's status is untouched on failure.
    // Owner and group are the same for every path.
    NANDStatus st{kOwnerId, kGroupId, 0, 0};
    if (IsDirectory(host)) {
        st.permission = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE | NAND_PERM_GROUP_READ | NAND_PERM_GROUP_WRITE;
    } else if (!ContentHost(host).empty()) {
        st.permission = kDefaultPermission;
        if (!ReadMeta(host + kMetaSuffix, st.permission, st.attribute)) {
            // A damaged note must not lock the save away for good: it is rebuilt with the file's
            // default permissions (the file itself is left as it is), and said once.
            OSReport("NAND: the status of %s does not parse: rebuilt with the default permissions\n", r.name.c_str());
            st.permission = kDefaultPermission;
            st.attribute = 0;
            WriteMeta(host + kMetaSuffix, st.permission, st.attribute);
        }
    } else {
        return NAND_RESULT_NOEXISTS;
    }
    *status = st;
    return NAND_RESULT_OK;
}

// A lack of room is not an error result: the call returns OK and sets bits in the answer, several
// at once if need be. The title limits are tested against present usage plus the request, the
// system limits against the request alone. With titleFiles 4 and two files stored, usage is 4 with
// the directories, so asking for one more sets the no-file bit.
int32_t NANDCheck(uint32_t blocks, uint32_t files, uint32_t* answer) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    int32_t fault;
    if (TakeFault(NANDHostOp::Check, fault)) return fault;
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    if (!answer) return NAND_RESULT_INVALID;
    const NANDHostQuotas& q = S().quotas;
    const Usage u = TitleUsage();
    uint32_t a = 0;
    // Added in 64 bits so that a huge request cannot wrap round and seem to fit.
    if (static_cast<uint64_t>(u.blocks) + blocks > q.titleBlocks) a |= NAND_CHECK_HOME_NOSPACE;
    if (static_cast<uint64_t>(u.files) + files > q.titleFiles) a |= NAND_CHECK_HOME_NOFILE;
    if (blocks > q.systemBlocks) a |= NAND_CHECK_SYS_NOSPACE;
    if (files > q.systemFiles) a |= NAND_CHECK_SYS_NOFILE;
    *answer = a;
    return NAND_RESULT_OK;
}

int32_t NANDCreate(const char* path, uint8_t permission, uint8_t attribute) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    int32_t fault;
    if (TakeFault(NANDHostOp::Create, fault)) return fault;
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    const Resolved r = Resolve(path);
    if (!r.ok || r.isTitleDir) return NAND_RESULT_INVALID;
    const std::string host = r.Host();
    struct stat st;
    // Anything under the name counts as existing, a directory or link included, and so does a file
    // created but not yet committed.
    if (lstat(host.c_str(), &st) == 0 || lstat((host + kCreatedSuffix).c_str(), &st) == 0) return NAND_RESULT_EXISTS;
    const Usage u = TitleUsage();
    if (u.files + 1 > S().quotas.titleFiles || S().quotas.systemFiles == 0) return NAND_RESULT_MAXFILES;
    // The note comes first, so the name never appears without its permissions. If the note cannot
    // be written no name is taken, and a note left alone by a cut is swept by NANDInit.
    if (!WriteMeta(host + kMetaSuffix, permission, attribute)) return NAND_RESULT_UNKNOWN;
    const int fd = open((host + kCreatedSuffix).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        unlink((host + kMetaSuffix).c_str());
        return errno == EEXIST ? NAND_RESULT_EXISTS : NAND_RESULT_UNKNOWN;
    }
    bool ok = fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    SyncDirectory(r.dir);
    return ok ? NAND_RESULT_OK : NAND_RESULT_UNKNOWN;
}

int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t access) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    int32_t fault;
    if (TakeFault(NANDHostOp::Open, fault)) return fault;
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    if (!info || access < NAND_ACCESS_READ || access > NAND_ACCESS_RW) return NAND_RESULT_INVALID;
    // Cleared before the remaining checks, so after a failure from here on the info holds no
    // usable handle.
    info->handle = 0;
    const Resolved r = Resolve(path);
    if (!r.ok || r.isTitleDir) return NAND_RESULT_INVALID;
    Handle h;
    h.finalPath = r.Host();
    h.access = access;
    const std::string content = ContentHost(h.finalPath);
    if (content.empty()) return NAND_RESULT_NOEXISTS;
    NANDStatus st;
    if (NANDGetStatus(path, &st) != NAND_RESULT_OK) return NAND_RESULT_NOEXISTS;
    if ((access & NAND_ACCESS_READ) && !(st.permission & NAND_PERM_OWNER_READ)) return NAND_RESULT_ACCESS;
    if ((access & NAND_ACCESS_WRITE) && !(st.permission & NAND_PERM_OWNER_WRITE)) return NAND_RESULT_ACCESS;
    if (access & NAND_ACCESS_WRITE) {
        // Must come before the open below, whose O_TRUNC would empty the other writer's partial
        // file.
        if (OpenForWriting(h.finalPath)) return NAND_RESULT_BUSY;
        h.partialPath = h.finalPath + kPartialSuffix;
        h.fd = open(h.partialPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (h.fd < 0) return NAND_RESULT_UNKNOWN;
        // A write-only open skips the copy and starts empty, so only what is written survives:
        // closing it without a write leaves an empty file.
        if (access == NAND_ACCESS_RW) {
            // Reading and writing: the replacement starts as a copy of the file.
            const int src = open(content.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
            bool ok = src >= 0;
            uint8_t buf[16384];
            off_t at = 0;
            while (ok) {
                const ssize_t n = pread(src, buf, sizeof buf, at);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    // Zero bytes means the end of the source was reached, so the copy is complete;
                    // a negative count is a failure.
                    ok = n == 0;
                    break;
                }
                ok = WriteAll(h.fd, buf, static_cast<size_t>(n), at);
                at += n;
            }
            if (src >= 0) close(src);
            if (!ok) {
                close(h.fd);
                unlink(h.partialPath.c_str());
                return NAND_RESULT_UNKNOWN;
            }
        }
    } else {
        // A reader keeps this descriptor even if a writer later renames a new version into place,
        // and goes on reading the old contents.
        h.fd = open(content.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (h.fd < 0) return NAND_RESULT_NOEXISTS;
    }
    const uint32_t id = S().nextHandle++;
    // Skips 0 when the counter wraps, as 0 marks an info without an open file.
    if (S().nextHandle == 0) S().nextHandle = 1;
    S().handles.emplace(id, std::move(h));
    info->handle = id;
    return NAND_RESULT_OK;
}

int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    Handle* h = FindHandle(info);
    if (!h || (!buffer && length)) return NAND_RESULT_INVALID;
    if (!(h->access & NAND_ACCESS_READ)) return NAND_RESULT_ACCESS;
    int32_t fault;
    if (TakeFault(NANDHostOp::Read, fault)) return fault;
    // The byte count is returned as a signed 32-bit value, so longer requests are cut to what that
    // can hold.
    if (length > 0x7FFFFFFFu) length = 0x7FFFFFFFu;
    uint8_t* p = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < length) {
        const ssize_t n = pread(h->fd, p + done, length - done, static_cast<off_t>(h->position) + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return NAND_RESULT_ECC_CRIT;
        // The end of the file gives a short count, not an error: at position 80 of a 100-byte
        // file, a read of 50 returns 20 and then 0. A read error returns before the position
        // moves.
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    h->position += done;
    return static_cast<int32_t>(done);
}

int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    Handle* h = FindHandle(info);
    if (!h || (!buffer && length)) return NAND_RESULT_INVALID;
    if (!(h->access & NAND_ACCESS_WRITE)) return NAND_RESULT_ACCESS;
    if (length > 0x7FFFFFFFu - h->position) return NAND_RESULT_INVALID;
    int32_t fault;
    if (TakeFault(NANDHostOp::Write, fault)) {
        // After any failed write the handle is spoiled, and NANDClose will discard the whole
        // partial file even if later writes succeed.
        h->failed = true;
        return fault;
    }
    // Room: the file's new size against what the title's other files leave.
    struct stat cur;
    if (fstat(h->fd, &cur) != 0) return NAND_RESULT_UNKNOWN;
    off_t oldSize = 0;
    IsRegular(h->finalPath, &oldSize);
    // Writing inside the present length does not grow the file; only the part beyond its end does.
    const uint64_t newSize = std::max<uint64_t>(static_cast<uint64_t>(cur.st_size), uint64_t{h->position} + length);
    const Usage u = TitleUsage();
    // The usage counts the committed version, which the partial file will replace, so its blocks
    // are taken out first. With 10 blocks used, 3 of them this file's, growing it to 5 needs 7 + 5
    // = 12 within the title's limit, and 2 new blocks within the system's.
    const uint32_t others = u.blocks - std::min(u.blocks, BlocksOf(static_cast<uint64_t>(oldSize)));
    const uint32_t grow = BlocksOf(newSize) > BlocksOf(static_cast<uint64_t>(oldSize))
                              ? BlocksOf(newSize) - BlocksOf(static_cast<uint64_t>(oldSize))
                              : 0;
    if (uint64_t{others} + BlocksOf(newSize) > S().quotas.titleBlocks || grow > S().quotas.systemBlocks) {
        h->failed = true;
        return NAND_RESULT_MAXBLOCKS;
    }
    uint32_t n = length;
    bool cut = false;
    if (S().shortWrite) {
        S().shortWrite = false;
        if (S().shortWriteBytes < n) {
            n = S().shortWriteBytes;
            cut = true;
        }
    }
    if (!WriteAll(h->fd, buffer, n, static_cast<off_t>(h->position))) {
        h->failed = true;
        return NAND_RESULT_ECC_CRIT;
    }
    h->position += n;
    // The caller gets the smaller count and not an error code, but the close will still fail and
    // keep the old contents.
    if (cut) h->failed = true;
    return static_cast<int32_t>(n);
}

// The handle is gone whatever the result, so a failed close cannot be tried again; an error means
// the changes were dropped.
int32_t NANDClose(NANDFileInfo* info) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    Handle* h = FindHandle(info);
    if (!h) return NAND_RESULT_INVALID;
    int32_t result = NAND_RESULT_OK;
    if (h->access & NAND_ACCESS_WRITE) {
        // Data is synced before the rename, so a cut leaves either the old file or the complete
        // new one. The descriptor is closed even when an earlier step failed.
        bool ok = !h->failed && fsync(h->fd) == 0;
        ok = close(h->fd) == 0 && ok;
        if (ok) ok = rename(h->partialPath.c_str(), h->finalPath.c_str()) == 0;
        if (ok) {
            unlink((h->finalPath + kCreatedSuffix).c_str());  // committed: the name is the file's now
            const size_t slash = h->finalPath.rfind('/');
            SyncDirectory(h->finalPath.substr(0, slash));
        } else {
            unlink(h->partialPath.c_str());
            result = NAND_RESULT_ECC_CRIT;
        }
    } else {
        close(h->fd);
    }
    S().handles.erase(info->handle);
    info->handle = 0;
    return result;
}

int32_t NANDDelete(const char* path) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    int32_t fault;
    if (TakeFault(NANDHostOp::Delete, fault)) return fault;
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    const Resolved r = Resolve(path);
    if (!r.ok || r.isTitleDir) return NAND_RESULT_INVALID;
    const std::string host = r.Host();
    // Directories are never removed: the data directory answers with an access error, any other
    // one as not empty.
    if (IsDirectory(host)) return r.dir == HomeHost() && r.name == kDataName ? NAND_RESULT_ACCESS : NAND_RESULT_NOTEMPTY;
    const std::string content = ContentHost(host);
    if (content.empty()) return NAND_RESULT_NOEXISTS;
    if (unlink(content.c_str()) != 0) return NAND_RESULT_UNKNOWN;
    // Clears a created marker left beside a committed file. Often there is nothing to remove here,
    // so the result is ignored.
    unlink((host + kCreatedSuffix).c_str());
    unlink((host + kMetaSuffix).c_str());
    SyncDirectory(r.dir);
    return NAND_RESULT_OK;
}

// Meant for two calls: with a null list it only stores the number of names, and with a list it
// takes count as the most names to write and stores how many were written.
int32_t NANDReadDir(const char* path, char* list, uint32_t* count) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    const Resolved r = Resolve(path);
    if (!r.ok || !count) return NAND_RESULT_INVALID;
    const std::string host = r.Host();
    if (!IsDirectory(host)) return ContentHost(host).empty() ? NAND_RESULT_NOEXISTS : NAND_RESULT_INVALID;
    const std::vector<std::string> names = ListNames(host);
    if (!list) {
        *count = static_cast<uint32_t>(names.size());
        return NAND_RESULT_OK;
    }
    const uint32_t n = std::min<uint32_t>(*count, static_cast<uint32_t>(names.size()));
    char* at = list;
    for (uint32_t i = 0; i < n; ++i) {
        // Names are packed end to end, each with its terminator: "a" and "bc" take 5 bytes. The
        // list must have room for the longest names that count allows.
        std::memcpy(at, names[i].c_str(), names[i].size() + 1);
        at += names[i].size() + 1;
    }
    *count = n;
    return NAND_RESULT_OK;
}

int32_t NANDGetType(const char* path, uint8_t* type) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    const Resolved r = Resolve(path);
    if (!r.ok || !type) return NAND_RESULT_INVALID;
    // A missing path both sets the type to none and returns an error, so the type is written for
    // any well-formed path.
    const std::string host = r.Host();
    if (IsDirectory(host)) {
        *type = NAND_TYPE_DIR;
    } else if (!ContentHost(host).empty()) {
        *type = NAND_TYPE_FILE;
    } else {
        *type = NAND_TYPE_NONE;
        return NAND_RESULT_NOEXISTS;
    }
    return NAND_RESULT_OK;
}

int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    Handle* h = FindHandle(info);
    if (!h || !length) return NAND_RESULT_INVALID;
    struct stat st;
    // Taken from the open descriptor, so a writer gets the length of its partial file, not of the
    // committed one.
    if (fstat(h->fd, &st) != 0) return NAND_RESULT_UNKNOWN;
    *length = static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
    return NAND_RESULT_OK;
}

int32_t NANDFreeBlocks(uint32_t* bytes, uint32_t* files) {
    std::lock_guard<std::recursive_mutex> g(S().lock);
    if (!S().initialised) return NAND_RESULT_FATAL_ERROR;
    if (!bytes || !files) return NAND_RESULT_INVALID;
    const NANDHostQuotas& q = S().quotas;
    const Usage u = TitleUsage();
    // The inner minimum stops the subtraction from wrapping when usage is over the quota, which
    // then gives 0. With 10 title blocks, 4 used and 3 left in the system, the answer is 3 blocks,
    // returned as bytes.
    const uint32_t blocks = std::min(q.titleBlocks - std::min(q.titleBlocks, u.blocks), q.systemBlocks);
    *bytes = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{blocks} * NAND_FS_BLOCK, 0xFFFFFFFFu));
    *files = std::min(q.titleFiles - std::min(q.titleFiles, u.files), q.systemFiles);
    return NAND_RESULT_OK;
}

void NANDInitBanner(NANDBanner* banner, uint32_t flag, const uint16_t* title, const uint16_t* comment) {
    if (!banner) return;
    // The zero fill also pads short texts and stands for a text passed as null.
    std::memset(banner, 0, sizeof *banner);
    const uint32_t sig = NAND_BANNER_SIGNATURE;
    for (int i = 0; i < 4; ++i) {
        // Stored high byte first whatever the host's byte order: flag 1 becomes 0, 0, 0, 1.
        banner->signature[i] = static_cast<uint8_t>(sig >> (24 - 8 * i));
        banner->flag[i] = static_cast<uint8_t>(flag >> (24 - 8 * i));
    }
    const uint16_t* texts[2] = {title, comment};
    for (int t = 0; t < 2; ++t) {
        if (!texts[t]) continue;
        // Stops at the text's zero unit or at the field's limit, so longer text is cut. Each
        // 16-bit unit goes in high byte first: 0x0041 is stored as 0x00, 0x41.
        for (uint32_t i = 0; i < NAND_BANNER_TITLE_MAX && texts[t][i]; ++i) {
            banner->comment[t][2 * i] = static_cast<uint8_t>(texts[t][i] >> 8);
            banner->comment[t][2 * i + 1] = static_cast<uint8_t>(texts[t][i]);
        }
    }
}
