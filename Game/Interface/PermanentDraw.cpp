#include "Game/Interface/PermanentDraw.h"

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

void PermanentDrawWatchDisc() {
    StreamManager_Z* streams = gData.StreamMgr;
    if (!streams || streams->GetError() == 0 || streams->IsRetryAllowed()) return;
    // The quick check only asks the drive; it answers 0 when the disc is in place and readable.
    if (FileHdl_Z::CheckDisk(true) == 0) streams->RequestRetry();
}
