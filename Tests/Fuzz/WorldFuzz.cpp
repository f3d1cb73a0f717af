// libFuzzer target of the world loader: the input is read as a world resource's data block (its
// grids, lists, sub-level records and ids); a world that loads is resolved, registered and asked
// every collision query, then removed. Built and run by scripts/fuzz, with seeds written by
// WorldSeeds.cpp (their ids name the nodes made here).
#include <cstdint>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Platform/OS/OSHost.h"

namespace {
struct Ball : Object_Z {
    static BaseObject_Z* New() { return new Ball; }
};

void Setup() {
    MemHostUseHostAllocator(true);
    OSHostSetQuietReport(true);
    MathInitTables();
    gData.ClassMgr = new ClassManager_Z;
    ClassManager_Z& c = *gData.ClassMgr;
    c.RegisterClass("ResourceObject_Z", "BaseObject_Z", nullptr);
    c.RegisterClass("Object_Z", "ResourceObject_Z", nullptr);
    c.RegisterClass("Node_Z", "Object_Z", Node_Z::NewObject);
    c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
    c.RegisterClass("Ball", "Object_Z", Ball::New);
    gData.MatrixBuffer = new Mat4x4Buffer_Z;
    gData.WorldMgr = new WorldManager_Z;
    Node_Z* root = Node_ZHdl(c.NewResource(Name_Z("Node_Z"), Name_Z("ROOT")));
    for (const char* name : {"A", "B", "C"}) {
        Node_ZHdl n = c.NewResource(Name_Z("Node_Z"), Name_Z(name));
        Object_Z* o = static_cast<Object_Z*>(c.NewObject(Name_Z("Ball")).GetPtr());
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 3));
        n->SetObject(o);
        root->AddSon(n, false, true);
    }
    c.NewResource(Name_Z("Ball"), Name_Z("SKY"));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    World_ZHdl h = gData.ClassMgr->NewResource(Name_Z("World_Z"), Name_Z("FUZZ"));
    World_Z* w = h;
    ReadCursor_Z cursor(data, size);
    w->Load(cursor);
    w->EndLoad();
    if (!cursor.Failed()) {
        w->LoadDone();
        w->NbVp = static_cast<s32>(size % 5);
        if (Node_Z* root = w->Root) {
            root->Changed();
            root->Update();
        }
        ColLineResult_Z res;
        w->GetCollisionLines(Segment_Z(Vec3f(-10, 0, -10), Vec3f(60, 0, 70)), res, 0, 0);
        ColSphereResultArray_Z out;
        w->GetCollisionSphere(Sphere_Z(Vec3f(10, 0, 10), 40), out, COL_MERGE_SPHERE, 0);
        w->GetCollisionMovingSphere(Capsule_Z(Vec3f(1e30f, 0, -1e30f), Vec3f(0, 0, 1), 1e30f, 2), res, 0, 0);
        ColLineResult_Z recs[4];
        w->GetCollisions(Sphere_Z(Vec3f(0, 0, 0), 5), Vec3f(1, 0, 0), 100, recs, 4, 0, 0);
        if (Node_Z* root = w->Root) {
            root->Remove(true, true);
            for (Node_Z* n = root->GetHeadSon(); n; n = n->GetNext()) n->UnRef();
        }
    }
    gData.WorldMgr->RemoveWorld(h, false);
    gData.ClassMgr->DeleteHandle(h);
    return 0;
}
