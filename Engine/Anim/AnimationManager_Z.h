// AnimationManager_Z: the animation resources by owner and name (its dictionaries), and the
// program-wide name ids of bones (nodes), materials and meshes (morph targets).
//
// Name ids: every bone, material and mesh name gets a small dense id, the same for the whole
// program, so that skeletons, skins and meshes keep their bone, material and morph-target tables
// in the same order and one animation track addresses the same bone in any skeleton. Ids count
// from 0 in the order of registration and are never removed; an unknown name is never an error, it
// is registered on first request. Names compare by identifier (the case of A to Z does not matter).
// The constructor registers the standard node ids 0 to 69 and material ids 0 to 5; no mesh name is
// registered until one is asked for. Main thread only.
// Skeleton slots keep one shared copy of the original bones per skeleton name.
//
// Messages of a frame: two arrays of 512 RegMessage_Z records and two of 256 SkelMessage_Z records,
// allocated once by the constructor. During frame N the emitters append records to the write
// arrays (AddRegMessage, CollectRegMessages, or GetRegMessage() and GetRegMessageNb() directly,
// keeping to GetRegMessageRoom()) and send each record's index to the agent concerned; in frame
// N+1 the script manager's update swaps the arrays (SwapMsgArray) and agents read the records by
// index (GetRegMessage(index), GetSkelMessage(index)) until the next swap. An index that names no
// record of the read array gives the empty record. Records past the capacity of a frame are
// refused (dropped); a full array is reported at most once per frame (the message counts on the
// console's error output, then the assertion channel). Emitting and reading never allocate. See
// RegMessage_Z.h for what a reader must resolve before it uses a record's pointers.
#pragma once

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Anim/SkelMessage_Z.h"
#include "Engine/Core/ClassNameResManager_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HashTable_Z.h"
#include "Engine/Includes/HoleArray_Z.h"

class BoneNode_Z;

// One name-id table: names by id, and the id of each name.
class AnimNameTable_Z {
public:
    AnimNameTable_Z() : m_Ids(128) {}

    // The id of the name, registering it at the end when new.
    s32 Get(const Name_Z& name);
    // Appends the name (its id is the new position) and maps it to that position unless it is
    // mapped already (then the existing mapping stays and the array still grows by one).
    void Append(const Name_Z& name);
    s32 GetNb() const { return m_Names.GetSize(); }
    // The name of an id; the null name outside the table.
    Name_Z GetName(s32 id) const { return id >= 0 && id < m_Names.GetSize() ? m_Names[id] : Name_Z(); }
    void Minimize();

private:
    HashTableBase_Z<Name_ZHash_Z> m_Ids;
    DynArray_Z<Name_Z, 32, 0, 0, 4> m_Names;
};

// Message mode bits (AnimationManager_Z::GetMsgMode), set while a scene animation is put at a
// given time: the note track skips its sound messages, and passes particle messages only to
// particle objects with an emitter of flag 1.
constexpr u32 ANIM_MSGMODE_NO_SOUND = 0x1;
constexpr u32 ANIM_MSGMODE_EMITTER_PARTICLES = 0x2;

class AnimationManager_Z : public ClassNameResManager_Z {
public:
    static constexpr s32 MAX_REGMSG_ARRAY_SIZE = 512;
    static constexpr s32 MAX_SKELMSG_ARRAY_SIZE = 256;

    // Standard node ids (bone names) registered by the constructor.
    static constexpr s32 NbStandardNodes = 70;
    static constexpr s32 NbStandardMaterials = 6;
    static constexpr s32 FirstDynNode = 38;   // "DYN1" .. "DYN16"
    static constexpr s32 FirstHideNode = 54;  // "HIDE_01" .. "HIDE_16"

    AnimationManager_Z();
    ~AnimationManager_Z() override;
    void MarkHandles() override;

    // Also fits the three name tables to their counts and cuts the skeleton slots after the last
    // live one (live slots keep their indices).
    void Minimize() override;

    // ---- name ids ----
    s32 GetNodeByName(const Name_Z& name) { return m_Nodes.Get(name); }
    // Appends the name; `id` is the position the caller expects it to take (not used).
    void SetNodeId(const Name_Z& name, s32 id);
    s32 GetMaterialByName(const Name_Z& name) { return m_Materials.Get(name); }
    void SetMaterialId(const Name_Z& name, s32 id);
    s32 GetMeshByName(const Name_Z& name) { return m_Meshes.Get(name); }
    s32 GetNbNodes() const { return m_Nodes.GetNb(); }
    s32 GetNbMaterials() const { return m_Materials.GetNb(); }
    s32 GetNbMeshs() const { return m_Meshes.GetNb(); }
    // Node ids are already indices.
    s32 GetNodeByID(s32 id) const { return id; }
    // The name registered under an id (the null name outside the table).
    Name_Z GetNodeName(s32 id) const { return m_Nodes.GetName(id); }
    Name_Z GetMaterialName(s32 id) const { return m_Materials.GetName(id); }
    Name_Z GetMeshName(s32 id) const { return m_Meshes.GetName(id); }

    // ---- skeleton slots (AnimationManagerSkel_Z.cpp) ----
    // One slot per skeleton name: the original (bind-pose) bones by standard bone index, the bone
    // array that owns them (handed over by the first skeleton of the name), its root, the name
    // and the number of skeletons using the slot.
    struct SkelNodeArray {
        RAW_MOVABLE_Z;  // the list holds heap storage only
        DynPtrArray_Z<BoneNode_Z*, 4, 4> SkelNodes;
        BoneNode_Z* BonesArrayPtr = nullptr;
        BoneNode_Z* Root = nullptr;
        Name_Z Name;
        s32 RefCount = 0;
    };
    // The slot of that skeleton name with one more user, or a new slot (the lowest free one).
    s32 AddSkelId(const Name_Z& skeletonName);
    // One more user of a live slot (a clone of one of its skeletons).
    void AddSkelRef(s32 id);
    // The original bone list of a slot; an id that names no live slot gives an empty list.
    DynPtrArray_Z<BoneNode_Z*, 4, 4>& GetOriginalNode(s32 id);
    // The slot takes the bone array (made with array new) and records its root.
    void SetOriginalArray(s32 id, BoneNode_Z* bones);
    // One user less; with the last one the original bones are deleted and the slot freed.
    void RemoveSkelNodes(s32 id);
    // Marks what the original bones reference (their user defines).
    void MarkSkelHandles();
    s32 GetNbSkelIds() const { return m_Skels.GetNbElements(); }
    const SkelNodeArray* GetSkelSlot(s32 id) const { return m_Skels.IsLive(id) ? &m_Skels[id] : nullptr; }

    // ---- messages of a frame (AnimationManagerMsg_Z.cpp) ----
    // Allocates the four arrays (once, by the constructor) and clears the counts, the message mode
    // and the spare records. Without memory the arrays stay absent and every record is refused.
    void ReserveMsgArray();
    void ReleaseMsgArray();
    // The write array and its count (writers append at the count and raise it, keeping to the
    // room). A count at the capacity is reported (once per frame).
    RegMessage_Z* GetRegMessage() { return m_RegWrite; }
    s32& GetRegMessageNb();
    // The records the write array still takes this frame.
    s32 GetRegMessageRoom() const { return m_RegWrite ? MAX_REGMSG_ARRAY_SIZE - m_RegWriteNb : 0; }
    s32 GetMaxRegMessage() const { return MAX_REGMSG_ARRAY_SIZE; }
    // The record of the read array at index (0 <= index < the read count), else the empty record.
    const RegMessage_Z& GetRegMessage(s32 index) const;
    s32 GetRegMessageReadNb() const { return m_RegReadNb; }
    // The next record of the write array (cleared), or null when the frame's array is full (the
    // record is refused and the full array reported once per frame).
    RegMessage_Z* AddRegMessage();
    // Collects the messages of a message keyframer due in the range into the write array (see
    // KeyframerMessage_Z): `first` is the index of the first record appended; answers the number
    // appended. Messages beyond the capacity are dropped and the full array reported.
    s32 CollectRegMessages(const KeyframerMessage_Z& k, f32 from, f32 to, f32 length, s32 number, s32& first);
    // The same over a slice of its keys.
    s32 CollectCctRegMessages(const KeyframerMessage_Z& k, s32 firstKey, s32 keyCount, f32 from, f32 to, f32 length,
                              s32& first);
    // Diagnostic, at most once per frame: one line per message number of the write array with its
    // count, on the console's error output. Changes nothing.
    void PrintfMsgAndCount();

    // The skeleton messages, used the same way (capacity 256).
    SkelMessage_Z* GetSkelMessage() { return m_SkelWrite; }
    s32& GetSkelMessageNb();
    s32 GetSkelMessageRoom() const { return m_SkelWrite ? MAX_SKELMSG_ARRAY_SIZE - m_SkelWriteNb : 0; }
    s32 GetMaxSkelMessage() const { return MAX_SKELMSG_ARRAY_SIZE; }
    const SkelMessage_Z& GetSkelMessage(s32 index) const;
    s32 GetSkelMessageReadNb() const { return m_SkelReadNb; }
    SkelMessage_Z* AddSkelMessage();

    // The write arrays become the read arrays (with their counts); the former read arrays become
    // the write arrays with count 0.
    void SwapMsgArray();

    u32 GetMsgMode() const { return m_MsgMode; }
    void SetMsgMode(u32 mode) { m_MsgMode = mode; }

private:
    // Lets one report through per frame (the frame counter, or a swap, opens the next).
    struct FrameGate {
        bool Done = false;
        u32 Frame = 0;
        bool Pass();
        void Reset() { Done = false; }
    };

    void FreeSlotBones(SkelNodeArray& slot);
    void ReportRegFull();
    void ReportSkelFull();

    AnimNameTable_Z m_Nodes;
    AnimNameTable_Z m_Materials;
    AnimNameTable_Z m_Meshes;
    HoleArray_Z<SkelNodeArray, 32> m_Skels;
    DynPtrArray_Z<BoneNode_Z*, 4, 4> m_NoSkelNodes;

    RegMessage_Z m_EmptyMsg;
    SkelMessage_Z m_SpareSkelMsg;
    RegMessage_Z* m_RegArrays[2] = {nullptr, nullptr};
    RegMessage_Z* m_RegRead = nullptr;
    RegMessage_Z* m_RegWrite = nullptr;
    s32 m_RegReadNb = 0;
    s32 m_RegWriteNb = 0;
    SkelMessage_Z* m_SkelArrays[2] = {nullptr, nullptr};
    SkelMessage_Z* m_SkelRead = nullptr;
    SkelMessage_Z* m_SkelWrite = nullptr;
    s32 m_SkelReadNb = 0;
    s32 m_SkelWriteNb = 0;
    u32 m_MsgMode = 0;
    FrameGate m_RegFullGate;
    FrameGate m_SkelFullGate;
    FrameGate m_PrintGate;
};
