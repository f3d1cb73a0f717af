// FileHdl_Z: the platform file handle, and the disc check.
#pragma once

#include "Engine/Includes/Types_Z.h"

class FileHdl_Z {
public:
    // Probes the drive and answers the disc-error code (0 none, 1 open failed, 2 no disc,
    // 3 wrong disc, 4 retry, 5 cover open, 6 fatal).
    static s32 CheckDisk(bool quick);
};
