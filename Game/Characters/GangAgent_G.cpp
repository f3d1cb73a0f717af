// GangAgent_G: registration, the static list and the animation loop of a gang member. The loop
// runs once per message 107 (sent back by the sequence manager at each animation's end) or 230:
// a gang costs one step per animation, never one per frame.
#include "Game/Characters/GangAgent_G.h"
#include "Game/Creatures/InstanceList_G.h"

#include "Engine/Core/Random_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/GuardAgent_G.h"
#include "Game/Creatures/GuardHooks_G.h"

// Plays a gang member's animations one after another, each chosen when a message arrives rather
// than on a per-frame test. Registration turns CheckPlayerDist on and sends the first
// GANG_MSG_NEXT. NextAnimation then starts an animation and asks for the same message at its end,
// or posts it to itself with a delay while no player's mover is found, so the chain keeps going.
// MissionVolume, looked up at registration, decides between idle and alert animations.
DynPtrArray_Z<GangAgent_G*, 8, 4> GangAgent_G::instances;

namespace {
constexpr f32 GangPeriodNear = 0.03f;
constexpr f32 GangPeriodFar = 0.1f;
constexpr f32 GangPeriodScale = 0.015f;
constexpr f32 GangMsgParam = -1612.0f;

void DeclareGangNone(ABC_Behavior*) {}
}  // namespace

GangAgent_G::GangAgent_G() { EnableKindFlag(KIND_ANIMATED_PROP); }

GangAgent_G::~GangAgent_G() { RemoveFromStaticList(); }

void GangAgent_G::InitClass() {
    LightVolAnimatedAgent_Z::InitClass();
    GangAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(GangAgent_G::CheckPlayerDist));
}

void GangAgent_G::Reset() {
    AnimatedAgent_Z::Reset();
    if (Node_Z* n = GetNode()) n->EnableFlag(NODE_ANIMATED_PROP);
}

void GangAgent_G::RegisterWithGame(Game_ZHdl& game) {
    LightVolAnimatedAgent_Z::RegisterWithGame(game);
    AddToStaticList();
    // Turned on before the Send below, since this behaviour is what answers GANG_MSG_NEXT.
    CheckPlayerDist(BHV_ACTIVATE, nullptr);
    Send(GANG_MSG_NEXT, this, GangMsgParam);
    Node_Z* node = GetNode();
    if (node) node->EnableFlag(NODE_ANIMATED_PROP);
    MissionVolume = nullptr;
    Node_Z* parent = node ? node->GetParent() : nullptr;
    Agent_Z* a = parent ? static_cast<Agent_Z*>(parent->GetAgent().GetPtr()) : nullptr;
    if (a && a->HasFlag(KIND_MISSION_VOLUME)) MissionVolume = a;
}

// Distance 16 gives 0.015 x 4 = 0.06; from about 44.4 on, the result stays at 0.1.
f32 GangAgent_G::UpdatePeriodAt(f32 distance) {
    const f32 p = GangPeriodScale * Sqrt(distance);
    return p < GangPeriodFar ? p : GangPeriodFar;
}

s32 GangAgent_G::NextAnimation(bool missionMessage) {
    if (!GuardAgent_G::GetGamePlayer(GetGame(), 0)) {
        // Without this delayed message nothing would call NextAnimation again, because no
        // animation was started to send one at its end.
        SendTimed(GANG_MSG_NEXT, this, GANG_RETRY_DELAY, GangMsgParam);
        return 0;
    }
    const bool alert = missionMessage || (MissionVolume && gGuardHooks.IsMissionVolumeActive &&
                                          gGuardHooks.IsMissionVolumeActive(MissionVolume));
    if (PlayAnim_Z* p = GetAnimPlayer()) {
        // Kept when there is no node or no camera position to measure from.
        p->UpdatePeriod = GangPeriodNear;
        Vec3f camera;
        Node_Z* node = GetNode();
        if (node && gGuardHooks.GetCameraPos && gGuardHooks.GetCameraPos(camera))
            p->UpdatePeriod = UpdatePeriodAt((camera - node->GetWorldTranslation()).GetNorm());
    }
    const s32 anim = alert ? GANG_ANIM_ALERT + Alea(0, 1) : GANG_ANIM_IDLE + Alea(0, 2);
    SetAnimAndMsg(anim, GANG_MSG_NEXT, 0, 0.0f);
    return anim;
}

int GangAgent_G::CheckPlayerDist(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(GangAgent_G::CheckPlayerDist), DeclareGangNone, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return (Message(GANG_MSG_NEXT) || Message(GANG_MSG_MISSION)) ? 1 : 0;
        // The mission message is tested again here because the condition accepts either one; if
        // both are pending, the alert choice wins.
        if (code == BHV_STEP_ACTION(0)) return NextAnimation(Message(GANG_MSG_MISSION) != 0), 0;
        return BHV_DEFAULT;
    });
}

void GangAgent_G::AddToStaticList() { InstanceListAdd(instances, this); }

void GangAgent_G::RemoveFromStaticList() { InstanceListRemove(instances, this); }
