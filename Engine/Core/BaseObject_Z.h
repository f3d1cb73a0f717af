// BaseObject_Z: the root of every object created by class name and referenced by handle, and the
// handle classes that reference them.
//
// A handle is one 32-bit word: the index of a record of the handle table in bits 0..23 and that
// record's key in bits 24..31. 0 is the null handle; a live record's key is never 0, and the key
// changes each time the record is freed, so a handle to a deleted object yields no object.
// Handles are stored in files and messages as that 32-bit value. Objects keep handles to one
// another across frames, never pointers. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

class ABC_Agent;
class BaseObject_Z;
class ReadCursor_Z;

class BaseObject_ZHdl {
public:
    struct Ref_Z {
        u32 ID : 24;
        u32 Key : 8;
    };
    union RealId_Z {
        u32 Value;
        Ref_Z Ref;
    };

    BaseObject_ZHdl() { RealId.Value = 0; }
    BaseObject_ZHdl(int value) { RealId.Value = static_cast<u32>(value); }
    BaseObject_ZHdl(const BaseObject_ZHdl&) = default;
    BaseObject_ZHdl& operator=(const BaseObject_ZHdl&) = default;

    // The object, or null for a null, stale or out-of-table handle.
    BaseObject_Z* GetPtr() const;
    bool IsValid() const { return GetPtr() != nullptr; }
    operator BaseObject_Z*() const { return GetPtr(); }
    BaseObject_Z* operator->() const { return GetPtr(); }

    bool operator==(const BaseObject_ZHdl& o) const { return RealId.Value == o.RealId.Value; }
    bool operator!=(const BaseObject_ZHdl& o) const { return RealId.Value != o.RealId.Value; }
    bool operator==(int v) const { return RealId.Value == static_cast<u32>(v); }
    bool operator!=(int v) const { return RealId.Value != static_cast<u32>(v); }

    u32 GetValue() const { return RealId.Value; }
    void SetValue(u32 v) { RealId.Value = v; }
    // Index field (bits 0..23) and key field (bits 24..31).
    u32 GetIndex() const { return RealId.Value & 0x00FFFFFFu; }
    u32 GetKey() const { return RealId.Value >> 24; }
    static BaseObject_ZHdl Make(u32 index, u8 key) {
        BaseObject_ZHdl h;
        h.RealId.Value = (static_cast<u32>(key) << 24) | (index & 0x00FFFFFFu);
        return h;
    }

    RealId_Z RealId;
};
static_assert(sizeof(BaseObject_ZHdl) == 4);

// A handle typed on its class T, deriving from the handle class of T's parent. Dereferencing casts
// the object to T: T must be complete where a typed handle is dereferenced.
template <class T, class ParentHdl> class TypedHdl_Z : public ParentHdl {
public:
    TypedHdl_Z() = default;
    TypedHdl_Z(int value) : ParentHdl(value) {}
    TypedHdl_Z(const BaseObject_ZHdl& h) : ParentHdl(static_cast<int>(h.GetValue())) {}
    TypedHdl_Z(const TypedHdl_Z&) = default;
    TypedHdl_Z& operator=(const TypedHdl_Z&) = default;

    T* operator->() const { return static_cast<T*>(BaseObject_ZHdl::GetPtr()); }
    operator T*() const { return static_cast<T*>(BaseObject_ZHdl::GetPtr()); }
};

// Declares Class##Hdl, the typed handle of Class, under the handle class ParentHdl.
#define DECLARE_HDL_Z(Class, ParentHdl)                                       \
    class Class;                                                              \
    class Class##Hdl : public TypedHdl_Z<Class, ParentHdl> {                  \
    public:                                                                   \
        using TypedHdl_Z<Class, ParentHdl>::TypedHdl_Z;                       \
        Class##Hdl() = default;                                               \
        Class##Hdl(const Class##Hdl&) = default;                              \
        Class##Hdl& operator=(const Class##Hdl&) = default;                   \
    }

// The engine's handle family whose bases are fixed here; other classes declare theirs next to the
// class with DECLARE_HDL_Z, under the handle of their own parent.
DECLARE_HDL_Z(ResourceObject_Z, BaseObject_ZHdl);
DECLARE_HDL_Z(Bitmap_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(GameObj_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(Material_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(MaterialAnim_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(MaterialObj_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(Node_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(ObjectDatas_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(LightData_Z, ObjectDatas_ZHdl);
DECLARE_HDL_Z(Rtc_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(World_Z, ResourceObject_ZHdl);
DECLARE_HDL_Z(Manipulator_Z, BaseObject_ZHdl);
DECLARE_HDL_Z(ManipulatorDraw_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(InGameObjects_Z, ManipulatorDraw_ZHdl);
DECLARE_HDL_Z(ABC_Agent, BaseObject_ZHdl);
DECLARE_HDL_Z(Agent_Z, ABC_AgentHdl);
// The cutscene agent is held by the cutscene player below the agents' folder.
DECLARE_HDL_Z(AnimatedMsgAgent_Z, Agent_ZHdl);
DECLARE_HDL_Z(RtcAgent_Z, AnimatedMsgAgent_ZHdl);

class BaseObject_Z {
public:
    BaseObject_Z() = default;
    BaseObject_Z(const BaseObject_Z&) = delete;
    BaseObject_Z& operator=(const BaseObject_Z&) = delete;

    // Called once, right after the handle record is made.
    virtual void Init() {}
    virtual ~BaseObject_Z();
    // Reads the resource's data block.
    virtual void Load(ReadCursor_Z& cursor);
    // After the whole batch is read: turn read identifiers into handles.
    virtual void EndLoad() {}
    // After every object of the batch has had EndLoad.
    virtual void AfterEndLoad() {}
    // Last of the end-of-load passes.
    virtual void LoadDone() {}
    // Reads the link block: here the 4-byte name identifier.
    virtual void LoadLinks(ReadCursor_Z& cursor);
    virtual void EndLoadLinks() {}
    // Releases data rebuilt from the second memory bank when the bank evicts it.
    virtual void Clean() {}
    // Marks the own handle record; false when it was marked already in this collection.
    virtual bool MarkHandles();

    // Handle = key in bits 24..31, low 24 bits of index in bits 0..23.
    void SetHandle(s32 index, s8 key) { Handle = BaseObject_ZHdl::Make(static_cast<u32>(index), static_cast<u8>(key)); }
    const BaseObject_ZHdl& GetHandle() const { return Handle; }
    const Name_Z& GetName() const { return Name; }
    // Stores the name; with renameHandle also renames the handle record.
    void SetName(const Name_Z& name, bool renameHandle);

    // Delivers a script message at once, with this object as sender (both defined with the agents,
    // Engine/Agents/BaseObjectSend_Z.cpp).
    void Send(int message, ABC_Agent* agent, f32 value);
    // Queues it with the script manager, to arrive after delay seconds; a timed message carries no
    // sender.
    void SendTimed(int message, ABC_Agent* agent, f32 delay, f32 value);

    // The name identifier as signed decimal, in a shared buffer each call overwrites.
    const char* GetDebugName() const;
    // The handle record's name, the same way, in a second shared buffer.
    const char* GetDebugRscName() const;

protected:
    Name_Z Name;
    BaseObject_ZHdl Handle;
};
