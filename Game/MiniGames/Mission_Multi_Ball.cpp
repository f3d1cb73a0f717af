// The ball game: falls, balls back at rest above their start, one collectable kept available.
#include "Game/MiniGames/Mission_Multi_Ball.h"

#include <cmath>

#include "Engine/Core/Random_Z.h"
#include "Engine/Includes/String_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Interface/MultiPlayers_G.h"
#include "Game/Items/IT_BallWalk_G.h"
#include "Game/Items/IT_BallWalkMove_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Runs a match in which falls into the end volumes are counted per player until one player reaches
// the limit. SetUpMission seats the players on balls, records where those balls stand and hides
// the listed collectables before one is chosen. From then on Update keeps a collectable on show,
// while EnterEndMissionVolume counts falls and puts balls back. Falls is the shared state: the
// lives page and the final ranking are both worked out from it.
const Name_Z& BallEndClass() {
    static const Name_Z name("EndMissionVolumeAgent_G");
    return name;
}
// The height a collectable keeps from its start to count as on the arena; the distance (squared)
// it keeps from every player when chosen; the tries of a choice; the height a ball comes back at.
constexpr f32 kCollectHeight = 0.5f, kCollectClear = 1.0f, kBallRespawnUp = 0.6f;
constexpr s32 kChooseTries = 100, kFallsThatEnd = 6;

Node_Z* NodeOf(IT_COLLECT_G* c) { return c ? static_cast<Node_Z*>(c->GetNode().GetPtr()) : nullptr; }
bool Hidden(const Node_Z* n) { return !n || (n->GetFlag() & NODE_HIDDEN) != 0; }
}  // namespace

void Mission_Multi_Ball::SetUpMission(bool restart) {
    NbPlayers = GamePlayers();
    if (Node_Z* node = MiniGameTools_G::VolumeNode(this)) node->UnHide(true);
    GameTime = 0.0f;
    if (!restart) PushTutorial();
    LaunchCountdown();
    SetFixCamera(0, 0.0f, 0.0f);
    // Runs over all four slots, not just the players present, so that unused entries of Balls are
    // null when EnterEndMissionVolume scans them.
    for (s32 i = 0; i < MULTI_MAX_PLAYERS; ++i) {
        Balls[i] = nullptr;
        CreaturesMove_G* move = MoveOf(PlayerAt(i));
        if (i >= NbPlayers || !move) continue;
        Balls[i] = move->ForcePlayerOnNearestBall();
        // The start is read after the player is put on the ball, and again at a restart, so it is
        // where the ball stands at this set-up.
        if (IT_BallWalkMove_G* ball = Balls[i] ? Balls[i]->GetBallMove() : nullptr) BallStart[i] = ball->GetPos(0);
    }

    NbCollects = 0;
    static const Name_Z collectName("IT_COLLECT_G");
    static const Name_Z nodeVolumeClass("NodeVolumeAgent_G");
    if (const auto* list = static_cast<const VolumeAgent_Z*>(GetVolumeId(0, nodeVolumeClass))) {
        // Twice as many parameters are read as can be kept, because entries that are not
        // collectables are skipped below without using a place in Collects.
        Node_Z* params[2 * MULTI_BALL_MAX_COLLECTS];
        const s32 n = MiniGameTools_G::ReadNodeParams(list, params, 2 * MULTI_BALL_MAX_COLLECTS, "ball game collectables");
        for (s32 k = 0; k < n && NbCollects < MULTI_BALL_MAX_COLLECTS; ++k) {
            // A clone of the collectable's object, or a node carrying the collectable's agent.
            Node_Z* p = params[k];
            IT_COLLECT_G* c = p ? IT_COLLECT_G::GetCollect(p) : nullptr;
            if (!c && p) c = dynamic_cast<IT_COLLECT_G*>(p->GetAgent().GetPtr());
            if (!c || !(IsCloned(p, collectName) || p->GetAgent().GetPtr() == c)) continue;
            // Brings the world translation up to date before it is stored as the reference height
            // for OneAvailable and ChooseNextCollect.
            params[k]->Update();
            Collects[NbCollects].Collect = c;
            Collects[NbCollects].StartPos = params[k]->GetWorldTranslation();
            params[k]->Hide(true);
            ++NbCollects;
        }
    }
    // Cleared before the page is written, so that each listed player starts at x5.
    for (s32& f : Falls) f = 0;
    UpdateInterface();
    ChooseNextCollect();
}

bool Mission_Multi_Ball::OneAvailable() const {
    for (s32 k = 0; k < NbCollects; ++k) {
        const Node_Z* n = NodeOf(Collects[k].Collect);
        // Hidden also answers true for a null node, which keeps the height test from reading
        // through it. Only height counts: with a start at 2.0, a collectable now at 1.4 is 0.6 off
        // and no longer available, however little it moved sideways.
        if (!Hidden(n) && std::fabs(n->GetWorldTranslation().y - Collects[k].StartPos.y) <= kCollectHeight) return true;
    }
    return false;
}

// Draws at random until a collectable passes both tests. If all the tries fail nothing is shown,
// and since OneAvailable is then still false, Update draws again on its next unfrozen frame.
void Mission_Multi_Ball::ChooseNextCollect() {
    if (NbCollects <= 0) return;
    for (s32 t = 0; t < kChooseTries; ++t) {
        const s32 k = Alea(0, NbCollects - 1);
        if (k < 0 || k >= NbCollects) continue;
        Node_Z* n = NodeOf(Collects[k].Collect);
        if (!n) continue;
        const Vec3f at = n->GetWorldTranslation();
        if (std::fabs(at.y - Collects[k].StartPos.y) > kCollectHeight) continue;
        bool near = false;
        for (s32 i = 0; i < NbPlayers && !near; ++i)
            if (CreaturesMove_G* m = MoveOf(PlayerAt(i))) {
                const Vec3f d = m->GetPos(0) - at;
                // Compares squared lengths, which spares a root: a player 0.6 and 0.7 away along
                // two axes gives 0.36 + 0.49 = 0.85, below 1.0, so the collectable is refused.
                near = d * d < kCollectClear;
            }
        if (near) continue;
        n->UnHide(true);
        return;
    }
}

void Mission_Multi_Ball::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    if (frozen) return;
    GameTime += dt;
    SetFixCamera(0, 0.0f, 0.0f);
    if (!OneAvailable()) ChooseNextCollect();
}

void Mission_Multi_Ball::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    // Once the game is won, later falls must not change the counts the ranking is read from.
    if (Won || GetIdFromVolume(volume, BallEndClass()) < 0) return;
    const Agent_Z* agent = static_cast<const Agent_Z*>(who.GetPtr());
    s32 i = PlayerIndexOf(agent);
    // The ball itself may be what falls in.
    for (s32 k = 0; i < 0 && k < MULTI_MAX_PLAYERS; ++k)
        if (agent && Balls[k] && static_cast<const Agent_Z*>(Balls[k]) == agent) i = k;
    if (i < 0) return;
    ++Falls[i];
    UpdateInterface();
    // The fifth fall leaves the player at x0 and still playing; the sixth ends the game for
    // everyone, and the ball is then not put back.
    if (Falls[i] >= kFallsThatEnd) {
        MissionSuccess();
        return;
    }
    // A player that got no ball has nothing to put back.
    IT_BallWalkMove_G* ball = Balls[i] ? Balls[i]->GetBallMove() : nullptr;
    if (!ball) return;
    // A ball that started at height 3.0 comes back at 3.6. The speeds and pushes below are cleared
    // with it, or the ball would carry the motion of its fall into the new place.
    ball->SetPos(BallStart[i] + Vec3f(0.0f, kBallRespawnUp, 0.0f), 0);
    ball->Speed = Vec3f(0.0f, 0.0f, 0.0f);
    ball->EffVel = Vec3f(0.0f, 0.0f, 0.0f);
    ball->SmoothedPush = Vec3f(0.0f, 0.0f, 0.0f);
    ball->Push = Vec3f(0.0f, 0.0f, 0.0f);
    ball->TurboDir = Vec3f(0.0f, 0.0f, 0.0f);
    ball->HorizontalSpeed = 0.0f;
}

// The lives lines of the ball and rope games' pages: "Name xN", N = 5 - count (no bound below).
void MultiLivesLines(s32 players, const s32* counts, s32& pagePlayers, char (*lines)[MULTI_PAGE_LINE]) {
    if (!MultiPlayers_G::NameListExists()) return;
    pagePlayers = players;
    for (s32 i = 0; i < players && i < MULTI_MAX_PLAYERS; ++i) {
        if (!Mission_MultiTemplate_G::PlayerAt(i)) continue;
        // Two falls give "x3".
        const VsprintfArg_Z args[2] = {VsprintfArg_Z::FromText(MultiPlayers_G::Name(i)), VsprintfArg_Z::FromInt(MULTI_LIVES - counts[i])};
        Vsprintf(lines[i], MULTI_PAGE_LINE, "%s x%d", args, 2);
    }
}

void Mission_Multi_Ball::UpdateInterface() {
    Player_G* first = PlayerAt(0);
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(first);
    if (hud) MultiLivesLines(NbPlayers, Falls, hud->MultiBall.NbPlayers, hud->MultiBall.Lines);
}

// Picks the unplaced player with the fewest falls for each rank in turn. The strict comparison
// gives ties to the lower index: falls of 2, 0, 6, 2 rank the players 1, 0, 3, 2. Entries past the
// player count are left untouched.
void Mission_Multi_Ball::GetPlayersPosition(long* ranking) {
    if (!ranking) return;
    bool placed[MULTI_MAX_PLAYERS] = {};
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > MULTI_MAX_PLAYERS ? MULTI_MAX_PLAYERS : NbPlayers);
    for (s32 n = 0; n < players; ++n) {
        s32 best = -1, fewest = 100000;
        for (s32 i = 0; i < players; ++i)
            if (!placed[i] && Falls[i] < fewest) best = i, fewest = Falls[i];
        if (best < 0) break;
        ranking[n] = best;
        placed[best] = true;
    }
}
