// Vertex3D: one vertex of the strips built on the fly in view space (ropes, streams, footprints,
// prompts): position, a spare float (the fog factor of ApplyFogOnVertex), colour, texture.
#pragma once

struct Vertex3D {
    // View space, z positive into the screen.
    float x, y, z;
    float w;
    // Colour components in [0, 1].
    float r, g, b, a;
    float u, v;
};
