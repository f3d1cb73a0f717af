// ParticlesAgent_Z: the player, its control by scripts, and placing the effect (following a node
// or a bone).
#include "Engine/Agents/ParticlesAgent_Z.h"

#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Mat4x4.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Skel_Z.h"

namespace {
// GetParticlesName answers by reference, so its empty answer must be an object that outlives the
// call.
const Name_Z s_NoName;

// The bone of the skeleton at index, when the index is within its bones and the bone has a
// matrix; else null.
BoneNode_Z* FollowedBone(Skel_Z* skel, s32 index) {
    // The null test comes first because the count is read from the skeleton. With 10 bones the
    // indices 0 to 9 pass, while 10 and the default FollowBone of -1 give null.
    if (!skel || index < 0 || index >= skel->GetNbNodes()) return nullptr;
    BoneNode_Z* bone = skel->GetBoneNode(index);
    return bone && bone->GetWorldMatrixPtr() ? bone : nullptr;
}
}  // namespace

void ParticlesAgent_Z::Init() {
    Agent_Z::Init();
    // Leaving here keeps Player null, which is why the other methods test the player before using
    // it.
    if (!(AgentFlags & AGENT_FLAG_PARTICLES) || !gGlobals.ClassMgr) return;
    BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject("SuperSpray_Z");
    // The registry builds by class name and returns a general handle, so the class is checked
    // before the handle is kept. An object of another class is deleted again, as nothing else here
    // would hold it.
    if (dynamic_cast<PlayParticles_Z*>(h.GetPtr())) Player = PlayParticles_ZHdl(h);
    else if (h.IsValid()) gGlobals.ClassMgr->DeleteHandle(h);
}

bool ParticlesAgent_Z::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    if (ClassManager_Z* reg = gGlobals.ClassMgr)
        if (Player.GetPtr()) reg->MarkHandles(Player);
    return true;
}

void ParticlesAgent_Z::Reset() {
    Agent_Z::Reset();
    PlayParticles_Z* p = Player;
    if (!p) return;
    p->Reset();
    // Comes after the player's own reset, so the effect ends up stopped whatever state it was in
    // before.
    p->Deactivate();
}

void ParticlesAgent_Z::Suspend() {
    // Either flag alone is enough to leave the player running.
    if (AgentFlags & (AGENT_FLAG_PARTICLES_KEEP | AGENT_FLAG_SUSPEND_KEEPS)) return;
    if (PlayParticles_Z* p = Player) p->Deactivate();
}

void ParticlesAgent_Z::Restore() {
    // Resume and Replay come through here too, so with this flag they do not activate the player
    // either, though they still call its Resume or Replay.
    if (AgentFlags & AGENT_FLAG_RESTORE_KEEPS) return;
    if (PlayParticles_Z* p = Player) p->Activate();
}

void ParticlesAgent_Z::UseNode(Node_ZHdl& node) {
    Agent_Z::UseNode(node);
    if (PlayParticles_Z* p = Player) p->SetNode(node);
    const Node_Z* n = node;
    const Object_Z* obj = n ? n->GetObject() : nullptr;
    const Particles_Z* particles = obj && obj->GetType() == OBJ_PARTICLES ? dynamic_cast<const Particles_Z*>(obj) : nullptr;
    if (particles && particles->HasEmittersFlag(PARTICLES_EMITTER_KEEPS_RUNNING)) AgentFlags |= AGENT_FLAG_PARTICLES_KEEP;
    // Done last, with the player already on the new node, so the effect starts out stopped there.
    Reset();
}

void ParticlesAgent_Z::Pause() {
    if (PlayParticles_Z* p = Player) p->Pause();
}

s32 ParticlesAgent_Z::IsPaused() const {
    const PlayParticles_Z* p = Player;
    return !p || p->_Playing == 0 ? 1 : 0;
}

void ParticlesAgent_Z::Resume() {
    PlayParticles_Z* p = Player;
    if (!p) return;
    // Activates the player before it is told to resume, since Reset or Suspend may have
    // deactivated it.
    Restore();
    p->Resume();
    DoFollow();
}

void ParticlesAgent_Z::Replay() {
    PlayParticles_Z* p = Player;
    if (!p) return;
    Restore();
    p->Replay();
    DoFollow();
}

f32 ParticlesAgent_Z::GetEmitRange(s32 i) const {
    PlayParticles_Z* p = Player;
    return p ? p->GetEmitRange(i) : 0.0f;
}

const Name_Z& ParticlesAgent_Z::GetParticlesName() const {
    const Node_Z* n = Node;
    const Object_Z* obj = n ? n->GetObject() : nullptr;
    // The type is tested as well, so the name of an object that is not a particle object is never
    // returned.
    return obj && obj->GetType() == OBJ_PARTICLES ? obj->GetName() : s_NoName;
}

void ParticlesAgent_Z::Follow(Node_Z* node, Skel_Z* skel, s32 bone) {
    if (!node) {
        // Clearing the node is enough to stop: DoFollow returns on a null node before it looks at
        // the skeleton or the bone, which keep their old values.
        FollowNode = Node_ZHdl();
        return;
    }
    FollowNode = Node_ZHdl(node->GetHandle());
    // Cleared before the bone is checked, so a call without a usable bone follows the node itself
    // and not the bone of an earlier call. FollowBone may stay stale, as FollowedBone rejects the
    // null skeleton before it reads the index.
    FollowSkel = BaseObject_ZHdl();
    if (FollowedBone(skel, bone)) {
        FollowSkel = skel->GetHandle();
        FollowBone = bone;
    }
    DoFollow();
}

void ParticlesAgent_Z::DoFollow() {
    const Node_Z* followed = FollowNode;
    // A followed node that is gone or has no world matrix leaves the effect at its last place.
    if (!followed || !followed->GetWorldMatrixPtr()) return;
    Skel_Z* skel = dynamic_cast<Skel_Z*>(FollowSkel.GetPtr());
    Vec3f pos;
    Quat rot;
    // Looked up again on each call and not kept from Follow. When the skeleton or the bone no
    // longer resolves, the effect falls back to the followed node's own position and rotation.
    if (const BoneNode_Z* bone = FollowedBone(skel, FollowBone)) {
        // The bone's matrix is in the skeleton's space: the node's world matrix carries it out.
        const Mat4x4 world = followed->GetWorldMatrix() * *bone->GetWorldMatrixPtr();
        pos = world.GetMatrixTrans();
        // Same order as the matrices above: the bone's rotation applies first, then the node's.
        // Swapping the factors would give another rotation.
        rot = followed->GetRotInWorld() * bone->GetRotInWorld();
    } else {
        pos = followed->GetWorldTranslation();
        rot = followed->GetRotInWorld();
    }
    Node_Z* n = Node;
    if (!n) return;
    n->SetFromWorldTransRot(pos, rot);
    n->Update();
}

void ParticlesAgent_Z::SetPos(const Vec3f& pos) {
    Node_Z* n = Node;
    if (!n) return;
    // Passes a position only; SetPosAndRot is the call that also gives a rotation.
    n->SetFromWorldTrans(pos);
    n->Update();
}

void ParticlesAgent_Z::SetPosAndRot(const Vec3f& pos, const Quat& rot) {
    Node_Z* n = Node;
    if (!n) return;
    n->SetFromWorldTransRot(pos, rot);
    n->Update();
}
