// CameraEngineZone_Z: a camera driver ruled by camera zones. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/CameraEngine_Z.h"

class CameraEngineZone_Z : public CameraEngine_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraEngineZone_Z; }
    void Update(f32) override {}
};
