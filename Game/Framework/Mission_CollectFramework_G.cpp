// Mission_Collect, Mission_Colony and Mission_CollectTrigger: the counts of the collectables under
// the volume, the counter pages and the lines, and their success rules.
#include "Game/Missions/Mission_Collect.h"

#include "Engine/Runtime/Games/Game_Z.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Mission_CollectTrigger.h"
#include "Game/Missions/Mission_Colony.h"
#include "Game/Services/MissionDef_G.h"

using namespace MissionObjective;

namespace {
// The first player mover of the collectable's game; null when it has none.
PlayerMove_G* CollectFirstPlayerMove(IT_COLLECT_G* c) {
    Game_Z* game = static_cast<Game_Z*>(c->GetGame().GetPtr());
    if (!game || game->PlayerMoves.GetSize() == 0) return nullptr;
    return dynamic_cast<PlayerMove_G*>(game->PlayerMoves[0].GetPtr());
}
}  // namespace

PageCollect* Mission_Collect::GetCollectPage() {
    InGamePlayer_G* hud = MainHud();
    return hud ? hud->GetPageCollect() : nullptr;
}
void Mission_Collect::SayPlayerDialog(PlayerMove_G* move) {
    if (move) move->WantGroupDialog("COLLECT_STAR");
}
PageCollect* Mission_Colony::GetCollectPage() {
    InGamePlayer_G* hud = MainHud();
    return hud ? hud->GetPageColony() : nullptr;
}
void Mission_Colony::SayPlayerDialog(PlayerMove_G* move) {
    if (move) move->WantGroupDialog("COLLECT_COLONY");
}

// Counts afresh from the Taken flags rather than adding one, so a second notice for the same
// collectable cannot count it twice. The return value tells whether the given item belongs to this
// mission; with null it is a plain recount that returns false and triggers no dialog.
bool Mission_Collect::GetNbCollected(IT_COLLECT_G* taken) {
    Collected = 0;
    bool found = false;
    for (s32 i = 0; i < Total; ++i) {
        // A clone node whose collectable is not listed is no collectable of the mission now.
        IT_COLLECT_G* c = CollectAt(*this, i, true);
        if (!c) continue;
        if (taken && c == taken) {
            found = true;
            if (PlayerMove_G* move = CollectFirstPlayerMove(c)) SayPlayerDialog(move);
        }
        if (c->Taken) ++Collected;
    }
    return found;
}

void Mission_Collect::UpdateInterface(Node_Z* from) {
    if (PageCollect* page = GetCollectPage()) page->SetValCollected(Collected, Total, from);
}

void Mission_Collect::SetUpMission(bool restart) {
    (void)restart;
    // Without a volume Total is 0 and the counting loop has nothing to visit. The true given here
    // goes with the true GetNbCollected gives CollectAt; the trigger mission uses false in both
    // places.
    Total = GetMissionVolume() ? GetNbObjectsCloned(Name_Z("IT_COLLECT_G"), true) : 0;
    GetNbCollected(nullptr);
    UpdateInterface(nullptr);
}

void Mission_Collect::CollectedObject(IT_COLLECT_G* item, Player_G* player) {
    (void)player;
    // A collectable foreign to the mission leaves the page alone, while its node, when it is one
    // of ours, goes to the page as the origin of the change.
    if (GetNbCollected(item)) UpdateInterface(NodeOf(item));
    // With Total 5, the fifth Taken flag makes Collected 5 and the mission succeeds, unless its
    // record is already won, which keeps success from being declared again.
    if (Collected == Total && !(MissionDef && MissionDef->IsWon(false))) MissionSuccess();
}

void Mission_Collect::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) return;
    MissionVolumeAgent_G* volume = GetMissionVolume();
    if (volume && volume->GetNbMaterial() > 0) PageMaterials(GetCollectPage(), volume);
}

void Mission_Collect::RegisterPlayer(Player_G* player) {
    (void)player;
    // Null because no collectable caused this refresh; the counts are shown as they stand, without
    // a recount.
    UpdateInterface(nullptr);
}
void Mission_Collect::GameReseted() { UpdateInterface(nullptr); }

// ---- the trigger-collect mission ----

void Mission_CollectTrigger::SetUpMission(bool restart) {
    (void)restart;
    Collected = 0;
    // Total has to be known before the loop below, which resets the collectables so that a new run
    // does not begin with some already gone.
    Total = GetMissionVolume() ? GetNbObjectsCloned(Name_Z("IT_COLLECT_G"), false) : 0;
    for (s32 i = 0; i < Total; ++i)
        if (IT_COLLECT_G* c = CollectAt(*this, i, false)) c->Reset();
}

void Mission_CollectTrigger::CollectedObject(IT_COLLECT_G* item, Player_G* player) {
    (void)item, (void)player;
    // The item itself is not looked at: the count is rebuilt from the nodes, and here a hidden
    // node, not the Taken flag, means collected. With Total 3 and two hidden nodes Collected is 2
    // and nothing happens yet.
    Collected = 0;
    for (s32 i = 0; i < Total; ++i) {
        Node_Z* node = GetObjectClonedId(Name_Z("IT_COLLECT_G"), i, false);
        if (node && (node->GetFlag() & NODE_HIDDEN)) ++Collected;
    }
    if (Collected == Total) MissionSuccess();
}
