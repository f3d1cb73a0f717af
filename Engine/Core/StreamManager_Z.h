// StreamManager_Z: the engine's asynchronous file service and the program's reading thread.
//
// The main thread queues opens and reads (Open, Read, Close) and, once a frame, collects what
// finished and calls the clients back (Update): every call-back runs on the main thread, inside
// the frame's stream step. The reading thread opens, closes, seeks and reads, at most 1 MB of one
// request per pass, and never calls a client.
//
// Locks: the table lock guards both operation tables, every state change and the clients'
// identifiers; the file lock guards the file handles while the thread uses them. Whoever holds
// both took the table lock first. Close takes both, so it returns only once a chunk being read
// into the client's buffer has landed: after Close, the thread never writes to that buffer.
// The flags shared with the thread (suspended, stop, retry request, retry allowed, pass error)
// are atomics. The tables are fixed arrays of 32 entries, never reallocated. The thread sleeps on
// an event when a pass found no work (after a short watch for new requests, so that a reader
// issuing its next read right after a call-back finds the thread still awake); opens, reads,
// closes, resumes and retries wake it. After every pass it signals a second event, on which the
// main thread waits (never spinning) when it must see a request served.
//
// After a failed pass the thread does nothing more, and Update delivers nothing, until a retry is
// requested (RequestRetry, e.g. by the disc-error display once the disc reads again) and the next
// Update allows it: failed reads are then queued again after their file is reopened.
#pragma once

#include <atomic>

#include "Engine/Core/Event_Z.h"
#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Core/SharedResource_Z.h"
#include "Engine/Core/Stream_Z.h"
#include "Engine/Includes/Types_Z.h"

struct OSThread;

class StreamManager_Z {
public:
    static constexpr s32 kMaxOps = 32;
    static constexpr s32 kChunk = 0x100000;  // bytes read per pass at most
    static constexpr u32 kStackSize = 4096;
    static constexpr s32 kPriority = 16;

    enum OpenState : u8 {
        OpenRequested = 0, ReopenRequested = 1, OpenFailed = 2, JustOpened = 3, Opened = 4,
        CloseRequested = 5, Closed = 6, OpenFree = 7,
    };
    enum ReadState : u8 { ReadPending = 0, ReadFailed = 1, ReadComplete = 2, ReadCancelled = 3, ReadFree = 4 };

    StreamManager_Z();
    // Stops and joins the thread, then closes every file still open.
    virtual ~StreamManager_Z();
    StreamManager_Z(const StreamManager_Z&) = delete;
    StreamManager_Z& operator=(const StreamManager_Z&) = delete;

    // Starts the reading thread; false when it cannot be created.
    virtual bool Init();
    // The frame's step (main thread): announces finished opens and reads.
    virtual void Update() {
        WaitForThread();
        Heartbeat();
    }
    void Heartbeat();
    // Hosts whose frames are not paced (headless runs on the virtual clock) make each frame's step
    // first wait, with no time limit, until the reading thread has served every request pending at
    // the step (or a pass failed: a disc error), so that the frames see the same arrivals on every
    // run however busy the machine is. Window runs keep the console's behaviour (no wait).
    static void SetFrameWaitsForThread(bool wait);

    // Hands out now, on the main thread, the reads and the open of one client that have finished
    // since the frame's step (its StreamReaded call-backs in table order, then StreamOpened), so
    // that a reader can go on within the frame. Nothing while a failed pass waits for a retry (the frame's step deals with
    // that), and nothing when frames wait for the thread (headless runs): there, what a frame sees
    // must not depend on how far the thread got, so arrivals stay paced by the frame's step.
    // Answers whether a read was handed out.
    bool Collect(BaseStream_Z* client);
    // Window runs: sleeps on the thread's pass event until one of the client's reads (or its open)
    // has finished, the thread has none of them left it can serve, or the given seconds are spent, so that a
    // reader with nothing else to do lets the reading thread have the core instead of turning
    // frames. Returns at once in headless runs (their frames stay paced by the stream step) and
    // without the thread.
    void WaitForRead(const BaseStream_Z* client, f32 seconds);
    // Reads not yet handed out (pending, being read or finished) of a client, of every client for
    // null (tests, debug).
    s32 GetNbReads(const BaseStream_Z* client = nullptr);
    // Whether a reader may take its reads within its step (Collect hands them out): the thread
    // runs and frames do not wait for it. Readers that read ahead of what they have built do so
    // only then, so that headless frames see exactly the reads the console would have issued.
    bool CollectsWithinFrame() const { return m_Thread && !FramesWaitForThread(); }
    // Takes back the client's reads not yet handed out, keeping its file open: a pending read is
    // cancelled, a finished or failed one dropped, none is called back. Returns once a chunk
    // being read into the client's buffer has landed (the file lock, as Close), so that the buffer
    // is the caller's again. Answers whether a read was taken back.
    bool CancelReads(BaseStream_Z* client);

    // Queues the opening of a path (a "DB:" or system path, converted here on the main thread).
    // False when the path is already open ahead of the first free entry, or 32 files are open.
    bool Open(const char* path, BaseStream_Z* client, void* userA, s32 userB, s32 userValue);
    // Queues a read of size bytes at offset of the client's open file into buffer (which must
    // stay valid until the call-back or Close). False when the file is not open or 32 reads wait.
    bool Read(void* buffer, s32 offset, s32 size, BaseStream_Z* client, s32 userValue);
    // Cancels the client's reads (all of its stream with closeFile, and then closes the file).
    bool Close(BaseStream_Z* client, bool closeFile);
    void Suspend();
    void Resume();
    void RequestRetry();

    // The error of the thread's last pass (0 none, else a file error code) and whether a retry is
    // allowed; read by the disc check and the disc-error display.
    u32 GetError() const { return m_PassError.load(); }
    bool IsRetryAllowed() const { return m_RetryAllowed.load(); }
    bool IsSuspended() const { return m_Suspended.load(); }

    // One pass of the reading thread; answers whether it found work. The thread runs it; a host
    // that drives the manager without its thread (Init not called) may run it itself.
    bool Thread();

private:
    struct OpenOp {
        OpenState status = OpenFree;
        char path[256] = {};  // platform form, upper case
        bool disc = true;
        FileHdl_Z file;
        void* userA = nullptr;
        s32 userB = 0;
        s32 userValue = 0;
        s32 size = 0;
        BaseStream_Z* openStreamInterface = nullptr;   // to call back when opened
        BaseStream_Z* closeStreamInterface = nullptr;  // the owner
        u32 serial = 0;
    };
    struct ReadOp {
        ReadState status = ReadFree;
        s16 streamId = -1;
        s16 readId = -1;
        s32 userValue = 0;
        u8* buffer = nullptr;
        s32 offset = 0;
        s32 size = 0;
        s32 done = 0;
        BaseStream_Z* client = nullptr;
        u32 serial = 0;
    };

    // Whether the thread has something it can do now (not suspended, no failed pass waiting).
    bool ThreadHasWork();
    // Whether the client has a read or an open the thread can serve now and none finished.
    bool ClientWaits(const BaseStream_Z* client);
    // Whether the frames wait for the reading thread (a headless host, the thread started).
    bool FramesWaitForThread() const;
    // When frames wait for the thread: sleeps on the pass event while the thread has work.
    void WaitForThread();
    // Watches the request counter for a short while; true when a new request came.
    bool WatchForRequests(u32 seen);
    // Counts a request and wakes the thread.
    void Wake() {
        m_MainCore.store(CurrentCore());
        m_Requests.fetch_add(1);
        m_WorkEvent.Signal();
    }
    // The host core the calling thread runs on, -1 when the host does not say. The two threads'
    // short watches give way (sleep at once) when the other one was last seen on the same core:
    // the host's scheduler often wakes the two on one core, where a watch would only keep the
    // other from running.
    static s32 CurrentCore();
    static void* ThreadProcVoid(void* manager);
    void ThreadLoop();
    bool OpenPass(u32& error);
    bool ReadPass(u32& error);

    std::atomic<bool> m_Suspended{false};
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_RetryRequest{false};
    std::atomic<bool> m_RetryAllowed{false};
    std::atomic<u32> m_PassError{0};
    SharedResource_Z m_TableLock;
    SharedResource_Z m_FileLock;
    Event_Z m_WorkEvent;
    Event_Z m_PassEvent;  // signalled by the thread after each pass
    std::atomic<u32> m_Passes{0};  // counts the thread's passes (a waiting reader's short watch)
    std::atomic<u32> m_Requests{0};  // counts the main thread's requests (the thread's watch)
    std::atomic<s32> m_ThreadCore{-1};  // where the reading thread last ran a pass
    std::atomic<s32> m_MainCore{-1};    // where the main thread last made a request or waited
    ReadOp m_ReadOps[kMaxOps];
    s32 m_ReadCount = 0;
    OpenOp m_OpenOps[kMaxOps];
    s32 m_OpenCount = 0;
    OSThread* m_Thread = nullptr;
    void* m_Stack = nullptr;
};
