// Mission_TimeCount: the run's own clock and the player's speed on the time-count page, the split
// gates' hold and the finish.
#include "Game/Missions/Mission_TimeCount.h"

#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"

using namespace MissionObjective;

void Mission_TimeCount::SetUpMission(bool restart) {
    MissionTemplate_G::SetUpMission(restart);
    Time = 0.0f;
    Hold = -1.0f;
    if (MissionVolumeAgent_G* volume = GetMissionVolume()) volume->HideAllVolumesSon(false);
}

void Mission_TimeCount::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    // The run's clock counts while frozen too: the shown time is the run's, not the running time.
    Time += dt;
    if (Hold >= 0.0f) {
        Hold -= dt;
        return;
    }
    Player_G* player = MainPlayer();
    InGamePlayer_G* hud = MainHud();
    if (!player || !hud) return;
    const CreaturesMove_G* move = player->GetCreatureMove();
    const f32 speed = move ? move->GetSpeed().GetNorm() : 0.0f;
    hud->GetPageTimeCount()->SetTimeCount(Time, 3.6f * speed);
}

void Mission_TimeCount::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    if (!volume || GetIdFromVolume(volume, Name_Z("EndMissionVolumeAgent_G")) < 0) return;
    Node_Z* node = NodeOf(volume);
    if (node && node->GetName() == Name_Z("INTER")) {
        Hold = TIMECOUNT_SPLIT_HOLD;
        MissionManager_G::TraceEvent("SPLIT", this);
    } else {
        MissionSuccess();
    }
}
