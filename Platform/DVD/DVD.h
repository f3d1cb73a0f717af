// DVD: our stand-in for the console's disc library, backed by a host directory.
//
// The disc is a host directory (DVDHostSetRoot). DVDInit builds an index of it: every file and
// folder below the root, matched case-insensitively, with "/" and "\" both separating, "./" and a
// leading "/" accepted. Entry numbers are indices into that index. Nothing outside the root is
// ever resolved: ".." that would leave it is refused, and symbolic links are not followed.
//
// Commands (reads, seeks, the disc check) complete at once on the host: a command block's state
// is "done" (DVD_STATE_END) or an error on its first poll, unless the host holds commands
// (DVDHostHoldCommands), as a slow drive would. Reading or seeking past a file's end (rounded up
// to 32 bytes, as the disc's sectors are) ends in DVD_STATE_FATAL_ERROR; the bytes between the
// file's end and that rounding read as zeros.
//
// Thread-safe: the index, the fault settings and each command block are guarded or atomic. One
// DVDFileInfo must not be used by two threads at once (the caller locks it).
#pragma once

#include <atomic>
#include <cstdint>

// Drive and command-block states. The values are ours.
constexpr int32_t DVD_STATE_FATAL_ERROR = -1;
constexpr int32_t DVD_STATE_END = 0;  // done / idle, disc in order
constexpr int32_t DVD_STATE_BUSY = 1;
constexpr int32_t DVD_STATE_WAITING = 2;
constexpr int32_t DVD_STATE_COVER_CLOSED = 3;
constexpr int32_t DVD_STATE_MOTOR_STOPPED = 4;
constexpr int32_t DVD_STATE_NO_DISK = 5;
constexpr int32_t DVD_STATE_COVER_OPEN = 6;
constexpr int32_t DVD_STATE_WRONG_DISK = 7;
constexpr int32_t DVD_STATE_PAUSING = 8;
constexpr int32_t DVD_STATE_IGNORED = 9;
constexpr int32_t DVD_STATE_CANCELED = 10;
constexpr int32_t DVD_STATE_RETRY = 11;

struct DVDCommandBlock;
struct DVDFileInfo;
using DVDCBCallback = void (*)(int32_t result, DVDCommandBlock* block);
using DVDCallback = void (*)(int32_t result, DVDFileInfo* fileInfo);

struct DVDCommandBlock {
    std::atomic<int32_t> state{DVD_STATE_END};
    // A command the host holds back (DVDHostHoldCommands); run at the first poll once released.
    int32_t command = 0;
    void* addr = nullptr;
    int32_t length = 0;
    int32_t offset = 0;
    DVDFileInfo* file = nullptr;
    DVDCallback callback = nullptr;
    DVDCBCallback blockCallback = nullptr;
};

struct DVDFileInfo {
    DVDCommandBlock cb;
    uint32_t startAddr = 0;  // entry number, as a position of the file on the disc
    uint32_t length = 0;     // file size in bytes
    DVDCallback callback = nullptr;
    int fd = -1;  // host file
};

void DVDInit();
// Entry number of a file or folder on the disc, -1 when there is none.
int32_t DVDConvertPathToEntrynum(const char* path);
// Opens a file by entry number; false for a folder, a bad number or an unreadable file.
bool DVDFastOpen(int32_t entry, DVDFileInfo* fileInfo);
bool DVDClose(DVDFileInfo* fileInfo);
// Starts a read of length bytes at offset (any alignment on the host); the callback gets the
// byte count or -1. False when the command cannot start (file not open, negative arguments).
bool DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* addr, int32_t length, int32_t offset, DVDCallback callback,
                      int32_t priority);
bool DVDSeekAsyncPrio(DVDFileInfo* fileInfo, int32_t offset, DVDCallback callback, int32_t priority);
int32_t DVDGetCommandBlockStatus(DVDCommandBlock* block);
inline int32_t DVDGetFileInfoStatus(DVDFileInfo* fileInfo) { return DVDGetCommandBlockStatus(&fileInfo->cb); }
int32_t DVDGetDriveStatus();
// Asks the drive whether the disc is this game's; the callback gets non-zero for a good disc.
bool DVDCheckDiskAsync(DVDCommandBlock* block, DVDCBCallback callback);
