// AnimationManager_Z: the animation resources by owner and name (its dictionaries), the
// program-wide ids of bone, material and mesh names, and the skeleton slots that keep one shared
// copy of the original bones per skeleton name.
#pragma once

#include "Engine/Core/ClassNameResManager_Z.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/HoleArray_Z.h"

class BoneNode_Z;

class AnimationManager_Z : public ClassNameResManager_Z {
public:
    AnimationManager_Z();
    ~AnimationManager_Z() override;
    void MarkHandles() override;

    // ---- name ids: dense from 0 in the order of registration; an unknown name is added ----
    s32 GetNodeByName(const Name_Z& name);
    void SetNodeId(const Name_Z& name, s32 id);
    s32 GetNbNodes() const { return m_NodeNames.GetSize(); }
    s32 GetNodeByID(s32 id) const { return id; }
    s32 GetMaterialByName(const Name_Z& name);
    void SetMaterialId(const Name_Z& name, s32 id);
    s32 GetNbMaterials() const { return m_MaterialNames.GetSize(); }
    s32 GetMeshByName(const Name_Z& name);
    s32 GetNbMeshs() const { return m_MeshNames.GetSize(); }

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

private:
    struct NameTable_Z {
        HashTableBase_Z<Name_ZHash_Z> Ids;
        DynArray_Z<Name_Z, 32, 0, 0, 4> Names;
        NameTable_Z() : Ids(128) {}
        s32 Get(const Name_Z& name);
        void Append(const Name_Z& name);
        s32 GetSize() const { return Names.GetSize(); }
    };
    void FreeSlotBones(SkelNodeArray& slot);

    NameTable_Z m_NodeNames;
    NameTable_Z m_MaterialNames;
    NameTable_Z m_MeshNames;
    HoleArray_Z<SkelNodeArray, 32> m_Skels;
    DynPtrArray_Z<BoneNode_Z*, 4, 4> m_NoSkelNodes;
};
