// The disc check: asks the drive whether the disc is good and, when it is not, finds the reason
// with a test read of the start-up script. Main thread only (the drive's completion only writes
// DiskIsOK).
#include <cstring>

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/StopRequests_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

std::atomic<s32> DiskIsOK{-1};
bool CheckDiskStatus = false;
s32 CheckDiskError = 0;

namespace {

DVDCommandBlock g_CheckBlock;
DVDFileInfo g_TestFile;
bool g_TestFileOpen = false;
alignas(32) u8 CheckDiskBuffer[32];

constexpr s32 kMaxRetries = 5;
constexpr s32 kMaxRestarts = 5;

void CloseTestFile() {
    if (g_TestFileOpen) DVDClose(&g_TestFile);
    g_TestFileOpen = false;
}

bool TestReadInFlight() {
    if (!g_TestFileOpen) return false;
    const s32 state = g_TestFile.cb.state.load();
    return state == DVD_STATE_BUSY || state == DVD_STATE_WAITING;
}

// Opens the start-up script by entry (when not open yet) and starts reading its first 32 bytes.
bool StartTestRead() {
    if (!g_TestFileOpen) {
        String_Z<256> sys;
        PathKDBToApp("User.vsc", sys, true);
        char real[256];
        FileHdl_Z::GetRealFileName(sys, real);
        const s32 entry = DVDConvertPathToEntrynum(real);
        if (entry < 0 || !DVDFastOpen(entry, &g_TestFile)) return false;
        g_TestFileOpen = true;
    }
    const s32 length = g_TestFile.length < sizeof CheckDiskBuffer ? static_cast<s32>(g_TestFile.length) : 32;
    return DVDReadAsyncPrio(&g_TestFile, CheckDiskBuffer, length, 0, nullptr, 0);
}

void SleepMs(u32 ms) { OSSleepTicks(static_cast<OSTime>(OSMillisecondsToTicks(ms))); }

}  // namespace

void CallBack_WiiDiskTest(s32 result, DVDCommandBlock*) { DiskIsOK.store(result != 0 ? 1 : 0); }

void FileHdl_Z::ResetCheckDisk() {
    CloseTestFile();
    DiskIsOK = -1;
    CheckDiskStatus = false;
    CheckDiskError = 0;
}

s32 FileHdl_Z::CheckDisk(bool quick) {
    s32 retries = 0;
    s32 restarts = 0;
    for (;;) {
        // 1. The drive's own check.
        DiskIsOK.store(-1);
        if (!DVDCheckDiskAsync(&g_CheckBlock, CallBack_WiiDiskTest)) DiskIsOK.store(0);
        while (DiskIsOK.load() == -1) {
            if (CheckDiskStatus && StopRequested()) return CheckDiskError;
            OSYieldThread();
        }
        // 2. Good disc.
        if (DiskIsOK.load() == 1) {
            CloseTestFile();
            CheckDiskStatus = false;
            CheckDiskError = 0;
            return 0;
        }
        // 3. Bad disc, quick form.
        if (quick) {
            CheckDiskError = FILE_ERROR_WRONG_DISC;
            return CheckDiskError;
        }
        // 4. A test read, unless one is still in flight (then it is reused).
        if (!TestReadInFlight() && !StartTestRead()) {
            // A disc whose start-up script cannot be read at all is not this game's disc.
            if (++restarts >= kMaxRestarts) {
                if (!CheckDiskError) CheckDiskError = FILE_ERROR_WRONG_DISC;
                return CheckDiskError;
            }
            SleepMs(300);
            continue;
        }
        // 5. The reason known so far.
        if (!CheckDiskError) {
            CheckDiskError = gGlobals.StreamMgr ? static_cast<s32>(gGlobals.StreamMgr->GetError()) : 0;
            if (!CheckDiskError) CheckDiskError = static_cast<s32>(ErrorFromDriveState(DVDGetDriveStatus()));
        }
        // 6. Wait for the test read.
        s32 state;
        for (;;) {
            state = DVDGetCommandBlockStatus(&g_TestFile.cb);
            if (state != DVD_STATE_BUSY && state != DVD_STATE_WAITING) break;
            if (CheckDiskStatus && StopRequested()) return CheckDiskError;
            if (CheckDiskError) return CheckDiskError;
            OSYieldThread();
        }
        // 7. Its outcome decides.
        CheckDiskStatus = true;
        switch (state) {
            case DVD_STATE_END:
                CloseTestFile();
                CheckDiskStatus = false;
                CheckDiskError = 0;
                return 0;
            case DVD_STATE_NO_DISK:
            case DVD_STATE_MOTOR_STOPPED: CheckDiskError = FILE_ERROR_NO_DISC; return CheckDiskError;
            case DVD_STATE_COVER_OPEN: CheckDiskError = FILE_ERROR_COVER_OPEN; return CheckDiskError;
            case DVD_STATE_WRONG_DISK: CheckDiskError = FILE_ERROR_WRONG_DISC; return CheckDiskError;
            case DVD_STATE_RETRY:
            case DVD_STATE_FATAL_ERROR:
                if (++retries < kMaxRetries) {
                    SleepMs(200);
                    continue;
                }
                CheckDiskError = state == DVD_STATE_RETRY ? FILE_ERROR_RETRY : FILE_ERROR_FATAL;
                return CheckDiskError;
            default:
                if (++restarts >= kMaxRestarts) {
                    if (!CheckDiskError) CheckDiskError = FILE_ERROR_FATAL;
                    return CheckDiskError;
                }
                SleepMs(300);
                continue;
        }
    }
}
