// MissionDef_G: the launch mode, the high-score tables and the debug text.
#include "Game/Services/MissionDef_G.h"

#include <cstdio>

#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
const char* ProfileName() {
    HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    return mgr ? mgr->GetHeader().ProfileName.Get() : "";
}
}  // namespace

s32 MissionDef_G::UpdateBestScores(s32 score, const char* name) {
    // A score of -1 is no score: nothing is below it, so it never goes in.
    for (s32 i = 0; i < 3; ++i) {
        if (!(BestScores[i].Value < score)) continue;
        for (s32 j = 2; j > i; --j) {
            BestScores[j] = BestScores[j - 1];
            BestNames[j] = BestNames[j - 1];
        }
        BestScores[i] = score;
        BestNames[i].Set(name);
        return i;
    }
    return -1;
}

s32 MissionDef_G::UpdateBestTimes(f32 time, const char* name) {
    // No time is never entered: it would push the real times down and take a holder's name.
    if (time == -1.0f) return -1;
    for (s32 i = 0; i < 3; ++i) {
        const bool above = BestTimes[i].Seconds > time;
        if (above)
            for (s32 j = 2; j > i; --j) {
                BestTimes[j] = BestTimes[j - 1];
                BestNames[j] = BestNames[j - 1];
            }
        if (above || BestTimes[i].Seconds == -1.0f) {
            BestTimes[i] = time;
            BestNames[i].Set(name);
            return i;
        }
    }
    return -1;
}

void MissionDef_G::UpdateBestScore() {
    UpdateBestScores(CurrentScore.Value, ProfileName());
    UpdateBestTimes(CurrentTime.Seconds, ProfileName());
}
