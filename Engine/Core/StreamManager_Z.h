// StreamManager_Z: the file-reading service and its reading thread.
// (Start-up placeholder: opens and reads are served from the disc directory in the frame step,
// with no thread; the file layer replaces it.)
#pragma once

#include "Engine/Includes/Types_Z.h"

// A client of the stream manager: called back on the main thread when its open or read is done.
class BaseStream_Z {
public:
    virtual ~BaseStream_Z() = default;
    virtual void StreamOpened(s32 size, s32 userValue) = 0;
    virtual void StreamReaded(s32 size, s32 userValue) = 0;
    // -1, -1 while idle.
    s16 m_StreamId = -1;
    s16 m_ReadId = -1;
};

class StreamManager_Z {
public:
    StreamManager_Z() = default;
    virtual ~StreamManager_Z() = default;
    // Starts the reading thread; false when it cannot.
    virtual bool Init();
    // Announces finished opens and reads to their clients; once a frame on the main thread.
    virtual void Update();

    bool Open(const char* path, BaseStream_Z* client, void* userA, s32 userB, s32 userValue);
    // Reads size bytes at offset of the client's open file into buffer (size bytes of room).
    bool Read(void* buffer, s32 offset, s32 size, BaseStream_Z* client, s32 userValue);
    bool Close(BaseStream_Z* client, bool closeFile);
    void Suspend() { m_Suspended = true; }
    void Resume() { m_Suspended = false; }
    bool IsSuspended() const { return m_Suspended; }

private:
    static constexpr s32 kOps = 32;
    struct OpenOp {
        bool used = false, opened = false;
        char path[256] = {};
        BaseStream_Z* client = nullptr;
        s32 userValue = 0;
        s32 size = 0;
    };
    struct ReadOp {
        bool used = false;
        s32 stream = -1;
        void* buffer = nullptr;
        s32 offset = 0, size = 0, userValue = 0;
        BaseStream_Z* client = nullptr;
    };
    OpenOp m_Opens[kOps];
    ReadOp m_Reads[kOps];
    bool m_Suspended = false;
};
