// FlareDataGC_Z: the console per-instance data of a lens flare: one 160-byte display list per
// element, re-recorded at every draw (the squares move with the flare point), and for a masked
// flare (flag 0x100000) a unit square recorded once, drawn first to prepare the destination alpha.
// The lists must stay untouched until the transparent flush that replays them. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Render/DisplayList_Z.h"
#include "Engine/Scene/FlareData_Z.h"
#include "Engine/Wii/StreamList_Z.h"

// The masked drawing of a flare (object flags, and the instance's from UpdatePointers).
constexpr u32 FLARE_MASKED = 0x100000;

// Position, colour and one texture coordinate, all direct.
class FlareStreamList_Z : public StreamList_Z {
public:
    void SetStream() override {}
    void SetVtxDesc() override;
};

class FlareDataGC_Z : public FlareData_Z {
public:
    // Bytes of each element list and of the mask quad.
    static constexpr u32 ListBytes = 160;

    static BaseObject_Z* NewObject() { return new FlareDataGC_Z; }
    // Frees the mask quad and every element list.
    ~FlareDataGC_Z() override;
    // One list of 160 bytes per element of the flare `object`; the mask quad when the instance or
    // the flare is masked.
    void UpdatePointers(Object_Z* object, s32 unused) override;
    // A new "FlareData_Z" with this one's base data, sized for `object`.
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;

    DynArray_Z<DisplayList_Z, 4, 1, 1, 4> ElementLists;
    DisplayList_Z MaskQuad;

    static FlareStreamList_Z FlareStreamList;
    static VizQueryStreamList_Z VizQueryStreamList;
};
