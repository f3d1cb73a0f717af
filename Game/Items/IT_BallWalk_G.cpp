// IT_BallWalk_G: the walking ball's agent: its list, registration, the landing test, the burst and
// the return.
#include "Game/Items/IT_BallWalk_G.h"

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Creatures/LevelObjectHooks_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Items/ItemTrace_G.h"
#include "Game/Services/GameParticleMgr_G.h"

namespace {
// Allowed height difference, up or down, between a creature and the ball's top.
constexpr f32 BallWalkLandHeight = 0.25f;
constexpr f32 BallWalkLandRadius2 = 0.04f;  // 0.2 squared
constexpr f32 BallWalkLinkRadius2 = 0.09f;  // 0.3 squared
constexpr f32 BallWalkReturnDelay = 2.0f;
constexpr f32 BallWalkRetryDelay = 0.2f;
constexpr f32 BallWalkStartClear2 = 0.09f;  // the first player within 0.3 of the start blocks
// 0.5 squared, wider than the start distance above.
constexpr f32 BallWalkCarryNear2 = 0.25f;   // a carried item blocks while that player is this near
// The cast starts 0.3 above the starting place, so it reaches 0.05 below it.
constexpr f32 BallWalkSnapLength = 0.35f;
constexpr u32 BallWalkSoundMode = 15;
constexpr u64 BallWalkGroundInclude = (0x87E3ull << 32) | 0x2ull;
const Name_Z kBallWalkFxBurst("FX_BallExplode");
const Name_Z kBallWalkFxReturn("FX_Respawn");

void BallWalkSendTimed(ABC_Agent* a, f32 delay) {
    // Without a script manager no message is sent, and CheckRespawn goes on waiting.
    if (gData.ScriptMgr) gData.ScriptMgr->SendTimed(BALLWALK_MSG_RETURN, a, delay, -1612.0f);
}

void BallWalkPlay(const Name_Z& fx, Node_Z* n, const Vec3f& at) {
    if (GameParticleMgr_G* p = GameParticleMgr_G::Get()) p->PlayParticle(fx, n, true, &at, -1, nullptr);
}

s32 BallWalkPlayers() { return gLevelObjectHooks.PlayerCount ? gLevelObjectHooks.PlayerCount() : 1; }

void BallWalkAlpha(Node_Z* n, f32 a) {
    if (ObjectDatas_Z* d = n ? n->GetObjectDatas() : nullptr) d->SetDfltColorAlpha(a);
}

// A carried item near the first player, carried or flying, keeps the ball from coming back.
bool BallWalkCarriedInTheWay(f32 playerToBall2) {
    // The distance is the player's to the ball; where the item itself is isn't measured. Beyond
    // 0.5 no item can block and the list isn't searched.
    if (!(playerToBall2 < BallWalkCarryNear2)) return false;
    for (u32 i = 0; i < IT_Carrying::instances.GetSize(); ++i) {
        IT_Carrying* it = IT_Carrying::instances[i];
        Node_Z* n = it ? static_cast<Node_Z*>(it->GetNode()) : nullptr;
        IT_CarryingMove* m = it ? it->GetCarryingMove() : nullptr;
        if (!m) continue;
        // A flying item counts only while it is shown, a carried one in either case.
        if ((n && !(n->GetFlag() & NODE_HIDDEN) && m->InFlight) || it->IsCarried()) return true;
    }
    return false;
}
}  // namespace

DynPtrArray_Z<IT_BallWalk_G*, 8, 4> IT_BallWalk_G::instances;

IT_BallWalk_G::IT_BallWalk_G() {
    AgentFlags &= ~AGENT_FLAG_OBJECT_MOVE;
    // The mover's sphere contact tests this flag to tell another ball from a wall.
    EnableKindFlag(IT_BALLWALK_AGENT_FLAG_SLIDE);
    InstanceListAdd(instances, this);
}
IT_BallWalk_G::~IT_BallWalk_G() { InstanceListRemove(instances, this); }

void IT_BallWalk_G::InitClass() {
    MovingAgent_Z::InitClass();
    // Needed only to declare the behaviour. Its constructor puts it in the instance list and its
    // destructor takes it out at the end of this function.
    IT_BallWalk_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(IT_BallWalk_G::CheckRespawn));
}

void IT_BallWalk_G::Init() {
    MovingAgent_Z::Init();
    // If the mover's class isn't registered none is created here, which is why the other methods
    // test GetBallMove for null.
    if (gData.ClassMgr && gData.ClassMgr->GetClassIndex(Name_Z("IT_BallWalkMove_G")) >= 0) CreateObjectMove("IT_BallWalkMove_G");
}

void IT_BallWalk_G::RegisterWithGame(Game_ZHdl& game) {
    MovingAgent_Z::RegisterWithGame(game);
    InstanceListAdd(instances, this);
    const Game_Z* g = game;
    // With several players the ball is kept awake from the start instead of only while it is
    // ridden.
    if (g && g->GetNbPlayers() > 1) {
        AgentFlags |= BALLWALK_KEEP_AWAKE;
        Restore();
    }
    IT_BallWalkMove_G* m = GetBallMove();
    Prompt.Node = Node;
    Prompt.HasOffset = true;
    // Puts the prompt at the ball's top, one radius above its node.
    Prompt.Offset = VEC3F_UP * (m ? m->Radius : 0.0f);
    ItemPromptRegister(Prompt);
    // The distance is squared: 100 means 10 units.
    if (BallWalkPlayers() > 1) SetSqrDistActive(100.0f, GetMinSqrDistActive());
}

IT_BallWalkMove_G* IT_BallWalk_G::GetBallMove() {
    // A mover of another kind gives null, just like no mover.
    return dynamic_cast<IT_BallWalkMove_G*>(static_cast<ObjectMove_Z*>(Move));
}

IT_BallWalkMove_GHdl IT_BallWalk_G::GetBallMoveHdl() {
    IT_BallWalkMove_G* m = GetBallMove();
    return m ? IT_BallWalkMove_GHdl(m->GetHandle()) : IT_BallWalkMove_GHdl();
}

void IT_BallWalk_G::UseMover(IT_BallWalkMove_G* move) {
    Move = move ? ObjectMove_ZHdl(move->GetHandle()) : ObjectMove_ZHdl();
    // The link must go both ways: the mover finds its sounds, its game and the ball to burst
    // through its agent.
    if (move) *move->GetAgent() = Agent_ZHdl(GetHandle());
}

// More than a test: a creature that comes close is also linked to the ball, so that the ground
// probe leaves its node out.
bool IT_BallWalk_G::CanLand(const Vec3f& pos, const Node_ZHdl& creatureNode) {
    IT_BallWalkMove_G* m = GetBallMove();
    Node_Z* node = m ? static_cast<Node_Z*>(m->GetNode(0)) : nullptr;
    if (!m || !node || (node->GetFlag() & NODE_HIDDEN)) return false;
    // Taken, burst and waiting to return, or just left and about to be handled by the mover's next
    // step.
    if (m->Rider.GetPtr() || Respawning || m->ReleaseMarker > 0.0f) return false;
    const Vec3f c = m->GetPos(0);
    // Compared with the top: for a ball at height 1 with radius 0.265 the top is 1.265, and
    // heights from 1.015 to 1.515 pass.
    const f32 dy = pos.y - (c.y + m->Radius);
    if (dy > BallWalkLandHeight || dy < -BallWalkLandHeight) return false;
    const f32 dx = pos.x - c.x, dz = pos.z - c.z;
    const f32 h2 = dx * dx + dz * dz;
    if (h2 >= BallWalkLinkRadius2) return false;
    // Two circles: within 0.3 the creature is linked, within 0.2 it also lands. At 0.25, h2 is
    // 0.0625, so the node is linked but the answer is still false. A node already linked isn't
    // replaced.
    if (!m->IgnoredNode.GetPtr()) m->IgnoredNode = creatureNode;
    return h2 < BallWalkLandRadius2;
}

// The agent's node, else its mover's.
static Node_Z* BallWalkNodeOf(IT_BallWalk_G* b) {
    Node_Z* n = static_cast<Node_Z*>(b->GetNode());
    IT_BallWalkMove_G* m = n ? nullptr : b->GetBallMove();
    return n ? n : (m ? static_cast<Node_Z*>(m->GetNode(0)) : nullptr);
}

void IT_BallWalk_G::Explode() {
    Node_Z* n = BallWalkNodeOf(this);
    ItemTrace("BURST", n);
    // Played at a fixed place without a node, because the ball's own node stops being drawn just
    // below.
    if (n) BallWalkPlay(kBallWalkFxBurst, nullptr, n->GetWorldTranslation());
    SetSound(BALLWALK_SOUND_BURST, BallWalkSoundMode);
    BallWalkAlpha(n, 0.0f);
    if (n) {
        // The node stays in place, only undrawn and without collisions; CheckRespawn turns both
        // back on.
        n->DisableFlag(NODE_COLLIDES);
        if (ObjectDatas_Z* d = n->GetObjectDatas()) d->EnableFlag(BALLWALK_ODATA_NO_DRAW);
    }
    if (IT_BallWalkMove_G* m = GetBallMove()) m->DisableFlag(MOVE_FLAG_SWEEP_800);
    // Activated before the message is sent, so the behaviour is already waiting when it arrives 2
    // s later. Respawning keeps CanLand from accepting anyone meanwhile.
    CheckRespawn(BHV_ACTIVATE, nullptr);
    Respawning = true;
    BallWalkSendTimed(this, BallWalkReturnDelay);
}

// One step that waits for the return message and then tries to bring the ball back. Each refusal
// sends the message again after 0.2 s and stays in the step; only success deactivates the
// behaviour.
int IT_BallWalk_G::CheckRespawn(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(
        state, bhv, ABC_BEHAVIOR_FN(IT_BallWalk_G::CheckRespawn), [](ABC_Behavior*) {},
        [this](int code) {
            switch (code) {
            case BHV_START_CONDITION:
                return 1;
            case BHV_STEP_CONDITION(0):
                return Message(BALLWALK_MSG_RETURN) ? 1 : 0;
            case BHV_STEP_ACTION(0): {
                IT_BallWalkMove_G* m = GetBallMove();
                // Moved back first, while still undrawn, so the distances below are measured from
                // the starting place.
                if (m) m->RestoreStartingPos(0);
                // Must come before the retries below, or it would remove the message they send. It
                // also keeps a second pending return from running the step twice.
                if (gData.ScriptMgr) gData.ScriptMgr->FlushTimedMessagesTo(this, BALLWALK_MSG_RETURN);
                Game_Z* g = static_cast<Game_Z*>(GetGame());
                CreaturesMove_G* p = g && g->PlayerMoves.GetSize() > 0
                                         ? dynamic_cast<CreaturesMove_G*>(static_cast<LodMove_Z*>(g->PlayerMoves[0]))
                                         : nullptr;
                if (p) p->UpdateFastPtrs();
                Node_Z* pn = p ? p->FastNode : nullptr;
                Node_Z* n = BallWalkNodeOf(this);
                // Without a first player's node or a ball node the clearance can't be measured, so
                // the return waits.
                if (!pn || !n) {
                    BallWalkSendTimed(this, BallWalkRetryDelay);
                    return BHV_DEFAULT;
                }
                if (m && n) n->Update();
                const Vec3f b = n->GetWorldTranslation();
                const Vec3f d = pn->GetWorldTranslation() - b;
                // At 0.4 from the start, d * d is 0.16: too far to block alone, but below 0.25, so
                // an item carried or in flight still delays the return.
                if (d * d <= BallWalkStartClear2 || BallWalkCarriedInTheWay(d * d)) {
                    BallWalkSendTimed(this, BallWalkRetryDelay);
                    return BHV_DEFAULT;
                }
                // Snapped onto the ground just below the starting place.
                if (World_Z* w = g ? static_cast<World_Z*>(g->World) : nullptr) {
                    const Vec3f from = b + VEC3F_UP * 0.3f;
                    const Segment_Z seg(from, from + VEC3F_DOWN * BallWalkSnapLength);
                    ColLineResult_Z r;
                    // No world or no ground within reach leaves the ball exactly at its starting
                    // place; the return goes on either way.
                    if (w->GetCollisionLines(seg, r, BallWalkGroundInclude, 0) && r.Hit) {
                        n->SetFromWorldTrans(Vec3f(r.Pos));
                        n->Changed();
                        n->Update();
                    }
                }
                BallWalkPlay(kBallWalkFxReturn, n, b);
                SetSound(BALLWALK_SOUND_RETURN, BallWalkSoundMode);
                BallWalkAlpha(n, 1.0f);
                n->EnableFlag(NODE_COLLIDES);
                if (ObjectDatas_Z* od = n->GetObjectDatas()) od->DisableFlag(BALLWALK_ODATA_NO_DRAW);
                if (m) m->EnableFlag(MOVE_FLAG_SWEEP_800);
                // SetCreature switched the prompt off when the ball was taken; from here it can be
                // offered again.
                ItemPromptSetDisabled(Prompt, false);
                // Cleared only once the ball is drawn and collides again, since CanLand accepts
                // creatures from then on.
                Respawning = false;
                ItemTrace("RETURNED", n);
                CheckRespawn(BHV_DEACTIVATE, nullptr);
                return BHV_DEFAULT;
            }
            default:
                return BHV_DEFAULT;
            }
        });
}
