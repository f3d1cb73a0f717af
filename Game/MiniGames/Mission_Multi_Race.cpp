// The raft race: set-up, checkpoints, ranking, times, the track for the computer players.
#include "Game/MiniGames/Mission_Multi_Race.h"

#include "Engine/Core/Assert_Z.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"

namespace {
// Applies the race's rules between frames: set-up clears the counters and the camera state,
// checkpoint entries advance Passed and record finishers, and the ranking and times are read back
// from those records. Passed decides laps and finishing; Progress, advanced by the frame code,
// only orders players who have not finished. Until set-up has counted the checkpoints,
// NbCheckpoints is 0 and entries are refused.
const Name_Z& RaceEndClass() {
    static const Name_Z name("EndMissionVolumeAgent_G");
    return name;
}
const Name_Z& TrackName() {
    static const Name_Z name("TRAJECTOIRE");
    return name;
}
InGamePlayer_G* FirstHud() {
    Player_G* p = Mission_MultiTemplate_G::PlayerAt(0);
    return MiniGameTools_G::HudOf(p);
}
}  // namespace

s32 Mission_Multi_Race::Laps() const {
    const MissionVolumeAgent_G* v = GetMissionVolume();
    return v ? v->IntParamA : 0;
}

void Mission_Multi_Race::SetUpMission(bool restart) {
    NbCheckpoints = GetNbVolume(RaceEndClass());
    for (s32 i = 0; i < MULTI_MAX_PLAYERS; ++i) FinishOrder[i] = 0, FinishTime[i] = 0.0f, Progress[i] = 0.0f, Passed[i] = 0;
    NbFinished = 0;

    NbPlayers = GamePlayers();
    for (s32 i = 0; i < NbPlayers; ++i) {
        Player_G* p = PlayerAt(i);
        if (!p) continue;
        if (CreaturesMove_G* move = MoveOf(p)) {
            move->ForcePlayerOnNearestRaft(false);
            if (p->IsIAControlled()) move->PCom_RaceRaft(true);
        }
        // Undoes the freeze applied at the finish, which would otherwise carry over into a
        // restarted race.
        p->RaftControlsFrozen = 0;
    }
    if (InGamePlayer_G* hud = FirstHud()) {
        hud->MultiRace.NbLaps = Laps();
        hud->MultiRace.NbPlayers = NbPlayers;
        for (s32& lap : hud->MultiRace.CurrentLap) lap = 0;
    }

    // A zero vector means "not set yet": CameraStep then takes its first aim and heading as they
    // come instead of easing from the last race's view.
    CamHeading = Vec3f(0.0f, 0.0f, 0.0f);
    CamAim = Vec3f(0.0f, 0.0f, 0.0f);
    // Emptied before the search, so a node that is not found leaves a null handle, on which Update
    // skips the camera, and not one kept from an earlier set-up.
    CamPos = Node_ZHdl();
    CamTarget = Node_ZHdl();
    if (Node_Z* node = MiniGameTools_G::VolumeNode(this)) {
        if (Node_Z* n = MiniGameTools_G::FindInSubtree(node, "CAM_POS")) CamPos = Node_ZHdl(n->GetHandle());
        if (Node_Z* n = MiniGameTools_G::FindInSubtree(node, "CAM_TARGET")) CamTarget = Node_ZHdl(n->GetHandle());
        node->UnHide(true);
    }
    RaceTime = 0.0f;
    SplineReported = 0;
    if (!restart) PushTutorial();
    LaunchCountdown();
}

void Mission_Multi_Race::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    const s32 k = GetIdFromVolume(volume, RaceEndClass());
    if (Won || k < 0 || NbCheckpoints <= 0) return;
    const s32 i = PlayerIndexOf(static_cast<const Agent_Z*>(who.GetPtr()));
    if (i < 0) return;
    const s32 c = Passed[i] + 1;
    // Counted crossing c must be at checkpoint c modulo the count. With 4 checkpoints that is 1,
    // 2, 3, 0, so the fourth closes a lap; one taken out of turn leaves Passed unchanged.
    if (k != c % NbCheckpoints) return;
    Passed[i] = c;
    const s32 laps = Laps();
    // Testing for equality lets a player finish only once: with 4 checkpoints and 3 laps it is
    // crossing 12, and later ones no longer match. The bound keeps the writes inside the finish
    // arrays.
    if (c == NbCheckpoints * laps && NbFinished < MULTI_MAX_PLAYERS) {
        Player_G* p = PlayerAt(i);
        if (p) p->RaftControlsFrozen = 1;
        FinishOrder[NbFinished] = i;
        FinishTime[NbFinished] = RaceTime;
        ++NbFinished;
        // Recounted over the finishers, the new one included. Computer players take a finishing
        // place but do not bring the end nearer.
        s32 humans = 0;
        for (s32 e = 0; e < NbFinished; ++e) {
            Player_G* f = PlayerAt(FinishOrder[e]);
            if (f && !f->IsIAControlled()) ++humans;
        }
        if (humans == 2) {
            // The ranking is computed before NbFinished is raised; otherwise the zeros in the
            // unused places of FinishOrder would read as player 0 having finished.
            long ranking[MULTI_MAX_PLAYERS] = {0, 1, 2, 3};
            GetPlayersPosition(ranking);
            for (s32 e = 0; e < MULTI_MAX_PLAYERS; ++e) FinishOrder[e] = static_cast<s32>(ranking[e]);
            NbFinished = NbPlayers;
            MissionSuccess();
        }
    }
    if (InGamePlayer_G* hud = FirstHud()) {
        const s32 lap = Passed[i] / NbCheckpoints;
        // Zero-based lap, held at the last one: with 3 laps of 4 checkpoints, the finish gives 12
        // / 4 = 3 and is shown as 2.
        hud->MultiRace.CurrentLap[i] = lap < laps - 1 ? lap : laps - 1;
    }
}

// Writes only the first NbPlayers entries, so a caller that reads the whole array must fill it
// beforehand.
void Mission_Multi_Race::GetPlayersPosition(long* ranking) {
    if (!ranking) return;
    bool placed[MULTI_MAX_PLAYERS] = {};
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > MULTI_MAX_PLAYERS ? MULTI_MAX_PLAYERS : NbPlayers);
    s32 n = 0;
    for (s32 e = 0; e < NbFinished && n < players; ++e) {
        const s32 who = FinishOrder[e];
        if (who < 0 || who >= MULTI_MAX_PLAYERS || placed[who]) continue;
        ranking[n++] = who;
        placed[who] = true;
    }
    while (n < players) {
        s32 best = -1;
        f32 bestProgress = -1.0f;
        // The strict comparison gives equal progress to the lower index.
        for (s32 i = 0; i < players; ++i)
            if (!placed[i] && Progress[i] > bestProgress) best = i, bestProgress = Progress[i];
        // A player more than a lap behind its start still takes its place once: the lowest
        // index not yet placed.
        if (best < 0)
            for (s32 i = 0; i < players && best < 0; ++i)
                if (!placed[i]) best = i;
        if (best < 0) break;
        ranking[n++] = best;
        placed[best] = true;
    }
}

void Mission_Multi_Race::GetPlayersTime(float* times) {
    if (!times) return;
    Mission_MultiTemplate_G::GetPlayersTime(times);
    const s32 used = NbFinished > MULTI_MAX_PLAYERS ? MULTI_MAX_PLAYERS : NbFinished;
    // Indexed by finishing place, like FinishOrder, not by player.
    for (s32 e = 0; e < used; ++e) times[e] = FinishTime[e];
}

bool Mission_Multi_Race::GetSplineInfo(SplineInfo_G& info) {
    MissionVolumeAgent_G* v = GetMissionVolume();
    const bool found = v && v->GetSpline(TrackName(), info) && info.Spline;
    if (!found && !SplineReported) SplineReported = 1, ExceptionFonc_Z("spline", __FILE__, __LINE__, "Manque la spline TRAJECTOIRE pour la mission");
    return found;
}
