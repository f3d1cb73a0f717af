// VolumeAnimCounter: a node animation that counts its starts and resets, for the tests of trigger
// volumes whose child volumes start or reset their animations. Give one to a volume with
// AddCountedAnim (the class registered under "VolumeAnimCounter" first). Header only.
#pragma once

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"

struct VolumeAnimCounter : AnimFrame_Z {
    static BaseObject_Z* New() { return new VolumeAnimCounter; }
    static void Register(ClassManager_Z& c) { c.RegisterClass("VolumeAnimCounter", "AnimFrame_Z", &New); }
    void DoStart(f32, f32, f32) override { ++Starts; }
    void ResetAnim() override { ++Resets; }
    int Starts = 0;
    int Resets = 0;
};

// A counted animation added to the volume's node animations; null without a registry or a volume.
inline VolumeAnimCounter* AddCountedAnim(ClassManager_Z& c, CollisionVol_Z* volume) {
    if (!volume) return nullptr;
    auto* a = dynamic_cast<VolumeAnimCounter*>(c.NewObject(Name_Z("VolumeAnimCounter")).GetPtr());
    if (a) volume->GetNodeAnims().Add(AnimFrame_ZHdl(a->GetHandle()));
    return a;
}
