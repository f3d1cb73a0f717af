// SoundHost_Z: what the sound manager asks of the rest of the engine: sound and node handles
// resolved, a node's placement and sound range, the viewports' listeners and zone occluders, the
// agents told when a track ends, and the second bank's blocks that hold sound samples.
//
// The default host resolves sounds through their handles and takes sample blocks from the second
// bank's manager (gGlobals.XRamMgr); nodes, viewports and agents resolve to nothing (sounds play
// unpositioned) until the scene binds its own host with SetSoundHost. Tests bind doubles.
// Main thread only.
#pragma once

#include "Engine/Core/Mat4x4.h"
#include "Engine/Includes/Types_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Core/BaseObject_Z.h"
#include "Engine/Runtime/Sound_Z.h"

class BoneNode_Z;

struct Track_Z;

// A node (or a bone of its skeleton) as a sound source.
struct SoundPlacement_Z {
    Vec3f Position = Vec3f(0.0f, 0.0f, 0.0f);  // node world translation, plus the bone matrix's translation
    f32 RangeScale = 1.0f; // length of the first column of the bone's matrix, else of the node's
    f32 WorldScale = 1.0f; // the node's world scale
    s16 WorldId = 0;       // negative: not positioned
    f32 Inner = 0.0f;      // the node's sound range; both 0 when it has none
    f32 Outer = 0.0f;
};

// A viewport's camera as a listener.
struct SoundListener_Z {
    s16 WorldId = 0;
    Vec3f CameraPosition = Vec3f(0.0f, 0.0f, 0.0f);  // the camera node's world translation
    Mat4x4 View;           // the camera's view matrix for the current buffer
    bool HasOccluder = false;
};

class SoundHost_Z {
public:
    virtual ~SoundHost_Z() = default;

    virtual Sound_Z* GetSound(const Sound_ZHdl& sound);
    // False when the node does not resolve.
    virtual bool GetPlacement(const Node_ZHdl&, BoneNode_Z*, SoundPlacement_Z&) { return false; }
    // Every viewport of the renderer, also those without a camera.
    virtual s32 GetViewportCount() { return 0; }
    // False when the viewport has no camera node.
    virtual bool GetListener(s32 /*viewport*/, SoundListener_Z&) { return false; }
    // The zone holding the camera in the zone occluder of the viewport's world; -1 without one
    // (no renderer, no such viewport, no world, no occluder, or the camera in no zone).
    virtual s32 GetListenerZone(s32 viewport, const Vec3f& camera);
    // The occluder's sound path (Occluder_Z::OccludeTrack) in the viewport's world: true when a
    // path was found and the track's factor applies; false without an occluder.
    virtual bool OccludeTrack(s32 viewport, const Vec3f& camera, const Vec3f& source, s32 zone, Track_Z& track,
                              s32 index);
    // A script message to an agent (when it resolves).
    virtual void Notify(const ABC_AgentHdl&, s32 /*message*/, f32 /*value*/) {}

    // Blocks of the second bank: a handle or -1; the console address of a block; 0 when none.
    virtual s32 AllocBlock(u32 size);
    virtual bool WriteBlock(s32 block, const void* data, u32 size);
    virtual u32 GetBlockAddress(s32 block);
    virtual void FreeBlock(s32 block);
};

SoundHost_Z& GetSoundHost();
// Binds a host (not owned); null goes back to the default.
void SetSoundHost(SoundHost_Z* host);
