// The mover the game framework owns outright, a class of its own name only: IT_SOURCEENERGYMove_G,
// the mover of an energy source (a plain ObjectMove_Z). (The hook's body, IT_LinkHameconMove, is
// in Game/Physics/IT_LinkObjMove.h.)
#pragma once

#include "Engine/Agents/LodMove_Z.h"
#include "Game/Physics/IT_LinkObjMove.h"

class IT_SOURCEENERGYMove_G : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_SOURCEENERGYMove_G; }
};

