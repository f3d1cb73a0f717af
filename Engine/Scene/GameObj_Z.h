// GameObj_Z: an object placed for the game. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class GameObj_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new GameObj_Z; }
};
