// ParticlesManager_Z: the particle element pool ("ParticlesManager"), holding the live particles of
// every playing effect in at most 32,000 records (DataManager_Z<_ParticleElement_Z>). Each element
// of each particle instance (ParticlesDataEle_Z) reserves an entry of its capacity; its records
// are taken at its first fetch and given back when it stays idle more than two seconds while
// another entry needs memory.
//
// Made once by ProgramInit into gData.ParticlesMgr, stepped by the main loop after the draw (also
// while paused), minimised when a game is removed and when the program reclaims memory; deleted by
// CloseProgram. Main thread only.
#pragma once

#include "Engine/Anim/DataManager_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Includes/Vec4f.h"

// One particle.
struct _ParticleElement_Z {
    // World space, or the emitter's space for a local element; w 1.
    Vec4f Pos;
    // Units per second; w 0.
    Vec4f Vel;
    // The sideways wobble's direction (the sum of two unit vectors across the flight).
    Vec4f WobbleDir;
    // Colour at birth (components 0 to 1/255), alpha 1.
    Vec4f BaseColor;
    // Birth colour times life colour, and the current alpha.
    Vec4f Color;
    f32 GravityFactor;
    // Accumulated downward speed.
    f32 FallSpeed;
    // Radians, and radians per second.
    f32 Angle;
    f32 RotSpeed;
    // Seconds since birth, life in seconds and its inverse.
    f32 Age;
    f32 Life;
    f32 InvLife;
    f32 BaseSizeX;
    f32 BaseSizeY;
    f32 WobbleAmplitude;
    // Radians per second.
    f32 WobbleFreq;
    // The world position drawn, and the current size.
    Vec3f DrawPos;
    f32 SizeX;
    f32 SizeY;
};

class ParticlesManager_Z : public DataManager_Z<_ParticleElement_Z> {
public:
    ParticlesManager_Z();
};
