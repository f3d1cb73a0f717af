// OmniStruct_Z: one omni light as seen by the object being drawn, in the object's own space
// (Omni_Z::SetOmnis fills up to 64 in the draw context and selects at most three of them for the
// console lighting). Plain data, rewritten for every drawn object.
//
// The fall-off weight of a point at squared distance d2 from the light is
// 1 - InvRange x (d2 - Start2), clamped to 0..1 (Weight). A light whose start equals its end has
// no fall-off range: InvRange is 0 and StepFalloff is set, which means full weight inside the
// start distance and none outside, so no infinity reaches a weight.
#pragma once

#include "Engine/Core/Sphere_Z.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"

struct OmniFrust_Z;

struct OmniStruct_Z {
    // Centre: the light's position in object space; radius: its end distance in object units.
    Sphere_Z Sphere;
    // The spot axis in object space (spot), else the world axis copied.
    Vec3f Dir;
    // The frustum record's inverse sine (spot), else 0; sin^2 and cos^2 copied (spot only).
    f32 ConeTerm;
    f32 Sin2, Cos2;
    // Squared start distance in object units.
    f32 Start2;
    // 1 / (end^2 - start^2) in object units; 0 with StepFalloff.
    f32 InvRange;
    // The omni's two shading parameters.
    f32 Shading[2];
    // The omni's object flags.
    u32 Flags;
    OmniFrust_Z* Frust;
    // Start and end are the same distance (see above).
    bool StepFalloff;

    // Fall-off weight, 0..1, of a point at squared distance d2 (object units) from the light.
    f32 Weight(f32 d2) const {
        if (StepFalloff) return d2 <= Start2 ? 1.0f : 0.0f;
        const f32 w = 1.0f - InvRange * (d2 - Start2);
        return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
    }
};
