// LinkedThrownMove_G: its settings and its update.
#include "Game/Items/LinkedThrownMove_G.h"

#include "Engine/Scene/Node_Z.h"

// Start runs last in both Init and Reset, after the body's and the throw's own steps, so its
// 10-second life and no-sleep setting are the values left standing.
void LinkedThrownMove_G::Start() {
    LifeTime = 10.0f;
    NeverSleep = 1;
}

void LinkedThrownMove_G::Init() {
    PhysicObj_G::Init();
    ThrownMove_G::Start();
    Start();
}

void LinkedThrownMove_G::Reset() {
    PhysicObj_G::Reset();
    ThrownMove_G::Start();
    InitSleepItem();
    Touched = 1;
    Start();
}

void LinkedThrownMove_G::PermanentUpdate(f32 dt) {
    ThrownMove_G::PermanentUpdate(dt);
    if (Node_Z* n = GetNodePtr()) n->EnableFlag(NODE_COLLIDES);
}
