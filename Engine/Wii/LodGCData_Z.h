// LodGCData_Z: the console level-of-detail instance data. Its draw casts the shadow of the Lod's
// shadow object with the shadow instance data. It adds no field. Main thread only.
#pragma once

#include "Engine/Scene/LodData_Z.h"

class LodGCData_Z : public LodData_Z {
public:
    static BaseObject_Z* NewObject() { return new LodGCData_Z; }
    ~LodGCData_Z() override = default;

    // Nothing without shadow instance data or with instance flag 0x20000; otherwise the shadow
    // object of the Lod carried by the draw's current node casts its shadow.
    void Draw(DrawInfo_Z& di) override;
};
