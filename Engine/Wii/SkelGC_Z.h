// SkelGC_Z: the console skeleton, made for the class name "Skel_Z". Beside the generic skeleton it
// keeps what the skin drawing needs: a matrix palette (one 3 x 4 skinning matrix per bone that has
// an original bone in its skeleton id: bind pose to current pose, rows of x, y, z coefficients and
// a translation), the remap from the bone table (standard bone index) to palette slots (-1: none),
// and one stream list per linked object (the skin drawing points them at its vertex arrays).
//
// The arrays are sized at AfterEndLoad and Clone (InitConstant) and keep their size. Draw draws
// nothing: it brings the palette up to date at most once per frame (gData.FrameCount), so every
// viewport and the shadow pass share it. Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Wii/StreamList_Z.h"

class SkelGC_Z : public Skel_Z {
public:
    static BaseObject_Z* NewObject() { return new SkelGC_Z; }
    SkelGC_Z();
    ~SkelGC_Z() override = default;

    void AfterEndLoad() override;
    // The generic copy, then InitConstant on the copy.
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;
    // Sizes the stream lists (one per linked object), the remap (one per bone-table slot) and the
    // palette (one per bone with an original bone). A bone table whose size differs from the id's
    // original table is reported; only indices present in both get a slot.
    void InitConstant();
    // Recomputes the palette once per frame, from the last bone down to the first.
    void Draw(DrawInfo_Z& di) override;

    const DynArray_Z<Mat3x3, 32, 0, 0, 4>& GetPalette() const { return Palette; }
    const DynArray_Z<s16, 32, 0, 0, 4>& GetRemap() const { return Remap; }
    DynArray_Z<SkinStreamList_Z, 64, 1, 1, 4>& GetStreamLists() { return StreamLists; }
    u32 GetLastFrame() const { return LastFrame; }

private:
    DynArray_Z<Mat3x3, 32, 0, 0, 4> Palette;
    DynArray_Z<s16, 32, 0, 0, 4> Remap;
    u32 LastFrame;
    DynArray_Z<SkinStreamList_Z, 64, 1, 1, 4> StreamLists;
};
