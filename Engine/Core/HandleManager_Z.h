// HandleManager_Z: the one handle table of the program, and the mark-and-sweep collection of the
// objects nothing references.
//
// Every object created by class name has one record: its key (changed each time the record is
// freed), its object, its name, its class and flags. Handles name a record by index and key, so a
// handle to a deleted object yields no object. The table starts with 16,384 records and grows by
// 16,384; records are never removed, freed indices are reused last-in first-out.
//
// The collection marks from the managers (the roots) and deletes every object left unmarked:
// at once (CheckHandles) or one marking stage per frame and then a sweep within the frame time
// (AsynchCheckHandles + Update). ClassManager_Z derives from it and is its only instance
// (gData.ClassMgr).
//
// Re-entrancy: creating or deleting an object runs the object's own code (Init, destructor), which
// may create or delete other objects and grow the table. Never keep a reference to a record across
// such a call: re-index after it. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HashTable_Z.h"

class DrawInfo_Z;
class HandleStream_Z;

struct HandleRec_Z {
    // Flag bits.
    static constexpr u8 XRAM = 0x02;          // the resource's data lives in a second-bank block
    static constexpr u8 XRAM_LOADED = 0x04;   // that block has been read into the object
    static constexpr u8 RSC = 0x08;           // read from a packed file; entered in the name index
    static constexpr u8 DATA_LOADED = 0x10;   // data read into the object at load time
    static constexpr u8 STREAM_QUEUED = 0x20; // queued by the streamed-file reader
    static constexpr u8 DATA_SKIPPED = 0x40;  // data skipped at load time for a later reading
    static constexpr u8 XRAM_REFUSED = 0x80;  // the block did not read as a record: never built

    // Mark values.
    static constexpr s8 UNMARKED = 0;
    static constexpr s8 MARKED = 1;
    static constexpr s8 CREATED = 2;

    u8 Key = 1;
    u8 Flag = 0;
    s8 Mark = UNMARKED;
    u8 AsynchKey = 0;
    BaseObject_Z* ObjPtr = nullptr;
    Name_Z Name;
    s16 ClassId = -1;
    s16 XRamBlock = -1;
    u32 XRamDataSize = 0;  // bytes of the record in the block; 0 = unknown
};

// What the collection asks of the program above the foundation, which it does not know: the managers
// that hold objects (the collection's roots, marked stage by stage in this order), their memory
// trimming after a collection, the renderer's caches, the console's busy flag and the frame count.
// The program sets one table at start-up (Engine/Wii/CollectionHooks_Z.h); a null entry does
// nothing (answers false or 0).
struct CollectionHooks_Z {
    static constexpr s32 NbStages = 12;
    void (*Mark[NbStages])() = {};
    void (*Minimize)() = nullptr;         // after the name index is trimmed
    void (*CleanCaches)() = nullptr;      // before the first object of a full collection is deleted
    bool (*IsBusy)() = nullptr;           // a time-sliced collection may not start
    void (*SetBusy)(bool busy) = nullptr;
    u32 (*FrameCount)() = nullptr;
};

class HandleManager_Z {
public:
    static constexpr u32 GrowStep = 16384;
    // The program's hooks (null: none, in tools and tests without the program's globals).
    static void SetCollectionHooks(const CollectionHooks_Z* hooks) { s_Hooks = hooks; }
    static const CollectionHooks_Z* GetCollectionHooks() { return s_Hooks; }
    // Stages of marking (the managers, in order) run by MarkHandles(stage).
    static constexpr s32 NbMarkStages = CollectionHooks_Z::NbStages;
    // Console flag raised while a time-sliced collection runs.
    static constexpr u32 ConsoleBusyFlag = 32;
    // The one streamed-file reader ("OpenBFS"), run by Update while no time-sliced collection runs
    // (Engine/Core/HandleStream_Z.h).
    static HandleStream_Z HandleStream;

    HandleManager_Z();
    virtual ~HandleManager_Z();
    HandleManager_Z(const HandleManager_Z&) = delete;
    HandleManager_Z& operator=(const HandleManager_Z&) = delete;

    // A full collection now; answers the number of objects deleted.
    virtual s32 CheckHandles();
    // Runs marking stage `stage` (0..11) and answers stage + 1; 12 and above run nothing and
    // answer -1; a negative stage runs all twelve and answers stage + 1.
    virtual s32 MarkHandles(s32 stage);
    // Once a frame: the time-sliced collection when one runs, else the streamed-file reader.
    virtual void Update(f32 dt);
    // The streamed-file reader's debug display.
    virtual void Draw(DrawInfo_Z& info);
    // Trims the name index, then asks the managers to release spare memory.
    virtual void Minimize();
    virtual void ClearMark();
    virtual void InvalidClassSize(s16) const {}
    virtual void RemoveResource(const BaseObject_ZHdl&) {}
    // False for an invalid handle; a resource record is never renamed (its name keys the index).
    virtual bool ChangeHandleName(const BaseObject_ZHdl& handle, const Name_Z& name);
    // Deletes the object and frees its record; an invalid handle does nothing.
    virtual void DeleteHandle(const BaseObject_ZHdl& handle);
    virtual const char* GetNameStrFromId(const Name_Z& name) const;

    // The object's new handle (null when the table cannot grow). Stores the handle and the name in
    // the object and runs its Init. Called by the class registry only.
    BaseObject_ZHdl CreateNewHandle(BaseObject_Z* object, const Name_Z& name, s16 classId, u8 flags);

    // The object of a handle, or null (null, stale or out-of-table handle).
    BaseObject_Z* GetPtr(const BaseObject_ZHdl& handle) const {
        const u32 index = handle.GetIndex();
        if (index >= m_Capacity) return nullptr;
        const HandleRec_Z& rec = m_Recs[static_cast<int>(index)];
        if (rec.Key != handle.GetKey()) return nullptr;
        if (rec.XRamBlock < 0) return rec.ObjPtr;
        return GetXRamPtr(index);
    }
    // Index inside the table and key equal to the record's.
    bool IsValidHandle(const BaseObject_ZHdl& handle) const {
        const u32 index = handle.GetIndex();
        return index < m_Capacity && m_Recs[static_cast<int>(index)].Key == handle.GetKey();
    }

    Name_Z GetHandleName(const BaseObject_ZHdl& handle) const;
    // Record index of the loaded resource of that name, or -1.
    s32 IsResourceRef(s32 nameId) const;

    // Sets the record's mark: true when it was not marked before.
    bool MarkHandle(const BaseObject_ZHdl& handle);
    // Marks the object and what it references, when valid and not yet marked.
    void MarkHandles(const BaseObject_ZHdl& handle);
    // The same for a handle given as its 32-bit value (values that are no handle are ignored).
    void MarkU32Handle(u32 value);
    s8 IsMarked(const BaseObject_ZHdl& handle) const;
    // Only for consistency checks: never true here, since live keys are never 0.
    bool IsAsynchDelHandle(const BaseObject_ZHdl& handle) const;

    // False (nothing started) while console flag 32 is raised.
    bool AsynchCheckHandles();
    // Forbids the collection (a request meanwhile is remembered) or allows it again (running a
    // remembered request at once).
    void ForbidCheckHandles(bool forbid);

    // Flags of a record (the packed-file readers set them); 0 for an invalid handle.
    u8 GetHandleFlag(const BaseObject_ZHdl& handle) const;
    void SetHandleFlag(const BaseObject_ZHdl& handle, u8 setFlags, u8 clearFlags);
    // Gives the resource a second-bank block holding its data (flag XRAM); -1 takes it away.
    // dataSize: the bytes of the record in the block (the block is rounded up); the first use then
    // reads exactly those and refuses a record read to another size. 0: the whole block, unchecked.
    void SetXRamBlock(const BaseObject_ZHdl& handle, s16 block, u32 dataSize = 0);

    // Called by the second-bank manager when it drops a block's built form.
    bool RemovedXRamResource(const BaseObject_ZHdl& handle, u8 flagMask);

    static u32 HandleToU32(const BaseObject_ZHdl& handle) { return handle.GetValue(); }
    static BaseObject_ZHdl U32ToHandle(u32 value) { return BaseObject_ZHdl(static_cast<int>(value)); }

    // Raised at the end of every full collection; the frame reads and clears it once a frame.
    bool GetCollectionFlag() const { return m_CollectionRan; }
    void ClearCollectionFlag() { m_CollectionRan = false; }

    u32 GetCapacity() const { return m_Capacity; }
    u32 GetNbFree() const { return m_NbFree; }
    const HandleRec_Z& GetRecord(u32 index) const { return m_Recs[static_cast<int>(index)]; }
    // The handle of a record as it is now.
    BaseObject_ZHdl GetRecordHandle(u32 index) const { return BaseObject_ZHdl::Make(index, m_Recs[static_cast<int>(index)].Key); }
    s32 GetNbResources() const { return m_NameIndex.GetNbEntries(); }
    bool IsAsynchRunning() const { return m_AsynchRunning; }
    bool IsCheckForbidden() const { return m_Forbidden; }
    s32 GetLastCollectFrame() const { return m_LastCollectFrame; }

protected:
    // Data of a second-bank resource, read into the object on first use.
    BaseObject_Z* GetXRamPtr(u32 index) const;
    void MarkStage(s32 stage);
    bool Grow();
    void AsynchStep(f32 dt);

    static inline constinit const CollectionHooks_Z* s_Hooks = nullptr;

    DynArray_Z<HandleRec_Z, GrowStep, 0, 1, 4> m_Recs;
    DynArray_Z<u32, GrowStep, 0, 0, 4> m_FreeIds;
    HashTableBase_Z<S32Hash_Z> m_NameIndex;
    u32 m_Capacity = 0;
    u32 m_NbFree = 0;
    Name_Z m_NullName;
    bool m_CollectionRan = false;
    bool m_AsynchRunning = false;
    bool m_Forbidden = false;
    bool m_Requested = false;
    // Guards against a collection started from an object's destructor during a collection.
    bool m_Collecting = false;
    s32 m_SweepPos = -1;
    s32 m_Stage = 0;
    s32 m_LastCollectFrame = -1;
    char m_EmptyText[1] = {0};
};
