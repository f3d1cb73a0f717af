// The stream manager's clients: BaseStream_Z (the interface it calls back), Stream_Z (a stream
// with open, process and close) and GCStream_Z (a file read in whole 2,048-byte sectors, with a
// status its owner polls). Main thread only: the call-backs arrive in the frame's stream step.
#pragma once

#include "Engine/Includes/Types_Z.h"

struct StreamID_Z {
    struct {
        s16 m_StreamId = -1;  // the open entry
        s16 m_ReadId = -1;    // the current read identifier
    } Ref;
    bool IsIdle() const { return Ref.m_StreamId == -1 && Ref.m_ReadId == -1; }
};

class BaseStream_Z {
public:
    BaseStream_Z() = default;
    virtual ~BaseStream_Z() = default;
    // Copies the stream identifier (the same open file); the read identifier starts anew.
    BaseStream_Z& operator=(const BaseStream_Z& other);
    BaseStream_Z(const BaseStream_Z&) = delete;

    virtual void StreamOpened(s32 size, s32 userValue) { (void)size, (void)userValue; }
    virtual void StreamReaded(s32 size, s32 userValue) { (void)size, (void)userValue; }

    StreamID_Z& GetID() { return m_ID; }
    const StreamID_Z& GetID() const { return m_ID; }

private:
    StreamID_Z m_ID;
};

class Stream_Z : public BaseStream_Z {
public:
    virtual void Opened(s32 error, s32 size, s32 userValue) = 0;
    virtual void Readed(s32 error, s32 size, s32 userValue) = 0;
    virtual bool Open(const char* path) = 0;
    virtual bool Process(void* buffer, s32 firstSector, s32 sectorCount) = 0;
    virtual void Close() = 0;
    virtual void Update() {}
    ~Stream_Z() override = default;
};

constexpr s32 STREAM_SECTOR = 2048;

class GCStream_Z : public Stream_Z {
public:
    enum Status : u8 { Idle = 0, Busy = 1, Error = 3 };

    void StreamOpened(s32 size, s32 userValue) override { Opened(0, size, userValue); }
    void StreamReaded(s32 size, s32 userValue) override { Readed(0, size, userValue); }
    void Opened(s32 error, s32 size, s32 userValue) override;
    void Readed(s32 error, s32 size, s32 userValue) override;
    // Busy until the call-back; stays busy when the manager refuses (its tables are full).
    bool Open(const char* path) override;
    bool Process(void* buffer, s32 firstSector, s32 sectorCount) override;
    void Close() override;
    // A busy stream takes its finished read now, within the frame (StreamManager_Z::Collect),
    // rather than at the next frame's stream step, after waiting for it at most waitSeconds
    // (StreamManager_Z::WaitForRead); the status tells the owner what came of it.
    void Collect(f32 waitSeconds = 0.0f);
    // Takes back a read issued ahead that its owner no longer wants (StreamManager_Z::CancelReads)
    // and makes the stream idle again; its file stays open. Once it returns, the read's buffer is
    // not written any more.
    void CancelReads();
    ~GCStream_Z() override;

    u8 GetStatus() const { return m_Status; }
    u8 GetError() const { return m_Error; }
    s32 GetFileSize() const { return m_FileSize; }

private:
    u8 m_Status = Idle;
    u8 m_Error = 0;
    s32 m_FileSize = 0;
};
