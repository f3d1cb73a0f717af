// LodGC_Z: the console level-of-detail object. It draws the level Lod_Z::Draw chose for the frame
// with that level's instance data, passing its own object flag 0x100 (every display list of a
// skin deferred) to the level for the duration of the draw. It adds no field. Main thread only.
#pragma once

#include "Engine/Scene/Lod_Z.h"

class LodGC_Z : public Lod_Z {
public:
    static BaseObject_Z* NewObject() { return new LodGC_Z; }
    ~LodGC_Z() override = default;

    // Nothing without levels; else Lod_Z::Draw, then, when the alpha is at least 0.01 and the
    // chosen level has an object, that level's draw with the level's instance data (from the
    // LodData_Z given). A level that is the Lod itself is not drawn.
    void Draw(DrawInfo_Z& di, ObjectDatas_Z* data) override;
    // Draws nothing: a Lod receives no shadow on the console.
    void DrawReceiveShadow(DrawInfo_Z&, ObjectDatas_Z*, s32) override {}
};
