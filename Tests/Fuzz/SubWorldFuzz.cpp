// libFuzzer target of the sub-world loader: the input is read as a sub-world resource's data block
// (its header, leaves with their ranges, and animation ids); a sub-world that loads is resolved,
// marked, made live in a game's world and taken out again (in packed read mode for inputs of even
// size, otherwise only marked), then the test tree is put back. Built and run by scripts/fuzz, with
// seeds written by SubWorldSeeds.cpp (their ids name the nodes and the animation made here).
#include <cstdint>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/MemoryHost_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/SubWorld_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Platform/OS/OSHost.h"

namespace {
Node_ZHdl gRoot, gHook, gLeaf, gLeafSon;
Game_ZHdl gGame;

Node_ZHdl NodeRsc(const char* name) { return gData.ClassMgr->NewResource(Name_Z("Node_Z"), Name_Z(name)); }

// ROOT - HOOK, and LEAF - LEAFSON detached, all shown (whatever a leaf hung under what).
void ResetTree() {
    for (const Node_ZHdl& n : {gLeafSon, gLeaf, gHook, gRoot}) n->Remove(true, true);
    gRoot->AddSon(gHook, false, false);
    gLeaf->AddSon(gLeafSon, false, false);
    gRoot->SetWorldId(0, true);
    gLeaf->SetWorldId(-1, true);
    for (const Node_ZHdl& n : {gRoot, gLeaf})
        n->DisableFlag(NODE_HIDDEN | NODE_SUBWORLD_REMOVED | NODE_NO_COLLISION_GRID | NODE_NO_DISPLAY_GRID, true);
}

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
    c.RegisterClass("SubWorld_Z", "ResourceObject_Z", SubWorld_Z::NewObject);
    c.RegisterClass("AnimFrame_Z", "ResourceObject_Z", AnimFrame_Z::NewObject);
    c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
    gData.MatrixBuffer = new Mat4x4Buffer_Z;
    gData.WorldMgr = new WorldManager_Z;
    gRoot = NodeRsc("ROOT");
    gHook = NodeRsc("HOOK");
    gLeaf = NodeRsc("LEAF");
    gLeafSon = NodeRsc("LEAFSON");
    gRoot->AddSon(gHook, false, false);
    gLeaf->AddSon(gLeafSon, false, false);
    c.NewResource(Name_Z("AnimFrame_Z"), Name_Z("ANIM"));
    World_ZHdl world = c.NewResource(Name_Z("World_Z"), Name_Z("MAIN"));
    world->Root = gRoot;
    gData.WorldMgr->AddWorld(world);
    gGame = c.NewObject(Name_Z("Game_Z"));
    static_cast<Game_Z*>(gGame)->World = world;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    SubWorld_ZHdl h = gData.ClassMgr->NewResource(Name_Z("SubWorld_Z"), Name_Z("FUZZ"));
    SubWorld_Z* s = h;
    ReadCursor_Z cursor(data, size);
    s->Load(cursor);
    s->EndLoad();
    s->MarkHandles();
    gData.ClassMgr->SetBigFileMode(size % 2 == 0, false);
    s->UnHide(gGame);
    s->UnHide(gGame);
    s->Remove(gGame);
    s->Remove(gGame);
    gData.ClassMgr->SetBigFileMode(false, false);
    ResetTree();
    gData.ClassMgr->DeleteHandle(h);
    return 0;
}
