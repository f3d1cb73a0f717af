// InGameObjectsGC_Z: the console drawer of in-game objects. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Render/InGameObjects_Z.h"

class InGameObjectsGC_Z : public InGameObjects_Z {
public:
    static BaseObject_Z* NewObject() { return new InGameObjectsGC_Z; }
};
