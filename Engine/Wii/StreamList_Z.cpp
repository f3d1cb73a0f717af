// The stream lists of the console geometry: which arrays go to which attribute.
#include "Engine/Wii/StreamList_Z.h"

#include "Platform/GX/DC.h"
#include "Platform/GX/GX.h"

namespace {

// Strides of the attribute formats the renderer declares.
constexpr u8 STRIDE_POS_S16 = 6;   // three 16-bit fixed-point coordinates
// A stride is the step from one element to the next: index 10 reads a position at byte 60 and a
// normal at byte 30.
constexpr u8 STRIDE_NRM_S8 = 3;    // three signed bytes
constexpr u8 STRIDE_FOUR = 4;      // an RGBA colour or two 16-bit texture coordinates
constexpr u8 STRIDE_POS_F32 = 12;  // three floats

}  // namespace

// The sync comes first, so that vertices fetched after the invalidation come from finished writes
// and not from stale cache entries.
void StreamList_Z::BeginSetStream() {
    PPCSync();
    GXInvalidateVtxCache();
}

// Here 0 means an unknown length and not an empty array, so it is not passed on as a limit.
void StreamList_Z::SetCount(int k, u32 attr) const {
    if (Count[k]) GXSetArrayCount(GXAttr(attr), Count[k]);
}

void MeshStreamList_Z::SetStream() {
    BeginSetStream();
    GXSetArray(GX_VA_POS, Stream[0], STRIDE_POS_S16);
    SetCount(0, GX_VA_POS);
    GXSetArray(GX_VA_NRM, Stream[1], STRIDE_NRM_S8);
    SetCount(1, GX_VA_NRM);
    // Slots 3 and 4 feed texture sets 0 and 1; slot 2 is passed over.
    GXSetArray(GX_VA_TEX0, Stream[3], STRIDE_FOUR);
    SetCount(3, GX_VA_TEX0);
    GXSetArray(GX_VA_TEX1, Stream[4], STRIDE_FOUR);
    SetCount(4, GX_VA_TEX1);
}

void MeshStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX1, GX_INDEX16);
}

// Uses its own Counts and passes them even when 0, unlike SetCount, so they must be filled in
// before this call.
void RotShapeStreamList_Z::SetStream() {
    BeginSetStream();
    GXSetArray(GX_VA_POS, Stream[0], STRIDE_POS_S16);
    GXSetArrayCount(GX_VA_POS, Counts[0]);
    GXSetArray(GX_VA_CLR0, Stream[1], STRIDE_FOUR);
    GXSetArrayCount(GX_VA_CLR0, Counts[1]);
    GXSetArray(GX_VA_TEX0, Stream[2], STRIDE_FOUR);
    GXSetArrayCount(GX_VA_TEX0, Counts[2]);
}

void RotShapeStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    // An 8-bit index can address at most 256 elements of each array.
    GXSetVtxDesc(GX_VA_POS, GX_INDEX8);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX8);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
}

void StencilStreamList_Z::SetStream() {
    BeginSetStream();
    GXSetArray(GX_VA_POS, Stream[0], STRIDE_POS_F32);
    SetCount(0, GX_VA_POS);
}

void StencilStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
}

// Texture coordinates sit in slot 2 here, not in slot 3 as for static meshes; SkinGC_Z::Draw fills
// the slots accordingly.
void SkinStreamList_Z::SetStream() {
    BeginSetStream();
    GXSetArray(GX_VA_POS, Stream[0], STRIDE_POS_S16);
    SetCount(0, GX_VA_POS);
    GXSetArray(GX_VA_NRM, Stream[1], STRIDE_NRM_S8);
    SetCount(1, GX_VA_NRM);
    GXSetArray(GX_VA_TEX0, Stream[2], STRIDE_FOUR);
    SetCount(2, GX_VA_TEX0);
}

void SkinStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
}

// Positions are sent directly, so there is no array to set, but the sync and invalidation still
// take place.
void VizQueryStreamList_Z::SetStream() { BeginSetStream(); }

void VizQueryStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
}

// Each vertex in the display list must carry its position, colour and texture coordinates in that
// order.
void ParticleStreamList_Z::SetVtxDesc() {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
}
