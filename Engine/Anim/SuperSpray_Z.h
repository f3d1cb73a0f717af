// SuperSpray_Z: the particle player ("SuperSpray_Z"): one ParticlesEleState_Z per element of the
// node's Particles_Z object, in the element order. Each frame (group 16) the node's particles
// agent places the node, every element emits and moves its particles, the effect ends by itself
// (paused, node hidden) once every element is paused and empty, and the node is marked changed
// (0x40) so that the scene update recomputes the object's bounds and planes.
//
// The states are rebuilt for the node's instance data whenever its handle (or the object's)
// differs from the one they were built for; element i takes instance record i only when the
// instance has one (a state without a record does nothing). A node whose object is not a particle
// object is kept but builds no states, and Update then does nothing. Indices given to
// GetEmitRange, GetEmitTime and SetEmitColor are checked. Nothing is allocated per frame but the
// pool's growth. Main thread only.
#pragma once

#include "Engine/Anim/ParticlesEleState_Z.h"
#include "Engine/Anim/PlayParticles_Z.h"
#include "Engine/Includes/DynArray_Z.h"

class Particles_Z;
class ParticlesData_Z;

DECLARE_HDL_Z(SuperSpray_Z, PlayParticles_ZHdl);

class SuperSpray_Z : public PlayParticles_Z {
public:
    static BaseObject_Z* NewObject() { return new SuperSpray_Z; }
    ~SuperSpray_Z() override;

    // Paused 0, NbAlive 0, credits and times 0, no override colour; an object whose elements all
    // start paused (flag 0x10), or that has none, is paused and its node hidden.
    void Reset() override;
    void Update(f32 dt) override;
    // Every cycle restarts; live particles stay and keep moving.
    void Replay() override;
    void SetNode(const Node_ZHdl& node) override;
    f32 GetEmitRange(s32 element) override;
    f32 GetEmitTime(s32 element) override;
    void SetEmitColor(const Vec3f& color, s32 element) override;
    void Pause() override;
    // Un-pauses every element; one that never started (EmitTime 0) starts its cycle.
    void Resume() override;

    s32 GetNbEleStates() const { return _EleStates.GetSize(); }
    const ParticlesEleState_Z* GetEleState(s32 i) const {
        return i >= 0 && i < _EleStates.GetSize() ? &_EleStates[i] : nullptr;
    }
    // The instance data the states were built for.
    const ObjectDatas_ZHdl& GetDatas() const { return _Datas; }

    // The node's particles agent places the node (DoFollow); nothing when the node's agent does
    // not resolve or is of another class. Defined with the agents.
    static void FollowAgent(Node_Z* node);

private:
    // The particle object and instance of the node, or null.
    static Particles_Z* ParticlesOf(Node_Z* node);
    static ParticlesData_Z* DatasOf(Node_Z* node);
    void Rebuild(Node_Z* node);
    // Each state's element and record pointers for this frame; false without an object.
    bool BindStates(Node_Z* node);

    // The instance and object the states were built for.
    ObjectDatas_ZHdl _Datas;
    Object_ZHdl _Object;
    DynArray_Z<ParticlesEleState_Z, 1, 1, 1, 4> _EleStates;
};
