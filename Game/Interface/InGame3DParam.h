// InGame3DParam: what an InGame3D is built from: the 3D view's rectangle and camera, the system
// data object to show and how it is placed, and the light being added. Its users Reset it and fill
// the fields they need. Plain data, main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/GameHdl_Z.h"

struct InGame3DParam {
    // Every field to its start value, in field order: animation on, no game, an empty view, no
    // clip planes, no object, no light, rotation (0, 0, 0, 90), no translation, scale 0.
    void Reset() {
        Animated = 1;
        Game = Game_ZHdl();
        ViewX = ViewY = ViewW = ViewH = 0.0f;
        Fov = Near = Far = 0.0f;
        Object = Name_Z();
        LightColor = Ambient = Direction = Position = Vec3f(0.0f, 0.0f, 0.0f);
        OmniStart = OmniEnd = 0.0f;
        Rotation = Quat(90.0f, 0.0f, 0.0f, 0.0f);
        Translation = Vec3f(0.0f, 0.0f, 0.0f);
        Scale = 0.0f;
    }

    u8 Animated;
    Game_ZHdl Game;  // the game of the user that builds the object; InGame3D does not read it
    f32 ViewX, ViewY, ViewW, ViewH;
    f32 Fov, Near, Far;  // radians, distances
    Name_Z Object;       // name of the object in the system data
    Vec3f LightColor;    // of the light being added
    Vec3f Ambient;       // of the directional light
    Vec3f Direction;     // of the directional light (normalised by AddDirLight)
    Vec3f Position;      // of an omni light, and the directional light's position
    f32 OmniStart, OmniEnd;
    Quat Rotation;
    Vec3f Translation;   // the object's position in the 3D view's space
    f32 Scale;
};
