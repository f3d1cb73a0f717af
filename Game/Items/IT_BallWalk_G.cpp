// IT_BallWalk_G: the walking ball's agent: its list and the landing test.
#include "Game/Items/IT_BallWalk_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"

namespace {
constexpr f32 BallWalkLandHeight = 0.25f;
constexpr f32 BallWalkLandRadius2 = 0.04f;  // 0.2 squared
constexpr f32 BallWalkLinkRadius2 = 0.09f;  // 0.3 squared
}  // namespace

DynPtrArray_Z<IT_BallWalk_G*, 4, 4> IT_BallWalk_G::instances;

IT_BallWalk_G::IT_BallWalk_G() { InstanceListAdd(instances, this); }
IT_BallWalk_G::~IT_BallWalk_G() { InstanceListRemove(instances, this); }

IT_BallWalkMove_G* IT_BallWalk_G::GetBallMove() {
    return dynamic_cast<IT_BallWalkMove_G*>(static_cast<ObjectMove_Z*>(Move));
}

IT_BallWalkMove_GHdl IT_BallWalk_G::GetBallMoveHdl() {
    IT_BallWalkMove_G* m = GetBallMove();
    return m ? IT_BallWalkMove_GHdl(m->GetHandle()) : IT_BallWalkMove_GHdl();
}

void IT_BallWalk_G::UseMover(IT_BallWalkMove_G* move) { Move = move ? ObjectMove_ZHdl(move->GetHandle()) : ObjectMove_ZHdl(); }

bool IT_BallWalk_G::CanLand(const Vec3f& pos, const Node_ZHdl& creatureNode) {
    IT_BallWalkMove_G* m = GetBallMove();
    Node_Z* node = m ? static_cast<Node_Z*>(m->GetNode(0)) : nullptr;
    if (!m || !node || (node->GetFlag() & NODE_HIDDEN)) return false;
    if (m->Rider.GetPtr() || Respawning || m->BallLandDelay > 0.0f) return false;
    const Vec3f c = m->GetPos(0);
    const f32 dx = pos.x - c.x, dz = pos.z - c.z;
    const f32 h2 = dx * dx + dz * dz;
    if (h2 < BallWalkLinkRadius2 && !m->IgnoredNode.GetPtr()) m->IgnoredNode = creatureNode;
    const f32 dy = pos.y - (c.y + m->BallRadius);
    return dy <= BallWalkLandHeight && dy >= -BallWalkLandHeight && h2 < BallWalkLandRadius2;
}
