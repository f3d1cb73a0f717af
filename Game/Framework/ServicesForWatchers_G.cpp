// The game's answers to the hiding enemies', watchers' and missions' state hooks: the enemies and
// their spawn points (Game/Characters), the player's mover, the items' carrying, condition objects
// and breakables (Game/Items), and the script manager's mission manager (Game/Missions).
#include "Game/Framework/ServicesForWatchers_G.h"

#include "Game/Characters/DummyGen.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_PushLift.h"
#include "Game/Services/LevelData_G.h"

namespace {
// Null for a null agent and for creatures that are not enemies, so the hooks built on it may be
// called with any creature.
Enemies_G* WatcherEnemy(Creatures_G* agent) { return dynamic_cast<Enemies_G*>(agent); }

EnemyDummyGen* WatcherSpawnPoint(Creatures_G* agent) {
    if (!agent) return nullptr;
    // The spawn point is searched for by the creature's handle. The result is null if none is
    // found or if it is not an EnemyDummyGen.
    return dynamic_cast<EnemyDummyGen*>(EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(agent->GetHandle())));
}

MissionManager_G* WatcherMissions() {
    ScriptManager_G* s = ScriptManager_G::Get();
    return s ? s->GetMissionManagerPtr() : nullptr;
}

f32 WatcherAttackDist(Creatures_G* agent) {
    const Enemies_G* e = WatcherEnemy(agent);
    // A creature that is not an enemy gets the default distance of 2.
    return e ? e->AttackDist : 2.0f;
}

void WatcherEventBehavior(Creatures_G* agent, bool on) {
    if (Enemies_G* e = WatcherEnemy(agent)) e->CheckEvent(on ? BHV_ACTIVATE : BHV_DEACTIVATE, nullptr);
}

void WatcherKillEnemy(Creatures_G* agent) {
    if (Enemies_G* e = WatcherEnemy(agent)) e->KillEnemy();
}

SwallowedItems_G* WatcherSwallowed(Creatures_G* agent) {
    EnemyDummyGen* d = WatcherSpawnPoint(agent);
    // Points into the spawn point itself and is no copy: changes go straight to it, and the
    // pointer must not be kept beyond the spawn point's life.
    return d ? &d->SwallowedItems : nullptr;
}

void WatcherCarryItem(Agent_Z* item, CreaturesMove_G* carrier) {
    // The carrier's fast pointers are refreshed before the carrying starts. The carrier must not
    // be null, as it is used at once.
    carrier->UpdateFastPtrs();
    IT_Carrying::CarryObject(item, carrier);
}

void WatcherPauseCondition(Agent_Z* item, bool pause) {
    // A null item still leads to a call, with a null node.
    Node_Z* node = item ? static_cast<Node_Z*>(item->GetNode()) : nullptr;
    if (pause) IT_Condition::PauseConditionObject(node);
    else IT_Condition::UnPauseConditionObject(node);
}

void WatcherCarryingEaten(Agent_Z* item, Creatures_G* eater) {
    if (MissionManager_G* m = WatcherMissions())
        m->CarryingEaten(dynamic_cast<IT_Carrying*>(item), eater ? eater->GetCreatureMove() : nullptr);
}

void WatcherStaticActionEnded(Creatures_G* owner) {
    if (MissionManager_G* m = WatcherMissions()) m->StaticActionEnded(owner);
}

bool WatcherMissionActive(s32 type) {
    MissionManager_G* m = WatcherMissions();
    return m && m->IsMissionActive(type, nullptr);
}
}  // namespace

bool WatcherShowReward(Creatures_G* enemy, const Vec3f& pos, f32 wait) {
    EnemyDummyGen* d = WatcherSpawnPoint(enemy);
    Node_Z* reward = d ? d->GetNextAppearingCollect() : nullptr;
    // Without a spawn point or a next collectable there is nothing to show, and false tells the
    // caller so.
    if (!reward) return false;
    // Moved before it is unhidden, so the reward does not appear at its former place first.
    IT_COLLECT_G::ChangePos(reward, pos);
    reward->UnHide(true);
    ScriptManager_G* s = ScriptManager_G::Get();
    LevelData_G* level = s ? static_cast<LevelData_G*>(s->GetCurrentLevelData()) : nullptr;
    // Recorded after the move, when the node already stands at its new position. Without level
    // data or advancement the reward is still shown, only not recorded.
    if (level)
        if (LevelAdvancement_G* progress = level->GetAdvancement()) progress->StorePosNode(reward);
    IT_COLLECT_G::WaitBeforeToTake(reward, wait, pos);
    return true;
}

bool WatcherPlayerSight(CreaturesMove_G* player, PlayerSightState_G& out) {
    // Reset first, so that a false answer leaves default values and not those of an earlier call.
    out = PlayerSightState_G{};
    PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(player);
    if (!p) return false;
    out.Level = p->DetectionGauge;
    out.GraceTime = p->NoAttackTime;
    out.OnSightInterface = p->IsOnSightInterface();
    out.StartingHumanInterface = p->IsStartingHumanInterface();
    return true;
}

bool WatcherPushLift(PushLiftState_G& out) {
    out = PushLiftState_G{};
    MissionManager_G* m = WatcherMissions();
    MissionTemplate_G* mission = nullptr;
    // The mission pointer is filled in by this call and is read only after it has answered true.
    if (!m || !m->IsMissionActive(MISSION_TYPE_PUSHLIFT, &mission)) return false;
    const Mission_PushLift* lift = dynamic_cast<Mission_PushLift*>(mission);
    if (!lift) return false;
    // A snapshot taken at the moment of the call: the state has to ask again to see progress.
    // Stopped reports the mission's reset request.
    out.PushLevel = lift->Rate;
    out.Stage1 = lift->Stage1Done;
    out.Stage2 = lift->Stage2Done;
    out.Stopped = lift->ResetRequested;
    return true;
}

void InstallWatcherServices() {
    CreatureStateHooks_G& h = gCreatureStateHooks;
    h.AttackDistOf = WatcherAttackDist;
    h.EnemyEventBehavior = WatcherEventBehavior;
    h.KillEnemy = WatcherKillEnemy;
    h.SwallowedItemsOf = WatcherSwallowed;
    h.ShowReward = WatcherShowReward;
    h.GetPlayerSight = WatcherPlayerSight;
    h.CarryItem = WatcherCarryItem;
    h.PauseCondition = WatcherPauseCondition;
    // The one entry bound straight to an item function without a wrapper here, so BreakWithin's
    // signature must keep matching the hook's.
    h.BreakNear = IT_Break::BreakWithin;
    h.CarryingEaten = WatcherCarryingEaten;
    h.StaticActionEnded = WatcherStaticActionEnded;
    h.GetPushLift = WatcherPushLift;
    gCreatureHooks.IsMissionActive = WatcherMissionActive;
}

// Clears only the watchers' entries, since gCreatureStateHooks also holds those of
// InstallCreatureServices. An entry added to the installation has to be added here too.
void RemoveWatcherServices() {
    CreatureStateHooks_G& h = gCreatureStateHooks;
    h.AttackDistOf = nullptr;
    h.EnemyEventBehavior = nullptr;
    h.KillEnemy = nullptr;
    h.SwallowedItemsOf = nullptr;
    h.ShowReward = nullptr;
    h.GetPlayerSight = nullptr;
    h.CarryItem = nullptr;
    h.PauseCondition = nullptr;
    h.BreakNear = nullptr;
    h.CarryingEaten = nullptr;
    h.StaticActionEnded = nullptr;
    h.GetPushLift = nullptr;
    gCreatureHooks.IsMissionActive = nullptr;
}
