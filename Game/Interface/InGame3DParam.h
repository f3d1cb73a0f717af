// InGame3DParam: the parameters of a 3D object shown inside an overlay (the 3D menu scenery fills
// the fields it uses after Reset). Plain data, main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"

struct InGame3DParam {
    static constexpr s32 NbLightFloats = 14;

    // Every field to its start value, in field order: animation on, word 0, an empty view, no
    // clip planes, no object, no light, rotation (0, 0, 0, 90), no translation, scale 0.
    void Reset() {
        PlayAnim = 1;
        Word = 0;
        ViewX = ViewY = ViewW = ViewH = 0.0f;
        Fov = Near = Far = 0.0f;
        Object = Name_Z();
        for (f32& f : Light) f = 0.0f;
        Rotation = Quat(90.0f, 0.0f, 0.0f, 0.0f);
        Translation = Vec3f(0.0f, 0.0f, 0.0f);
        Scale = 0.0f;
    }

    u8 PlayAnim;
    u32 Word;
    f32 ViewX, ViewY, ViewW, ViewH;
    f32 Fov, Near, Far;
    Name_Z Object;
    // The colours, direction and range the directional and omni lights read.
    f32 Light[NbLightFloats];
    Quat Rotation;
    Vec3f Translation;
    f32 Scale;
};
