// IT_FISH_G: a fish's mover, its registration and the class-wide list.
#include "Game/Items/IT_FISH_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/InstanceList_G.h"

DynPtrArray_Z<IT_FISH_G*, 8, 4>& IT_FISH_G::Instances() {
    static DynPtrArray_Z<IT_FISH_G*, 8, 4> list;
    return list;
}

IT_FISH_G::~IT_FISH_G() { InstanceListRemove(Instances(), this); }

void IT_FISH_G::InitClass() {
    MovingAgent_Z::InitClass();
    IT_FISH_G temp;
}

void IT_FISH_G::Init() {
    // Agent_Z's Init: the fish makes its own mover, not the moving agent's default one.
    Agent_Z::Init();
    if (gData.ClassMgr && gData.ClassMgr->GetClassIndex(Name_Z("IT_FishMove_G")) >= 0) CreateObjectMove("IT_FishMove_G");
}

void IT_FISH_G::RegisterWithGame(Game_ZHdl& game) {
    MovingAgent_Z::RegisterWithGame(game);
    InstanceListAdd(Instances(), this);
}
