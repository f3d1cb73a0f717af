// NAND: our stand-in for the console's internal-storage library, backed by a host directory.
//
// One title: its home directory (the save banner) and its current directory (the saves), both
// under the root directory the launcher sets (NANDHostSetRoot, Platform/NAND/NANDHost.h). A path is
// either absolute (the home directory, optionally followed by "/data", then "/" and a name) or a
// plain name in the current directory. A name has 1 to 12 characters, none of them "/" or "\", and
// is not "." or ".."; nothing outside the title's two directories is ever reached.
//
// A file opened for writing is written to a temporary file beside it and replaces the old file
// atomically when it is closed (flushed to disk, then renamed), so that a crash or a power cut in
// the middle leaves the old contents or the new ones, never a torn file. A handle on which a write
// failed discards what it wrote when closed. Host files are readable by their owner only; the
// console permission bits given to NANDCreate are kept beside the file and answered by NANDGetStatus.
//
// Every call blocks until it is done. Calls are serialised by one lock.
#pragma once

#include <cstdint>

// Results. 0 is success; reads and writes answer the byte count (>= 0) or one of these.
constexpr int32_t NAND_RESULT_OK = 0;
constexpr int32_t NAND_RESULT_ACCESS = -1;        // permission, or a path outside the title
constexpr int32_t NAND_RESULT_ALLOC_FAILED = -2;
constexpr int32_t NAND_RESULT_BUSY = -3;          // the file is already open for writing
constexpr int32_t NAND_RESULT_CORRUPT = -4;
constexpr int32_t NAND_RESULT_ECC_CRIT = -5;      // a failed transfer
constexpr int32_t NAND_RESULT_EXISTS = -6;
constexpr int32_t NAND_RESULT_INVALID = -8;       // bad argument or name
constexpr int32_t NAND_RESULT_MAXBLOCKS = -9;     // no block left
constexpr int32_t NAND_RESULT_MAXFD = -10;
constexpr int32_t NAND_RESULT_MAXFILES = -11;     // no file entry left
constexpr int32_t NAND_RESULT_NOEXISTS = -12;
constexpr int32_t NAND_RESULT_NOTEMPTY = -13;
constexpr int32_t NAND_RESULT_UNKNOWN = -64;
constexpr int32_t NAND_RESULT_FATAL_ERROR = -128;  // the storage is not available

constexpr uint32_t NAND_MAX_PATH = 64;   // bytes of a path, terminator included
constexpr uint32_t NAND_MAX_NAME = 12;   // characters of a name
constexpr uint32_t NAND_FS_BLOCK = 16384;

// Access modes of NANDOpen.
constexpr uint8_t NAND_ACCESS_READ = 1;
constexpr uint8_t NAND_ACCESS_WRITE = 2;
constexpr uint8_t NAND_ACCESS_RW = 3;

// Permission bits of NANDCreate.
constexpr uint8_t NAND_PERM_OTHER_READ = 0x01;
constexpr uint8_t NAND_PERM_OTHER_WRITE = 0x02;
constexpr uint8_t NAND_PERM_GROUP_READ = 0x04;
constexpr uint8_t NAND_PERM_GROUP_WRITE = 0x08;
constexpr uint8_t NAND_PERM_OWNER_READ = 0x10;
constexpr uint8_t NAND_PERM_OWNER_WRITE = 0x20;

// Entry types of NANDGetType.
constexpr uint8_t NAND_TYPE_NONE = 0;
constexpr uint8_t NAND_TYPE_FILE = 1;
constexpr uint8_t NAND_TYPE_DIR = 2;

// Answer bits of NANDCheck.
constexpr uint32_t NAND_CHECK_HOME_NOSPACE = 0x1;  // the title's blocks would run out
constexpr uint32_t NAND_CHECK_HOME_NOFILE = 0x2;   // the title's file entries would run out
constexpr uint32_t NAND_CHECK_SYS_NOSPACE = 0x4;   // the system's blocks would run out
constexpr uint32_t NAND_CHECK_SYS_NOFILE = 0x8;    // the system's file entries would run out

struct NANDStatus {
    uint32_t ownerId;
    uint16_t groupId;
    uint8_t attribute;
    uint8_t permission;
};

// An open file: the number of the handle NANDOpen made (0: none). A handle that was closed, or
// dropped by the host, is refused with NAND_RESULT_INVALID.
struct NANDFileInfo {
    uint32_t handle = 0;
};

// The save banner, in its stored layout (61,600 bytes, big-endian): the header, a 192 x 64 picture
// and eight 48 x 48 icons, both in the RGB5A3 texel format.
constexpr uint32_t NAND_BANNER_TITLE_MAX = 32;  // UTF-16 characters of the title and of the comment
constexpr uint32_t NAND_BANNER_TEXTURE_SIZE = 192 * 64 * 2;
constexpr uint32_t NAND_BANNER_ICON_SIZE = 48 * 48 * 2;
constexpr uint32_t NAND_BANNER_ICON_COUNT = 8;
constexpr uint32_t NAND_BANNER_SIGNATURE = 0x5749424Eu;  // "WIBN"
struct NANDBanner {
    uint8_t signature[4];
    uint8_t flag[4];
    uint8_t iconSpeed[2];
    uint8_t reserved[22];
    uint8_t comment[2][NAND_BANNER_TITLE_MAX * 2];  // [0] the title, [1] the comment
    uint8_t bannerTexture[NAND_BANNER_TEXTURE_SIZE];
    uint8_t iconTexture[NAND_BANNER_ICON_COUNT][NAND_BANNER_ICON_SIZE];
};
constexpr uint32_t NAND_BANNER_SIZE = 61600;
static_assert(sizeof(NANDBanner) == NAND_BANNER_SIZE, "the banner's stored layout");

// Icon animation speed of icon i (0-7; 0 ends the animation, 1 fast, 2 medium, 3 slow).
inline void NANDSetIconSpeed(NANDBanner* banner, uint32_t icon, uint32_t speed) {
    uint16_t v = static_cast<uint16_t>((banner->iconSpeed[0] << 8) | banner->iconSpeed[1]);
    v = static_cast<uint16_t>((v & ~(3u << (icon * 2))) | ((speed & 3u) << (icon * 2)));
    banner->iconSpeed[0] = static_cast<uint8_t>(v >> 8);
    banner->iconSpeed[1] = static_cast<uint8_t>(v);
}

// Prepares the storage of the title (creates its directories, clears what an interrupted write
// left). NAND_RESULT_FATAL_ERROR when no root directory is set or it cannot be used.
int32_t NANDInit();
// The title's directories as absolute paths (NAND_MAX_PATH bytes).
int32_t NANDGetHomeDir(char* path);
int32_t NANDGetCurrentDir(char* path);

int32_t NANDGetStatus(const char* path, NANDStatus* status);
// Whether blocks more file-system blocks and files more file entries fit; answer takes the
// NAND_CHECK_ bits of what would run out (0: everything fits).
int32_t NANDCheck(uint32_t blocks, uint32_t files, uint32_t* answer);
// A new empty file; NAND_RESULT_EXISTS when there is one.
int32_t NANDCreate(const char* path, uint8_t permission, uint8_t attribute);
int32_t NANDOpen(const char* path, NANDFileInfo* info, uint8_t access);
// From the handle's position; the byte count read (short at the end of the file) or an error.
int32_t NANDRead(NANDFileInfo* info, void* buffer, uint32_t length);
int32_t NANDWrite(NANDFileInfo* info, const void* buffer, uint32_t length);
// Releases the handle; a handle opened for writing replaces its file now, unless a write failed.
int32_t NANDClose(NANDFileInfo* info);
int32_t NANDDelete(const char* path);
// With a null list, *count takes the number of names in the directory. Otherwise the list, which
// must hold *count x 13 bytes, receives at most *count names in name order, each followed by a
// zero, and *count takes the number written.
int32_t NANDReadDir(const char* path, char* list, uint32_t* count);
int32_t NANDGetType(const char* path, uint8_t* type);
int32_t NANDGetLength(NANDFileInfo* info, uint32_t* length);
// Free bytes and file entries left to the title.
int32_t NANDFreeBlocks(uint32_t* bytes, uint32_t* files);

// Clears the banner and fills its header: signature, flag, title and comment (UTF-16 code units,
// zero-terminated, at most 32 kept; a null comment leaves it empty).
void NANDInitBanner(NANDBanner* banner, uint32_t flag, const uint16_t* title, const uint16_t* comment);
