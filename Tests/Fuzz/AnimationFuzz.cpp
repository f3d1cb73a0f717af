// libFuzzer target of the skeletal animation resource: the input is read as an animation's data
// block; an animation that loads has its ids filled and its slices checked, then every track is
// evaluated (bones into a pose, materials, morphs), its messages collected with a bounded room
// and a transition built. Built and run by scripts/fuzz, with seeds written by AnimationSeeds.cpp.
#include <cstdint>

#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Anim/AnimationMaterial_Z.h"
#include "Engine/Anim/AnimationMorph_Z.h"
#include "Engine/Anim/AnimationNode_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"

namespace {
void Setup() {
    MemHostUseHostAllocator(true);
    OSHostSetQuietReport(true);
    MathInitTables();
    gData.ClassMgr = new ClassManager_Z;
    gData.ClassMgr->RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    gData.ClassMgr->RegisterClass("Animation_Z", "ResourceObject_Z", Animation_Z::NewObject);
    gData.AnimationMgr = new AnimationManager_Z;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Animation_Z"), Name_Z("FUZZ"));
    Animation_Z* a = static_cast<Animation_Z*>(h.GetPtr());
    ReadCursor_Z cursor(data, size);
    a->Load(cursor);
    if (!cursor.Failed()) {
        a->EndLoad();
        a->AfterEndLoad();
        RegMessage_Z out[8];
        for (int i = 0; i < a->Nodes.GetSize(); ++i) {
            BoneTRS_Z pose, rest;
            pose.Rotation = rest.Rotation = Quat(1, 0, 0, 0);
            pose.Translation = rest.Translation = Vec3f(0, 0, 0);
            pose.Scale = rest.Scale = Vec3f(1, 1, 1);
            AnimationNodeKeyId_Z ids;
            AnimationCctNodeFrame_Z f;
            f.KeyIds = &ids;
            f.Out = &pose;
            f.Original = &rest;
            f.Messages = out;
            f.Room = 8;
            f.Track = &a->Nodes[i];
            f.Data = &a->NodeData;
            s32 n = 0;
            AnimationNode_Z::GetCct(Vec3f(0.0f, a->Duration * 0.5f, a->Duration), f, n);
            n = 0;
            AnimationNode_Z::UpdateCct(Vec3f(a->Duration * 0.75f, 0.1f, a->Duration), f, n);
            s32 m = 0;
            a->GetMessageFromNode(a->Nodes[i].BoneId, 0.0f, a->Duration, a->Duration, out, m, 8);
        }
        a->GetTimeFromMessage(11, -1, 0.0f);
        Material_Z material;
        for (int i = 0; i < a->Materials.GetSize(); ++i) {
            AnimationMaterialKeyId_Z ids;
            AnimationMaterial_Z::UpdateCct(0.5f, a->MtlData, a->Materials[i], ids, &material);
        }
        MorphTarget_Z target;
        for (int i = 0; i < a->Morphs.GetSize(); ++i) {
            AnimationMorphKeyId_Z ids;
            AnimationMorph_Z::UpdateCct(0.5f, a->MorphData, a->Morphs[i], ids, target);
        }
        AnimNodeTracks_Z tracks;
        AnimationNodeData_Z keys;
        AnimBoneList_Z none;
        a->BuildSmooth(0.0f, 0.2f, none, none, AnimModifiers_Z(), tracks, keys);
    }
    gData.ClassMgr->DeleteHandle(h);
    return 0;
}
