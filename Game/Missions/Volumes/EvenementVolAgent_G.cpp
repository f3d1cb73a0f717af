// EvenementVolAgent_G: the event volume's life cycle, its players inside, its two behaviours and
// the switch it flips.
#include "Game/Missions/Volumes/EvenementVolAgent_G.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Items/IT_Switch.h"
#include "Game/Missions/MissionManager_G.h"

namespace {
constexpr Name_Z kEventSwitch{"SWITCH"};
// Both behaviours hand this empty function to RunBehavior as their declaration step, having
// nothing to add there.
void EventDeclareNone(ABC_Behavior*) {}
}  // namespace

void EvenementVolAgent_G::InitClass() {
    VolumeDelayedStart_G::InitClass();
    // Declaring a behaviour is a member call, so a temporary volume is made for it; it is
    // destroyed when InitClass returns.
    EvenementVolAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvCheckActionDansVolume));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvWaitExplosion));
    temp.GetCategoriesKeptOnReset().Flush();
}

EvenementVolAgent_G::~EvenementVolAgent_G() { AgentsInside.Minimize(); }

void EvenementVolAgent_G::Reset() {
    VolumeDelayedStart_G::Reset();
    // This reverses the Hide in FireRest. Done is not cleared, so a volume that has fired is
    // visible again after a reset but DelayedEntering still turns players away.
    if (Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr())) node->UnHide(false);
    AgentsInside.Flush();
    WatchedAgent = Agent_ZHdl();
}

void EvenementVolAgent_G::UnRegisterFromGame(Game_ZHdl& game) { Agent_Z::UnRegisterFromGame(game); }

void EvenementVolAgent_G::DelayedEntering(const Agent_ZHdl& agent) {
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    // Done is set only when a volume without ALWAYS_ACTIVE fires, so an always active one keeps
    // accepting players.
    if (a && a->HasFlag(KIND_PLAYER) && !Done) Inside(agent);
}

void EvenementVolAgent_G::Exiting(const Agent_ZHdl& agent) {
    VolumeDelayedStart_G::Exiting(agent);
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (!a || !a->HasFlag(KIND_PLAYER)) return;
    for (s32 i = 0; i < AgentsInside.GetSize(); ++i)
        if (AgentsInside[i] == agent) {
            // The loop ends right after the removal, so the shortened list is not walked with an
            // old index, and a second entry of the same agent would stay.
            AgentsInside.Remove(i);
            return;
        }
}

// Searches and cleans in one pass, which is why it does not stop at the first match: the entries
// behind it must be checked too.
bool EvenementVolAgent_G::ListedInside(const Agent_ZHdl& agent) {
    bool listed = false;
    for (s32 i = 0; i < AgentsInside.GetSize();) {
        if (!AgentsInside[i].GetPtr()) {
            // The index stays put after a removal because another entry now fills the slot. With
            // three entries and the middle one gone, the former third is at index 1 and is
            // examined next.
            AgentsInside.Remove(i);
            continue;
        }
        if (AgentsInside[i] == agent) listed = true;
        ++i;
    }
    return listed;
}

void EvenementVolAgent_G::FlipSwitch() {
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    Node_Z* first = node ? node->GetHeadSon() : nullptr;
    // The volume's subtree only: its first son, the son's subtree and the son's brothers.
    Node_Z* found = first ? static_cast<Node_Z*>(first->FindNodeByName(kEventSwitch).GetPtr()) : nullptr;
    BaseObject_Z* agent = found ? found->GetAgent().GetPtr() : nullptr;
    // A volume without a "SWITCH" node, or whose node has no agent, flips nothing.
    if (agent) IT_Switch::SwitchAction(agent);
}

// The shared end of a firing; callers start the animations first through VolumeAgent_Z::Entering.
// The node's lines run while the node is still shown, and the switch flips last.
void EvenementVolAgent_G::FireRest(const Agent_ZHdl& agent, bool lines) {
    ++Firings;
    MissionManager_G::TraceVolume("EVENT", NodeNameText());
    if (lines) CheckUserDefine(agent);
    if (!AlwaysActive) {
        // The hidden node is also the signal that a next brother with ACTIVE_IF_PREVIOUS_DONE
        // waits for, so hiding is more than a visual effect.
        if (Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr())) node->Hide(false);
        Done = true;
    }
    // Emptied for always active volumes too, so a player who is still inside is no longer listed
    // after the firing.
    AgentsInside.Flush();
    if (SwitchMode) FlipSwitch();
}

void EvenementVolAgent_G::ActivateVolume(const Agent_ZHdl& agent) {
    // The qualified call goes straight to the plain volume's entry and past the delayed start, so
    // firing cannot be taken for a new arrival that has to wait.
    VolumeAgent_Z::Entering(agent);
    FireRest(agent, true);
}

int EvenementVolAgent_G::BhvCheckActionDansVolume(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvCheckActionDansVolume), EventDeclareNone, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(EVENT_VOLUME_ACTION_MESSAGE) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            // The messages are flushed before the step, not after it, because a step that keeps
            // waiting sends the same message again and a later flush would remove that wake-up.
            FlushEveryMessage(EVENT_VOLUME_ACTION_MESSAGE, nullptr);
            if (!CheckActionStep()) _DeactivateBehavior(ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvCheckActionDansVolume));
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int EvenementVolAgent_G::BhvWaitExplosion(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvWaitExplosion), EventDeclareNone, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(EVENT_VOLUME_EXPLOSION_MESSAGE) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            FlushEveryMessage(EVENT_VOLUME_EXPLOSION_MESSAGE, nullptr);
            // A false step means the volume has fired, so the behaviour switches itself off. While
            // the step returns true, it stays active and waits for the message the step sent.
            if (!WaitExplosionStep()) _DeactivateBehavior(ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvWaitExplosion));
            return 0;
        }
        return BHV_DEFAULT;
    });
}

bool EvenementVolAgent_G::WaitExplosionStep() {
    auto* watched = dynamic_cast<Agent_Z*>(WatchedAgent.GetPtr());
    const Node_Z* node = watched ? static_cast<const Node_Z*>(watched->GetNode().GetPtr()) : nullptr;
    // An agent that is gone, has no node or is hidden counts as exploded; only a visible one
    // prolongs the wait.
    if (watched && node && !(node->GetFlag() & NODE_HIDDEN)) {
        Send(EVENT_VOLUME_EXPLOSION_MESSAGE, this, -1612.0f);
        return true;
    }
    // The explosion's end plays no movie or cutscene of the node's lines.
    VolumeAgent_Z::Entering(WatchedAgent);
    FireRest(WatchedAgent, false);
    return false;
}

void EvenementVolAgent_G::Report(const char* what) {
    ++Reports;
    char text[192];
    // snprintf cuts the text at 191 characters, so a long node name can shorten the message but
    // not overrun the buffer.
    std::snprintf(text, sizeof text, "Event volume %s: %s", NodeNameText(), what);
    ExceptionFonc_Z("event volume", __FILE__, __LINE__, text);
}
