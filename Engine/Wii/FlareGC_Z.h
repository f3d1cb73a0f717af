// FlareGC_Z: the console lens flare (registered for "Flare_Z"). Each draw records the element
// squares into the instance's lists (FlareDataGC_Z) and queues them as one chain of deferred draws
// headed by a visibility query of the flare point: the flush skips the whole chain when the point
// is hidden and fades it by the visible fraction. Main thread only.
#pragma once

#include "Engine/Scene/Flare_Z.h"

class FlareGC_Z : public Flare_Z {
public:
    static BaseObject_Z* NewObject() { return new FlareGC_Z; }
    // Queues the flare of the draw's current node (nothing when inactive, looking away from the
    // camera or within one unit of the eye); `data` is the node's FlareDataGC_Z.
    void Draw(DrawInfo_Z& info, ObjectDatas_Z* data) override;
};
