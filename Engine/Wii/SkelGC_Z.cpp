// The console skeleton: its palette slots and the once-a-frame skinning palette.
#include "Engine/Wii/SkelGC_Z.h"

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"

// Keeps one skinning matrix for each bone that has an original. InitConstant numbers the slots
// after loading or cloning, and Draw refills them from the bones' world matrices. LastFrame starts
// one frame back so that a skeleton drawn in the frame it was made still computes its palette.
SkelGC_Z::SkelGC_Z() : LastFrame(gData.FrameCount - 1) {}

void SkelGC_Z::AfterEndLoad() {
    Skel_Z::AfterEndLoad();
    InitConstant();
}

void SkelGC_Z::Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) {
    Skel_Z::Clone(result, object);
    // The copy needs its own slots and arrays; a result of another type is left alone.
    if (SkelGC_Z* copy = dynamic_cast<SkelGC_Z*>(result.GetPtr())) copy->InitConstant();
}

void SkelGC_Z::InitConstant() {
    StreamLists.SetSize(GetLinkedObjects().GetSize(), false);
    const int nb = GetNbNodes();
    Remap.SetSize(nb, false);
    const int originals =
        gData.AnimationMgr && GetSkelId() >= 0 ? int(gData.AnimationMgr->GetOriginalNode(GetSkelId()).GetSize()) : 0;
    if (nb != originals)
        ExceptionFonc_Z("Nb==OriginalNodes.GetSize()", "SkelGC_Z", 36, "Skeleton bone table and original bones differ",
                        nb, originals);
    s16 slot = 0;
    // Slots are handed out in bone order without gaps: if only bones 0 and 2 of three have
    // originals, Remap is 0, -1, 1 and the palette holds two.
    for (int b = 0; b < Remap.GetSize(); ++b)
        Remap[b] = GetOrgBoneNode(b) ? slot++ : s16(-1);  // (only indices present in both tables)
    Palette.SetSize(slot, false);
}

void SkelGC_Z::Draw(DrawInfo_Z&) {
    if (LastFrame == gData.FrameCount) return;
    LastFrame = gData.FrameCount;
    for (int b = Remap.GetSize() - 1; b >= 0; --b) {
        const s16 slot = Remap[b];
        if (slot < 0 || slot >= Palette.GetSize()) continue;
        BoneNode_Z* bone = GetBoneNode(b);
        BoneNode_Z* original = GetOrgBoneNode(b);
        // A bone without its matrices is skipped, so its slot keeps its earlier contents.
        if (!bone || !original || !bone->GetWorldMatrixPtr() || !original->GetWorldMatrixPtr()) continue;
        // The original's inverse is cached in the matrix pool and recomputed only when stale.
        const Mat4x4& bindInverse = original->GetInvWorldMatrix();
        ConcatMat4x4AndConvert(*bone->GetWorldMatrixPtr(), bindInverse, Palette[slot]);
    }
}
