// The platform file handle and the disc check.
#include "Engine/Core/FileHdl_Z.h"

#include "Platform/DVD/DVD.h"

s32 FileHdl_Z::CheckDisk(bool) {
    switch (DVDGetDriveStatus()) {
        case DVD_STATE_END:
        case DVD_STATE_BUSY: return 0;
        case DVD_STATE_NO_DISK: return 2;
        case DVD_STATE_WRONG_DISK: return 3;
        case DVD_STATE_RETRY: return 4;
        case DVD_STATE_COVER_OPEN: return 5;
        default: return 6;
    }
}
