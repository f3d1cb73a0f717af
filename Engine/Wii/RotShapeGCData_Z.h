// RotShapeGCData_Z: the console camera-facing shape data. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/RotShapeData_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class RotShapeGCData_Z : public RotShapeData_Z {
public:
    static BaseObject_Z* NewObject() { return new RotShapeGCData_Z; }

    // The vertex arrays its display lists index.
    RotShapeStreamList_Z StreamList;
};
