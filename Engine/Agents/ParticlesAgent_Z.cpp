// ParticlesAgent_Z: placing the emitter node.
#include "Engine/Agents/ParticlesAgent_Z.h"

void ParticlesAgent_Z::SetPosAndRot(const Vec3f& pos, const Quat& rot) {
    Node_Z* n = Node;
    if (!n) return;
    n->SetFromWorldTransRot(pos, rot);
    n->Update();
}
