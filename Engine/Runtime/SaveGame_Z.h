// SaveGame_Z: the save-storage interface (Globals::SavingMgr).
//
// The game names itself, saves, loads and deletes whole files, lists the saved files, asks for free
// space and whether a save of a given size fits. This generic class answers every operation with a
// fixed default; the console binds RVMcManager_Z (Engine/Wii). Every operation runs to completion
// before it returns; main thread only.
#pragma once

#include "Engine/Includes/Types_Z.h"

struct GlobalsDate_Z;

// Result codes of the storage operations.
enum SaveGameResult_Z : s32 {
    SAVEGAME_OK = 0,
    SAVEGAME_OPEN_FAILED = 6,     // the file could not be opened, or not be deleted
    SAVEGAME_WRITE_FAILED = 7,    // the file could not be written completely
    SAVEGAME_READ_FAILED = 8,     // the file could not be read completely
    SAVEGAME_NO_MEMORY = 14,      // no memory for the transfer buffer
    SAVEGAME_CHECK_FAILED = 22,   // the space check itself failed
    SAVEGAME_SYS_NO_FILE = 24,    // no file entry left in the system area
    SAVEGAME_SYS_NO_SPACE = 25,   // no space left in the system area
    SAVEGAME_HOME_NO_ROOM = 26,   // no space or no file entry left in the title's area
};

// The country the game declares; stored only.
enum MCCOUNTRY : s32 { MCCOUNTRY_EUROPE = 0, MCCOUNTRY_USA = 1, MCCOUNTRY_JAPAN = 2 };

// One entry of a directory listing.
struct FileInfo_Z {
    char Name[32];  // zero-terminated
    u8 Zero0[3];
    u8 Flag0;  // 1
    u8 Flag1;  // 1
    u8 Unused;
    u8 Zero1[2];
    u32 Size;  // bytes
};
static_assert(sizeof(FileInfo_Z) == 44, "a listing entry");

class SaveGame_Z {
public:
    SaveGame_Z() = default;
    virtual ~SaveGame_Z() = default;

    virtual bool Init();
    virtual void Shut();
    virtual void SetGameName(const char* name);
    virtual void SetCountry(MCCOUNTRY country);
    virtual void SetProductNumber(const char* number);
    virtual void SetTitleName(const char* title);
    virtual void SetFileComment(const char* comment);
    virtual s32 SaveFile(const char* name, const void* data, u32 size);
    virtual s32 SaveFileA(const char* name, const void* data, u32 size);
    virtual s32 LoadFile(const char* name, void* buffer, u32 size);
    virtual s32 LoadFileA(const char* name, void* buffer, u32 size);
    virtual s32 DelFile(const char* name);
    virtual s32 DelFileA(const char* name);
    virtual void RefreshCards();
    virtual void RefreshCard();
    virtual s32 GetCardStatus();
    virtual s32 GetCardFreeSpace();
    // out = the bytes a file of `size` bytes takes.
    virtual s32 CalculateSpaceNeeded(u32 size, u32& out);
    virtual u32 CalculateSpaceNeededForOneFile(u32 size);
    virtual s32 QueryFile(const char* name);
    virtual s32 QueryFileDateAndSize(const char* name, GlobalsDate_Z& date, u32& size);
    // Fills at most `count` entries (never more than 4).
    virtual s32 GetDirectory(FileInfo_Z* entries, s32 count);
    virtual u32 GetActualFileSize(u32 size);
    virtual void CardSync(s32& status, s32& value);
    // blocks = the user-visible blocks (128 KB) the save needs.
    virtual s32 CanSaveFile(u32 size, s32& blocks);
    virtual s32 FormatCard();
    virtual s32 FormatCardA();
    virtual s32 CreateDirectoryS();
    virtual s32 CreateDirectoryA();
    virtual s32 UnFormatCard();
    virtual s32 IsNewCardConnected();
    virtual s32 SetPortAndSlot(s32 port, s32 slot);
    virtual void ResetManageMC();
    // The per-frame step of the storage.
    virtual void Update(f32 dt);
    // agent: the value of the agent's handle.
    virtual void RegisterAgentAndMessage(u32 agent, s32 message);
};
