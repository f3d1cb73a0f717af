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
#pragma once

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

class AnimationManager_Z : public ClassNameResManager_Z {
public:
    // Standard node ids (bone names) registered by the constructor.
    static constexpr s32 NbStandardNodes = 70;
    static constexpr s32 NbStandardMaterials = 6;
    static constexpr s32 FirstDynNode = 38;   // "DYN1" .. "DYN16"
    static constexpr s32 FirstHideNode = 54;  // "HIDE_01" .. "HIDE_16"

    AnimationManager_Z();
    ~AnimationManager_Z() override;
    void MarkHandles() override;

    // Also fits the three name tables to their counts.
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
    // The keyframe message arrays: the write array becomes the read array (the script manager's
    // update, once a frame before its normal agents run).
    void SwapMsgArray();
    s32 GetNbSkelIds() const { return m_Skels.GetNbElements(); }
    const SkelNodeArray* GetSkelSlot(s32 id) const { return m_Skels.IsLive(id) ? &m_Skels[id] : nullptr; }

private:
    void FreeSlotBones(SkelNodeArray& slot);

    AnimNameTable_Z m_Nodes;
    AnimNameTable_Z m_Materials;
    AnimNameTable_Z m_Meshes;
    HoleArray_Z<SkelNodeArray, 32> m_Skels;
    DynPtrArray_Z<BoneNode_Z*, 4, 4> m_NoSkelNodes;
};
