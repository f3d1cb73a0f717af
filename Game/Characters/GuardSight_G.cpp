// GuardAgent_G: the sight tests that use no guard (the cone, the two eye rays, the sight volume
// of a linked node and its material, the link bone of a character) and the part of the watch
// animation a guard is in. The wandering and throwing humans' commands use the same tests.
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Creatures/GuardHooks_G.h"

namespace {
// Heights of the two aim points above the player's node. The head's is fixed; the body's is a
// share of GetPersoHeight, so a character 0.2 tall is aimed at 0.06 up.
constexpr f32 GuardHeadRaise = 0.8f;
constexpr f32 GuardBodyShare = 0.3f;

// The agent of a node's link node when it is a sight volume, else null.
Agent_Z* GuardSightVolume(Node_Z* node) {
    Node_Z* link = AiCommand::LinkedNode(node);
    Agent_Z* a = link ? static_cast<Agent_Z*>(link->GetAgent().GetPtr()) : nullptr;
    return a && a->HasFlag(KIND_SIGHT_VOLUME) ? a : nullptr;
}

// One eye ray: true when it reaches the player.
bool GuardRaySees(World_Z* world, const Vec3f& eye, const Vec3f& to, Node_Z* playerNode) {
    const Vec3f d = to - eye;
    const f32 length = d.GetNorm();
    // With eye and target on one spot there is no direction to normalise, so the ray counts as
    // clear.
    if (!(length > 1e-6f)) return true;
    const Segment_Z seg(eye, d * (1.0f / length), length);
    ColLineResult_Z hit;
    // The ray looks for obstacles, not for the player: hitting nothing on the way to the target
    // counts as seen.
    if (!world->GetCollisionLines(seg, hit, GUARD_EYE_RAY_MASK, 0) || !hit.Hit) return true;
    if (hit.Node == playerNode) return true;
    Agent_Z* a = hit.Node ? static_cast<Agent_Z*>(hit.Node->GetAgent().GetPtr()) : nullptr;
    // A carriable item lets the ray through only if the hook confirms that the player carries it.
    // With the hook unset, or on a hit without a node, the ray is blocked.
    return a && a->HasFlag(KIND_CARRIABLE_ITEM) && gGuardHooks.IsCarriedByPlayer && gGuardHooks.IsCarriedByPlayer(a);
}
}  // namespace

f32 GuardAgent_G::InSight(const Vec3f& target, const Vec3f& eye, const Vec3f& front, const f32& range) {
    Vec3f d = target - eye;
    d.y = 0.0f;
    const f32 l2 = d.GetNorm2();
    // Squares are compared to spare the root on rejects; the lower bound is 0.001 squared and
    // keeps the division below off zero.
    if (l2 >= range * range || l2 <= 1e-6f) return 0.0f;
    const f32 dot = front.x * d.x + front.z * d.z;
    if (!(dot > 0.0f)) return 0.0f;
    // Only d is normalised. With front (0, 0, 1) and a target 3 across and 4 ahead, l2 is 25 and
    // the answer 4 / 5 = 0.8, under GUARD_COS_IDLE; a front twice as long would give 1.6.
    return dot / Sqrt(l2);
}

// The range is not applied here, so a caller that needs a limit must check it separately, as
// InSight does.
bool GuardAgent_G::TestEyeCollision(const Vec3f& eye, const f32&, PlayerMove_GHdl player) {
    return TestEyeCollision(eye, static_cast<CreaturesMove_G*>(player.GetPtr() ? dynamic_cast<PlayerMove_G*>(player.GetPtr()) : nullptr));
}

bool GuardAgent_G::TestEyeCollision(const Vec3f& eye, CreaturesMove_G* player) {
    if (!player) return false;
    player->UpdateFastPtrs();
    Node_Z* playerNode = player->FastNode;
    Creatures_G* agent = player->FastAgent;
    if (!playerNode || !agent) return false;
    Game_Z* game = static_cast<Game_Z*>(agent->GetGame());
    World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
    // Without a world nothing can block the view, hence true, whereas a missing player, node or
    // agent gives false.
    if (!world) return true;
    const Vec3f head = playerNode->GetWorldTranslation() + Vec3f(0, GuardHeadRaise, 0);
    // Both rays must get through: a player whose head shows over a wall that hides the body stays
    // unseen.
    if (!GuardRaySees(world, eye, head, playerNode)) return false;
    const Vec3f body = playerNode->GetWorldTranslation() + Vec3f(0, GuardBodyShare * agent->GetPersoHeight(), 0);
    return GuardRaySees(world, eye, body, playerNode);
}

bool GuardAgent_G::CanSee(Node_Z* node) {
    Agent_Z* volume = GuardSightVolume(node);
    if (!volume) return true;
    // Once a volume is linked the hook alone decides; while it is unset, the answer is false.
    return gCommandHooks.IsPlayerInside && gCommandHooks.IsPlayerInside(volume);
}

MaterialAnim_ZHdl GuardAgent_G::GetVolumeMaterial(Node_Z* node, s32 index) {
    if (!GuardSightVolume(node)) return MaterialAnim_ZHdl();
    Node_Z* link = AiCommand::LinkedNode(node);
    CollisionVol_Z* vol = link ? dynamic_cast<CollisionVol_Z*>(link->GetObject()) : nullptr;
    if (!vol || index < 0 || index >= vol->GetMatAnims().GetSize()) return MaterialAnim_ZHdl();
    return vol->GetMatAnims()[index];
}

bool GuardAgent_G::GetLinkPosAndRot(Vec3f& pos, Quat& rot, Node_ZHdl character) {
    Node_Z* node = character;
    Agent_Z* agent = node ? static_cast<Agent_Z*>(node->GetAgent().GetPtr()) : nullptr;
    if (!agent) return false;
    PlayAnim_Z* anim = agent->GetAnimPlayer();
    Skel_Z* skel = anim ? anim->GetSkel() : nullptr;
    BoneNode_Z* bone = skel ? skel->GetBoneNode(GUARD_LINK_BONE) : nullptr;
    if (!bone || !bone->GetWorldMatrixPtr()) return false;
    // The bone's transform is relative to the character's node, so the node's goes on the left in
    // both products. On the false returns above, pos and rot stay untouched.
    pos = node->GetWorldMatrix() * bone->GetWorldTranslation();
    rot = node->GetRotInWorld() * bone->GetRotInWorld();
    return true;
}

s32 GuardAgent_G::GetAnimationPart() {
    PlayAnim_Z* p = GetAnimPlayer();
    const Animation_Z* a = p ? static_cast<const Animation_Z*>(p->GetLayer(0).Anim) : nullptr;
    if (!a) return 0;
    const f32 t = p->GetCurTime(0);
    const KeyframerMessage_Z& msgs = a->NodeData.Messages;
    const s32 nbKeys = msgs.GetNbKeys();
    for (s32 i = 0; i < a->Nodes.GetSize(); ++i) {
        const AnimationConcatNode_Z& track = a->Nodes[i];
        // Reading backwards finds the track's latest passed key, provided keys are stored in time
        // order; one at exactly t does not count yet. If that key holds message 226 the part is 2,
        // and SeesPlayer then plays animation 91 + 2 = 93.
        for (s32 key = track.MsgFirst + track.MsgCount - 1; key >= track.MsgFirst; --key) {
            if (key < 0 || key >= nbKeys) continue;
            const KeyMessage_Z& k = msgs.GetKey(key);
            if (!(k.Time < t)) continue;
            for (s32 m = 0; m < k.Messages.GetSize(); ++m) {
                const s32 n = k.Messages[m].Number;
                if (n >= GUARD_MSG_PART_FIRST && n < GUARD_MSG_PART_FIRST + 4) return n - GUARD_MSG_PART_FIRST;
            }
        }
    }
    return 0;
}
