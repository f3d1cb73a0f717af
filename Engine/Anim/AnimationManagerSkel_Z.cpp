// AnimationManager_Z: the skeleton slots (one shared copy of the original bones per skeleton
// name, counted by the skeletons that use it) and the manager's marking and end.
#include "Engine/Anim/AnimationManager_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/BoneNode_Z.h"

// Keeps the slots that let skeletons of one name share their original bones. AddSkelId finds or
// makes a slot, SetOriginalArray hands it the bone array, and AddSkelRef and RemoveSkelNodes move
// its user count. The removal that brings the count to 0 frees the bones and then the slot. The
// destructor frees the bones of slots still live, whatever their count.
AnimationManager_Z::~AnimationManager_Z() {
    Shut();
    ReleaseMsgArray();
    for (s32 i = m_Skels.FindFirst(); i >= 0; i = m_Skels.FindNext(i)) FreeSlotBones(m_Skels[i]);
}

void AnimationManager_Z::MarkHandles() {
    ClassNameResManager_Z::MarkHandles();
    MarkSkelHandles();
}

s32 AnimationManager_Z::AddSkelId(const Name_Z& skeletonName) {
    for (s32 i = m_Skels.FindFirst(); i >= 0; i = m_Skels.FindNext(i)) {
        if (m_Skels[i].Name == skeletonName) {
            ++m_Skels[i].RefCount;
            return i;
        }
    }
    const s32 id = m_Skels.Add();
    if (id < 0) return -1;
    SkelNodeArray& slot = m_Skels[id];
    slot.Name = skeletonName;
    slot.RefCount = 1;
    return id;
}

void AnimationManager_Z::AddSkelRef(s32 id) {
    if (m_Skels.IsLive(id)) ++m_Skels[id].RefCount;
}

DynPtrArray_Z<BoneNode_Z*, 4, 4>& AnimationManager_Z::GetOriginalNode(s32 id) {
    if (m_Skels.IsLive(id)) return m_Skels[id].SkelNodes;
    // Callers may fill what they get: the shared empty list is emptied again each time.
    m_NoSkelNodes.Flush();
    return m_NoSkelNodes;
}

void AnimationManager_Z::SetOriginalArray(s32 id, BoneNode_Z* bones) {
    if (!m_Skels.IsLive(id)) {
        // Ownership passes to this call even when the id is dead, so the caller must not use or
        // delete the array afterwards.
        delete[] bones;
        return;
    }
    SkelNodeArray& slot = m_Skels[id];
    slot.BonesArrayPtr = bones;
    slot.Root = bones ? bones->GetRoot() : nullptr;
}

void AnimationManager_Z::FreeSlotBones(SkelNodeArray& slot) {
    // A filled list with no array would mean bone pointers whose owner is gone, so this is checked
    // before both are cleared.
    if (!slot.BonesArrayPtr && slot.SkelNodes.GetSize() != 0)
        ExceptionFonc_Z("SkelNodes.GetSize()==0&&BonesArrayPtr==0", "AnimationManager_Z", __LINE__,
                        "Original bones without their array");
    delete[] slot.BonesArrayPtr;
    slot.BonesArrayPtr = nullptr;
    slot.Root = nullptr;
    slot.SkelNodes.Flush();
    slot.RefCount = 0;
}

void AnimationManager_Z::RemoveSkelNodes(s32 id) {
    if (!m_Skels.IsLive(id)) return;
    SkelNodeArray& slot = m_Skels[id];
    // With 3 users the count drops to 2 and the bones stay; with 1 it reaches 0 and the slot goes.
    if (--slot.RefCount > 0) return;
    FreeSlotBones(slot);
    m_Skels.Remove(id);
}

void AnimationManager_Z::MarkSkelHandles() {
    for (s32 i = m_Skels.FindFirst(); i >= 0; i = m_Skels.FindNext(i))
        if (m_Skels[i].RefCount > 0 && m_Skels[i].Root) m_Skels[i].Root->MarkHandles();
}
