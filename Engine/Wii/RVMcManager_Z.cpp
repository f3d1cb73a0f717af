// The console's save storage: start, names, the space figures and the listing.
#include "Engine/Wii/RVMcManager_Z.h"

#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryManager_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Platform/NAND/NAND.h"

namespace {

// Wraps the NAND library behind the save interface. Init starts the library and keeps the current
// directory in GameSaveDirPath, which GetDirectory later joins with each name to form full paths,
// so Init has to come before a listing. Space questions are answered in 16,384-byte blocks, and
// CanSaveFile adds room for the banner when it is absent. Card operations without a counterpart
// here return fixed values or do nothing.
constexpr const char* kBannerName = "banner.bin";
constexpr u32 kMaxListed = 4;
constexpr u32 kNameRoom = 13;  // a name and its zero

// Rounds up to a multiple of step, which must not be zero: four names take 52 bytes, and (52 + 31)
// / 32 * 32 gives 64.
u32 RoundUp(u32 v, u32 step) { return (v + step - 1) / step * step; }

}  // namespace

RVMcManager_Z::RVMcManager_Z() {
    GameName[0] = 0;
    ProductNumber[0] = 0;
    GameSaveDirPath[0] = 0;
    StrCopyBounded_Z(TitleName, sizeof TitleName, "Pelkor Studio.");
}

bool RVMcManager_Z::Init() {
    if (NANDInit() != NAND_RESULT_OK)
        ExceptionFonc_Z("NANDInit()==NAND_RESULT_OK", "RVMcManager_Z", 136, "Initialisation Wii MemSave Failed !!!");
    char dir[NAND_MAX_PATH];
    if (NANDGetCurrentDir(dir) == NAND_RESULT_OK) {
        StrCopyBounded_Z(GameSaveDirPath, sizeof GameSaveDirPath, dir);
    } else {
        // An empty path marks the directory as unknown; the failure is reported and Init still
        // returns true.
        GameSaveDirPath[0] = 0;
        ExceptionFonc_Z("NANDGetCurrentDir(GameSaveDirPath)== NAND_RESULT_OK", "RVMcManager_Z", 139,
                        "DirInit Wii MemSave Failed !!!");
    }
    return true;
}

void RVMcManager_Z::Shut() {}

void RVMcManager_Z::SetGameName(const char* name) {
    // A null name keeps the earlier one, whereas SetTitleName turns null into 32 spaces.
    if (name) StrCopyBounded_Z(GameName, sizeof GameName, name);
}

void RVMcManager_Z::SetCountry(MCCOUNTRY country) { Country = country; }

void RVMcManager_Z::SetProductNumber(const char* number) {
    if (number) StrCopyBounded_Z(ProductNumber, sizeof ProductNumber, number);
}

void RVMcManager_Z::SetTitleName(const char* title) {
    std::memset(TitleName, 0, sizeof TitleName);
    char padded[33];
    // strnlen stops at 32, so a longer title is cut and 32 - n below cannot wrap. The padded text,
    // the 14-character suffix and the zero take 47 of the 64 bytes.
    const size_t n = title ? strnlen(title, 32) : 0;
    if (n) std::memcpy(padded, title, n);
    std::memset(padded + n, ' ', 32 - n);
    padded[32] = 0;
    StrCopyBounded_Z(TitleName, sizeof TitleName, padded);
    StrCatBounded_Z(TitleName, sizeof TitleName, "Pelkor Studio.");
}

void RVMcManager_Z::SetFileComment(const char*) {}
void RVMcManager_Z::RefreshCards() {}
void RVMcManager_Z::RefreshCard() {}
s32 RVMcManager_Z::GetCardStatus() { return 0; }

s32 RVMcManager_Z::GetCardFreeSpace() {
    u32 bytes = 0, files = 0;
    if (NANDFreeBlocks(&bytes, &files) != NAND_RESULT_OK) return 0;
    // The interface is signed, so 2 GB or more is reported as 0x7FFFFFFF instead of turning
    // negative. A failed query reads as no space.
    return static_cast<s32>(bytes > 0x7FFFFFFFu ? 0x7FFFFFFFu : bytes);
}

s32 RVMcManager_Z::CalculateSpaceNeeded(u32 size, u32& out) {
    // The sum is made in 64 bits so that adding kBlockSize - 1 cannot wrap. Size 0 gives 0, 1
    // gives 16384 and 16385 gives 32768.
    out = static_cast<u32>((u64{size} + kBlockSize - 1) / kBlockSize * kBlockSize);
    return 0;
}

u32 RVMcManager_Z::CalculateSpaceNeededForOneFile(u32 size) { return size; }

s32 RVMcManager_Z::QueryFile(const char* name) {
    NANDFileInfo file;
    // Opening for reading is the existence test; the handle is closed at once, so nothing stays
    // open.
    if (NANDOpen(name, &file, NAND_ACCESS_READ) != NAND_RESULT_OK) return SAVEGAME_OPEN_FAILED;
    NANDClose(&file);
    return SAVEGAME_OK;
}

s32 RVMcManager_Z::QueryFileDateAndSize(const char*, GlobalsDate_Z&, u32&) { return 0; }

s32 RVMcManager_Z::GetDirectory(FileInfo_Z* entries, s32 count) {
    // Never more entries than the caller gave room for, and at most four.
    const u32 room = entries && count > 0 ? (static_cast<u32>(count) < kMaxListed ? static_cast<u32>(count) : kMaxListed) : 0;
    u32 number = 0;
    // With a null buffer the call only counts the names; the second call fills the buffer sized
    // from that count.
    if (NANDReadDir(GameSaveDirPath, nullptr, &number) != NAND_RESULT_OK || number == 0) return 0;
    // Keeps number * 13 plus the 31 added by RoundUp within 32 bits, so the allocation cannot come
    // out smaller than the names need.
    if (number > 0xFFFFFFFFu / kNameRoom - 32) return SAVEGAME_NO_MEMORY;
    char* names = static_cast<char*>(Z_Alloc(RoundUp(number * kNameRoom, 32), "Anonymous Alloc", __FILE__, __LINE__, 32));
    if (!names) return SAVEGAME_NO_MEMORY;
    // A failed second read zeroes the count: the loop is skipped but the buffer is still freed.
    if (NANDReadDir(GameSaveDirPath, names, &number) != NAND_RESULT_OK) number = 0;
    u32 filled = 0;
    const char* name = names;
    // The names lie end to end, each with its zero. The step to the next one sits in the loop
    // header so that every continue below also advances it.
    for (u32 i = 0; i < number && filled < room; ++i, name += std::strlen(name) + 1) {
        if (std::strcmp(name, kBannerName) == 0) continue;
        char path[NAND_MAX_PATH + kNameRoom + 1];
        StrCopyBounded_Z(path, sizeof path, GameSaveDirPath);
        StrCatBounded_Z(path, sizeof path, "/");
        StrCatBounded_Z(path, sizeof path, name);
        u8 type = NAND_TYPE_NONE;
        // Only plain files are listed; a skipped name does not use up one of the caller's entries.
        if (NANDGetType(path, &type) != NAND_RESULT_OK || type != NAND_TYPE_FILE) continue;
        FileInfo_Z& e = entries[filled++];
        StrCopyBounded_Z(e.Name, sizeof e.Name, name);
        std::memset(e.Zero0, 0, sizeof e.Zero0);
        e.Flag0 = 1;
        e.Flag1 = 1;
        std::memset(e.Zero1, 0, sizeof e.Zero1);
        // The size stays 0 when the file cannot be opened or measured; the entry is listed all the
        // same.
        e.Size = 0;
        NANDFileInfo file;
        if (NANDOpen(path, &file, NAND_ACCESS_READ) == NAND_RESULT_OK) {
            u32 length = 0;
            if (NANDGetLength(&file, &length) == NAND_RESULT_OK) e.Size = length;
            NANDClose(&file);
        }
    }
    Z_Free(names);
    return 0;
}

u32 RVMcManager_Z::GetActualFileSize(u32 size) { return size; }

void RVMcManager_Z::CardSync(s32& status, s32& value) {
    status = 2;
    value = 0;
}

s32 RVMcManager_Z::CanSaveFile(u32 size, s32& blocks) {
    const bool banner = BannerExists();
    u32 fsBlocks = static_cast<u32>((u64{size} + kBlockSize - 1) / kBlockSize);
    // Without a banner the first save must also write it, hence four more blocks here and two
    // files instead of one in the check.
    if (!banner) fsBlocks += kBannerBlocks;
    // Reported in units of eight file system blocks, rounded up. A save of 100,000 bytes takes 7
    // blocks, so 1 unit; with the banner still to write it is 11 blocks, so 2 units. It is set
    // before the check, so the caller has it even on failure.
    blocks = static_cast<s32>((fsBlocks + 7) / 8);
    u32 answer = 0;
    if (NANDCheck(fsBlocks, banner ? 1 : 2, &answer) != NAND_RESULT_OK) return SAVEGAME_CHECK_FAILED;
    // Several bits can be set at once; the first match wins, so shortages of the whole system are
    // reported before those of the title's own directory.
    if (answer & NAND_CHECK_SYS_NOSPACE) return SAVEGAME_SYS_NO_SPACE;
    if (answer & NAND_CHECK_SYS_NOFILE) return SAVEGAME_SYS_NO_FILE;
    if (answer & (NAND_CHECK_HOME_NOSPACE | NAND_CHECK_HOME_NOFILE)) return SAVEGAME_HOME_NO_ROOM;
    return SAVEGAME_OK;
}

s32 RVMcManager_Z::FormatCard() { return 0; }
s32 RVMcManager_Z::FormatCardA() { return FormatCard(); }
s32 RVMcManager_Z::CreateDirectoryS() { return 0; }
s32 RVMcManager_Z::CreateDirectoryA() { return -1; }
s32 RVMcManager_Z::UnFormatCard() { return 0; }
s32 RVMcManager_Z::IsNewCardConnected() { return 0; }
s32 RVMcManager_Z::SetPortAndSlot(s32, s32) { return 0; }
void RVMcManager_Z::ResetManageMC() { CallBack_WiiReturnToMenu(); }
void RVMcManager_Z::Update(f32) {}
void RVMcManager_Z::RegisterAgentAndMessage(u32, s32) {}
