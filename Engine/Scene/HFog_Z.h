// HFog_Z: a height-fog volume: an oriented, scaled box in its node's space with a fog colour. Its
// per-instance data (HFogData_Z) holds the box in world space, the colour and the mode byte.
//
// As for lights, every update of the fog from one of its nodes rewrites the HFogData_Z of every
// node known to carry it (the first update from a node lists it). Drawing code asks GetFogVec for
// the fog plane of a draw.
//
// Registered as "HFog_Z". Data block (big-endian, 117 bytes, after the object's link block): box
// matrix (16 floats, recomputed by UpdateObject), rotation x, y, z, w, colour (3 floats),
// position (3), scale (3), mode (u8). A shorter block is reported and the fog keeps its fields.
// Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec4f.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/UserNodes_Z.h"

class HFogData_Z;

class HFog_Z : public Object_Z {
public:
    // Size of the data block.
    static constexpr u32 BlockSize = 117;

    HFog_Z();
    static BaseObject_Z* NewObject() { return new HFog_Z; }

    void Load(ReadCursor_Z& cursor) override;
    // Also empties the list of nodes (its storage kept).
    void Clean() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // Nothing when node or datas is null. Otherwise the box matrix becomes scale, then rotation,
    // then translation by the position, and the data of the node given and of every listed node
    // get: world box = the box matrix followed by the node's world matrix, colour and mode.
    void UpdateObject(Node_Z* node, ObjectDatas_Z* datas) override;

    // The fog plane of a draw in view space: for a view-space point p, p . xyz + w is 256 x the
    // height of p above the box origin in box Y units. (0, 0, 0, 255) when data is null, its mode
    // is 0 or its box has no Y extent; the renderer's fog colour is then left alone, otherwise it
    // becomes the data's colour.
    static Vec4f GetFogVec(const DrawInfo_Z& info, HFogData_Z* data);

    const Mat4x4& GetBoxMatrix() const { return BoxMatrix; }
    const UserNodeList_Z& GetUserNodes() const { return Users; }

    Quat Rotation = QUAT_NULL;
    Vec3f FogColor{1.0f, 1.0f, 1.0f};
    Vec3f Position{0.0f, 0.0f, 0.0f};
    Vec3f Scale{1.0f, 1.0f, 1.0f};
    // 0 switches the fog off.
    u8 Mode = 0;
    // Run-time fields of the camera fog, not in the data block: the scale a camera glides along
    // with the box extent (Scale), and a byte that keeps the fog out of the camera's fog ray.
    Vec3f FogScale{1.0f, 1.0f, 1.0f};
    u8 Excluded = 0;

private:
    Mat4x4 BoxMatrix;
    UserNodeList_Z Users;
};
