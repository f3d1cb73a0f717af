// ThrownMove_G: settings, the throw, the life and fade, the forces.
#include "Game/Items/ThrownMove_G.h"

#include <cmath>

#include "Engine/Core/Quat.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicItemForces_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Game/Services/ItemMgr_G.h"

// Carries a body from its release to the moment it is put away. Start restores the settings for
// Init and Reset, including LastAlpha at -1, which no computed alpha equals, so the first fade
// step writes the colour. A throw then loads speed, LifeTimer and PrevPos. PermanentUpdate ages
// and fades the body, GetForces sums what acts on it, and AfterUpdate hands the stretch from
// PrevPos to the new position to UpdateCollision. FollowPlayer is cleared only by Start, so a body
// must be reset between a following throw and a plain one.
void ThrownMove_G::Start() {
    Density = 5000.0f;
    HeightStabilized = 1;
    NoGroundCheck = 1;
    Flags &= ~static_cast<decltype(Flags)>(THROWN_MOVE_FLAGS_CLEARED);
    RefreshFlagsNear = RefreshDepth = 0;
    SleepTimer = 0.0f;
    DragFactor = 0.01f;
    LastAlpha = -1.0f;
    LifeTimer = 0.0f;
    FollowPlayer = 0;
    FromPlayer = 0;
    PrevPos = Vec3f(0, 0, 0);
}

void ThrownMove_G::Init() {
    PhysicObj_G::Init();
    Start();
}

// Start comes after the base so that the throw's values win.
void ThrownMove_G::Reset() {
    PhysicObj_G::Reset();
    Start();
    InitSleepItem();
    Touched = 1;
}

// Gives null too when the first player's mover is of another class.
CreaturesMove_G* ThrownMove_G::GetPlayerMove() {
    IT_DYNBASE_G* agent = GetAgentPtr();
    Game_Z* game = agent ? static_cast<Game_Z*>(agent->GetGame().GetPtr()) : nullptr;
    if (!game || game->PlayerMoves.GetSize() == 0) return nullptr;
    return dynamic_cast<CreaturesMove_G*>(game->PlayerMoves[0].GetPtr());
}

namespace {
Node_Z* MoveNode(CreaturesMove_G* m) { return m ? static_cast<Node_Z*>(m->GetNode(0).GetPtr()) : nullptr; }
}  // namespace

// The heading uses x and z only, so a steep throw does not tilt the node.
void ThrownMove_G::ThrowObject(const Vec3f& pos, const Vec3f& vel, const Vec3f& spin) {
    if (Node_Z* n = GetNodePtr()) {
        n->SetFromWorldTransRot(pos, Quat(O_Atan2(vel.x, vel.z), Vec3f(0.0f, 1.0f, 0.0f)));
        n->Changed();
        n->Update();
    }
    InvalidatePosition();
    State.LinVel = Vec4f(vel.x, vel.y, vel.z, 0.0f);
    State.AngVel = Vec4f(spin.x, spin.y, spin.z, 0.0f);
    LifeTimer = 0.0f;
    // The first contact test thus starts at the release point, not where an earlier flight ended.
    PrevPos = pos;
    // Holds the body awake until UpdateCollision clears it, once LifeTimer has passed 0.1 s.
    NeverSleep = 1;
    // The trace gives how many of its kind are out of the pool with this one.
    IT_DYNBASE_G* agent = GetAgentPtr();
    ItemMgr_G* items = ItemMgr_G::Get();
    PhysicItemTrace("THROWN", GetNodePtr(), agent && items ? items->GetNbInUseBeside(Agent_ZHdl(agent->GetHandle())) : -1);
}

void ThrownMove_G::ThrowObjectFollowPlayer(const Vec3f& pos, const Vec3f& vel, const Vec3f& spin) {
    if (Node_Z* pn = MoveNode(GetPlayerMove())) {
        // Without a player the throw still happens, as a plain one.
        FollowPlayer = 1;
        PlayerPos = pn->GetWorldTranslation();
    }
    ThrowObject(pos, vel, spin);
}

void ThrownMove_G::PermanentUpdate(f32 dt) {
    LifeTimer += dt;
    if (LifeTimer > LifeTime) {
        SleepItem();
        return;
    }
    Node_Z* n = GetNodePtr();
    const f32 r = Clamp(LifeTime - LifeTimer, 0.0f, 1.0f);
    // Rounds the remaining second to tenths: with a life of 6 s, at 5.53 s r is 0.47 and alpha
    // 0.5. Before 5 s the clamp keeps it at 1. The colour is thus written only when the tenth
    // changes.
    const f32 alpha = 0.1f * static_cast<f32>(static_cast<s32>(10.0f * r + 0.5f));
    if (alpha != LastAlpha) {
        if (ObjectDatas_Z* d = n ? n->GetObjectDatas() : nullptr) d->SetDfltColor(Color(1.0f, 1.0f, 1.0f, alpha));
        LastAlpha = alpha;
    }
    if (n) {
        n->EnableFlag(NODE_NO_COLLISION_GRID);
        n->DisableFlag(NODE_COLLIDES);
    }
}

void ThrownMove_G::AfterUpdate(const DYN_STATE&, f32 dt) {
    if (FollowPlayer)
        if (Node_Z* pn = MoveNode(GetPlayerMove())) {
            const Vec3f p = pn->GetWorldTranslation();
            // Adds the player's displacement since the last update, not his position: from x 2 to
            // 2.3 the body gains 0.3. This precedes the contact test so that the tested stretch
            // includes it.
            State.Pos.x += p.x - PlayerPos.x;
            State.Pos.y += p.y - PlayerPos.y;
            State.Pos.z += p.z - PlayerPos.z;
            PlayerPos = p;
        }
    const Vec3f cur(State.Pos.x, State.Pos.y, State.Pos.z);
    UpdateCollision(cur, PrevPos, dt);
    PrevPos = Vec3f(State.Pos.x, State.Pos.y, State.Pos.z);
}

void ThrownMove_G::GetForces() {
    PhysItemGravity(*this);
    const Vec4f& v = State.LinVel;
    const f32 n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (n > 0.0001f) {
        const f32 c = Min(n, PHYS_ITEM_DRAG_CAP);
        // Dividing by n makes v a unit direction, so the force grows with the square of the speed
        // up to the cap and stays constant beyond it.
        const f32 k = -DragFactor * c * c * Radius2 * AirDrag / n;
        PhysItemAddForce(*this, v.x * k, v.y * k, v.z * k);
    }
    Damping();
    PhysItemWater(*this);
    if (ForceFieldList.GetSize() > 0) {
        u32 flags = 0;
        ComputeForceFieldsMax(flags, FF_CHARACTER, 100.0f * Mass, 1.0f);
    }
}
