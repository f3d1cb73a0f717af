// Particles_Z: a particle system object: its elements, each with a material and a flag word that
// orients its quads. (Least form: the particle system completes it.)
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Scene/Material_Z.h"
#include "Engine/Scene/Object_Z.h"

// Flag word of an element: quads flat in the world's horizontal plane; upright along the world's
// vertical; with the flat flag, turned along each particle's horizontal direction.
constexpr u32 PARTICLES_ELE_FLAT = 0x2;
constexpr u32 PARTICLES_ELE_UPRIGHT = 0x4;
constexpr u32 PARTICLES_ELE_TURNED = 0x20;

struct ParticlesEle_Z {
    RAW_MOVABLE_Z;
    u32 Flags = 0;
    Material_ZHdl Material;
};

class Particles_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Particles_Z; }

    // True when the flag word of some element shares a bit with the mask.
    bool HasEmittersFlag(u32 mask) const { for (int i = 0; i < Elements.GetSize(); ++i) if (Elements[i].Flags & mask) return true; return false; }
    DynArray_Z<ParticlesEle_Z, 1, 1, 1, 4> Elements;
};
