// SuperSpray_Z: binding to a node, the state rebuild, pause, resume, replay, reset, the element
// queries and the frame of the effect.
#include "Engine/Anim/SuperSpray_Z.h"

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/Assert_Z.h"

namespace {
// Stands in for the planes of a node without particle instance data, so that the reference in
// Update always has an array to bind to.
const DynArray_Z<Vec3f, 8, 0, 0, 4> kNoPlanes;
}

SuperSpray_Z::~SuperSpray_Z() { _EleStates.Flush(); }

Particles_Z* SuperSpray_Z::ParticlesOf(Node_Z* node) {
    Object_Z* o = node ? node->GetObject() : nullptr;
    if (!o || o->GetType() != OBJ_PARTICLES) return nullptr;
    return dynamic_cast<Particles_Z*>(o);
}

ParticlesData_Z* SuperSpray_Z::DatasOf(Node_Z* node) {
    return node ? dynamic_cast<ParticlesData_Z*>(node->GetObjectDatas()) : nullptr;
}

// Makes one fresh state per element and records which object and instance data they belong to.
// Running cycles and live counts start again from zero.
void SuperSpray_Z::Rebuild(Node_Z* node) {
    Particles_Z* obj = ParticlesOf(node);
    ParticlesData_Z* data = DatasOf(node);
    ObjectDatas_Z* anyData = node ? node->GetObjectDatas() : nullptr;
    // The handle is kept for instance data of any class, not just ParticlesData_Z. Update compares
    // handles the same way, so data of another class does not cause a rebuild every frame.
    _Datas = anyData ? ObjectDatas_ZHdl(anyData->GetHandle()) : ObjectDatas_ZHdl();
    _Object = obj ? Object_ZHdl(obj->GetHandle()) : Object_ZHdl();
    const s32 n = obj ? obj->Elements.GetSize() : 0;
    if (!_EleStates.SetSize(n, true)) {
        _EleStates.Empty();
        return;
    }
    const s32 records = data ? data->DataEles.GetSize() : 0;
    for (s32 i = 0; i < n; ++i) {
        ParticlesEleState_Z& s = _EleStates[i];
        // Only indices are settled here; BindStates turns them into pointers.
        s.Ele = nullptr;
        s.DataEle = nullptr;
        s.EleIndex = i;
        // An instance with fewer records than the object has elements leaves the others without.
        s.DataIndex = i < records ? i : -1;
        s.EmitRange = obj->Elements[i].EmitRange;
        s.Paused = 0;
        s.NbAlive = 0;
        s.EmitCredit = 0.0f;
        s.EmitTime = 0.0f;
        s.HasEmitColor = 0;
    }
}

// Looks the pointers up again from the stored indices, checked against the arrays' present sizes,
// so none is carried over from an earlier frame. With 3 elements and 2 records, state 2 has
// DataIndex -1: it gets its element but a null record.
bool SuperSpray_Z::BindStates(Node_Z* node) {
    Particles_Z* obj = ParticlesOf(node);
    ParticlesData_Z* data = obj ? DatasOf(node) : nullptr;
    const s32 nbEle = obj ? obj->Elements.GetSize() : 0;
    const s32 nbRec = data ? data->DataEles.GetSize() : 0;
    for (s32 i = 0; i < _EleStates.GetSize(); ++i) {
        ParticlesEleState_Z& s = _EleStates[i];
        s.Ele = s.EleIndex >= 0 && s.EleIndex < nbEle ? &obj->Elements[s.EleIndex] : nullptr;
        s.DataEle = s.Ele && s.DataIndex >= 0 && s.DataIndex < nbRec ? &data->DataEles[s.DataIndex] : nullptr;
    }
    return obj != nullptr;
}

void SuperSpray_Z::SetNode(const Node_ZHdl& node) {
    // Forgetting the old instance first makes the comparison at the end differ for any node that
    // has instance data, so setting the same node again also rebuilds its states.
    _Datas = ObjectDatas_ZHdl();
    _NodeHdl = node;
    Node_Z* n = node;
    if (!ParticlesOf(n)) {
        // Not a particle node: reported and kept, but nothing plays on it (no node: nothing to say).
        if (n)
            ExceptionFonc_Z("_NodeHdl->GetObject()->GetGeometryType()==PARTICLES_Z", "SuperSpray_Z", __LINE__,
                            "PlayParticles sur une particules, hein !!");
        _Object = Object_ZHdl();
        _EleStates.Empty();
        return;
    }
    ObjectDatas_Z* data = n->GetObjectDatas();
    const ObjectDatas_ZHdl now = data ? ObjectDatas_ZHdl(data->GetHandle()) : ObjectDatas_ZHdl();
    if (!(now == _Datas)) Rebuild(n);
}

void SuperSpray_Z::Pause() {
    _Playing = 0;
    for (s32 i = 0; i < _EleStates.GetSize(); ++i) _EleStates[i].Pause();
}

void SuperSpray_Z::Resume() {
    PlayParticles_Z::Resume();
    BindStates(_NodeHdl);
    for (s32 i = 0; i < _EleStates.GetSize(); ++i) {
        ParticlesEleState_Z& s = _EleStates[i];
        s.Paused = 0;
        // A state with a nonzero EmitTime was stopped partway through and carries on from there.
        if (s.EmitTime == 0.0f) s.AtT0();
    }
}

void SuperSpray_Z::Replay() {
    PlayParticles_Z::Replay();
    // The pointers are refreshed before AtT0 runs on each state, as in Resume.
    BindStates(_NodeHdl);
    for (s32 i = 0; i < _EleStates.GetSize(); ++i) {
        ParticlesEleState_Z& s = _EleStates[i];
        s.EmitCredit = 0.0f;
        s.EmitTime = 0.0f;
        // NbAlive is left alone, unlike in Reset, so particles already in flight stay counted.
        s.AtT0();
    }
}

void SuperSpray_Z::Reset() {
    PlayParticles_Z::Reset();
    for (s32 i = 0; i < _EleStates.GetSize(); ++i) {
        ParticlesEleState_Z& s = _EleStates[i];
        s.Paused = 0;
        s.NbAlive = 0;
        s.EmitCredit = 0.0f;
        s.EmitTime = 0.0f;
        s.HasEmitColor = 0;
    }
    Node_Z* node = _NodeHdl;
    // The start flags are read from the object's elements, not from the states, whose Paused was
    // just cleared.
    const Particles_Z* obj = ParticlesOf(node);
    // (A node of another kind is left as it is.)
    if (!obj) return;
    bool allStartPaused = true;
    for (s32 i = 0; i < obj->Elements.GetSize(); ++i)
        if (!obj->Elements[i].HasFlag(PARTICLES_ELE_PAUSED)) allStartPaused = false;
    if (allStartPaused) {
        Pause();
        node->Hide(false);
    }
}

// Answers the state's own copy of the range, which Rebuild took from the element; an index without
// a state gives 0.
f32 SuperSpray_Z::GetEmitRange(s32 element) {
    const ParticlesEleState_Z* s = GetEleState(element);
    return s ? s->EmitRange : 0.0f;
}

f32 SuperSpray_Z::GetEmitTime(s32 element) {
    const ParticlesEleState_Z* s = GetEleState(element);
    return s ? s->EmitTime : 0.0f;
}

void SuperSpray_Z::SetEmitColor(const Vec3f& color, s32 element) {
    if (element < 0 || element >= _EleStates.GetSize()) return;
    _EleStates[element].HasEmitColor = 1;
    _EleStates[element].EmitColor = color;
}

void SuperSpray_Z::Update(f32 dt) {
    Node_Z* node = _NodeHdl;
    if (!node || (node->GetFlag() & NODE_HIDDEN)) return;
    if (!ParticlesOf(node)) return;
    // Runs before the world matrix and scale are read, so that particles use the place the agent
    // gives the node in this frame.
    FollowAgent(node);
    // (The agent's code ran: look the node up again.)
    node = _NodeHdl;
    Particles_Z* obj = ParticlesOf(node);
    if (!obj) return;
    ObjectDatas_Z* anyData = node->GetObjectDatas();
    const ObjectDatas_ZHdl now = anyData ? ObjectDatas_ZHdl(anyData->GetHandle()) : ObjectDatas_ZHdl();
    // A change of either the instance data or the object is enough to rebuild, since the states'
    // count and indices come from both.
    if (!(now == _Datas) || !(Object_ZHdl(obj->GetHandle()) == _Object)) Rebuild(node);
    // Needed each frame even without a rebuild, because the states' pointers are only meant for
    // the current frame.
    BindStates(node);
    ParticlesData_Z* data = DatasOf(node);
    const DynArray_Z<Vec3f, 8, 0, 0, 4>& planes = data ? data->Planes : kNoPlanes;
    const Mat4x4& world = node->GetWorldMatrix();
    const f32 scale = node->GetWorldScale();
    // Stays true only if no state with a record is still running or has live particles. A paused
    // element with 4 particles left keeps the effect going until NbAlive reaches 0.
    bool over = true;
    for (s32 i = 0; i < _EleStates.GetSize(); ++i) {
        ParticlesEleState_Z& s = _EleStates[i];
        s.Update(dt, world, scale, planes);
        // (A state without a record never plays: it does not hold the effect on.)
        if (s.DataEle && !(s.Paused && s.NbAlive == 0)) over = false;
    }
    if (over) {
        Pause();
        node->Hide(false);
    }
    // Also reached in the frame where the effect ends, so the scene update still sees that last
    // change.
    node->Changed(0x40);
}
