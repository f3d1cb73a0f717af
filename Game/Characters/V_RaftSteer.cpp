// V_RaftMove, the driver's side: who drives (boarding by walking or jumping onto the raft, release
// when the rider leaves), the stick's smoothing, the paddling force and the turning couple, and the
// rider's step (boost, landing glide, reaction animation, placement, the values the rider's states
// read). The animation getters answer the raft agent's constants.
#include "Engine/Core/Math_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/V_Raft.h"
#include "Game/Characters/V_RaftMove.h"

namespace {
Vec3f SteerV3(const Vec4f& v) { return Vec3f(v.x, v.y, v.z); }
Vec4f SteerV4(const Vec3f& v) { return Vec4f(v.x, v.y, v.z, 0.0f); }
f32 SteerDot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
f32 SteerLen(const Vec3f& v) { return Sqrt(SteerDot(v, v)); }
Vec3f SteerCross(const Vec3f& a, const Vec3f& b) {
    return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Unit length when the squared length exceeds 1e-6, else as it is.
Vec3f SteerUnit(const Vec3f& v) {
    const f32 l2 = SteerDot(v, v);
    return l2 > 0.000001f ? v * (1.0f / Sqrt(l2)) : v;
}
// The raft's front axis flattened and made unit.
Vec3f SteerFront(const Quat& r) {
    Vec3f f = r * Vec3f(0.0f, 0.0f, 1.0f);
    f.y = 0.0f;
    return SteerUnit(f);
}
bool SteerOnRaft(MOVE_STATES s) { return s == RAFT || s == RAFT_FRAPPE; }
Player_G* SteerPlayerOf(CreaturesMove_G* m) {
    if (!m) return nullptr;
    m->UpdateFastPtrs();
    return dynamic_cast<Player_G*>(m->FastAgent);
}
s32 SteerPlayerCount() { return gPlayerHooks.GetNbPlayer ? gPlayerHooks.GetNbPlayer() : 1; }
}  // namespace

V_RAFT* V_RaftMove::GetRaftAgent() { return dynamic_cast<V_RAFT*>(Agent.GetPtr()); }

Vec3f V_RaftMove::GetAnchor(const DYN_STATE& state) {
    V_RAFT* agent = GetRaftAgent();
    const f32 front = agent ? agent->GetPersoFront() : 0.0f;
    const f32 height = agent ? agent->GetPersoHeight() : 0.0f;
    return SteerV3(state.Pos) + (state.Rot * Vec3f(0.0f, 0.0f, 1.0f)) * front + (state.Rot * Vec3f(0.0f, 1.0f, 0.0f)) * height;
}

CreaturesMove_G* V_RaftMove::GetDriverMove() { return dynamic_cast<CreaturesMove_G*>(Driver.GetPtr()); }

void V_RaftMove::ReleaseDriver() {
    if (CreaturesMove_G* old = GetDriverMove())
        if (old->CurrentRaft.GetPtr() == this) old->CurrentRaft = ObjectMove_ZHdl();
    Driver = CreaturesMove_GHdl();
    NeverSleep = 0;
    // An undriven raft takes part in the collision queries again.
    if (Node_Z* n = static_cast<Node_Z*>(Node.GetPtr())) n->EnableFlag(NODE_COLLIDES);
}

void V_RaftMove::ForceControlledByPlayer(CreaturesMove_G* move) {
    CreaturesMove_G* previous = GetDriverMove();
    if (!move) {
        ReleaseDriver();
        LandBlend = 1.0f;
        return;
    }
    if (!previous) RiderOffset = move->GetPos(0) - GetAnchor(State);
    // The replaced driver is told: it no longer rides this raft.
    if (previous && previous != move && previous->CurrentRaft.GetPtr() == this) previous->CurrentRaft = ObjectMove_ZHdl();
    Driver = CreaturesMove_GHdl(move->GetHandle());
    move->SetExtCurrentState(RAFT);
    NeverSleep = 1;
    LandBlend = 1.0f;
}

CreaturesMove_G* V_RaftMove::GetPlayerMove() {
    CreaturesMove_G* best = nullptr;
    f32 bestD2 = 9.9999998e10f;
    const Vec3f p = GetPos(0);
    for (u32 i = 0; i < Player_G::instances.GetSize(); ++i) {
        Player_G* player = Player_G::instances[i];
        CreaturesMove_G* m = player ? player->GetCreatureMove() : nullptr;
        if (!m || SteerOnRaft(m->GetCurrentState())) continue;
        const Vec3f d = m->GetPos(0) - p;
        const f32 d2 = SteerDot(d, d);
        if (d2 <= bestD2) {
            bestD2 = d2;
            best = m;
        }
    }
    return best;
}

bool V_RaftMove::CanBoard(CreaturesMove_G* q) {
    const Vec3f p = SteerV3(State.Pos);
    Node_Z* qn = static_cast<Node_Z*>(q->Node.GetPtr());
    if (!qn) return false;
    const Vec3f np = qn->GetWorldTranslation();
    if (PlayerDistance >= 0.4f) return false;
    if (np.y - p.y >= 0.15f) return false;
    if (q->GetCarrying().IsValid()) return false;
    const MOVE_STATES s = q->GetCurrentState();
    if (s == DROWN) return false;
    if ((s == RAFTEXITJUMP || s == RAFTEXITDOUBLEJUMP) && q->TimeInState <= 0.5f) return false;
    // The line from the player to the raft meets nothing, or the raft's own node first.
    Agent_Z* agent = static_cast<Agent_Z*>(Agent.GetPtr());
    Game_Z* game = agent ? static_cast<Game_Z*>(agent->GetGame()) : nullptr;
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    if (world) {
        ColLineResult_Z hit;
        const Vec3f lift(0.0f, 0.05f, 0.0f);
        if (world->GetCollisionLines(Segment_Z(np + lift, p + lift), hit, RAFT_BOARD_LINE_INCLUDE, RAFT_BOARD_LINE_EXCLUDE) &&
            hit.Hit && hit.Node != Node.GetPtr())
            return false;
    }
    return true;
}

void V_RaftMove::UpdatePlayerControl() {
    if (CreaturesMove_G* driver = GetDriverMove()) {
        if (SteerOnRaft(driver->GetCurrentState())) return;
        // Alone in the game, a rider who left the raft's states leaves the raft; with more
        // players the rider stays and is put back on it.
        if (SteerPlayerCount() == 1) ReleaseDriver();
        return;
    }
    CreaturesMove_G* q = GetPlayerMove();
    if (!q) {
        PlayerKnown = 0;
        return;
    }
    PlayerKnown = 1;
    Node_Z* qn = static_cast<Node_Z*>(q->Node.GetPtr());
    PlayerDistance = qn ? SteerLen(qn->GetWorldTranslation() - SteerV3(State.Pos)) : 9.9999998e10f;
    if (!CanBoard(q)) return;
    Driver = CreaturesMove_GHdl(q->GetHandle());
    LandBlend = 0.0f;
    RiderOffset = q->GetPos(0) - GetAnchor(State);
    q->SetExtCurrentState(RAFT);
    NeverSleep = 1;
}

void V_RaftMove::ComputePlayerJoyForce(f32 dt) {
    CreaturesMove_G* driver = GetDriverMove();
    if (!driver) return;
    Vec3f d = driver->Command.Move;
    Player_G* player = SteerPlayerOf(driver);
    if (player && player->RaftControlsFrozen) d = Vec3f(0, 0, 0);
    if (player && player->InvertRaftTime > 0.0f && !player->IsIAControlled()) d = d * -1.0f;
    const Vec3f e = d - SmoothStick;
    if (SteerDot(e, e) < 0.000001f) SmoothStick = d;
    else SmoothStick = SmoothStick + e * SmoothFactor(1.5f, dt);
}

void V_RaftMove::PilotagePlayer() {
    CreaturesMove_G* driver = GetDriverMove();
    if (!driver || driver->GetCurrentState() == RAFT_FRAPPE) return;
    PilotagePlayerRame();
    PilotagePlayerTourne();
}

void V_RaftMove::PilotagePlayerRame() {
    if (!InWater) return;
    V_RAFT* agent = GetRaftAgent();
    if (!agent) return;
    const f32 m = Mass;
    const f32 k = UserValue;
    const Vec3f f = SteerFront(State.Rot);
    const Vec3f s(SmoothStick.x, 0.0f, SmoothStick.z);
    const Vec3f c(WaterFlow.x, 0.0f, WaterFlow.z);
    const Vec3f v = SteerV3(State.LinVel);
    const f32 F = agent->GetForwardSpeed() + k * (agent->GetForwardSpeedDash() - agent->GetForwardSpeed());
    const f32 U = agent->GetMinUpStreamSpeed() + k * (agent->GetMinUpStreamSpeedDash() - agent->GetMinUpStreamSpeed());
    f32 e = 1.0f;
    if (ReboundCooldown > 0.0f) {
        const f32 r = (1.5f - ReboundCooldown) / 1.5f;
        e = r * r;
    }
    // The forward target: the wanted speed's forward part, raised to at least U facing upstream.
    const Vec3f V = s * F + c;
    const f32 a = SteerDot(V, f);
    const f32 upstream = -SteerDot(SteerUnit(c), f);
    const f32 u = upstream > 0.0f ? upstream : 0.0f;
    const f32 T = a + ((a > U ? a : U) - a) * u;
    const f32 g = 10.0f + 40.0f * u;
    const f32 sl = SteerLen(s);
    const Vec3f P = (f * T - v) * (m * e * sl * g);
    const f32 cosPS = SteerDot(SteerUnit(P), SteerUnit(s));
    Vec3f A = cosPS > 0.0f ? P * cosPS : Vec3f(0, 0, 0);
    A = A + s * (e * m);
    // Nothing of the push goes into an obstacle.
    const Vec3f cn = SteerV3(ContactNormal);
    const f32 into = SteerDot(A, cn);
    if (into < 0.0f) A = A - cn * into;
    // The rebound spring, while the efficiency recovers.
    const Vec3f& r = ReboundPush;
    const Vec3f B = r * (25.0f * m * (1.0f - e) * SteerLen(r) * SteerDot(r, r * 0.5f - v));
    AddForce(State, Forces, State.Pos, Vec4f(A.x + B.x, 0.0f, A.z + B.z, 0.0f));
}

void V_RaftMove::PilotagePlayerTourne() {
    if (!InWater) return;
    V_RAFT* agent = GetRaftAgent();
    if (!agent) return;
    Vec3f d = SmoothStick;
    // After an impact the raft spins to its right for 1.5 s.
    if (ForceFieldClock >= 0.0f && ForceFieldClock < 1.5f) d = State.Rot * Vec3f(1.0f, 0.0f, 0.0f);
    if (d.x * d.x + d.z * d.z < 0.001f) return;
    const Vec3f n = SteerUnit(d);
    const Vec3f f = SteerFront(State.Rot);
    const Vec3f c = SteerCross(n, f);
    f32 t = SteerLen(c);
    if (t < 0.001f) return;
    if (SteerDot(n, f) < 0.0f) t = 1.0f;
    t *= agent->GetRotationSpeed();
    Vec3f L = SteerCross(c, n);
    L.y = 0.0f;
    L = SteerUnit(L);
    const f32 m = Mass;
    const Vec3f p = SteerV3(State.Pos);
    AddForce(State, Forces, Vec4f(p + L * Radius), SteerV4(d * (m * 5.0f * t)));
    AddForce(State, Forces, Vec4f(p - L * Radius), SteerV4(d * (-m * 5.0f * t)));
}

void V_RaftMove::RiderStep(const DYN_STATE& state, f32 dt) {
    CreaturesMove_G* driver = GetDriverMove();
    if (!driver) return;
    V_RAFT* agent = GetRaftAgent();
    Player_G* player = SteerPlayerOf(driver);
    // 1. The boost builds up while paddling fast.
    f32 k = UserValue + (driver->RaftFastPaddleTimer > 0.0f ? 5.0f * dt : -5.0f * dt);
    k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
    if (player && player->SpeedRaftTime > 0.0f) k = 1.0f;
    UserValue = k;
    // 2. The landing glide takes 0.2 s.
    LandBlend += 5.0f * dt;
    if (LandBlend > 1.0f) LandBlend = 1.0f;
    // 3. The reaction: landing, impact, rebound, none.
    s32 react = 0;
    if (LandBlend < 1.0f) {
        react = GetAtteritAnim();
    } else if (ForceFieldClock >= 0.0f && ForceFieldClock < 1.5f) {
        react = GetImpactAnim();
    } else if (ReboundCooldown > 0.0f) {
        const f32 front = SteerDot(ReboundPush, state.Rot * Vec3f(0.0f, 0.0f, 1.0f));
        const f32 left = SteerDot(ReboundPush, state.Rot * Vec3f(-1.0f, 0.0f, 0.0f));
        const f32 right = SteerDot(ReboundPush, state.Rot * Vec3f(1.0f, 0.0f, 0.0f));
        const f32 back = SteerDot(ReboundPush, state.Rot * Vec3f(0.0f, 0.0f, -1.0f));
        if (front >= left && front >= right && front >= back) react = GetRepousseBackAnim();
        else if (left >= right && left >= back) react = GetRepousseLeftAnim();
        else if (right >= back) react = GetRepousseRightAnim();
        else react = GetRepousseFrontAnim();
    }
    driver->RaftForcedAnim = react;
    // 4. The rider glides from where it landed to the anchor.
    driver->SetMyFuturePosAndRot(GetAnchor(state) + RiderOffset * (1.0f - LandBlend), state.Rot, true);
    // 5. Back on the raft.
    if (!SteerOnRaft(driver->GetCurrentState())) driver->SetExtCurrentState(RAFT);
    // 6. What the rider's states read.
    const f32 stick = SteerLen(SmoothStick);
    driver->RaftRelSpeed = (SteerV3(state.LinVel) - WaterFlow) * stick;
    driver->RaftTurn = SteerV3(state.AngVel) * stick;
    driver->CurrentRaft = ObjectMove_ZHdl(GetHandle());
    // 7. Collision queries skip a driven raft; the water model follows the agent.
    if (Node_Z* n = static_cast<Node_Z*>(Node.GetPtr())) n->DisableFlag(NODE_COLLIDES);
    NonPlanarWater = (agent && agent->HasNonPlanarAccuracte()) ? 1 : 0;
}

s32 V_RaftMove::GetWaitAnim() { return GetRaftAgent() ? GetRaftAgent()->GetWaitAnim() : 0; }
s32 V_RaftMove::GetLeftAnim() { return GetRaftAgent() ? GetRaftAgent()->GetLeftAnim() : 0; }
s32 V_RaftMove::GetRightAnim() { return GetRaftAgent() ? GetRaftAgent()->GetRightAnim() : 0; }
s32 V_RaftMove::GetLeftRapideAnim() { return GetRaftAgent() ? GetRaftAgent()->GetLeftRapideAnim() : 0; }
s32 V_RaftMove::GetRightRapideAnim() { return GetRaftAgent() ? GetRaftAgent()->GetRightRapideAnim() : 0; }
s32 V_RaftMove::GetFrappeAnim() { return GetRaftAgent() ? GetRaftAgent()->GetFrappeAnim() : 0; }
s32 V_RaftMove::GetRepousseFrontAnim() { return GetRaftAgent() ? GetRaftAgent()->GetRepousseFrontAnim() : 0; }
s32 V_RaftMove::GetRepousseLeftAnim() { return GetRaftAgent() ? GetRaftAgent()->GetRepousseLeftAnim() : 0; }
s32 V_RaftMove::GetRepousseRightAnim() { return GetRaftAgent() ? GetRaftAgent()->GetRepousseRightAnim() : 0; }
s32 V_RaftMove::GetRepousseBackAnim() { return GetRaftAgent() ? GetRaftAgent()->GetRepousseBackAnim() : 0; }
s32 V_RaftMove::GetAtteritAnim() { return GetRaftAgent() ? GetRaftAgent()->GetAtteritAnim() : 0; }
s32 V_RaftMove::GetImpactAnim() { return GetRaftAgent() ? GetRaftAgent()->GetImpactAnim() : 0; }
