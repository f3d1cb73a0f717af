// The collect duel: rounds of five pick-ups, three rounds win the match.
#include "Game/MiniGames/Mission_Multi_Collect.h"

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"

namespace {
// Plays rounds in which players race to a set number of pick-ups, with a fresh random set of
// collectables shown for each round. State carries the cycle: a finished round asks for a new
// choice, the next unfrozen Update makes it, and the one after that returns to play.
// CollectedObject does the scoring, and the page and ranking read the counts it leaves.
const Name_Z& CollectClass() {
    static const Name_Z name("IT_COLLECT_G");
    return name;
}
// The squared distance a chosen collectable keeps from every player, and its loosening a refusal.
constexpr f32 kCollectLimit = 0.16f, kCollectLoosen = 0.97f;
}  // namespace

void Mission_Multi_Collect::SetUpMission(bool restart) {
    NbPlayers = GamePlayers();
    if (Node_Z* node = MiniGameTools_G::VolumeNode(this)) node->UnHide(true);
    MatchTime = 0.0f;
    RoundsPlayed = 0;
    for (s32 i = 0; i < MULTI_MAX_PLAYERS; ++i) RoundsWon[i] = Collected[i] = 0;
    // The count has to be taken before ChooseCollect, which draws among that many nodes.
    NbCollectNodes = GetNbObjectsCloned(CollectClass(), false);
    for (s32 k = 0; k < NbCollectNodes; ++k)
        if (Node_Z* n = GetObjectClonedId(CollectClass(), k, false)) n->Hide(true);
    if (!restart) PushTutorial();
    LaunchCountdown();
    SetFixCamera(0, 0.0f, 0.0f);
    ChooseCollect();
    ChangeMCState(MC_STATE_CHOSEN);
}

void Mission_Multi_Collect::ChooseCollect() {
    Vec3f at[MULTI_MAX_PLAYERS];
    // Positions are packed without gaps, so an index into them is not a player index.
    s32 placed = 0;
    for (s32 i = 0; i < NbPlayers && i < MULTI_MAX_PLAYERS; ++i)
        if (CreaturesMove_G* m = MoveOf(PlayerAt(i))) at[placed++] = m->GetPos(0);
    Node_Z* nodes[64];
    const s32 count = NbCollectNodes < 64 ? NbCollectNodes : 64;
    s32 usable = 0;
    for (s32 k = 0; k < count; ++k) {
        nodes[k] = GetObjectClonedId(CollectClass(), k, false);
        // Hides what is left of the previous round, and counts the nodes that exist so that the
        // draw never waits for more than there are.
        if (nodes[k]) nodes[k]->Hide(true), ++usable;
    }
    NbChosen = 0;
    // Ten when the map has them, all of them otherwise; the loosening limit always ends the draw.
    const s32 wanted = usable < MULTI_COLLECT_SHOWN ? usable : MULTI_COLLECT_SHOWN;
    bool taken[64] = {};
    f32 limit = kCollectLimit;
    while (NbChosen < wanted) {
        const s32 k = Alea(0, count - 1);
        // A repeated or missing node is drawn again without loosening the limit.
        if (k < 0 || k >= count || taken[k] || !nodes[k]) continue;
        const Vec3f p = nodes[k]->GetWorldTranslation();
        bool near = false;
        for (s32 i = 0; i < placed && !near; ++i) {
            const Vec3f d = p - at[i];
            near = d * d < limit;
        }
        if (near) {
            // The limit starts at 0.16, a distance of 0.4, and stays loosened for the rest of this
            // draw. After 23 refusals it is about 0.079, a distance of 0.28, so players standing
            // among the collectables cannot block the choice.
            limit *= kCollectLoosen;
            continue;
        }
        taken[k] = true;
        Chosen[NbChosen++] = k;
        // Reset before being shown, since it may have been picked up in an earlier round.
        if (IT_COLLECT_G* c = IT_COLLECT_G::GetCollect(nodes[k])) c->Reset();
        nodes[k]->UnHide(true);
    }
}

void Mission_Multi_Collect::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) return;
    MatchTime += dt;
    SetFixCamera(0, 0.0f, 0.0f);
    if (State == MC_STATE_CHOSEN) {
        ChangeMCState(MC_STATE_PLAYING);
    } else if (State == MC_STATE_CHOOSE) {
        ChooseCollect();
        ChangeMCState(MC_STATE_CHOSEN);
    }
    UpdateInterface();
}

void Mission_Multi_Collect::CollectedObject(IT_COLLECT_G* item, Player_G* player) {
    (void)item;
    if (Won) return;
    const s32 i = PlayerIndexOf(player);
    if (i < 0) return;
    ++Collected[i];
    // Written before RoundsPlayed moves on, so that the closing counts stay in the finished
    // round's column.
    UpdateInterface();
    if (Collected[i] < MULTI_COLLECT_ROUND_PICKUPS) return;
    ++RoundsWon[i];
    ++RoundsPlayed;
    UpdateInterface();
    // Everyone's pick-ups are cleared, not just the winner's: a round ended at 5 to 3 starts the
    // next at 0 to 0.
    for (s32& c : Collected) c = 0;
    if (RoundsWon[i] >= MULTI_COLLECT_MATCH_ROUNDS) {
        MissionSuccess();
        return;
    }
    for (s32 p = 0; p < NbPlayers; ++p)
        if (CreaturesMove_G* m = MoveOf(PlayerAt(p))) m->SetCurrentState(WAIT);
    LaunchCountdown();
    // Only asks for the new set; Update draws it on its next unfrozen frame.
    ChangeMCState(MC_STATE_CHOOSE);
}

void Mission_Multi_Collect::UpdateInterface() {
    Player_G* first = PlayerAt(0);
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(first);
    if (!hud) return;
    PageMultiCollect& page = hud->MultiCollect;
    page.NbPlayers = NbPlayers;
    page.SetTimeCount(MatchTime);
    page.RoundsPlayed = RoundsPlayed;
    // The table holds every round a four-player match can reach (2 + 2 + 2 + 2 + 1).
    const s32 column = RoundsPlayed < MULTI_COLLECT_MAX_ROUNDS ? RoundsPlayed : MULTI_COLLECT_MAX_ROUNDS - 1;
    for (s32 p = 0; p < MULTI_MAX_PLAYERS; ++p) {
        page.RoundsWon[p] = RoundsWon[p];
        page.Collected[p][column] = Collected[p];
    }
}

// Ranks by rounds won, most first, and pick-ups in an unfinished round do not count. Starting from
// -1 lets a player without a round be placed, and ties go to the lower index: rounds of 1, 2, 0, 1
// rank the players 1, 0, 3, 2.
void Mission_Multi_Collect::GetPlayersPosition(long* ranking) {
    if (!ranking) return;
    bool placed[MULTI_MAX_PLAYERS] = {};
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > MULTI_MAX_PLAYERS ? MULTI_MAX_PLAYERS : NbPlayers);
    for (s32 n = 0; n < players; ++n) {
        s32 best = -1, most = -1;
        for (s32 i = 0; i < players; ++i)
            if (!placed[i] && RoundsWon[i] > most) best = i, most = RoundsWon[i];
        if (best < 0) break;
        ranking[n] = best;
        placed[best] = true;
    }
}
