// BriefData: the briefings of the objectives screen, in declaration order; held by the game script
// manager, filled by the game-definition script. Main thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"
#include "Game/Services/MissionDef_G.h"

struct BriefInfo {
    Name_Z Name;
    s32 TextId = -1;  // negative: never shown
    Name_Z Picture;   // a menu bitmap, 0 until set
    MissionDef_G* OpeningMission = nullptr;
    MissionDef_G* ClosingMission = nullptr;
};

class BriefData {
public:
    ~BriefData() { Briefs.Flush(); }
    // The entry of that name, null when none.
    BriefInfo* GetBriefFromName(const Name_Z& name);
    // Appends {name, -1, 0, none, none}; null when no room is left.
    BriefInfo* AddBrief(const Name_Z& name);
    // The first entry with a text whose opening mission is absent or won and whose closing mission
    // is absent or not won in the current launch mode; null when none.
    BriefInfo* GetFirstBriefInfoOK();
    s32 GetSize() const { return Briefs.GetSize(); }

    DynArray_Z<BriefInfo, 1, 0, 0, 4> Briefs;
};
