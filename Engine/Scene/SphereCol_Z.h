// SphereCol_Z, BoxCol_Z: the named collision primitives of meshes, Lods and skeletons: a sphere
// or a box in the owner's space, the 32-bit flag word collision queries match against their
// masks, and the primitive's name (anchor spheres are found by name).
//
// Records (big-endian): a sphere is its centre (3 f32) and radius, the flag word and the name id
// (24 bytes); a box is its Box_Z (three rows of axis x, y, z and one centre coordinate, the half
// extents and one float: 64 bytes), the flag word and the name id (72 bytes).
#pragma once

#include "Engine/Core/Box_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Core/Sphere_Z.h"

struct SphereCol_Z {
    static constexpr u32 RecordSize = 24;
    Sphere_Z Sphere{Vec3f(0.0f, 0.0f, 0.0f), 0.0f};
    u32 Flag = 0;
    Name_Z Name;

    void Read(ReadCursor_Z& c) {
        Sphere.Center.x = c.ReadF32();
        Sphere.Center.y = c.ReadF32();
        Sphere.Center.z = c.ReadF32();
        Sphere.Radius = c.ReadF32();
        Flag = c.ReadU32();
        Name = Name_Z(c.ReadName());
    }
};

struct BoxCol_Z {
    static constexpr u32 RecordSize = 72;
    Box_Z Box;
    u32 Flag = 0;
    Name_Z Name;

    void Read(ReadCursor_Z& c) {
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 4; ++k) Box.Axes.m[r][k] = c.ReadF32();
        Box.Extents.x = c.ReadF32();
        Box.Extents.y = c.ReadF32();
        Box.Extents.z = c.ReadF32();
        Box.Radius = c.ReadF32();
        Flag = c.ReadU32();
        Name = Name_Z(c.ReadName());
    }
};
