// HFogData_Z: the per-instance data of a height fog: the fog box in world space, its colour and
// its mode byte (0: off). HFog_Z::UpdateObject rewrites it; the console fog set-up reads it.
//
// Registered as "HFogData_Z" (parent "ObjectData_Z"). Data block (big-endian): the 20 bytes of
// ObjectDatas_Z, then 77 bytes: world box (16 floats), colour (3 floats), mode (u8). A shorter
// block is reported and the data keeps its fields. Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Scene/ObjectDatas_Z.h"

class HFogData_Z : public ObjectDatas_Z {
public:
    // Size of the block after the 20 bytes of ObjectDatas_Z.
    static constexpr u32 FogBlockSize = 77;

    HFogData_Z() { WorldBox.SetIdentity(); }
    static BaseObject_Z* NewObject() { return new HFogData_Z; }

    void Load(ReadCursor_Z& cursor) override;
    // A new "HFogData_Z" named like this one, with the base step, then world box, colour and mode
    // copied.
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;

    Mat4x4 WorldBox;
    Vec3f FogColor{1.0f, 1.0f, 1.0f};
    // 0: the fog is off.
    u8 Mode = 0;
};
