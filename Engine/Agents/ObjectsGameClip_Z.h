// ObjectsGameClip_Z: the activity clipper of a game (update group 15, after the move container).
// Once a frame it applies the container's pending additions and removals, then suspends the agents
// of the movers, declared nodes and particle players that no camera of the game's viewports sees
// near enough, and wakes those that one sees again (ABC_Agent::Suspend / Restore).
//
// A drawn object (node flag 0x2000000, set by the previous frame's draw and cleared here) stays
// awake while a camera sees it closer than its agent's maximum active distance; an object not drawn
// wakes only within its agent's minimum active distance of a camera. Players' movers, agents with
// agent flag 0x20000 or 0x40000, movers without an agent and viewports without a camera are left
// out. While it runs the container defers additions and removals. Main thread only.
#pragma once

#include "Engine/Agents/ObjectsGame_Z.h"

DECLARE_HDL_Z(ObjectsGameClip_Z, ObjectGame_ZHdl);

class Camera_Z;
struct Frustrum_Z;

// The node flag the world's draw sets on every node it drew in the frame.
constexpr u32 CLIP_NODE_DRAWN = 0x2000000;
// Agents the clipper never changes.
constexpr u32 CLIP_AGENT_KEPT = AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS;

// What the clipper reads of one viewport for the frame.
struct ObjectsGameClipView_Z {
    const Frustrum_Z* Frustum = nullptr;
    Mat4x4 View;        // world to camera
    f32 InvDTang = 1.0f;
};

class ObjectsGameClip_Z : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new ObjectsGameClip_Z; }
    // Manipulator init, update group 15, no viewport.
    void Init() override;
    // The container's UpdateBuffer, then the activity pass with the container deferring.
    void Update(f32 dt) override;
    // The activity pass over the container's lists (the world is the game's).
    virtual void UpdateObjectActivity(World_Z* world);

    // The viewports of the frame with a camera (at most the four player viewports); answers how many.
    s32 GatherViews(ObjectsGameClipView_Z* out, s32 max) const;
    // The fade level of a sphere seen at distance d: 1 - (d - fadeSize x invTang x scale x the
    // renderer's particle fade distance), clamped to [0, 1]; 1 for a fade size that is not positive.
    static f32 FadeLevel(f32 d, f32 fadeSize, f32 invTang, f32 scale, f32 fadeDist);

    ObjectsGame_ZHdl Container;
};
