// SkelMessage_Z: the record of one contact between bone collision spheres of two animated
// characters, written by the skeleton collision pass into the animation manager's skeleton-message
// array and read by the receiving agent in the next frame. The records of one sender form a chain
// through `Next` (0 ends it); the script message carries the index of the chain's first record.
// The pointers are valid while the skeletons' nodes live: a reader resolves the sender agent's and
// both nodes' handles first (GetSenderAgent), and reads a record whose handles are gone as empty.
#pragma once

#include "Engine/Core/BaseObject_Z.h"

class Skel_Z;
class BoneNode_Z;
class Agent_Z;

struct SkelMessage_Z {
    // Index of the next record of the same chain; 0 ends the chain.
    s32 Next;
    // Indices of the spheres in their skeletons' sphere arrays.
    s32 ReceiverSphere;
    s32 SenderSphere;
    // Active flags of the contact's spheres on the candidates earlier and later in the frame's list.
    u8 EarlierActive;
    u8 LaterActive;
    // Ids of the spheres.
    u32 ReceiverId;
    u32 SenderId;
    // The object of the sender's node.
    BaseObject_ZHdl SenderObject;
    Skel_Z* ReceiverSkel;
    Skel_Z* SenderSkel;
    BoneNode_Z* ReceiverBone;
    BoneNode_Z* SenderBone;
    Agent_Z* SenderAgent;
    // The handles a reader resolves before it touches the pointers above: the sender agent and the
    // two skeletons' nodes (a record naming a deleted character reads as empty).
    Agent_ZHdl SenderAgentHdl;
    Node_ZHdl SenderNodeHdl;
    Node_ZHdl ReceiverNodeHdl;

    // Clears the ids and the handles; the pass fills the rest.
    SkelMessage_Z() : ReceiverId(0), SenderId(0), SenderObject(), SenderAgentHdl(), SenderNodeHdl(), ReceiverNodeHdl() {}
    // Every field zero.
    void Clear() {
        Next = ReceiverSphere = SenderSphere = 0;
        EarlierActive = LaterActive = 0;
        ReceiverId = SenderId = 0;
        SenderObject = BaseObject_ZHdl();
        ReceiverSkel = SenderSkel = nullptr;
        ReceiverBone = SenderBone = nullptr;
        SenderAgent = nullptr;
        SenderAgentHdl = Agent_ZHdl();
        SenderNodeHdl = Node_ZHdl();
        ReceiverNodeHdl = Node_ZHdl();
    }
    // The sender agent while it and both nodes still exist, else null: a record whose characters
    // are gone reads as empty.
    Agent_Z* GetSenderAgent() const {
        if (!SenderNodeHdl.IsValid() || !ReceiverNodeHdl.IsValid()) return nullptr;
        return SenderAgentHdl.GetPtr() ? SenderAgent : nullptr;
    }
};
