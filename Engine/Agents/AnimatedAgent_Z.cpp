// AnimatedMsgAgent_Z and AnimatedAgent_Z: keyframe messages, creation of the player and the
// sequence manager, reset, suspension, marking and the skeleton's material colours.
#include "Engine/Agents/AnimatedAgent_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"

// Gives an agent an animation player and, if flagged, a sequence manager, and lets it read the
// keyframe messages it receives. UseNode creates both objects through the class manager and finds
// AnimClass, from which the play calls by index draw. AgentFlags decides what is created, so its
// bits must be set before UseNode runs. Reset, Suspend and Restore then act on what was created
// and skip what was not.
void AnimatedMsgAgent_Z::InitClass() {
    Agent_Z::InitClass();
    AnimatedMsgAgent_Z temporary;
    (void)temporary;
}

const RegMessage_Z& AnimatedMsgAgent_Z::GetMessage() const {
    const AnimationManager_Z* mgr = gGlobals.AnimationMgr;
    if (!mgr) {
        // Built and cleared once, on the first call that needs it, so that a reference can be
        // returned even without a manager.
        static const RegMessage_Z none = [] {
            RegMessage_Z r;
            r.Clear();
            return r;
        }();
        return none;
    }
    // The conversion is defined for any parameter (a NaN gives 0); the mask keeps it in the array.
    const s32 index = TruncToS32(GetLastMessageParam()) & (mgr->GetMaxRegMessage() - 1);
    // The mask needs a register size that is a power of two: with 256 records, for example, 300 &
    // 255 gives 44. The answer refers into the register, whose records UpdateNoteTrack rewrites,
    // so copy what must outlast the message.
    return mgr->GetRegMessage(index);
}

void AnimatedAgent_Z::InitClass() {
    AnimatedMsgAgent_Z::InitClass();
    AnimatedAgent_Z temporary;
    (void)temporary;
}

void AnimatedAgent_Z::Init() {
    Agent_Z::Init();
    SetCollisionMessageAction(0);
}

// SeqMan can hold either sequence class. The cast gives null when none was created, which is what
// the callers test.
SequenceAnim_Z* AnimatedAgent_Z::GetSequenceManager() const { return dynamic_cast<SequenceAnim_Z*>(SeqMan.GetPtr()); }

void AnimatedAgent_Z::UseNode(Node_ZHdl& node) {
    Agent_Z::UseNode(node);
    Node_Z* n = node;
    ClassManager_Z* reg = gGlobals.ClassMgr;
    // A player needs both the agent's flag and an animated node. The sequence manager is created
    // inside this block because it is handed the player.
    if (n && reg && (AgentFlags & AGENT_FLAG_PLAY_ANIM) && (n->GetFlag() & NODE_ANIMATED)) {
        BaseObject_ZHdl player = reg->NewObject("PlayAnim_Z");
        // The cast confirms the class of the new object before the typed handle is kept; otherwise
        // PlayAnim ends up empty.
        PlayAnim = dynamic_cast<PlayAnim_Z*>(player.GetPtr()) ? PlayAnim_ZHdl(player) : PlayAnim_ZHdl();
        if (AgentFlags & AGENT_FLAG_SEQ_MAN) {
            BaseObject_ZHdl seq = reg->NewObject((AgentFlags & AGENT_FLAG_SEQ_MIX) ? "SequenceMixAnim_Z" : "SequenceAnim_Z");
            if (SequenceAnim_Z* s = dynamic_cast<SequenceAnim_Z*>(seq.GetPtr())) {
                SeqMan = seq;
                s->SetResourceManipulator(PlayAnim);
                s->SetAgentToWarn(GetHandle());
            }
        }
    }
    if (const Object_Z* obj = n ? n->GetObject() : nullptr) {
        if (gGlobals.AnimationMgr && reg && obj->GetHandle().IsValid()) {
            const Name_Z resource = reg->GetRecord(obj->GetHandle().GetIndex()).Name;
            s32 id = -1;
            gGlobals.AnimationMgr->GetClassID(obj->GetName(), resource, id, false);
            AnimClass = id;
        }
    }
    // Stands outside the creation block, so a player kept from an earlier call is given the new
    // node too.
    if (PlayAnim_Z* p = PlayAnim) p->SetNode(node);
}

void AnimatedAgent_Z::Reset() {
    Agent_Z::Reset();
    SetCollisionMessageAction(0);
    if (SequenceAnim_Z* s = GetSequenceManager()) s->ResetSeqMan(-1, true);
    if (PlayAnim_Z* p = PlayAnim) p->Reset();
    // Comes last: animation 0 of the class starts on layer 0 after the sequence manager and the
    // player have been cleared, which would otherwise undo it.
    PlayIndex(0, 0, true);
}

void AnimatedAgent_Z::Suspend() {
    if (AgentFlags & AGENT_FLAG_SUSPEND_KEEPS) return;
    if (PlayAnim_Z* p = PlayAnim) p->Deactivate();
}

// The two flags are independent: with only AGENT_FLAG_RESTORE_KEEPS set, Suspend stops the player
// and this call leaves it stopped.
void AnimatedAgent_Z::Restore() {
    if (AgentFlags & AGENT_FLAG_RESTORE_KEEPS) return;
    if (PlayAnim_Z* p = PlayAnim) p->Activate();
}

bool AnimatedAgent_Z::MarkHandles() {
    // A false answer from the base ends the marking before the player and the sequence manager are
    // reached.
    if (!BaseObject_Z::MarkHandles()) return false;
    if (ClassManager_Z* reg = gGlobals.ClassMgr) {
        if (PlayAnim.IsValid()) reg->MarkHandles(PlayAnim);
        if (SeqMan.IsValid()) reg->MarkHandles(SeqMan);
    }
    return true;
}

int AnimatedAgent_Z::GetCollisionMessageAction(int& msg) {
    // 0 stands for no message, which is why Init and Reset set it; msg is then left untouched.
    if (CollisionMessageAction == 0) return 0;
    msg = CollisionMessageAction;
    return 1;
}

void AnimatedAgent_Z::SetCollisionMessageAction(int msg) { CollisionMessageAction = msg; }

void AnimatedAgent_Z::SetMaterialDefColor(const Vec3f& color, s32 materialIndex) {
    const PlayAnim_Z* p = PlayAnim;
    EXCEPTION_Z(materialIndex >= 0 && p, "MaterialId>=0 && GetPlayAnim().IsValid()");
    // Repeats the condition of the check above, so that nothing below runs with a bad index or
    // without a player if execution continues past it.
    if (materialIndex < 0 || !p) return;
    Skel_Z* skel = p->GetSkel();
    if (!skel) return;
    EXCEPTION_Z(materialIndex < skel->GetMaterials().GetSize(), "MaterialId<GetPlayAnim()->GetSkel()->GetNbMaterials()");
    // The last valid index is the size less one: with 3 materials, index 2 passes and 3 is
    // refused.
    if (materialIndex >= skel->GetMaterials().GetSize()) return;
    if (Material_Z* m = skel->GetMaterials()[materialIndex]) m->SetDiffuse(color);
}
