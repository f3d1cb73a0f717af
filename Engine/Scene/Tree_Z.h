// Tree_Z: a tree of objects. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Tree_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Tree_Z; }
};
