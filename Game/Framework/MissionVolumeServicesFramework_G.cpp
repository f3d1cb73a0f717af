// The save and checkpoint volumes: what they ask of the level agent (frozen interactions), the
// players (their checkpoint) and the console.
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/SaveVolumeAgent_G.h"

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Physics/IT_BALL.h"

namespace {
// With no script manager or level agent the answer is false, so the volumes keep working.
bool VolumeInteractionsFrozen() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LevelAgent_G* level = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent()) : nullptr;
    return level && level->PlayerInteractionsFreezed();
}
}  // namespace

// Only agents flagged as players count, and nothing happens while interactions are frozen. Without
// a console the command is skipped but the trace is still written.
void SaveVolumeAgent_G::DelayedEntering(const Agent_ZHdl& agent) {
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    if (!a || !a->HasFlag(KIND_PLAYER) || VolumeInteractionsFrozen()) return;
    if (gData.Cons) gData.Cons->PushCommand(SAVE_VOLUME_LINE, false);
    MissionManager_G::TraceVolume("SAVE", NodeNameText());
}

// The delayed-start part runs first for every agent, even while frozen. VolumeAgent_Z's own
// entering is called only for a player or a ball that gets past the checks.
void CheckpointVolAgent_G::Entering(const Agent_ZHdl& agent) {
    VolumeDelayedStart_G::Entering(agent);
    if (VolumeInteractionsFrozen()) return;
    auto* a = dynamic_cast<Agent_Z*>(agent.GetPtr());
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (!a || !node) return;
    if (auto* player = dynamic_cast<Player_G*>(a); player && a->HasFlag(KIND_PLAYER)) {
        VolumeAgent_Z::Entering(agent);
        // The checkpoint takes the volume node's place and rotation, not the player's own, and is
        // stored before the manager is told of it.
        player->CheckPointPos = node->GetWorldTranslation();
        player->CheckPointRot = node->GetRotInWorld();
        if (MissionManager_G* manager = MissionTemplate_G::Manager()) manager->PlayerEnterCheckPoint(player, this);
        MissionManager_G::TraceVolume("CHECKPOINT", NodeNameText());
    } else if (auto* ball = dynamic_cast<IT_BALL*>(a)) {
        VolumeAgent_Z::Entering(agent);
        // A ball keeps only a position, and the manager is not told.
        ball->SetStoredPos(node->GetWorldTranslation());
    }
}
