// ExtPrimitiveInfo_Z: one recorded deferred draw of the console renderer: a snapshot of the render
// state the draw needs (matrices, context, blend, tags, material, lights, fog, light texture) and
// the stream list and display list that issue its vertices, replayed by the transparent flush.
// The pointers are host pointers valid until that flush; a record is never written to a file.
// Moved as raw bytes. SortElem_Z is the flush's sort element (on the stack).
#pragma once

#include "Engine/Includes/Types_Z.h"
#include "Platform/GX/GX.h"

class BaseDisplayList_Z;
class Bitmap_Z;
class Material_Z;
class StreamList_Z;

struct alignas(32) ExtPrimitiveInfo_Z {
    Mtx PosMtx;
    // The position-matrix slot current at record time (GX_IDENTITY: camera space).
    u32 MatrixSlot;
    // The renderer's matrix serial at record time: records of one object share one load.
    u32 MatrixSerial;
    // The render context to replay with; 0x8000 marks a visibility query.
    u32 Context;
    u32 BlendOp;
    Mtx NrmMtx;
    // 65535 / (1 + depth), see DepthKey.
    u32 DepthKey;
    u8 Do;
    u16 Ds;
    u8 So;
    StreamList_Z* Streams;
    BaseDisplayList_Z* List;
    Material_Z* Mat;
    GXLightObj MainLight;
    GXColor Ambient;
    f32 LightColor[4];
    u32 OmniCount;
    u32 OmniMask;
    GXLightObj Omnis[3];
    // The fog source in force (its identity) and whether fog was on, with the fog values.
    const void* FogId;
    u32 FogOn;
    f32 Fog[4];
    Bitmap_Z* LightTexture;
    // Chain links (record indices; -1 none): a member is drawn only after its head.
    s32 ChainPrev;
    s32 ChainNext;
};

// The key: Do << 24 | So << 16 | depth key & 0xFFFF; Next: the next element, 65535 = the end.
struct SortElem_Z {
    u32 Key;
    u16 Next;
};
