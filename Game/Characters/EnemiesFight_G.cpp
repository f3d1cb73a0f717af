// The creature states' answers about the enemies' fights: an enemy's settings as the fight states
// read them, its drop point, its death and its event behaviour, the reward its spawn point gives
// when it dies; a player's grace time after a hit; the items a fight touches (carrying, the
// breakables) and the detection volumes' last carried object. Installed by the enemy's and the
// player's constructors.
#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectThrow_Z.h"
#include "Game/Characters/DummyGen.h"
#include "Game/Characters/Enemies_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Missions/Volumes/DetectVolumeAgent_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// The reward cannot be taken for this long after it popped out.
constexpr f32 FightCollectWait = 0.7f;

Enemies_G* FightEnemyOf(Creatures_G* owner) {
    return owner && owner->IsEnemy() ? dynamic_cast<Enemies_G*>(owner) : nullptr;
}

bool FightSettingsOf(Creatures_G* owner, EnemyFight_G& out) {
    Enemies_G* e = FightEnemyOf(owner);
    if (!e) return false;
    out.DefaultCommand = e->DefaultCommand;
    out.NoticeCommand = e->AttackCommand;
    out.Alarm = e->Alarm;
    out.NearAttack = e->NearAttack;
    out.BounceAttack = e->BounceAttack;
    out.Throw = e->ThrowAttack;
    out.ChargeAttack = e->ChargeAttack;
    out.ThiefAttack = e->ThiefAttack;
    out.NearAttackDist = e->NearAttackDist;
    out.BounceAttackDist = e->BounceAttackDist;
    out.ThiefAttackDist = e->ThiefAttackDist;
    out.ThrowTime = e->ThrowTime;
    out.SlideDist = e->SlideDist;
    out.StickImpact = e->StickImpact;
    out.PunchImpact = e->PunchImpact;
    out.BombImpact = e->BombImpact;
    out.BallImpactable = e->HasBallImpactable();
    out.StickEject = e->StickEject;
    out.PunchEject = e->PunchEject;
    out.StickEjectJump = Vec3f(e->StickEjectParams[0], e->StickEjectParams[1], e->StickEjectParams[2]);
    out.PunchEjectJump = Vec3f(e->PunchEjectParams[0], e->PunchEjectParams[1], e->PunchEjectParams[2]);
    out.EjectFx = e->EjectFx;
    out.DazedTime = e->DazedTime;
    out.DazedImpact = e->DazedImpact;
    out.DropPos = e->DropPos;
    return true;
}

void FightSetDropPos(Creatures_G* owner, const Vec3f& pos) {
    if (Enemies_G* e = FightEnemyOf(owner)) e->DropPos = pos;
}

void FightKill(Creatures_G* owner) {
    if (Enemies_G* e = FightEnemyOf(owner)) e->KillEnemy();
}

void FightCheckEvent(Creatures_G* owner, bool activate) {
    if (Enemies_G* e = FightEnemyOf(owner)) e->CheckEvent(activate ? BHV_ACTIVATE : BHV_DEACTIVATE, nullptr);
}

bool FightDropCollect(Creatures_G* owner, const Vec3f& at, const Vec3f& from) {
    if (!owner) return false;
    EnemyDummyGen* point = dynamic_cast<EnemyDummyGen*>(EnemyGenerator_G::FindDummyForAgent(Agent_ZHdl(owner->GetHandle())));
    Node_Z* collect = point ? point->GetNextAppearingCollect() : nullptr;
    if (!collect) return false;
    IT_COLLECT_G::ChangePos(collect, at);
    collect->UnHide(true);
    if (LevelAdvancement_G* progress = point->Owner ? point->Owner->Progress : nullptr)
        progress->StorePosNode(collect);
    IT_COLLECT_G::WaitBeforeToTake(collect, FightCollectWait, from);
    return true;
}

f32 FightGraceOf(CreaturesMove_G* player) {
    PlayerMove_G* p = dynamic_cast<PlayerMove_G*>(player);
    return p ? p->NoAttackTime : 0.0f;
}

// The carrier of an item: the creature whose mover holds the item's mover.
Creatures_G* FightHolderOf(Agent_Z* item) {
    MovingAgent_Z* moving = dynamic_cast<MovingAgent_Z*>(item);
    ObjectThrow_Z* mover = moving ? dynamic_cast<ObjectThrow_Z*>(static_cast<ObjectMove_Z*>(moving->GetObjectMove().GetPtr())) : nullptr;
    CreaturesMove_G* carrier = mover ? dynamic_cast<CreaturesMove_G*>(static_cast<ObjectThrow_Z*>(mover->Carrier.GetPtr())) : nullptr;
    if (!carrier) return nullptr;
    carrier->UpdateFastPtrs();
    return carrier->FastAgent;
}

void FightItemStopCarry(Agent_Z* item, bool thrown, bool keep, f32) {
    if (Creatures_G* holder = FightHolderOf(item)) IT_Carrying::StopCarryObject(holder, thrown, keep, -1);
}

s32 FightBreakableCount() { return static_cast<s32>(IT_Break::GetAgentCount()); }

Agent_Z* FightVolumeObject(Agent_Z* volume) {
    DetectVolumeAgent_G* v = dynamic_cast<DetectVolumeAgent_G*>(volume);
    return v ? v->GetLastCarryingObject() : nullptr;
}

bool FightVolumeObjectPos(Agent_Z* volume, Vec3f& pos) {
    DetectVolumeAgent_G* v = dynamic_cast<DetectVolumeAgent_G*>(volume);
    return v && v->GetLastCarryingObjectPos(pos);
}

bool FightBreakableTest(s32 index, u32 kind, const Segment_Z& seg, CreaturesMove_G* by) {
    IT_Break* b = index >= 0 ? IT_Break::GetIndAgent(static_cast<u32>(index)) : nullptr;
    return b && b->TestBreak(kind, seg, by);
}
}  // namespace

void Enemies_G::InstallFightHooks() {
    CreatureStateHooks_G& h = gCreatureStateHooks;
    h.GetEnemyFight = FightSettingsOf;
    h.SetEnemyDropPos = FightSetDropPos;
    h.KillEnemy = FightKill;
    h.EnemyCheckEvent = FightCheckEvent;
    h.DropEnemyCollect = FightDropCollect;
    h.HitGraceTimeOf = FightGraceOf;
    // Answers a test or a later subsystem installed stay.
    if (!h.ItemStopCarry) h.ItemStopCarry = FightItemStopCarry;
    if (!h.ItemCarryObject) h.ItemCarryObject = IT_Carrying::CarryObject;
    if (!h.BreakableCount) h.BreakableCount = FightBreakableCount;
    if (!h.BreakableTest) h.BreakableTest = FightBreakableTest;
    // The detection volumes' memory of the carried objects, as the thief and the perception read it.
    if (!gCommandHooks.GetLastCarryingObject) gCommandHooks.GetLastCarryingObject = FightVolumeObject;
    if (!gCommandHooks.GetLastCarryingObjectPos) gCommandHooks.GetLastCarryingObjectPos = FightVolumeObjectPos;
}
