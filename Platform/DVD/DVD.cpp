// The disc stand-in: a case-insensitive index of a host directory, reads and seeks that complete
// at their first poll, the drive state and the disc check, with fault injection for tests.
#include "Platform/DVD/DVD.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OS.h"

namespace {

// Indexes a host directory as a disc and serves files from it by entry number. DVDInit must run
// after the root is set; a path then becomes an index key, the key an entry number, and the number
// an open host file. Reads and seeks pass through Start, which checks and counts them and applies
// injected faults, and then Run does the work, either at once or at a later poll while commands
// are held. The disc check takes its own path and has one slot for a held request.
enum Command : int32_t { kNone = 0, kRead = 1, kSeek = 2 };

struct Entry {
    std::string host;  // host path of the file or folder
    bool folder = false;
};

// Not recursive, so the code below releases it before it calls a callback, which may itself look
// up a path or open a file.
std::mutex g_Lock;  // the index, the root and the check-disk hand-over
// A new value reaches the index only at the next DVDInit.
std::string g_Root;
// An entry number is a position in this vector, so entries are only appended until DVDInit clears
// it.
std::vector<Entry> g_Entries;
std::unordered_map<std::string, int32_t> g_Index;  // normalised upper-case disc path -> entry

std::atomic<int32_t> g_DriveStatus{DVD_STATE_END};
std::atomic<int32_t> g_FailCount{0};
std::atomic<int32_t> g_FailState{DVD_STATE_END};
std::atomic<int32_t> g_CheckResult{-1};
std::atomic<bool> g_CheckPending{false};
std::atomic<bool> g_Hold{false};
// Counts commands that pass the argument checks, including those an injected fault then ends.
std::atomic<uint32_t> g_CommandCount{0};
std::atomic<uint32_t> g_ReadCount{0};
std::atomic<uint32_t> g_CheckCount{0};
// A disc check left unanswered while the host holds it.
DVDCommandBlock* g_PendingCheck = nullptr;
DVDCBCallback g_PendingCheckCallback = nullptr;

// Changes ASCII letters only and ignores the locale; other bytes, such as those of UTF-8 names,
// stay as they are. Index keys and looked-up paths both go through it, so they compare alike.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Disc path to its index key: "\" and "/" separate, empty and "." parts drop, ".." goes up one
// folder. False when the path would leave the root.
bool Normalise(const char* path, std::string& key) {
    std::vector<std::string> parts;
    std::string part;
    // Ends the current part at a separator or at the end of the path. For "/a/./b/../c.txt" the
    // parts grow to A, B, lose B at "..", and give the key "A/C.TXT".
    auto flush = [&]() -> bool {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (const char* p = path; *p; ++p) {
        if (*p == '/' || *p == '\\') {
            if (!flush()) return false;
        } else {
            part += Upper(*p);
        }
    }
    // The last part has no separator after it, so it is handled here.
    if (!flush()) return false;
    key.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) key += '/';
        key += parts[i];
    }
    return true;
}

// Indexes a folder below the root. Symbolic links are skipped: a link could lead out of the disc.
void IndexFolder(const std::string& host, const std::string& key, int depth) {
    // The root is depth 0, so a folder at depth 33 keeps its own entry but its contents are not
    // indexed.
    if (depth > 32) return;
    DIR* dir = opendir(host.c_str());
    if (!dir) return;
    // Names are gathered first so that the directory is closed before the recursion, which keeps
    // one handle open at a time however deep the tree is.
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    closedir(dir);
    for (const std::string& name : names) {
        const std::string path = host + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        std::string child;
        for (char c : name) child += Upper(c);
        const std::string childKey = key.empty() ? child : key + "/" + child;
        // Two host names that differ only by case: the first one indexed keeps the entry.
        if (g_Index.count(childKey)) continue;
        // The number is the vector's size before the push on the next line, so these two steps
        // must stay in this order.
        g_Index.emplace(childKey, static_cast<int32_t>(g_Entries.size()));
        g_Entries.push_back(Entry{path, S_ISDIR(st.st_mode)});
        if (S_ISDIR(st.st_mode)) IndexFolder(path, childKey, depth + 1);
    }
}

// The state a new read or seek ends in before it touches the file, END when in order.
int32_t InjectedState() {
    int32_t n = g_FailCount.load();
    while (n > 0) {
        // The exchange takes one fault even when several threads start commands together; on
        // failure it reloads n and the loop tests it again.
        if (g_FailCount.compare_exchange_weak(n, n - 1)) return g_FailState.load();
    }
    const int32_t drive = g_DriveStatus.load();
    // A busy drive does not stop commands, so a BUSY result can only come from an injected fault.
    if (drive != DVD_STATE_END && drive != DVD_STATE_BUSY) return drive;
    return DVD_STATE_END;
}

// Rounds up to a multiple of 32: 100 gives 128, 64 stays 64.
uint32_t RoundedLength(const DVDFileInfo* f) { return (f->length + 31u) & ~31u; }

// Runs a read or seek now; sets the block's state and calls back.
void Run(DVDCommandBlock* b) {
    DVDFileInfo* f = b->file;
    int32_t result = -1;
    int32_t state = DVD_STATE_FATAL_ERROR;
    if (f && f->fd >= 0 && b->offset >= 0 && b->length >= 0) {
        // Added in 64 bits, since two large int32_t values could overflow their own type.
        const uint64_t end = static_cast<uint64_t>(b->offset) + static_cast<uint64_t>(b->length);
        if (b->command == kSeek) {
            if (static_cast<uint64_t>(b->offset) <= RoundedLength(f)) {
                state = DVD_STATE_END;
                result = 0;
            }
        } else if (end <= RoundedLength(f)) {
            uint8_t* dst = static_cast<uint8_t*>(b->addr);
            // Bytes that really come from the file. With a length of 100, a read of 32 bytes at 96
            // ends at 128, within the rounded length: 4 bytes are read and 28 are zeroed.
            const uint64_t inFile = end <= f->length ? b->length
                                  : (static_cast<uint64_t>(b->offset) < f->length ? f->length - b->offset : 0);
            uint64_t done = 0;
            // pread may return fewer bytes than asked for, so it repeats. An error or an early end
            // of file leaves done short, and the command ends in the fatal state with -1.
            while (done < inFile) {
                const ssize_t got = pread(f->fd, dst + done, inFile - done, static_cast<off_t>(b->offset + done));
                if (got <= 0) break;
                done += static_cast<uint64_t>(got);
            }
            if (done == inFile) {
                if (inFile < static_cast<uint64_t>(b->length)) std::memset(dst + inFile, 0, b->length - inFile);
                state = DVD_STATE_END;
                result = b->length;
            }
        }
    }
    // Cleared before the callback, so that a poll does not run the command twice and the callback
    // can start a new one on the same block.
    b->command = kNone;
    b->state.store(state);
    if (b->callback) b->callback(result, f);
}

// False means the command was refused: the block is untouched and no callback comes. True means
// only that it was accepted; a failure then shows in the state and the callback's -1.
bool Start(DVDFileInfo* f, int32_t command, void* addr, int32_t length, int32_t offset, DVDCallback callback) {
    if (!f || f->fd < 0 || offset < 0 || length < 0 || (command == kRead && !addr && length > 0)) return false;
    DVDCommandBlock* b = &f->cb;
    g_CommandCount.fetch_add(1);
    if (command == kRead) g_ReadCount.fetch_add(1);
    b->file = f;
    b->addr = addr;
    b->length = length;
    b->offset = offset;
    b->callback = callback;
    // Faults are drawn at the start, so a held command is not affected by a drive state set later.
    const int32_t injected = InjectedState();
    if (injected == DVD_STATE_BUSY) {
        // Stays busy for good: a drive that never answers.
        b->command = kNone;
        b->state.store(DVD_STATE_BUSY);
        return true;
    }
    if (injected != DVD_STATE_END) {
        b->command = kNone;
        b->state.store(injected);
        if (callback) callback(-1, f);
        return true;
    }
    b->command = command;
    b->state.store(DVD_STATE_BUSY);
    if (!g_Hold.load()) Run(b);
    return true;
}

}  // namespace

void DVDInit() {
    std::lock_guard<std::mutex> lock(g_Lock);
    // Cleared before the root is checked, so a missing or unusable root leaves an empty disc.
    // Entry numbers from before are no longer valid.
    g_Entries.clear();
    g_Index.clear();
    if (g_Root.empty()) return;
    struct stat st;
    if (lstat(g_Root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // The root itself may be a link to the disc folder: that one is the launcher's choice.
        if (stat(g_Root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    }
    IndexFolder(g_Root, "", 0);
}

int32_t DVDConvertPathToEntrynum(const char* path) {
    if (!path) return -1;
    std::string key;
    // A path that names the root itself, such as "/", gives an empty key and has no entry.
    if (!Normalise(path, key) || key.empty()) return -1;
    std::lock_guard<std::mutex> lock(g_Lock);
    auto it = g_Index.find(key);
    return it == g_Index.end() ? -1 : it->second;
}

bool DVDFastOpen(int32_t entry, DVDFileInfo* f) {
    if (!f) return false;
    std::string host;
    {
        std::lock_guard<std::mutex> lock(g_Lock);
        if (entry < 0 || entry >= static_cast<int32_t>(g_Entries.size()) || g_Entries[entry].folder) return false;
        // Copied under the lock so that the file can be opened without holding it.
        host = g_Entries[entry].host;
    }
    // O_NOFOLLOW refuses a file that was replaced by a symbolic link after it was indexed.
    const int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The size limit is a multiple of 32, so the rounded length still fits the int32_t offsets and
    // lengths of commands.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0x7FFFFFE0) {
        close(fd);
        return false;
    }
    f->fd = fd;
    f->startAddr = static_cast<uint32_t>(entry);
    f->length = static_cast<uint32_t>(st.st_size);
    f->callback = nullptr;
    f->cb.command = kNone;
    f->cb.state.store(DVD_STATE_END);
    return true;
}

bool DVDClose(DVDFileInfo* f) {
    if (!f || f->fd < 0) return false;
    close(f->fd);
    f->fd = -1;
    f->length = 0;
    // Drops a held command without running it or calling its callback.
    f->cb.command = kNone;
    f->cb.state.store(DVD_STATE_END);
    return true;
}

bool DVDReadAsyncPrio(DVDFileInfo* f, void* addr, int32_t length, int32_t offset, DVDCallback callback, int32_t) {
    return Start(f, kRead, addr, length, offset, callback);
}

bool DVDSeekAsyncPrio(DVDFileInfo* f, int32_t offset, DVDCallback callback, int32_t) {
    return Start(f, kSeek, nullptr, 0, offset, callback);
}

int32_t DVDGetCommandBlockStatus(DVDCommandBlock* b) {
    if (!b) return DVD_STATE_FATAL_ERROR;
    // A released command runs here, so its callback is called on the polling thread before this
    // returns.
    if (b->command != kNone && !g_Hold.load()) Run(b);
    return b->state.load();
}

int32_t DVDGetDriveStatus() { return g_DriveStatus.load(); }

bool DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback) {
    g_CheckCount.fetch_add(1);
    if (block) block->state.store(DVD_STATE_BUSY);
    {
        std::lock_guard<std::mutex> lock(g_Lock);
        if (g_CheckPending.load()) {
            g_PendingCheck = block;
            g_PendingCheckCallback = callback;
            return true;
        }
    }
    // Reached with the lock released; the callback runs before this function returns.
    int32_t result = g_CheckResult.load();
    if (result < 0) {
        const int32_t drive = g_DriveStatus.load();
        result = (drive == DVD_STATE_END || drive == DVD_STATE_BUSY) ? 1 : 0;
    }
    if (block) block->state.store(DVD_STATE_END);
    if (callback) callback(result, block);
    return true;
}

void DVDHostSetRoot(const std::string& directory) {
    std::lock_guard<std::mutex> lock(g_Lock);
    g_Root = directory;
}
const std::string& DVDHostGetRoot() { return g_Root; }
void DVDHostSetDriveStatus(int32_t state) { g_DriveStatus = state; }
void DVDHostFailNextCommands(int32_t count, int32_t state) {
    // Stored before the count, so a command that takes one of the new faults also finds its state.
    g_FailState = state;
    g_FailCount = count;
}
void DVDHostSetCheckDiskResult(int32_t result) { g_CheckResult = result; }
void DVDHostSetCheckDiskPending(bool pending) {
    DVDCommandBlock* block = nullptr;
    DVDCBCallback callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_Lock);
        g_CheckPending = pending;
        if (pending) return;
        // The slot is emptied under the lock, so a held check is answered once.
        block = g_PendingCheck;
        callback = g_PendingCheckCallback;
        g_PendingCheck = nullptr;
        g_PendingCheckCallback = nullptr;
    }
    if (!callback && !block) return;
    // Answer the held check now, as the drive's completion would.
    int32_t result = g_CheckResult.load();
    if (result < 0) {
        const int32_t drive = g_DriveStatus.load();
        result = (drive == DVD_STATE_END || drive == DVD_STATE_BUSY) ? 1 : 0;
    }
    if (block) block->state.store(DVD_STATE_END);
    if (callback) callback(result, block);
}
void DVDHostHoldCommands(bool hold) { g_Hold = hold; }
uint32_t DVDHostGetCommandCount() { return g_CommandCount.load(); }
uint32_t DVDHostGetReadCount() { return g_ReadCount.load(); }
uint32_t DVDHostGetCheckDiskCount() { return g_CheckCount.load(); }
void DVDHostResetFaults() {
    g_DriveStatus = DVD_STATE_END;
    g_FailCount = 0;
    g_FailState = DVD_STATE_END;
    g_CheckResult = -1;
    // Comes after the drive state and check result are reset, so a held check is answered as good.
    // The counters are zeroed last, which also wipes commands its callback started.
    DVDHostSetCheckDiskPending(false);
    g_Hold = false;
    g_CommandCount = 0;
    g_ReadCount = 0;
    g_CheckCount = 0;
}
