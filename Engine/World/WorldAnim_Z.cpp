// World_Z: the scene animations of the world's list (adding, removing, finding and starting them)
// and their step each frame, with the warp's.
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/World/World_Z.h"


// Keeps the world's list of scene animations and steps it each frame. AddAnimation turns away
// invalid handles and ones already listed, and lookups by node return the first match. A listed
// handle may still resolve to null, so the code tests the pointer before it calls into an
// animation. Stepping and resetting finish with the warp, when there is one.
void World_Z::AddAnimation(const AnimFrame_ZHdl& anim) {
    if (!anim.IsValid()) return;
    for (s32 i = 0; i < Animations.GetSize(); ++i)
        if (Animations[i] == anim) return;
    Animations.Add(anim);
}

bool World_Z::RemoveAnimation(const AnimFrame_ZHdl& anim) {
    for (s32 i = 0; i < Animations.GetSize(); ++i) {
        if (!(Animations[i] == anim)) continue;
        // The node's sound is stopped before the entry goes; an entry whose animation is null is
        // removed all the same.
        if (const AnimFrame_Z* a = anim)
            if (gGlobals.SoundMgr) gGlobals.SoundMgr->StopSoundOnNode(a->GetNode(), false);
        Animations.Remove(i);
        return true;
    }
    return false;
}

// The unnamed bool has no effect on the search.
AnimFrame_ZHdl World_Z::GetAnimationOnNode(const Node_ZHdl& node, bool) const {
    for (s32 i = 0; i < Animations.GetSize(); ++i)
        if (const AnimFrame_Z* a = Animations[i])
            if (a->GetNode() == node) return Animations[i];
    return AnimFrame_ZHdl();
}

bool World_Z::StartAnimationOnNode(const Node_ZHdl& node) {
    AnimFrame_Z* a = GetAnimationOnNode(node, false);
    if (!a) return false;
    a->DoStart(0.0f, 0.0f, -1.0f);
    return true;
}

void World_Z::UpdateAnims(f32 dt) {
    for (s32 i = 0; i < Animations.GetSize(); ++i)
        if (AnimFrame_Z* a = Animations[i]) a->UpdateMessage(dt);
    // A second pass, so that no animation runs Update before every live one has received its
    // UpdateMessage for this frame.
    for (s32 i = 0; i < Animations.GetSize(); ++i)
        if (AnimFrame_Z* a = Animations[i]) a->Update();
    if (Warp_Z* warp = Warp) warp->UpdateAnims(dt);
}

void World_Z::ResetAnimFrames() {
    for (s32 i = 0; i < Animations.GetSize(); ++i)
        if (AnimFrame_Z* a = Animations[i]) a->ResetAnim();
    if (Warp_Z* warp = Warp) warp->ResetAnimFrames();
}
