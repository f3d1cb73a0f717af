// ParticlesEleState_Z: the playback state of one element of a playing particle effect, kept by the
// effect's player (SuperSpray_Z), one per element of the object, in the element order.
//
// Once a frame Update closes or restarts the emission cycle, lets the element emit (DoEmit: the
// running credit paid in newborn particles drawn from the emitter shape), then walks the element's
// live particles once: the dead retire, the others follow their life curves, move, fall, turn,
// wobble and bounce on the collision planes, and are grouped into at most eight cluster spheres
// (the instance record's SphList) that the object's bounds, culling and collision read.
//
// The element and the instance record are reached through Ele and DataEle, which the player sets
// from EleIndex and DataIndex before each call (the arrays they point into may be rebuilt between
// frames); a state without a record (DataEle null) emits, moves and draws nothing. Particle records
// live in the pool (gData.ParticlesMgr): a record pointer is taken after each fetch of the entry
// and never kept past it. Random draws come from the engine's generator in a fixed order: one per
// batch (the variation), then two per particle. Nothing here allocates but the pool's first fetch.
// Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

struct ParticlesEle_Z;
struct ParticlesDataEle_Z;

// The push of a particle stopped on a collision plane back to the side it came from.
constexpr f32 PARTICLES_PLANE_PUSH = 0.005f;
// Birth colours (0 to 255) times life colours (0 to 255) give 0 to 1.
constexpr f32 PARTICLES_COLOR_SCALE = 1.537870048196055e-05f;

struct ParticlesEleState_Z {
    // Set by the player before each call; null: nothing to do.
    ParticlesEle_Z* Ele = nullptr;
    ParticlesDataEle_Z* DataEle = nullptr;
    // Particles owed to emission, with fraction.
    f32 EmitCredit = 0.0f;
    // Seconds since the emission cycle started, and the cycle's length.
    f32 EmitTime = 0.0f;
    f32 EmitRange = 0.0f;
    // 1: the element emits no more (its live particles still move).
    u8 Paused = 0;
    // 1: EmitColor replaces the element's birth colour curve.
    u8 HasEmitColor = 0;
    // Live particles of the element, refreshed from the pool each frame.
    u32 NbAlive = 0;
    // Override birth colour, components 0 to 255.
    Vec3f EmitColor{0.0f, 0.0f, 0.0f};
    // The element's index in the object and the record's in the instance (-1: none).
    s32 EleIndex = -1;
    s32 DataIndex = -1;

    // The start of a cycle: EmitTime 0; a burst element also gets its burst credit.
    void AtT0();
    void Pause() { Paused = 1; }
    // One frame of the element: 1 when the particle walk ran, else 0.
    s32 Update(f32 dt, const Mat4x4& world, f32 scale, const DynArray_Z<Vec3f, 8, 0, 0, 4>& planes);
    // The particles owed this frame are born (see the banner).
    void DoEmit(f32 dt, const Mat4x4& world, f32 scale, u32 flags);

    // The normalised time of the cycle (0 for a cycle without length).
    f32 CycleTime() const { return EmitRange > 0.0f ? EmitTime / EmitRange : 0.0f; }
};
