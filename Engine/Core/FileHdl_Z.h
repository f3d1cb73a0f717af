// FileHdl_Z: the platform file handle (a disc file through the disc library, or a development
// host file through stdio), and the disc check.
//
// Disc files are looked up on the disc stand-in, which confines them to the disc. Host files are
// read only below the host folder and written only below the output folder (SetHostFolders):
// absolute names, drive letters and ".." that would leave the folder are refused and reported.
// Without a folder, host files are refused.
//
// A handle belongs to one thread at a time. The static folder settings are set at start-up,
// before any thread of the program reads files.
#pragma once

#include <atomic>
#include <cstdio>

#include "Engine/Includes/Types_Z.h"
#include "Platform/DVD/DVD.h"

// Open flags.
constexpr u32 FILE_READ = 1;
constexpr u32 FILE_WRITE = 2;
constexpr u32 FILE_HANDLE = 128;  // read through the handle instead of loading the whole file

// Error codes of the handle and of the disc check.
enum FileError_Z : u32 {
    FILE_ERROR_NONE = 0,
    FILE_ERROR_OPEN = 1,
    FILE_ERROR_NO_DISC = 2,
    FILE_ERROR_WRONG_DISC = 3,
    FILE_ERROR_RETRY = 4,
    FILE_ERROR_COVER_OPEN = 5,
    FILE_ERROR_FATAL = 6,
};

class FileHdl_Z {
public:
    FileHdl_Z() = default;
    virtual ~FileHdl_Z();
    FileHdl_Z(const FileHdl_Z&) = delete;
    FileHdl_Z& operator=(const FileHdl_Z&) = delete;

    bool Open(const char* name, u32 flags);
    // Opens a name already in platform form (GetRealFileName) on the disc or the host; for
    // callers that make the platform name on another thread than the one that opens.
    bool OpenPlatform(const char* realName, bool disc, u32 flags);
    bool IsOpened() const { return m_Entry != -1 || m_Host != nullptr; }
    // Reads exactly n bytes at the current position; n, or a negative value on failure.
    s32 Read(void* buffer, s32 n);
    s32 Write(const void* buffer, s32 n);
    // Host files: whence 0 start, 1 current, 2 end; disc files: from the start. New position or -1.
    s32 Seek(s32 offset, s32 whence);
    s32 GetSize();
    s32 GetCurPos() const { return -1; }
    bool Close();
    void Flush() {}
    u32 GetError() const { return m_Error; }
    // Records an error; 1 is replaced by the drive's reason when the drive has one.
    void SetError(u32 code);

    static bool DoFileExists(const char* name);
    static bool DoFolderExists(const char*) { return true; }
    static s32 GetFileDate(const char*) { return -1; }
    static void SetFileDate(const char*, s32) {}
    // Writes the platform form of the name ("\" become "/", upper case) into out (outSize bytes)
    // and answers true for a disc file, false for a host file.
    static bool GetRealFileName(const char* name, char* out, u32 outSize);
    template <size_t N> static bool GetRealFileName(const char* name, char (&out)[N]) {
        return GetRealFileName(name, out, static_cast<u32>(N));
    }
    // Probes the drive: 0 none, 2 no disc, 3 wrong disc, 4 retry, 5 cover open, 6 fatal. The quick
    // form only asks the drive whether the disc is good (3 when not).
    static s32 CheckDisk(bool quick);
    // Forgets what the disc check remembers between calls (a new program, a test).
    static void ResetCheckDisk();

    // Host folders: where host files are read from and where files are written (empty: refused).
    static void SetHostFolders(const char* readFolder, const char* writeFolder);

    // Disc state -> error code (0 for a state that is not an error).
    static u32 ErrorFromDriveState(s32 state);

protected:
    DVDFileInfo m_Info;
    u32 m_Position = 0;
    s32 m_Entry = -1;
    FILE* m_Host = nullptr;
    u32 m_Error = 0;

private:
    // Waits for the disc command of the handle; 0 on success, else the error code.
    u32 WaitCommand();
};

// The disc check's program-wide values.
extern std::atomic<s32> DiskIsOK;  // -1 pending, 0 bad, 1 good
extern bool CheckDiskStatus;      // a test read was made and the disc is not back yet
extern s32 CheckDiskError;        // last code
void CallBack_WiiDiskTest(s32 result, DVDCommandBlock* block);
