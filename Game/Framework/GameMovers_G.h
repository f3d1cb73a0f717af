// The two movers the game framework owns outright, each a class of its own name only:
// IT_SOURCEENERGYMove_G, the mover of an energy source (a plain ObjectMove_Z), and
// IT_LinkHameconMove, the hook's body (a linked body with one flag byte, 0 at creation).
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Game/Physics/PhysicObj_G.h"

class IT_SOURCEENERGYMove_G : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_SOURCEENERGYMove_G; }
};

class IT_LinkHameconMove : public IT_LinkObjMove {
public:
    static BaseObject_Z* NewObject();

    u8 HookFlag = 0;
};
