// MissionManager_G: the running list: a made mission listed, an entry taken out while passes run.
// (Adding from a volume, removing and releasing are steps of the mission flow.)
#include "Game/Missions/MissionManager_G.h"


bool MissionManager_G::AppendMission(MissionTemplate_G* mission) {
    if (!mission) return false;
    for (s32 i = 0; i < Missions.GetSize(); ++i)
        if (Missions[i] == mission) return false;
    if (Missions.Add(mission) < 0) {
        delete mission;
        return false;
    }
    TraceEvent("ADDED", mission);
    return true;
}

void MissionManager_G::RemoveAt(s32 i) {
    Missions.Remove(i);
    for (Pass* p = Passes; p; p = p->Outer) {
        if (p->Backward) {
            if (i < p->Index) --p->Index;
        } else {
            if (i <= p->Index) --p->Index;  // the next one has moved down into this place
            if (i < p->End) --p->End;
        }
    }
}
