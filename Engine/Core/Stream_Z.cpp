// The stream manager's clients.
#include "Engine/Core/Stream_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/StreamManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// The target must hold no open file and no read, since overwriting its identifiers would lose
// track of them.
BaseStream_Z& BaseStream_Z::operator=(const BaseStream_Z& other) {
    EXCEPTION_Z(GetID().Ref.m_StreamId == -1 && GetID().Ref.m_ReadId == -1,
                "GetID().Ref.m_StreamId==-1&&GetID().Ref.m_ReadId==-1");
    m_ID.Ref.m_StreamId = other.m_ID.Ref.m_StreamId;
    m_ID.Ref.m_ReadId = -1;
    return *this;
}

void GCStream_Z::Opened(s32 error, s32 size, s32) {
    if (error) {
        m_Status = Error;
        m_Error = 1;
        return;
    }
    m_FileSize = size;
    m_Status = Idle;
}

void GCStream_Z::Readed(s32 error, s32, s32) {
    if (error) {
        m_Status = Error;
        m_Error = 1;
        return;
    }
    m_Status = Idle;
    m_Error = 0;
}

bool GCStream_Z::Open(const char* path) {
    m_Status = Busy;
    return gGlobals.StreamMgr && gGlobals.StreamMgr->Open(path, this, nullptr, 0, -1);
}

bool GCStream_Z::Process(void* buffer, s32 firstSector, s32 sectorCount) {
    m_Status = Busy;
    // Converts sectors to bytes: first sector 3 and count 2 read 4096 bytes at offset 6144.
    return gGlobals.StreamMgr &&
           gGlobals.StreamMgr->Read(buffer, firstSector * STREAM_SECTOR, sectorCount * STREAM_SECTOR, this, -1);
}

void GCStream_Z::Collect(f32 waitSeconds) {
    if (m_Status != Busy || !gGlobals.StreamMgr) return;
    // The wait only sleeps; the Collect after it runs Readed on this thread, so the status is
    // already up to date on return.
    gGlobals.StreamMgr->WaitForRead(this, waitSeconds);
    gGlobals.StreamMgr->Collect(this);
}

void GCStream_Z::CancelReads() {
    if (gGlobals.StreamMgr) gGlobals.StreamMgr->CancelReads(this);
    // A cancelled read is never called back, so nothing else would take the stream out of Busy.
    m_Status = Idle;
}

void GCStream_Z::Close() {
    if (gGlobals.StreamMgr) gGlobals.StreamMgr->Close(this, true);
}

// A stream that goes away must not be called back.
GCStream_Z::~GCStream_Z() {
    // Either identifier still set means the manager may hold a pointer to this object.
    if (!GetID().IsIdle()) Close();
}
