// The stream lists hand their arrays and vertex descriptions to the graphics library in a fixed order.
#include "Engine/Wii/StreamList_Z.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/RotShapeGCData_Z.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"

namespace {

// The record is cleared before recording starts and again once the copy is taken, so the result
// holds the calls of this one member function and the next use starts empty. The pointer to member
// lets the same helper run SetStream and SetVtxDesc.
std::vector<std::string> Recorded(StreamList_Z& list, void (StreamList_Z::*call)()) {
    GXHostClearRecord();
    GXHostRecord(true);
    (list.*call)();
    GXHostRecord(false);
    std::vector<std::string> out = GXHostRecorded();
    GXHostClearRecord();
    return out;
}

// Builds the text the host records, so GX_VA_POS with stride 6 becomes "GXSetArray(9, 6)". The
// text has no address in it: the comparison covers attribute, stride and order.
std::string SetArray(GXAttr a, u32 stride) {
    return "GXSetArray(" + std::to_string(a) + ", " + std::to_string(stride) + ")";
}
std::string SetDesc(GXAttr a, GXAttrType t) {
    return "GXSetVtxDesc(" + std::to_string(a) + ", " + std::to_string(t) + ")";
}

TEST(StreamList_Z, EachListSetsItsArraysAndDescription) {
    MeshGC_Z mesh;
    RotShapeGCData_Z shape;
    MeshDataGC_Z data;
    const struct {
        const char* name;
        // A reference into the objects declared above, which must therefore outlive the table.
        StreamList_Z& list;
        std::vector<std::string> stream, desc;
    } cases[] = {
        {"mesh",
         mesh.StreamList,
         {"GXInvalidateVtxCache()", SetArray(GX_VA_POS, 6), SetArray(GX_VA_NRM, 3), SetArray(GX_VA_TEX0, 4),
          SetArray(GX_VA_TEX1, 4)},
         {"GXClearVtxDesc()", SetDesc(GX_VA_POS, GX_INDEX16), SetDesc(GX_VA_NRM, GX_INDEX16),
          SetDesc(GX_VA_TEX0, GX_INDEX16), SetDesc(GX_VA_TEX1, GX_INDEX16)}},
        {"rotating shape",
         shape.StreamList,
         // (each array with its element count: none before the instance sizes them)
         {"GXInvalidateVtxCache()", SetArray(GX_VA_POS, 6), "GXSetArrayCount(9, 0)", SetArray(GX_VA_CLR0, 4),
          "GXSetArrayCount(11, 0)", SetArray(GX_VA_TEX0, 4), "GXSetArrayCount(13, 0)"},
         {"GXClearVtxDesc()", SetDesc(GX_VA_POS, GX_INDEX8), SetDesc(GX_VA_CLR0, GX_INDEX8),
          SetDesc(GX_VA_TEX0, GX_INDEX8)}},
        {"stencil",
         data.StencilStreamList,
         {"GXInvalidateVtxCache()", SetArray(GX_VA_POS, 12)},
         {"GXClearVtxDesc()", SetDesc(GX_VA_POS, GX_INDEX16)}},
    };
    // Whole vectors are compared, so an extra, missing or reordered call fails the case. The trace
    // adds the list's name to a failure, since the cases share the same two checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Recorded(c.list, &StreamList_Z::SetStream), c.stream);
        EXPECT_EQ(Recorded(c.list, &StreamList_Z::SetVtxDesc), c.desc);
    }
}

}  // namespace
