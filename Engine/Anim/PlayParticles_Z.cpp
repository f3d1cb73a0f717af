// PlayParticles_Z: registration, marking, and the reset, replay and resume every particle player
// shares.
#include "Engine/Anim/PlayParticles_Z.h"

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Scene/Object_Z.h"

namespace {
// The node bound, when it carries a particle object: a player never shows, hides or resets a node
// of another kind it was given by mistake.
Node_Z* ParticlesNode(const Node_ZHdl& h) {
    Node_Z* node = h;
    const Object_Z* o = node ? node->GetObject() : nullptr;
    return o && o->GetType() == OBJ_PARTICLES ? node : nullptr;
}
}  // namespace

void PlayParticles_Z::Init() {
    Manipulator_Z::Init();
    SetGroup(PLAYPARTICLES_GROUP);
}

bool PlayParticles_Z::MarkHandles() {
    if (!BaseObject_Z::MarkHandles()) return false;
    if (BaseObject_Z* n = _NodeHdl.GetPtr()) n->MarkHandles();
    if (BaseObject_Z* n = _NodeEmiterHdl.GetPtr()) n->MarkHandles();
    return true;
}

void PlayParticles_Z::Reset() {
    Resume();
    Node_Z* node = ParticlesNode(_NodeHdl);
    if (!node) return;
    if (ParticlesData_Z* data = dynamic_cast<ParticlesData_Z*>(node->GetObjectDatas())) data->Reset();
}

void PlayParticles_Z::Replay() { Resume(); }

void PlayParticles_Z::Resume() {
    _Playing = 1;
    if (Node_Z* node = ParticlesNode(_NodeHdl)) node->UnHide(false);
}

void PlayParticles_Z::SetNodeEmiter(const Node_ZHdl& node) {
    const Node_Z* n = node;
    const Object_Z* o = n ? n->GetObject() : nullptr;
    if (o && o->GetType() == OBJ_SPLINE) _NodeEmiterHdl = node;
}
