// ObjectsGame_Z: the bone-sphere hits between the game's animated characters.
//
// Every pair of candidates whose bounding spheres overlap has its bone spheres tested; each
// touching pair of spheres gives a record to the chain of each side whose sphere is active, in the
// animation manager's skeleton-message array, and each side with a chain tells the other with one
// script message whose value is the chain's first record. The array refuses records past its 256
// (reported once a frame): a chain ends at its last accepted record, and a chain whose first
// record was refused sends nothing.
#include "Engine/Agents/ObjectsGame_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Globals_Z.h"

namespace {
// A record of the chain of one side of a pair; chains link through the previous record's Next.
struct Chain {
    SkelMessage_Z* Last = nullptr;
    s32 First = -1;
};

bool Overlap(const Sphere_Z& a, const Sphere_Z& b) {
    const f32 r = a.Radius + b.Radius;
    return (a.Center - b.Center).GetNorm2() < r * r;
}

// Appends one record to the chain; false once the array is full (the chain ends where it is).
bool Append(AnimationManager_Z& anims, Chain& chain) {
    SkelMessage_Z* r = anims.AddSkelMessage();
    if (!r) return false;
    const s32 index = static_cast<s32>(r - anims.GetSkelMessage());
    if (chain.Last) chain.Last->Next = index;
    else chain.First = index;
    chain.Last = r;
    return true;
}
}  // namespace

s32 ObjectsGame_Z::GetCollisionSkelMsg(const DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& a,
                                       const DynArray_Z<SphereColBone_Z, 8, 1, 1, 4>& b, const Mat4x4& bToA,
                                       SkelMessage_Z* out) {
    s32 count = 0;
    for (s32 i = 0; i < a.GetSize(); ++i) {
        const SphereColBone_Z& si = a[i];
        const BoneNode_Z* bi = si.Bone;
        if (!bi || (bi->GetBoneFlag() & SKEL_BONE_NO_HIT) || !bi->GetWorldMatrixPtr()) continue;
        const Sphere_Z pi = *bi->GetWorldMatrixPtr() * si.Sphere;
        for (s32 j = 0; j < b.GetSize(); ++j) {
            const SphereColBone_Z& sj = b[j];
            const BoneNode_Z* bj = sj.Bone;
            if (!bj || (bj->GetBoneFlag() & SKEL_BONE_NO_HIT) || !bj->GetWorldMatrixPtr()) continue;
            const Sphere_Z pj = (bToA * *bj->GetWorldMatrixPtr()) * sj.Sphere;
            if (!Overlap(pi, pj)) continue;
            SkelMessage_Z& c = out[count];
            c.Clear();
            c.ReceiverSphere = i;
            c.SenderSphere = j;
            c.LaterActive = (bi->GetBoneFlag() & SKEL_BONE_HITS) ? 1 : 0;
            c.EarlierActive = (bj->GetBoneFlag() & SKEL_BONE_HITS) ? 1 : 0;
            c.ReceiverId = si.Name.ID;
            c.SenderId = sj.Name.ID;
            c.ReceiverBone = const_cast<BoneNode_Z*>(bi);
            c.SenderBone = const_cast<BoneNode_Z*>(bj);
            if (++count == SKEL_MAX_PAIR_CONTACTS) return count;
        }
    }
    return count;
}

void ObjectsGame_Z::UpdateSkelCollision() {
    Skels.Empty();
    SkelNodes.Empty();
    SkelAgents.Empty();
    AnimationManager_Z* anims = gGlobals.AnimationMgr;
    SkelMessage_Z contacts[SKEL_MAX_PAIR_CONTACTS];

    for (s32 p = 0; p < PlayAnims.GetSize(); ++p) {
        if (!PlayAnims[p].IsLive()) continue;
        const PlayAnim_Z* play = PlayAnims[p].Play;
        if (!play->IsActive()) continue;
        Node_Z* node = play->GetNode();
        Agent_Z* agent = node ? static_cast<Agent_Z*>(node->GetAgent()) : nullptr;
        Skel_Z* skel = play->GetSkel();
        if (!agent || !(agent->ScriptFlags() & AGENT_FLAG_SKEL_COLLISION) || !skel || skel->GetSpheres().GetSize() == 0)
            continue;
        if (Skels.Add(skel) == ~0u || SkelNodes.Add(node) == ~0u || SkelAgents.Add(agent) == ~0u) break;
        const u32 a = Skels.GetSize() - 1;
        const Object_Z* objA = node->GetObject();
        if (!objA || !anims) continue;
        const Sphere_Z sphereA = node->GetWorldMatrix() * objA->GetBSphere();

        for (u32 b = a; b-- > 0;) {
            Node_Z* nodeB = SkelNodes[b];
            const Object_Z* objB = nodeB->GetObject();
            if (!objB) continue;
            const Sphere_Z sphereB = nodeB->GetWorldMatrix() * objB->GetBSphere();
            if (!Overlap(sphereA, sphereB)) continue;
            // (The node keeps its inverse up to date on demand.)
            const Mat4x4 bToA = node->GetInverseWorldMatrix() * nodeB->GetWorldMatrix();
            const s32 n = GetCollisionSkelMsg(skel->GetSpheres(), Skels[b]->GetSpheres(), bToA, contacts);
            if (n <= 0) continue;

            Agent_Z* agentB = SkelAgents[b];
            Skel_Z* skelB = Skels[b];
            const BaseObject_ZHdl objHdlA = objA->GetHandle(), objHdlB = objB->GetHandle();
            const Agent_ZHdl hdlA(agent->GetHandle()), hdlB(agentB->GetHandle());
            const Node_ZHdl nodeHdlA(node->GetHandle()), nodeHdlB(nodeB->GetHandle());
            Chain chainA, chainB;
            bool openA = true, openB = true;
            for (s32 k = 0; k < n; ++k) {
                const SkelMessage_Z& c = contacts[k];
                if (c.LaterActive && openA && (openA = Append(*anims, chainA))) {
                    SkelMessage_Z& r = *chainA.Last;
                    r.ReceiverSphere = c.SenderSphere;
                    r.SenderSphere = c.ReceiverSphere;
                    r.EarlierActive = c.EarlierActive;
                    r.LaterActive = c.LaterActive;
                    r.ReceiverId = c.SenderId;
                    r.SenderId = c.ReceiverId;
                    r.SenderObject = objHdlA;
                    r.ReceiverSkel = skelB;
                    r.SenderSkel = skel;
                    r.ReceiverBone = c.SenderBone;
                    r.SenderBone = c.ReceiverBone;
                    r.SenderAgent = agent;
                    r.SenderAgentHdl = hdlA;
                    r.SenderNodeHdl = nodeHdlA;
                    r.ReceiverNodeHdl = nodeHdlB;
                }
                if (c.EarlierActive && openB && (openB = Append(*anims, chainB))) {
                    SkelMessage_Z& r = *chainB.Last;
                    r.ReceiverSphere = c.ReceiverSphere;
                    r.SenderSphere = c.SenderSphere;
                    r.EarlierActive = c.EarlierActive;
                    r.LaterActive = c.LaterActive;
                    r.ReceiverId = c.ReceiverId;
                    r.SenderId = c.SenderId;
                    r.SenderObject = objHdlB;
                    r.ReceiverSkel = skel;
                    r.SenderSkel = skelB;
                    r.ReceiverBone = c.ReceiverBone;
                    r.SenderBone = c.SenderBone;
                    r.SenderAgent = agentB;
                    r.SenderAgentHdl = hdlB;
                    r.SenderNodeHdl = nodeHdlB;
                    r.ReceiverNodeHdl = nodeHdlA;
                }
            }
            if (chainA.First >= 0) {
                int msg = SKEL_MSG_HIT;
                agent->GetCollisionMessageAction(msg);
                agent->Send(msg, agentB, static_cast<f32>(chainA.First));
            }
            if (chainB.First >= 0) {
                int msg = SKEL_MSG_HIT;
                agentB->GetCollisionMessageAction(msg);
                agentB->Send(msg, agent, static_cast<f32>(chainB.First));
            }
        }
    }
}
