// LightData_Z: the per-instance data of a light, as the lighting code reads it: the world
// direction and position of the light, its colour, its ambient colour and a copy of the light's
// object flags. Light_Z::UpdateObject rewrites it; the system data's default light sets it
// directly (the setters store as given).
//
// Registered as "LightData_Z" (parent "ObjectData_Z"). Data block (big-endian): the 20 bytes of
// ObjectDatas_Z, then 52 bytes: direction (3 floats), colour (3), position (3), flags (u32),
// ambient (3). A shorter block is reported and the data keeps its fields. Main thread only.
#pragma once

#include "Engine/Scene/ObjectDatas_Z.h"

// Light object flags copied into LightFlags: the light lights the nodes below it.
constexpr u32 LIGHT_LIGHTS_SONS = 0x100000;
// The light's colours stay on a node that has a light map.
constexpr u32 LIGHT_KEEP_WITH_LIGHTMAP = 0x800000;

class LightData_Z : public ObjectDatas_Z {
public:
    // Size of the block after the 20 bytes of ObjectDatas_Z.
    static constexpr u32 LightBlockSize = 52;

    static BaseObject_Z* NewObject() { return new LightData_Z; }

    void Load(ReadCursor_Z& cursor) override;
    // A new "LightData_Z" named like this one, with the base step, then direction, colour,
    // position, flags and ambient copied.
    void Clone(ObjectDatas_ZHdl& result, Object_ZHdl& object) override;

    const Vec3f& GetDir() const { return Dir; }
    const Vec3f& GetColor() const { return LightColor; }
    const Vec3f& GetAmbiant() const { return Ambiant; }
    const Vec3f& GetPos() const { return Pos; }
    void SetDir(const Vec3f& d) { Dir = d; }
    void SetColor(const Vec3f& c) { LightColor = c; }
    void SetAmbiant(const Vec3f& c) { Ambiant = c; }
    void SetPos(const Vec3f& p) { Pos = p; }

    Vec3f Dir{0.0f, 0.0f, 0.0f};
    // Colour x intensity, each component at most 1.
    Vec3f LightColor{1.0f, 1.0f, 1.0f};
    Vec3f Pos{0.0f, 0.0f, 0.0f};
    // The copy of the light's object flags.
    u32 LightFlags = LIGHT_LIGHTS_SONS;
    Vec3f Ambiant{0.0f, 0.0f, 0.0f};
};
