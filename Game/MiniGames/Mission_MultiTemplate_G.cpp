// The multiplayer missions' base: start places, players by index, the shared restart.
#include "Game/MiniGames/Mission_MultiTemplate_G.h"

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/MultiPlayers_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/Missions/MissionManager_G.h"

// Gives the multiplayer games a common way to reach players by index, record their start places
// and restart behind a black screen. The bounded count from GamePlayers limits PlayerAt, on which
// PlayerIndexOf and RecupStartPos rely, so an index past the count gives null instead of a player.
// StartPos and StartRot keep their earlier values until RecupStartPos fills them.
s32 Mission_MultiTemplate_G::GamePlayers() {
    const s32 n = MultiPlayers_G::NbPlayers();
    return n < 0 ? 0 : (n > MULTI_MAX_PLAYERS ? MULTI_MAX_PLAYERS : n);
}

Player_G* Mission_MultiTemplate_G::PlayerAt(s32 i) { return i < GamePlayers() ? MultiPlayers_G::Get(i) : nullptr; }

CreaturesMove_G* Mission_MultiTemplate_G::MoveOf(Player_G* p) { return p ? p->GetCreatureMove() : nullptr; }

s32 Mission_MultiTemplate_G::PlayerIndexOf(const Agent_Z* agent) {
    if (!agent) return -1;
    for (s32 i = 0; i < MULTI_MAX_PLAYERS; ++i) {
        Player_G* p = PlayerAt(i);
        if (p && static_cast<const Agent_Z*>(p) == agent) return i;
    }
    return -1;
}

void Mission_MultiTemplate_G::LaunchCountdown() {
    if (MissionManager_G* m = Manager()) m->LaunchInLevelRTC("COUNTD", nullptr, true, nullptr);
}

void Mission_MultiTemplate_G::GetPlayersTime(float* times) {
    if (!times) return;
    for (s32 i = 0; i < MULTI_MAX_PLAYERS; ++i) times[i] = 0.0f;
}

void Mission_MultiTemplate_G::RecupStartPos() {
    const s32 n = GamePlayers();
    for (s32 i = 0; i < n; ++i) {
        Player_G* p = PlayerAt(i);
        CreaturesMove_G* move = MoveOf(p);
        if (!p) continue;
        char name[16];
        const VsprintfArg_Z arg = VsprintfArg_Z::FromInt(i + 1);
        Vsprintf(name, sizeof name, "PLOT%d", &arg, 1);
        Node_ZHdl plot = GetNodeInMap(Name_Z(name));
        if (Node_Z* node = static_cast<Node_Z*>(plot.GetPtr())) {
            // Updated first so that the world translation read next is current.
            node->Update();
            StartPos[i] = node->GetWorldTranslation();
        } else if (move) {
            // No place of its own: the player starts again where it is.
            StartPos[i] = move->GetPos(0);
        }
        // The rotation comes from the mover even when a plot gave the position; without a mover
        // the stored one stays.
        if (move) StartRot[i] = move->GetRot(0);
    }
}

void Mission_MultiTemplate_G::RestartMission() {
    // Black comes first so that the reset and restart are not seen; the reset runs on the spot,
    // while the fade back is queued to come after them.
    MultiPlayers_G::FadeToBlackNow();
    if (gData.Cons) gData.Cons->InterpCommand("ResetGame 1", 0);
    MiniGameTools_G::PushCommand("StartFadeFromBlack");
    MissionTemplate_G::RestartMission();
}
