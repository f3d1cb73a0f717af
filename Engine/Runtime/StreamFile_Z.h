// StreamFile_Z: the reader of a packed resource file (".DRV"), a manipulator that advances one
// step per frame on the main thread. It reads the 2,048-byte header and then the chunks through a
// file stream of the stream manager, the next chunk arriving while the current one is built;
// builds every resource by class name (ClassManager_Z::LoadResource); runs the end-of-load passes
// (EndLoad, AfterEndLoad, LoadDone, last built first) within the frame's time budget; and tells
// the stream agent by message 86 that the file is loaded.
//
// Untrusted file: the chunk records, the buffer layout, the chunk extents in the file and every
// resource header are checked before use. A file that cannot be read soundly (bad header layout,
// no memory) ends the reader with a report and IsFailed(); message 93 is sent for it instead of 86
// (as for Abort), once. The reader never sends 88: it retries a read error by itself. A wrong
// version text is reported once and the header is read again every frame. A file the disc does not
// hold ends the reader the same way, with a console error line naming it; a file that is there but
// cannot be read is reported once and waited for (the disc error screen, a retry). Resources of an
// unknown class are left out with a report (ClassManager_Z::LoadResource); a file that gives no
// resource at all, none loaded before, is a console warning naming it.
#pragma once

#include "Engine/Agents/StreamAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Stream_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

DECLARE_HDL_Z(StreamFile_Z, Manipulator_ZHdl);

constexpr s32 BIGFILE_HEADER_SIZE = 2048;
constexpr s32 BIGFILE_MAX_CHUNKS = 73;
constexpr s32 BIGFILE_RSC_HEADER = 24;
constexpr u32 BIGFILE_FLAG_SHARED_BUFFERS = 1;

// The shared header buffer of every reader.
extern u8 gBigFileHeader[BIGFILE_HEADER_SIZE];

BaseObject_Z* NewStreamFile();

class StreamFile_Z : public Manipulator_Z {
public:
    static constexpr ActivableGroup_Z kGroup = 3;
    enum Step : s32 { Aborted = -1, Open = 0, ReadHeader = 1, CheckHeader = 2, ReadFirst = 3, Build = 4, PassEndLoad = 5,
                      PassAfterEndLoad = 6, PassLoadDone = 7, Ended = 8 };

    void Init() override;
    ~StreamFile_Z() override;

    void Start(const char* path, const StreamAgent_ZHdl& agent);
    void Resume();
    // Stops the reading at once (step -1): reads in flight are taken back, the buffers freed and
    // the stream agent told by message 93. Nothing once the reader has ended.
    void Abort();
    void Update(f32 dt) override;

    s32 GetStep() const { return m_Step; }
    bool IsFailed() const { return m_Failed; }
    s32 GetNbObjects() const { return m_Objects.GetSize(); }
    const char* GetFileName() const { return m_FileName; }

    struct Chunk_Z {
        u32 NbRsc = 0;
        u32 Size = 0;
        u32 Offset = 0;
    };
    // What the reader takes from the header after its version text.
    struct Layout_Z {
        u32 Flags = 0;
        u32 BufferSize[2] = {};
        s32 NbChunks = 0;
        Chunk_Z Chunks[BIGFILE_MAX_CHUNKS];
    };
    using ObjectList_Z = DynArray_Z<BaseObject_ZHdl, 32, 0, 1, 4>;

    // Reads and checks the layout of a 2,048-byte header (its version text is the caller's) for a
    // file of fileSize bytes: at most 73 chunks of whole sectors, inside the file's whole sectors
    // (a partial last sector cannot be read), and inside their shared buffer when header flag bit 0
    // is set. Answers null when sound (NbChunks may be 0), else the reason the file is refused.
    static const char* ReadLayout(const u8* header, u64 fileSize, Layout_Z& layout);
    // Builds the resources of one chunk of size bytes in file order through
    // ClassManager_Z::LoadResource, appending each new object to built. A resource header outside
    // the chunk, or a link size above its resource's size, stops the chunk with a report naming
    // fileName and the chunk's index.
    static void BuildResources(const u8* chunk, u32 size, u32 nbRsc, const char* fileName, s32 index, BigFileRsc_Z& rsc,
                               ObjectList_Z& built);

private:
    struct Buffer_Z {
        u8* Base = nullptr;
        u8* Pos = nullptr;
    };

    // Step 2: false when the header must be read again; may end the reader.
    bool ParseHeader();
    bool PrepareChunk(s32 index);
    void BuildChunk(s32 index);
    void RunPass(f32 dt);
    void FreeBuffers();
    void Fail(const char* why);
    void End();

    s32 m_Step = Open;
    s32 m_ResumeStep = 0;
    s32 m_CurSector = 0;
    GCStream_Z m_Stream;
    Buffer_Z m_Buffers[2];
    s32 m_CurChunk = 0;
    BigFileRsc_Z m_Rsc;
    StreamAgent_ZHdl m_Agent;
    char m_FileName[256] = {};
    ObjectList_Z m_Objects;
    s32 m_PassCount = 0;
    bool m_SavedVSync = false;

    Layout_Z m_Layout;
    bool m_Failed = false;
    bool m_Reported = false;
    // The agent was told how the reading ended.
    bool m_Told = false;
};
