// IT_LinkObjMove and IT_LinkHameconMove: factories, settings and forces of the linked bodies.
#include "Game/Physics/IT_LinkObjMove.h"

#include "Game/Physics/PhysicItemForces_G.h"

// Builds the linked bodies, sets them up and applies gravity and drag. Init and Reset run the base
// first and LinkSettings last, so the linked values replace what the earlier calls left.
BaseObject_Z* IT_LinkObjMove::NewObject() {
    IT_LinkObjMove* body = new IT_LinkObjMove;
    if (body) body->LinkFactor = 3.0f;
    return body;
}

BaseObject_Z* IT_LinkHameconMove::NewObject() {
    IT_LinkHameconMove* body = new IT_LinkHameconMove;
    if (body) body->LinkFactor = 3.0f;
    return body;
}

void IT_LinkObjMove::LinkSettings() {
    Density = 1000.0f;
    HeightStabilized = 1;
    MaxSpeed = 1000.0f;
    SleepTimer = 0.0f;
    RefreshFlagsA = RefreshFlagsNear = RefreshDepth = 0;
    NoGroundCheck = 1;
    NeverSleep = 1;
    NoImpactPower = 1;
    BaseMargin = 0.1f;
}

void IT_LinkObjMove::Init() {
    PhysicObj_G::Init();
    Start();
    LinkSettings();
}

void IT_LinkObjMove::Reset() {
    PhysicObj_G::Reset();
    Start();
    // Must stay ahead of LinkSettings, which has the last word on SleepTimer and NeverSleep.
    InitSleepItem();
    LinkSettings();
}

void IT_LinkObjMove::GetForces() {
    PhysItemGravity(*this);
    // With AirDrag 0.5 and Radius2 2, k is 100, used for both drags.
    const f32 k = LINK_DRAG * AirDrag * Radius2;
    PhysItemLinearDrag(*this, k, k);
}
