// CameraZone_Z: a zone that selects a camera. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/SplineZone_Z.h"

class CameraZone_Z : public SplineZone_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraZone_Z; }
};
