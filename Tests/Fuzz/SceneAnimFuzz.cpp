// libFuzzer target of the scene animation resource: the input is read as an animation's data
// block; an animation that loads is bound to a node, reset, started and stepped through frames
// of several sizes (wrapping, start/stop keys, note track), then put at a time. Built and run by
// scripts/fuzz, with seeds written by SceneAnimSeeds.cpp.
#include <cstdint>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/OS/OSHost.h"

namespace {
Node_ZHdl gNode;
void Setup() {
    MemHostUseHostAllocator(true);
    OSHostSetQuietReport(true);
    MathInitTables();
    gData.ClassMgr = new ClassManager_Z;
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
    c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
    c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", AnimFrame_Z::NewObject);
    gData.MatrixBuffer = new Mat4x4Buffer_Z;
    gData.AnimationMgr = new AnimationManager_Z;
    gNode = c.NewResource(Name_Z("Node_Z"), Name_Z("FUZZNODE"));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("AnimFrame_Z"), Name_Z("FUZZ"));
    AnimFrame_Z* a = static_cast<AnimFrame_Z*>(h.GetPtr());
    ReadCursor_Z cursor(data, size);
    a->Load(cursor);
    if (!cursor.Failed()) {
        a->EndLoad();
        a->SetNode(gNode);
        a->ResetAnim();
        a->DoStart(0.0f, 0.0f, -1.0f);
        for (f32 dt : {0.016f, 0.5f, 3.25f, 0.0f, 1000.0f}) {
            a->UpdateMessage(dt);
            a->Update();
            gData.AnimationMgr->SwapMsgArray();
        }
        a->SetAnimOnTime(a->Length * 0.5f);
        a->Stop(0.016f);
    }
    gData.ClassMgr->DeleteHandle(h);
    return 0;
}
