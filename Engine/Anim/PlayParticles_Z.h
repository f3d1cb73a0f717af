// PlayParticles_Z: the particle player, base of the particle systems' manipulators: the node that
// carries the particle object, an optional emitter node and the playing flag (1 after Resume, 0
// after Pause). (Least form: the particle player completes it.) Main thread only.
#pragma once

#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Includes/Vec3f.h"

DECLARE_HDL_Z(PlayParticles_Z, Manipulator_ZHdl);

class PlayParticles_Z : public Manipulator_Z {
public:
    // Registers, then update group 16.
    void Init() override {
        Manipulator_Z::Init();
        SetGroup(16);
    }
    void Reset() override { Resume(); }
    void Update(f32) override {}
    virtual void Replay() { Resume(); }
    virtual void SetNode(const Node_ZHdl& node) { _NodeHdl = node; }
    virtual void SetNodeEmiter(const Node_ZHdl& node) { _NodeEmiterHdl = node; }
    virtual f32 GetEmitRange(s32) { return 0.0f; }
    virtual f32 GetEmitTime(s32) { return 0.0f; }
    virtual void SetEmitColor(const Vec3f&, s32) {}
    virtual void Pause() { _Playing = 0; }
    virtual void Resume() { _Playing = 1; }

    Node_ZHdl _NodeHdl;
    Node_ZHdl _NodeEmiterHdl;
    u8 _Playing = 0;
};
