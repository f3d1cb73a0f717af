// Friends_G: the friend's mover (least form, see the header).
#include "Game/Characters/Friends_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"

void Friends_G::Init() {
    Creatures_G::Init();
    if (GetMover() || !gGlobals.ClassMgr) return;
    const BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject(MoverClass());
    CreaturesMove_G* m = dynamic_cast<CreaturesMove_G*>(h.GetPtr());
    if (!m) return;
    SetObjectMove(h);
    FastMove = m;
}
