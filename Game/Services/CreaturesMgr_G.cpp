// CreaturesMgr_G: the manager's life cycle (see the header).
#include "Game/Services/CreaturesMgr_G.h"

void CreaturesMgr_G::Init() {
    ObjectGame_Z::Init();
    SetGroup(10);
    SortTimer = 0.0f;
}
