// LightVolumeAgent_G: a trigger volume that lights the characters inside it. (Least form: the
// lookup of the smallest volume answers the volume the tests set and counts the lookups; the
// volumes come with the trigger volumes.) Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Core/Sphere_Z.h"

class World_Z;

class LightVolumeAgent_G : public VolumeAgent_Z {
public:
    static BaseObject_Z* NewObject() { return new LightVolumeAgent_G; }

    // The smallest light volume of the world touching the sphere, in *out; false (and null) when
    // none.
    static bool GetSmallestLightVolume(World_Z* world, LightVolumeAgent_G** out, const Sphere_Z& sphere) {
        (void)world;
        ++Lookups;
        LastSphere = sphere;
        if (out) *out = Smallest;
        return Smallest != nullptr;
    }

    static inline LightVolumeAgent_G* Smallest = nullptr;
    static inline s32 Lookups = 0;
    static inline Sphere_Z LastSphere;
};
