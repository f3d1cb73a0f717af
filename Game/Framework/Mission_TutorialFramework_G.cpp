// Mission_Tutorial: the window of visible collectables, the count on the collect page and in
// "apples", the hint timer, the end volume, the smell target, the raft checkpoint and the event
// volumes it vetoes.
#include "Game/Missions/Mission_Tutorial.h"

#include <cstdio>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Interface/GlobalInGameDatas_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/CheckpointVolAgent_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Missions/Volumes/EvenementVolAgent_G.h"

using namespace MissionObjective;

namespace {
// Used both to set the text variable and to remove it in CleanMission, so the two must share this
// one name.
const char* const kTutorialApples = "apples";
// The name is built on the first call, not during static initialisation.
const Name_Z& TutorialHintName() {
    static const Name_Z name("TT_OTTAK");
    return name;
}
// The hint's in-game text line: run at once.
const char* const kTutorialHintLine = "AddInGameTextInfos 4099 12";
constexpr f32 kTutorialCheckpointFade = 0.3f;

// The node lies under an enemy spawn point: its enemy brings it.
bool TutorialUnderSpawnPoint(Node_Z* node) {
    // Only the direct parent is looked up; a spawn point higher in the tree is not found.
    ScriptManager_G* scripts = ScriptManager_G::Get();
    EnemyGenerator_G* generator = scripts ? scripts->GetEnemyGenerator() : nullptr;
    Node_Z* parent = node ? node->GetParent() : nullptr;
    return generator && parent && generator->GetDummyForNode(Node_ZHdl(parent->GetHandle()));
}

EvenementVolAgent_G* TutorialHintVolume(MissionTemplate_G& m) {
    if (!m.GetMissionVolume()) return nullptr;
    Node_Z* node = static_cast<Node_Z*>(m.GetNodeInMap(TutorialHintName()).GetPtr());
    return node ? dynamic_cast<EvenementVolAgent_G*>(node->GetAgent().GetPtr()) : nullptr;
}
}  // namespace

void Mission_Tutorial::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    Node_Z* root = VolumeNode(*this);
    RaftMode = Has(root, "MISSIONRAFT") ? 1 : 0;
    NeedAllCollect = 0;
    // A restart keeps the count, so the collect page filled below shows the earlier progress even
    // before UpdateCollectVisibility counts again.
    if (!restart) Collected = 0;
    // The default window is 3 places. VISIBLECOLLECT replaces it, and a negative value turns the
    // window off.
    VisibleCount = 3;
    CollectCount = root ? GetNbObjectsCloned(Name_Z("IT_COLLECT_G"), true) : 0;
    if (EvenementVolAgent_G* hint = TutorialHintVolume(*this)) hint->Done = false;
    if (!restart && root) {
        root->UnHide(true);
        for (s32 i = 0; i < CollectCount; ++i) {
            Node_Z* node = nullptr;
            IT_COLLECT_G* c = CollectAt(*this, i, true, &node);
            // Collectables are reset only on the first set-up. A restart from the checkpoint
            // leaves the taken ones taken.
            if (c) c->Reset();
            // An enemy of a spawn point brings this one: it stays hidden until then.
            if (node && TutorialUnderSpawnPoint(node)) node->Hide(true);
        }
    }
    if (InGamePlayer_G* hud = MainHud()) {
        hud->GetPageCollect()->SetValCollected(Collected, CollectCount, nullptr);
        PageMaterials(hud->GetPageCollect(), GetMissionVolume());
    }
    if (root) {
        NeedAllCollect = Has(root, "NEEDALLCOLLECT") ? 1 : 0;
        VisibleCount = IntOf(root, "VISIBLECOLLECT", VisibleCount);
    }
    if (Player_G* player = MainPlayer()) {
        CreaturesMove_G* move = player->GetCreatureMove();
        Node_Z* node = static_cast<Node_Z*>(player->GetNode().GetPtr());
        if (restart) {
            // The first set-up records where the player stands as the checkpoint; a restart puts
            // him back at the last one recorded.
            if (move) move->SetMyPosAndRot(CheckPointPos, CheckPointRot, true, true, false);
        } else if (node) {
            CheckPointPos = node->GetWorldTranslation();
            CheckPointRot = node->GetRotInWorld();
        }
    }
    HintTimer = 0.0f;
    HintDelay = TUTORIAL_FIRST_HINT_DELAY;
    // Comes last because it needs the final CollectCount and VisibleCount.
    UpdateCollectVisibility(true);
}

// Counts the Taken flags afresh instead of adding one per pick-up, so Collected cannot drift from
// the objects. It then shows or hides what is still missing.
void Mission_Tutorial::UpdateCollectVisibility(bool appear) {
    Collected = 0;
    s32 firstMissing = -1;
    for (s32 i = 0; i < CollectCount; ++i) {
        IT_COLLECT_G* c = CollectAt(*this, i, true);
        if (c && c->Taken)
            ++Collected;
        else if (c && firstMissing < 0)
            firstMissing = i;
    }
    if (LevelAgent_G* level = Level()) {
        char left[16];
        // The text is what remains: 10 collectables with 3 taken gives "7". Sixteen characters
        // hold any 32-bit number with its sign.
        std::snprintf(left, sizeof left, "%d", static_cast<int>(CollectCount - Collected));
        level->AddTextVariable(kTutorialApples, left);
    }
    // With a negative window, or nothing missing, the nodes are left as they are.
    if (VisibleCount < 0 || firstMissing < 0) return;
    // With a window of 3 and place 2 the first missing, places 2, 3 and 4 are inside and 5 onwards
    // is hidden. If 3 is already taken, only 2 and 4 show.
    for (s32 i = firstMissing; i < CollectCount; ++i) {
        Node_Z* node = nullptr;
        IT_COLLECT_G* c = CollectAt(*this, i, true, &node);
        if (!c || c->Taken || !node) continue;
        // The window counts places from the first one missing: the taken ones inside leave gaps.
        if (i - firstMissing >= VisibleCount) {
            node->Hide(true);
        } else if (TutorialUnderSpawnPoint(node)) {
            // Its place counts in the window, but the window does not show it: its enemy brings it.
        } else if (appear || (node->GetFlag() & NODE_HIDDEN)) {
            // Outside set-up only hidden nodes get here, so a collectable already in view does not
            // appear a second time.
            c->CollectAppear(appear);
            node->UnHide(true);
        }
    }
}

void Mission_Tutorial::CollectedObject(IT_COLLECT_G* item, Player_G* player) {
    // Must come first: the page and the completion test below read the Collected it computes. The
    // item's Taken flag has to be set before this method is called.
    UpdateCollectVisibility(false);
    if (InGamePlayer_G* hud = MainHud()) hud->GetPageCollect()->SetValCollected(Collected, CollectCount, NodeOf(item));
    // Each pick-up puts the hint off by the full current delay.
    HintTimer = 0.0f;
    if (CreaturesMove_G* move = player ? player->GetCreatureMove() : nullptr) move->WantGroupDialog("COLLECT_STAR");
    if (Collected == CollectCount)
        if (EvenementVolAgent_G* hint = TutorialHintVolume(*this)) hint->Done = true;
}

void Mission_Tutorial::Update(f32 dt, bool frozen) {
    // Progress is what the hint waits for: the base's running time is not kept.
    if (frozen) return;
    HintTimer += dt;
    // The first hint waits for TUTORIAL_FIRST_HINT_DELAY without a pick-up; each one after that
    // waits for TUTORIAL_NEXT_HINT_DELAY.
    if (HintTimer <= HintDelay) return;
    ++Hints;
    if (gData.Cons) gData.Cons->InterpCommand(kTutorialHintLine, 0);
    MissionManager_G::TraceEvent("HINT", this);
    HintTimer = 0.0f;
    HintDelay = TUTORIAL_NEXT_HINT_DELAY;
}

void Mission_Tutorial::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    if (!GetMissionVolume() || !volume || volume != GetVolumeId(0, Name_Z("EndMissionVolumeAgent_G"))) return;
    // Without NEEDALLCOLLECT, reaching the first end volume is enough.
    if (!NeedAllCollect || Collected == CollectCount) MissionSuccess();
}

// Leads to the first missing collectable in index order, hidden or not, and to the end volume once
// all are taken. If some are missing but none has a node, there is no target.
bool Mission_Tutorial::GetMissionSmelloObjectif(Vec3f& out) {
    if (Collected < CollectCount) {
        for (s32 i = 0; i < CollectCount; ++i) {
            Node_Z* node = nullptr;
            IT_COLLECT_G* c = CollectAt(*this, i, true, &node);
            if (c && !c->Taken && node) {
                out = node->GetWorldTranslation();
                return true;
            }
        }
        return false;
    }
    Node_Z* end = FirstEndNode(*this);
    if (!end) return false;
    out = end->GetWorldTranslation();
    return true;
}

void Mission_Tutorial::PlayerEnterCheckPoint(Creatures_G* player, CheckpointVolAgent_G* volume) {
    (void)player;
    Node_Z* node = NodeOf(volume);
    // Checkpoints count only in raft mode. Elsewhere the position recorded at set-up stays.
    if (!RaftMode || !node) return;
    CheckPointPos = node->GetWorldTranslation();
    CheckPointRot = node->GetRotInWorld();
}

// False means this mission did not handle the request. In raft mode it fades, places and resets
// the player and restarts the mission itself.
bool Mission_Tutorial::CancelCheckPoint(Creatures_G* player) {
    (void)player;
    if (!RaftMode) return false;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (GlobalInGameDatas_G* hud = scripts ? static_cast<GlobalInGameDatas_G*>(*scripts->GetInGameDatas()) : nullptr)
        hud->StartFadeFromBlack(kTutorialCheckpointFade, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    if (Player_G* main = MainPlayer()) {
        if (CreaturesMove_G* move = main->GetCreatureMove()) move->SetMyPosAndRot(CheckPointPos, CheckPointRot, true, true, false);
        main->Reset();
    }
    // Placing the player again is part of this restart, so he ends at the checkpoint even if Reset
    // moved him.
    SetUpMission(true);
    return true;
}

bool Mission_Tutorial::EvenementVolAgentForbidden(EvenementVolAgent_G* volume) {
    Node_Z* node = NodeOf(volume);
    Node_Z* root = VolumeNode(*this);
    if (!node) return false;
    // Volumes directly under the mission's node are forbidden once everything is collected, which
    // with no collectables means from the start. Elsewhere only the hint volume is forbidden.
    if (root && node->GetParent() == root) return Collected == CollectCount;
    return node->GetName() == TutorialHintName();
}

void Mission_Tutorial::CleanMission() {
    MissionTemplate_G::CleanMission();
    // The objects are counted again here instead of using CollectCount. Without a mission volume
    // the count is 0 and nothing is hidden.
    const s32 count = GetMissionVolume() ? GetNbObjectsCloned(Name_Z("IT_COLLECT_G"), true) : 0;
    for (s32 i = 0; i < count; ++i) {
        Node_Z* node = GetObjectClonedId(Name_Z("IT_COLLECT_G"), i, true);
        if (node) node->Hide(true);
    }
    if (LevelAgent_G* level = Level()) level->RemoveTextVariable(kTutorialApples);
}
