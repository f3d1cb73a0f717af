// The home-button overlay's data files.
#include "Engine/Wii/HBMFiles_Z.h"

#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Core/Stream_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OS.h"

HBMFiles_Z::~HBMFiles_Z() { Free(); }

void HBMFiles_Z::Opened(s32, s32 size, s32) {
    Size = size < 0 ? 0 : size;
    if (Size == 0) OSReport("Home Button Menu: %s is empty; the menu goes on without it\n", Name);
    if (Buffer) AramManager_Free(Buffer);
    // In the second bank, a whole number of 32-byte lines.
    const u32 room = (static_cast<u32>(Size) + 31) & ~31u;
    Buffer = AramManager_Alloc(room ? room : 32);
    // Without memory the file is never loaded and the menu stays unavailable.
    if (Buffer && gData.StreamMgr) gData.StreamMgr->Read(Buffer, 0, Size, this, -1);
}

void HBMFiles_Z::Readed(s32, s32, s32) {
    Loaded = true;
    if (gData.StreamMgr) gData.StreamMgr->Close(this, true);
}

void HBMFiles_Z::Free() {
    Loaded = false;
    if (gData.StreamMgr && !GetID().IsIdle()) gData.StreamMgr->Close(this, true);
    GetID() = StreamID_Z{};
    if (Buffer) AramManager_Free(Buffer);
    Buffer = nullptr;
    Size = 0;
}
