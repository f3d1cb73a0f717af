// PlayParticles_Z: the playback interface of a particle effect: the manipulator bound to the node
// that carries the Particles_Z object, an optional emitter node (a spline) and a playing flag, with
// pause, resume, replay and reset. SuperSpray_Z is its one implementation; the particles agent
// makes one by class name, binds it with SetNode and drives it.
//
// Players run in update group 16, so they freeze while the game is paused. Both nodes are held by
// handle and kept alive by MarkHandles. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Scene/Node_Z.h"

DECLARE_HDL_Z(PlayParticles_Z, Manipulator_ZHdl);

// The update group of the particle players.
constexpr ActivableGroup_Z PLAYPARTICLES_GROUP = 16;

class PlayParticles_Z : public Manipulator_Z {
public:
    ~PlayParticles_Z() override = default;
    // Registers with the manipulators, in group 16.
    void Init() override;
    // Marks the particles node and the emitter node when they resolve.
    bool MarkHandles() override;
    // Resume, then fresh pool entries for the node's instance (its live particles vanish).
    void Reset() override;
    void Update(f32 dt) override = 0;

    // Resume (the implementation restarts its cycles).
    virtual void Replay();
    virtual void SetNode(const Node_ZHdl& node) = 0;
    // Taken only when the node's object is a spline; otherwise nothing changes.
    virtual void SetNodeEmiter(const Node_ZHdl& node);
    // The element's cycle length and time in it (0 for an index out of range).
    virtual f32 GetEmitRange(s32 element) = 0;
    virtual f32 GetEmitTime(s32 element) = 0;
    // Particles of the element born from now on take this colour (components 0 to 255).
    virtual void SetEmitColor(const Vec3f& color, s32 element) = 0;
    virtual void Pause() = 0;
    // Playing again, the node shown.
    virtual void Resume();

    const Node_ZHdl& GetNode() const { return _NodeHdl; }
    const Node_ZHdl& GetNodeEmiter() const { return _NodeEmiterHdl; }
    bool IsPlaying() const { return _Playing != 0; }

protected:
    Node_ZHdl _NodeHdl;
    Node_ZHdl _NodeEmiterHdl;
    // 1 after Resume, 0 after Pause.
    u8 _Playing = 0;
};
