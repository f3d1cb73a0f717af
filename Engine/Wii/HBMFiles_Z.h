// HBMFiles_Z: one data file of the home-button overlay, read whole through the stream manager.
#pragma once

#include "Engine/Core/StreamManager_Z.h"

class HBMFiles_Z : public BaseStream_Z {
public:
    ~HBMFiles_Z() override;
    void StreamOpened(s32 size, s32 userValue) override { Opened(0, size, userValue); }
    void StreamReaded(s32 size, s32 userValue) override { Readed(0, size, userValue); }
    // Keeps the size, takes a buffer for the file in the second bank (AramManager_Alloc) and asks
    // for all of it.
    void Opened(s32 error, s32 size, s32 userValue);
    // The file is in: loaded, and the stream closed.
    void Readed(s32 error, s32 size, s32 userValue);
    // Forgets the file: not loaded, the buffer freed, the stream closed.
    void Free();

    s32 Size = 0;
    void* Buffer = nullptr;
    bool Loaded = false;
    const char* Name = "";  // its disc path (a static text), for the reports
};
