// VolumeDelayedStart_G: the volume's life cycle, its entry and exit, and the player ids it keeps.
#include "Game/Missions/Volumes/VolumeDelayedStart_G.h"

#include <cstdio>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Missions/Volumes/VolumeDelayedStartMove_G.h"
#include "Game/Services/NodeSettings_G.h"

// Turns contacts into DelayedEntering calls, using one inside flag per player id as the waiting
// list. Entering sets the flag, then either reacts at once or activates the manipulator, which
// serves flagged players later; Exiting clears the flag. Init makes the manipulator and
// RegisterWithGame reads which of the two ways applies, so both come before the first contact. The
// two objects refer to each other by handle, and destruction deactivates the manipulator before
// clearing its owner.
VolumeDelayedStart_G::~VolumeDelayedStart_G() {
    if (auto* move = dynamic_cast<VolumeDelayedStartMove_G*>(WaitingMove.GetPtr())) {
        move->Deactivate();
        move->SetOwner(nullptr);
    }
}

void VolumeDelayedStart_G::Init() {
    Agent_Z::Init();
    for (bool& f : InsideFlags) f = false;
    InactiveWhileJumping = false;
    // A repeated Init keeps the manipulator it already has. Without a class manager none is made,
    // and waiting players are then flagged but not served.
    if (!WaitingMove.IsValid() && gGlobals.ClassMgr) {
        WaitingMove = gGlobals.ClassMgr->NewObject(Name_Z("VolumeDelayedStartMove_G"));
        if (auto* move = dynamic_cast<VolumeDelayedStartMove_G*>(WaitingMove.GetPtr())) move->SetOwner(this);
    }
}

void VolumeDelayedStart_G::Reset() {
    Agent_Z::Reset();
    for (bool& f : InsideFlags) f = false;
}

void VolumeDelayedStart_G::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    InactiveWhileJumping = EXT_Getparameter(static_cast<Node_Z*>(GetNode().GetPtr()), VOLUME_INACTIVE_WHILE_JUMPING,
                                            nullptr, -1, nullptr, nullptr) != 0;
}

bool VolumeDelayedStart_G::MarkHandles() {
    if (!VolumeAgent_Z::MarkHandles()) return false;
    // The volume's handle alone does not keep the manipulator from collection; this mark does.
    if (WaitingMove.IsValid() && gGlobals.ClassMgr) gGlobals.ClassMgr->MarkHandles(WaitingMove);
    return true;
}

bool VolumeDelayedStart_G::AnyInside() const {
    for (bool f : InsideFlags)
        if (f) return true;
    return false;
}

const char* VolumeDelayedStart_G::NodeNameText() const {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    const char* text = node && gGlobals.ClassMgr ? gGlobals.ClassMgr->GetNameStrFromId(node->GetName()) : nullptr;
    if (text && *text) return text;
    // Without the name's text, its identifier.
    std::snprintf(NameText, sizeof NameText, "#%08X", node ? static_cast<unsigned>(node->GetName().ID) : 0u);
    return NameText;
}

void VolumeDelayedStart_G::ReportBadPlayerId(s32 id) {
    if (BadIdReported) return;
    // Neither Init nor Reset clears this, so a bad id met at every contact does not flood the
    // reports.
    BadIdReported = true;
    char text[128];
    std::snprintf(text, sizeof text, "Volume %s: player id %d outside 0..3 ignored", NodeNameText(), static_cast<int>(id));
    ExceptionFonc_Z("player id < 4", __FILE__, __LINE__, text);
}

void VolumeDelayedStart_G::Entering(const Agent_ZHdl& agent) {
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (!a) return;
    // Non-players have no flag to wait on, so they skip the waiting even when InactiveWhileJumping
    // is set.
    if (!a->HasFlag(KIND_PLAYER)) {
        DelayedEntering(agent);
        return;
    }
    const s32 id = PlayerIdOf(agent);
    if (id < 0) return;  // no mover, or an id this volume cannot keep
    // Set before the reaction, so a DelayedEntering override already finds the player inside.
    InsideFlags[id] = true;
    if (!InactiveWhileJumping) {
        DelayedEntering(agent);
        return;
    }
    // The flag is the whole request: entering again while waiting adds no second one.
    if (Manipulator_Z* move = GetWaitingManipulator()) move->Activate();
}

void VolumeDelayedStart_G::Inside(const Agent_ZHdl& agent) { Entering(agent); }

void VolumeDelayedStart_G::Exiting(const Agent_ZHdl& agent) {
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (!a || !a->HasFlag(KIND_PLAYER)) return;
    const s32 id = PlayerIdOf(agent);
    // For a player still waiting this also cancels the entry, since the manipulator serves flagged
    // players only.
    if (id >= 0) InsideFlags[id] = false;
}

void VolumeDelayedStartMove_G::SetOwner(VolumeDelayedStart_G* owner) {
    Owner = owner ? VolumeDelayedStart_GHdl(owner->GetHandle()) : VolumeDelayedStart_GHdl();
}
