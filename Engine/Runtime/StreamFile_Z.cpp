#include "Engine/Runtime/StreamFile_Z.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Clock_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Platform/OS/OS.h"

alignas(32) u8 gBigFileHeader[BIGFILE_HEADER_SIZE];

BaseObject_Z* NewStreamFile() { return new StreamFile_Z; }

void StreamFile_Z::Init() {
    Manipulator_Z::Init();
    SetGroup(kGroup);
}

StreamFile_Z::~StreamFile_Z() {
    m_Stream.Close();
    m_Objects.Flush();
    FreeBuffers();
}

void StreamFile_Z::Start(const char* path, const StreamAgent_ZHdl& agent) {
    m_Agent = agent;
    std::snprintf(m_FileName, sizeof m_FileName, "%s", path ? path : "");
    m_Rsc.StartFile(m_FileName);
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->SetBigFileOpened(true);
    if (gGlobals.Cons) gGlobals.Cons->EnableFlag(CONSOLE_PAUSED);
    m_SavedVSync = false;
    if (gGlobals.MainRdr) {
        m_SavedVSync = (gGlobals.MainRdr->Flags & RENDERER_VSYNC) != 0;
        gGlobals.MainRdr->Flags &= ~RENDERER_VSYNC;
    }
    gBigFileHeader[0] = 0;
    m_Step = Open;
    m_ResumeStep = 0;
    m_CurChunk = 0;
    m_Failed = false;
    m_Reported = false;
    m_Told = false;
    Activate();
    m_Stream.Readed(0, 0, 0);  // status idle
}

void StreamFile_Z::Resume() {
    Activate();
    m_ResumeStep = m_Step;
    if (m_Step > 0) --m_Step;
    m_Stream.Readed(0, 0, 0);
}

void StreamFile_Z::Abort() {
    if (m_Step == Ended || m_Step == Aborted) return;
    m_Stream.CancelReads();
    m_Failed = true;
    OSReport("BigFile %s: aborted\n", m_FileName);
    End();
    m_Step = Aborted;
}

void StreamFile_Z::Fail(const char* why) {
    if (why) OSReport("BigFile %s: %s\n", m_FileName, why);
    m_Failed = true;
    End();
}

void StreamFile_Z::FreeBuffers() {
    for (Buffer_Z& b : m_Buffers) {
        if (b.Base) Z_Free(b.Base);
        b.Base = b.Pos = nullptr;
    }
}

bool StreamFile_Z::ParseHeader() {
    const char* version = gGlobals.ClassMgr ? gGlobals.ClassMgr->GetBigFileVersion() : "";
    gBigFileHeader[255] = 0;
    if (std::strcmp(reinterpret_cast<const char*>(gBigFileHeader), version) != 0) {
        if (!m_Reported) {
            OSReport("BigFile %s: %s\n", m_FileName,
                     gBigFileHeader[0] ? "Wrong version of BigFile.. Rebuild them" : "BigFile not found..");
            m_Reported = true;
        }
        return false;
    }
    if (const char* refused = ReadLayout(gBigFileHeader, m_Stream.GetFileSize(), m_Layout)) {
        Fail(refused);
        return true;
    }
    if (m_Layout.NbChunks == 0) {
        End();
        return true;
    }
    if (m_Layout.Flags & BIGFILE_FLAG_SHARED_BUFFERS) {
        for (s32 k = 0; k < 2; ++k) {
            if (!m_Layout.BufferSize[k]) continue;
            m_Buffers[k].Base = static_cast<u8*>(Z_AllocEnd(m_Layout.BufferSize[k], "BigFile", __FILE__, __LINE__, 128));
            if (!m_Buffers[k].Base) {
                Fail("Not enough mem");
                return true;
            }
        }
    }
    m_CurChunk = 0;
    m_CurSector = 1;
    return true;
}

bool StreamFile_Z::PrepareChunk(s32 index) {
    Buffer_Z& b = m_Buffers[index & 1];
    const Chunk_Z& chunk = m_Layout.Chunks[index];
    if (m_Layout.Flags & BIGFILE_FLAG_SHARED_BUFFERS) {
        b.Pos = b.Base + chunk.Offset;
    } else {
        if (b.Base) Z_Free(b.Base);
        b.Base = static_cast<u8*>(Z_AllocEnd(chunk.Size, "BigFile", __FILE__, __LINE__, 128));
        b.Pos = b.Base;
        if (!b.Base) {
            Fail("Not enough mem");
            return false;
        }
    }
    m_Stream.Process(b.Pos, m_CurSector, static_cast<s32>(chunk.Size / BIGFILE_HEADER_SIZE));
    return true;
}

void StreamFile_Z::BuildChunk(s32 index) {
    const Chunk_Z& chunk = m_Layout.Chunks[index];
    BuildResources(m_Buffers[index & 1].Pos, chunk.Size, chunk.NbRsc, m_FileName, index, m_Rsc, m_Objects);
}

void StreamFile_Z::RunPass(f32 dt) {
    if (m_Objects.GetSize() == 0) {
        End();
        return;
    }
    if (!ClassManager_Z::RunLoadPass(m_Objects, m_PassCount, m_Step - PassEndLoad, dt)) return;
    ++m_Step;
    if (m_Step == Ended) End();
}

void StreamFile_Z::Update(f32 dt) {
    m_Stream.Update();
    // A read or open still in progress is waited for, at most the frame's time, rather than
    // turning empty frames (window runs only: headless frames take arrivals at their stream step).
    m_Stream.Collect(dt);
    if (m_Stream.GetStatus() != GCStream_Z::Idle) {
        if (m_Stream.GetStatus() == GCStream_Z::Error && !m_Reported) {
            OSReport("BigFile %s: cannot be read; loading waits\n", m_FileName);
            m_Reported = true;
        }
        return;
    }
    if (m_Step == Aborted) {
        Deactivate();
        return;
    }
    if (m_ResumeStep && m_Step == m_ResumeStep) {
        m_ResumeStep = 0;
        if (ABC_Agent* agent = dynamic_cast<ABC_Agent*>(m_Agent.GetPtr())) Send(STREAM_MSG_RESUMED, agent, STREAM_MSG_VALUE);
    }
    switch (m_Step) {
    case Open:
        // A file the disc does not hold never arrives: the request ends with an error line, and
        // the script and the level flow run on without it. A file that is there but cannot be
        // read is waited for (the disc error screen, a retry).
        if (!FileHdl_Z::DoFileExists(m_FileName)) {
            Console_Z::PrintErrorString(0, "BigFile %s: not found on the disc; nothing of it is loaded", m_FileName);
            m_Reported = true;
            Fail(nullptr);
            break;
        }
        if (!m_Stream.Open(m_FileName)) {
            OSReport("BigFile %s: the stream manager refused the open; loading waits\n", m_FileName);
            m_Reported = true;
        }
        m_Step = ReadHeader;
        break;
    case ReadHeader:
        // An empty or cut file has no header to read: the read would never end.
        if (m_Stream.GetFileSize() < STREAM_SECTOR) {
            Fail("bad file: shorter than its header");
            break;
        }
        m_Stream.Process(gBigFileHeader, 0, 1);
        m_Step = CheckHeader;
        break;
    case CheckHeader:
        if (!ParseHeader()) {
            m_Step = ReadHeader;
            break;
        }
        if (IsActive() && m_Step == CheckHeader) m_Step = ReadFirst;
        break;
    case ReadFirst:
        if (PrepareChunk(0)) m_Step = Build;
        break;
    case Build: {
        // Every chunk whose data are here is built in this frame, each one with the read of the
        // next already issued. Once a chunk is built the reader waits for the next one, at most
        // until the frame's time is spent, rather than ending the frame and turning empty ones;
        // the frame ends at a chunk still being read then.
        const f32 until = GetAbsoluteTime() + dt;
        for (;;) {
            const s32 current = m_CurChunk;
            m_CurSector += static_cast<s32>(m_Layout.Chunks[current].Size / BIGFILE_HEADER_SIZE);
            if (current + 1 < m_Layout.NbChunks && !PrepareChunk(current + 1)) return;
            BuildChunk(current);
            if (++m_CurChunk >= m_Layout.NbChunks) {
                m_PassCount = m_Objects.GetSize();
                m_Step = PassEndLoad;
                break;
            }
            m_Stream.Collect(until - GetAbsoluteTime());
            if (m_Stream.GetStatus() != GCStream_Z::Idle || m_Step != Build || !IsActive()) break;
        }
        break;
    }
    case PassEndLoad:
    case PassAfterEndLoad:
    case PassLoadDone:
        RunPass(dt);
        break;
    default:
        End();
        break;
    }
}

void StreamFile_Z::End() {
    // The agent hears of a reading once, however often the end is reached again.
    const bool tell = !m_Told;
    m_Told = true;
    if (!m_Failed) {
        OSReport("BigFile %s: loaded, %d new resources\n", m_FileName, m_Objects.GetSize());
        // A file that gave nothing (none of its resources built, none loaded before) is most
        // likely not what its script meant to load.
        if (tell && m_Objects.GetSize() == 0 && m_Rsc.NbAlreadyLoaded == 0 && gGlobals.Cons)
            gGlobals.Cons->PrintWarning("BigFile %s: 0 resources loaded from it", m_FileName);
    }
    m_Stream.Close();
    m_Objects.Flush();
    FreeBuffers();
    if (m_SavedVSync && gGlobals.MainRdr) gGlobals.MainRdr->Flags |= RENDERER_VSYNC;
    m_SavedVSync = false;
    m_Step = Ended;
    if (ABC_Agent* agent = tell ? dynamic_cast<ABC_Agent*>(m_Agent.GetPtr()) : nullptr)
        Send(m_Failed ? STREAM_MSG_ABORTED : STREAM_MSG_LOADED, agent, STREAM_MSG_VALUE);
    Deactivate();
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->SetBigFileOpened(false);
    if (gGlobals.Cons) gGlobals.Cons->DisableFlag(CONSOLE_PAUSED);
}
