// OmniFrust_Z: one omni light found visible in a viewport, as Omni_Z::InFrustrum fills it for the
// viewport's draw (the world's visibility pass keeps up to 64; the draw context points at those
// that can reach the drawn node). Plain data, rewritten for every viewport.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

class Node_Z;
class Omni_Z;

struct OmniFrust_Z {
    // The omni's world bounding sphere as the caller gave it (its radius: the end distance in
    // world units).
    Sphere_Z Sphere;
    // The spot axis in the draw context's view space; zero when not a spot or without a view.
    Vec3f ViewDir;
    // 1 / sin(cone angle) for a usable spot cone, else 0; then sin^2 and cos^2 of the angle.
    f32 InvSin;
    f32 Sin2, Cos2;
    // The translation row of the node's world matrix.
    Vec4f Pos;
    // The node's world -Z axis, w = 0.
    Vec4f Axis;
    // (node world scale x start distance)^2.
    f32 Start2;
    Node_Z* Node;
    Omni_Z* Omni;
    // The caller's index for this record.
    u8 Index;
};
