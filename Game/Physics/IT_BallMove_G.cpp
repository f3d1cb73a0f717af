// IT_BallMove_G: settings, forces and the node flags of a ball's body.
#include "Game/Physics/IT_BallMove_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"

#include <cmath>

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Physics/PhysicItemForces_G.h"

namespace {
// Both look-ups must succeed; otherwise the ball gets no push.
bool FirstPlayerPose(Vec3f& pos, Vec3f& front) { return GetPlayerPos(pos) && GetPlayerFront(front); }
}  // namespace

// Init and Reset both call this after the base's version, so the ball's values are the last
// written.
void IT_BallMove_G::Start() {
    Density = 500.0f;
    AssumeVisible = 1;
    NearAwakeDistance = 5.0f;
    NeverSleep = 1;
    GroundContactParams = Vec4f(1.0f, 1.0f, 1000.0f, 1.0f);
    Flags |= BALL_MOVE_FLAG;
}

void IT_BallMove_G::Init() {
    PhysicObj_G::Init();
    Start();
}

void IT_BallMove_G::Reset() {
    PhysicObj_G::Reset();
    Start();
    PushTraced = false;
}

void IT_BallMove_G::GetForces() {
    PhysItemGravity(*this);
    Damping();
    // Both coefficients scale with Mass and Radius2, so doubling the mass doubles the drag.
    PhysItemQuadraticDrag(*this, 0.2f * Mass * Radius2 * AirDrag, 0.002f * Mass * AirDrag * Radius2);
    Vec3f player(0.0f, 0.0f, 0.0f), front(0.0f, 0.0f, 1.0f);
    bool (*pose)(Vec3f&, Vec3f&) = PlayerPose ? PlayerPose : &FirstPlayerPose;
    if (!pose(player, front)) return;
    const Vec3f p = player - front * BALL_PUSH_BEHIND;
    Vec3f r(State.Pos.x - p.x, State.Pos.y - p.y, State.Pos.z - p.z);
    const f32 r2 = r.x * r.x + r.y * r.y + r.z * r.z;
    const f32 d = std::sqrt(r2);
    if (!(d < BALL_PUSH_RADIUS)) return;
    // Below about 0.001 m the direction is left unscaled, which avoids dividing by zero and leaves
    // almost no push.
    if (r2 > 0.000001f) r = r * (1.0f / d);
    // The push grows linearly with depth: per unit of mass it is 0 at 0.3 m and (0.3 - 0.1) * 200
    // = 40 at 0.1 m.
    const f32 k = Mass * (BALL_PUSH_RADIUS - d) * BALL_PUSH_STRENGTH;
    AddForce(State, Forces, State.Pos, Vec4f(r.x * k, r.y * k, r.z * k, 0.0f));
    // One trace line until the next Reset, however many updates push the ball.
    if (!PushTraced) {
        PushTraced = true;
        PhysicItemTrace("PUSHED", GetNodePtr());
    }
}

void IT_BallMove_G::AfterUpdate(const DYN_STATE&, f32) {
    if (Node_Z* n = GetNodePtr()) {
        n->EnableFlag(NODE_NO_COLLISION_GRID);
        // Cleared at each update because IT_DYNBASE_G::Reset turns NODE_COLLIDES back on.
        n->DisableFlag(NODE_COLLIDES);
    }
}
