// HandleManager_Z: the records, creation, dereference, deletion and names of handles.
#include "Engine/Core/HandleManager_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/HandleStream_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/XRamManager_Z.h"
#include "Engine/Core/Globals_Z.h"

// Manages the slots behind the handles. CreateNewHandle pops an index from m_FreeIds, growing the
// table when none is left, and DeleteHandle pushes it back under a new key so that older handles
// stop matching. Resource records (RSC) are also entered by name ID in m_NameIndex, and record and
// entry have to stay in step. A record with a second-bank block is filled by GetXRamPtr when it is
// first dereferenced, guided by state bits that SetXRamBlock and RemovedXRamResource reset.
HandleManager_Z::HandleManager_Z() : m_NameIndex(16) {
    // A fresh table hands out 0, 1, 2...: the free list is popped from its end.
    Grow();
}

// The streamed reader's objects live in this table: it ends with it.
HandleManager_Z::~HandleManager_Z() { HandleStream.Shut(false); }

// Call it only with an empty free list, because the list is refilled from entry 0. The new indices
// go in backwards: the first call stores 16383 in entry 0 and 0 in entry 16383, so popping from
// the end hands out 0 first.
bool HandleManager_Z::Grow() {
    const u32 oldCap = m_Capacity;
    const u32 newCap = oldCap + GrowStep;
    if (newCap > 0x00800000u) return false;  // the index field is 24 bits; stay far below its sign bit
    if (!m_Recs.SetSize(static_cast<int>(newCap), false)) return false;
    if (!m_FreeIds.SetSize(static_cast<int>(newCap), false)) {
        // Puts the records back to the length m_Capacity stands for, so a failed call leaves the
        // table as it was.
        m_Recs.SetSize(static_cast<int>(oldCap), false);
        return false;
    }
    for (u32 i = oldCap; i < newCap; ++i) m_Recs[static_cast<int>(i)] = HandleRec_Z();
    for (u32 i = 0; i < GrowStep; ++i) m_FreeIds[static_cast<int>(i)] = newCap - 1 - i;
    m_NbFree = GrowStep;
    m_Capacity = newCap;
    return true;
}

// When the table is full the answer is a null handle and the object is not deleted, so it remains
// the caller's.
BaseObject_ZHdl HandleManager_Z::CreateNewHandle(BaseObject_Z* object, const Name_Z& name, s16 classId, u8 flags) {
    if (!object) return BaseObject_ZHdl();
    if (m_NbFree == 0 && !Grow()) {
        ExceptionFonc_Z("NbFreeHandle>0", "HandleManager_Z", 0, "Handle table full");
        return BaseObject_ZHdl();
    }
    const u32 index = m_FreeIds[static_cast<int>(--m_NbFree)];
    u8 key;
    {
        HandleRec_Z& rec = m_Recs[static_cast<int>(index)];
        rec.ObjPtr = object;
        rec.Name = name;
        rec.XRamBlock = -1;
        rec.XRamDataSize = 0;
        rec.ClassId = classId;
        // Overwrites the whole byte, which matters because DeleteHandle leaves most of the
        // previous owner's bits in place.
        rec.Flag = flags;
        rec.Mark = HandleRec_Z::CREATED;
        key = rec.Key;
    }
    const BaseObject_ZHdl handle = BaseObject_ZHdl::Make(index, key);
    // Handle and name are stored before Init runs, so the object's own code can already use them
    // there.
    object->SetHandle(static_cast<s32>(index), static_cast<s8>(key));
    object->SetName(name, false);
    // Init may create objects and grow the table: no record reference is held across it.
    object->Init();
    if (flags & HandleRec_Z::RSC) {
        // A name that is already entered is reported unless UpdatingResource is set. In both cases
        // the new record keeps its handle, while the entry goes on pointing at the earlier record.
        const bool entered = m_NameIndex.Insert(S32Hash_Z{static_cast<s32>(name.ID), index});
        if (!(gGlobals.UpdatingResource || entered))
            ExceptionFonc_Z("gData.UpdatingResource || bResult", "HandleManager_Z", 0, "Duplicate resource name");
    }
    return handle;
}

// Reached from GetPtr once the key has matched and the record has a block. A refused record
// answers null without asking the bank, a loaded one only locks its block with the current frame
// number, and the rest are read in now.
BaseObject_Z* HandleManager_Z::GetXRamPtr(u32 index) const {
    HandleManager_Z* self = const_cast<HandleManager_Z*>(this);
    HandleRec_Z* rec = &self->m_Recs[static_cast<int>(index)];
    if (!(rec->Flag & HandleRec_Z::XRAM)) return rec->ObjPtr;
    XRamManager_Z* bank = gGlobals.XRamMgr;
    if (!bank) return nullptr;
    const s32 frame = static_cast<s32>(gGlobals.FrameCount);
    if (rec->Flag & HandleRec_Z::XRAM_REFUSED) return nullptr;
    if (rec->Flag & HandleRec_Z::XRAM_LOADED) {
        bank->LockBlockAt(rec->XRamBlock, frame);
        return rec->ObjPtr;
    }
    const s16 block = rec->XRamBlock;
    void* data = bank->Get(block, frame);
    // No flag has changed yet, so the next dereference tries again.
    if (!data) return nullptr;
    // Raised before Load, so that a dereference of this same handle from inside Load takes the
    // loaded path and does not read the block a second time.
    rec->Flag |= HandleRec_Z::XRAM_LOADED;
    BaseObject_Z* object = rec->ObjPtr;
    const u32 blockSize = bank->GetBlockSize(block);
    const u32 dataSize = rec->XRamDataSize;
    // With a 4096-byte block and a dataSize of 4000, the cursor covers 4000 bytes and Load must
    // stop exactly there; ending at 3996 refuses the record. A dataSize of 0, or one larger than
    // the block, gives the cursor the whole block and drops the end check.
    const bool sized = dataSize != 0 && dataSize <= blockSize;
    ReadCursor_Z cursor(data, sized ? dataSize : blockSize);
    // The object's own code may create objects: re-index afterwards.
    object->Load(cursor);
    if (cursor.Failed() || (sized && cursor.Offset() != dataSize)) {
        // A block that does not read as its record (cut or corrupt counts): the resource is treated
        // as not loaded, now and on every later use; its handle yields no object.
        ExceptionFonc_Z("CurRscSize==RscHeader.RscDataSize", "HandleManager_Z", __LINE__,
                        "Second-bank data refused: the resource is not loaded");
        object->Clean();
        bank->EndGet(data);
        HandleRec_Z& failed = self->m_Recs[static_cast<int>(index)];
        failed.Flag = static_cast<u8>((failed.Flag & ~HandleRec_Z::XRAM_LOADED) | HandleRec_Z::XRAM_REFUSED);
        return nullptr;
    }
    // Both steps run before EndGet hands the block back, and the failure path above pairs Get with
    // EndGet in the same way.
    object->EndLoadLinks();
    object->AfterEndLoad();
    bank->EndGet(data);
    return self->m_Recs[static_cast<int>(index)].ObjPtr;
}

// The order matters: block and name entry are given up while the record still describes the
// object, then the object is detached and destroyed, and the index becomes free last.
void HandleManager_Z::DeleteHandle(const BaseObject_ZHdl& handle) {
    if (!IsValidHandle(handle)) return;
    const u32 index = handle.GetIndex();
    BaseObject_Z* object;
    {
        HandleRec_Z& rec = m_Recs[static_cast<int>(index)];
        if (!rec.ObjPtr) return;
        if (rec.XRamBlock != -1) {
            if (gGlobals.XRamMgr) gGlobals.XRamMgr->FreeBlock(rec.XRamBlock);
            rec.XRamBlock = -1;
        }
        if (rec.Flag & HandleRec_Z::RSC) {
            // A duplicate entered while a resource was being replaced never owned the entry: only the
            // record the entry points at takes it out.
            const S32Hash_Z* entry = m_NameIndex.Find(rec.Name.ID);
            if (!entry) ExceptionFonc_Z("bResult", "HandleManager_Z", 0, "Resource name missing from the index");
            else if (entry->Value == index) m_NameIndex.Remove(rec.Name.ID);
        }
        rec.Mark = HandleRec_Z::UNMARKED;
        rec.ClassId = -1;
        object = rec.ObjPtr;
        // Detached before the destructor runs, so the object's own code cannot delete it twice.
        rec.ObjPtr = nullptr;
    }
    delete object;
    // Looked up again because the destructor may have grown the table and moved the records.
    HandleRec_Z& rec = m_Recs[static_cast<int>(index)];
    rec.Name = m_NullName;
    // The key wraps from 255 to 0 and is then set to 1, so a live record never carries key 0.
    rec.Key = static_cast<u8>(rec.Key + 1);
    if (rec.Key == 0) rec.Key = 1;
    rec.AsynchKey = 0;
    rec.Flag &= static_cast<u8>(~0x01u);
    rec.ObjPtr = nullptr;
    // Pushed only now, so an object created by the destructor cannot be given this index while it
    // is being cleared.
    m_FreeIds[static_cast<int>(m_NbFree++)] = index;
}

bool HandleManager_Z::ChangeHandleName(const BaseObject_ZHdl& handle, const Name_Z& name) {
    if (!IsValidHandle(handle)) return false;
    HandleRec_Z& rec = m_Recs[static_cast<int>(handle.GetIndex())];
    if (rec.Flag & HandleRec_Z::RSC) {
        ExceptionFonc_Z("!(HdlRec.Flag&HandleRec_Z::RSC)", "HandleManager_Z", 0, "Renaming a resource");
        return false;
    }
    // Only the record's name changes here; the name the object received at creation is not
    // touched.
    rec.Name = name;
    return true;
}

Name_Z HandleManager_Z::GetHandleName(const BaseObject_ZHdl& handle) const {
    if (!IsValidHandle(handle)) return m_NullName;
    return m_Recs[static_cast<int>(handle.GetIndex())].Name;
}

s32 HandleManager_Z::IsResourceRef(s32 nameId) const {
    const S32Hash_Z* e = m_NameIndex.Find(static_cast<u32>(nameId));
    return e ? static_cast<s32>(e->Value) : -1;
}

const char* HandleManager_Z::GetNameStrFromId(const Name_Z&) const { return m_EmptyText; }

void HandleManager_Z::Draw(DrawInfo_Z& info) { HandleStream.Draw(info); }

u8 HandleManager_Z::GetHandleFlag(const BaseObject_ZHdl& handle) const {
    return IsValidHandle(handle) ? m_Recs[static_cast<int>(handle.GetIndex())].Flag : 0;
}

// Clearing comes after setting, so a bit in both masks ends up clear: flag 0x08 with set 0x12 and
// clear 0x02 gives 0x18.
void HandleManager_Z::SetHandleFlag(const BaseObject_ZHdl& handle, u8 setFlags, u8 clearFlags) {
    if (!IsValidHandle(handle)) return;
    HandleRec_Z& rec = m_Recs[static_cast<int>(handle.GetIndex())];
    rec.Flag = static_cast<u8>((rec.Flag | setFlags) & ~clearFlags);
}

void HandleManager_Z::SetXRamBlock(const BaseObject_ZHdl& handle, s16 block, u32 dataSize) {
    if (!IsValidHandle(handle)) return;
    HandleRec_Z& rec = m_Recs[static_cast<int>(handle.GetIndex())];
    // Any negative block is stored as -1, the one value DeleteHandle takes to mean that there is
    // no block to free.
    rec.XRamBlock = block < 0 ? -1 : block;
    rec.XRamDataSize = block < 0 ? 0 : dataSize;
    constexpr u8 built = HandleRec_Z::XRAM_LOADED | HandleRec_Z::XRAM_REFUSED;
    // A new block also drops the loaded and refused bits, so the next dereference reads it afresh:
    // 0x88 (RSC and refused) becomes 0x0A (RSC and XRAM).
    if (block < 0) rec.Flag &= static_cast<u8>(~(HandleRec_Z::XRAM | built));
    else rec.Flag = static_cast<u8>((rec.Flag | HandleRec_Z::XRAM) & ~built);
}

// The object is emptied but stays alive under the same handle. Once XRAM_LOADED is cleared through
// flagMask, the next GetPtr reads the block again.
bool HandleManager_Z::RemovedXRamResource(const BaseObject_ZHdl& handle, u8 flagMask) {
    if (!IsValidHandle(handle)) return false;
    const u32 index = handle.GetIndex();
    HandleRec_Z& rec = m_Recs[static_cast<int>(index)];
    if (!(rec.Flag & flagMask) || !rec.ObjPtr) return false;
    BaseObject_Z* object = rec.ObjPtr;
    object->Clean();
    m_Recs[static_cast<int>(index)].Flag &= static_cast<u8>(~flagMask);
    return true;
}

bool HandleManager_Z::IsAsynchDelHandle(const BaseObject_ZHdl& handle) const {
    if (!m_AsynchRunning) return false;
    const u32 index = handle.GetIndex();
    if (index >= m_Capacity) return false;
    const HandleRec_Z& rec = m_Recs[static_cast<int>(index)];
    return rec.Key == 0 && rec.AsynchKey != 0 && rec.AsynchKey == handle.GetKey();
}
