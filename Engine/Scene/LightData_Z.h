// LightData_Z: the per-instance data of a light. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/ObjectDatas_Z.h"

// LightData_Z::LightFlags: the light lights the nodes below it.
constexpr u32 LIGHT_LIGHTS_SONS = 0x100000;

class LightData_Z : public ObjectDatas_Z {
public:
    static BaseObject_Z* NewObject() { return new LightData_Z; }
    // Its copy of the light's object flags.
    u32 LightFlags = 0;

    // ---- what vertex lighting reads (least form: the lights' subsystem completes it) ----
    // The world direction normals are compared with, the colour and the ambient colour.
    const Vec3f& GetDir() const { return Dir; }
    const Vec3f& GetColor() const { return Colour; }
    const Vec3f& GetAmbiant() const { return Ambiant; }
    void SetDir(const Vec3f& v) { Dir = v; }
    void SetColor(const Vec3f& v) { Colour = v; }
    void SetAmbiant(const Vec3f& v) { Ambiant = v; }
    Vec3f Dir{0.0f, 0.0f, 0.0f};
    Vec3f Colour{1.0f, 1.0f, 1.0f};
    Vec3f Ambiant{0.0f, 0.0f, 0.0f};
};
