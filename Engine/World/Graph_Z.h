// Graph_Z: a path graph of a world. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class Graph_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Graph_Z; }
};
