// Light_Z: the directional light with its ambient term, placed in the scene by a node. Its
// per-instance data (LightData_Z) holds the light as the renderer uses it, in world space.
//
// Every update of the light from one of its nodes (Node_Z::Update calls UpdateObject) rewrites
// the LightData_Z of every node known to carry it: the first update from a node lists the node.
//
// Registered as "Light_Z". Data block (big-endian, 68 bytes, after the object's link block):
// rotation x, y, z, w; direction (3 floats, recomputed by UpdateObject); colour (3); intensity;
// ambient (3); position (3). A shorter block is reported and the light keeps its fields (the
// class manager then drops it as not loaded). Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/UserNodes_Z.h"

class Light_Z : public Object_Z {
public:
    // Size of the data block.
    static constexpr u32 BlockSize = 68;

    Light_Z();
    static BaseObject_Z* NewObject() { return new Light_Z; }

    void Load(ReadCursor_Z& cursor) override;
    // Also empties the list of nodes (its storage kept).
    void Clean() override;
    void Draw(DrawInfo_Z&, ObjectDatas_Z*) override {}
    // Nothing when node or datas is null. Otherwise the bounding sphere is the position with
    // radius 1, the direction the rotation applied to +Z, and the data of the node given and of
    // every listed node get: direction = the node's world rotation x direction, position = the
    // node's world matrix x position, colour = colour x intensity (each component at most 1),
    // the ambient colour and the light's object flags.
    void UpdateObject(Node_Z* node, ObjectDatas_Z* datas) override;

    // Ambient = colour with each component at most 1 (no lower bound).
    void SetAmbiant(const Vec3f& colour);

    const Quat& GetRotation() const { return Rotation; }
    void SetRotation(const Quat& q) { Rotation = q; }
    const Vec3f& GetDirection() const { return Direction; }
    const Vec3f& GetColor() const { return LightColor; }
    void SetColor(const Vec3f& c) { LightColor = c; }
    f32 GetIntensity() const { return Intensity; }
    void SetIntensity(f32 i) { Intensity = i; }
    const Vec3f& GetAmbiant() const { return Ambient; }
    const Vec3f& GetPosition() const { return Position; }
    void SetPosition(const Vec3f& p) { Position = p; }
    const UserNodeList_Z& GetUserNodes() const { return Users; }

private:
    UserNodeList_Z Users;
    Quat Rotation = QUAT_NULL;
    Vec3f Direction{0.0f, 0.0f, 1.0f};
    Vec3f LightColor{1.0f, 1.0f, 1.0f};
    f32 Intensity = 1.0f;
    Vec3f Ambient{0.0f, 0.0f, 0.0f};
    Vec3f Position{0.0f, 0.0f, 0.0f};
};
