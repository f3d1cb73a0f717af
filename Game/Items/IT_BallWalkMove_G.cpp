// IT_BallWalkMove_G: the walking ball's mover: the rider's hand-over, the turbo, and its frame.
#include "Game/Items/IT_BallWalkMove_G.h"

#include <algorithm>
#include <cmath>

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"

CreaturesMove_G* IT_BallWalkMove_G::GetRider() const {
    return static_cast<CreaturesMove_G*>(static_cast<LodMove_Z*>(Rider));
}

void IT_BallWalkMove_G::SetCreature(CreaturesMove_G* rider) {
    Rider = rider ? LodMove_ZHdl(rider->GetHandle()) : LodMove_ZHdl();
    BallLandDelay = -1.0f;
    ++SetCreatures;
    if (SinglePlayer)
        if (Node_Z* n = GetNode(0); n && (n->GetFlag() & NODE_COLLIDES)) {
            n->DisableFlag(NODE_COLLIDES);
            NodeCollisionOff = true;
        }
    Activate();
}

void IT_BallWalkMove_G::UnSetCreature() {
    Rider = LodMove_ZHdl();
    IgnoredNode = Node_ZHdl();
    BallRollDir = VEC3F_NULL;
    ++UnSetCreatures;
    if (Agent_Z* a = GetAgentPtr()) a->StopSound(BALL_ROLL_SOUND, nullptr);
    // The node collides again only when the rider's hand-over took it out.
    if (NodeCollisionOff)
        if (Node_Z* n = GetNode(0)) n->EnableFlag(NODE_COLLIDES);
    NodeCollisionOff = false;
    BallLandDelay = BALL_LAND_DELAY;
}

void IT_BallWalkMove_G::SetTurbo() {
    CreaturesMove_G* rider = GetRider();
    if (!rider || !TurboAllowed || TurboTime > 0.0f) return;
    rider->UpdateFastPtrs();
    TurboDir = rider->FastNode ? rider->FastNode->GetRotInWorld() * VEC3F_FRONT : VEC3F_FRONT;
    TurboTime = BALL_TURBO_TIME;
    ++Turbos;
}

Vec3f IT_BallWalkMove_G::GetTop() {
    const f32 k = std::clamp(BallSpeed * 3.0f, 0.0f, 1.0f);
    const f32 half = 0.5f * BallRadius;
    Vec3f lean = BallRollDir * (k * 0.01f) + VEC3F_UP * half;
    const f32 l = std::sqrt(lean * lean);
    if (l > half && l > 0.0f) lean = lean * (half / l);
    return GetPos(0) + VEC3F_UP * half + lean;
}

void IT_BallWalkMove_G::Update(f32 dt) {
    if (BallLandDelay > 0.0f) BallLandDelay = std::max(0.0f, BallLandDelay - dt);
    if (TurboTime > 0.0f) TurboTime = std::max(0.0f, TurboTime - dt);
    if (Speed * Speed > 0.0f) {
        SetPos(GetPos(0) + Speed * dt, 0);
        // Its world position at once: the rider is put on the new top below.
        if (Node_Z* n = GetNode(0)) n->Update();
    }
    if (CreaturesMove_G* rider = GetRider()) rider->SetMyFuturePos(GetTop(), true);
}
