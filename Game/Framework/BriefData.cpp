// The briefings and the choice of the one to show.
#include "Game/Framework/BriefData.h"

BriefInfo* BriefData::GetBriefFromName(const Name_Z& name) {
    for (s32 i = 0; i < Briefs.GetSize(); ++i)
        if (Briefs[i].Name == name) return &Briefs[i];
    return nullptr;
}

BriefInfo* BriefData::AddBrief(const Name_Z& name) {
    const s32 i = Briefs.Add();
    if (i < 0) return nullptr;
    Briefs[i] = BriefInfo();
    Briefs[i].Name = name;
    return &Briefs[i];
}

BriefInfo* BriefData::GetFirstBriefInfoOK() {
    for (s32 i = 0; i < Briefs.GetSize(); ++i) {
        BriefInfo& b = Briefs[i];
        if (b.TextId < 0) continue;
        // The story's won flag opens a briefing; the current launch mode's closes it.
        if (b.OpeningMission && !b.OpeningMission->IsWon(true)) continue;
        if (b.ClosingMission && b.ClosingMission->IsWon(false)) continue;
        return &b;
    }
    return nullptr;
}
