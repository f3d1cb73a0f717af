// Mission_Goto: the end volumes reached, the info box at each first entry, the success at the last.
#include "Game/Missions/Mission_Goto.h"

#include "Game/Framework/MissionObjectiveTools_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"

using namespace MissionObjective;

namespace {
// The info box of a place reached (text and picture of the shared info table).
constexpr s32 kGotoInfoText = 165, kGotoInfoPicture = 94;
}  // namespace

void Mission_Goto::SetUpMission(bool restart) {
    (void)restart;
    Count = GetMissionVolume() ? GetNbVolume(Name_Z("EndMissionVolumeAgent_G")) : 0;
    Reached = 0;
    All = FullMask(Count);
}

void Mission_Goto::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    (void)who;
    Node_Z* root = VolumeNode(*this);
    Node_Z* node = NodeOf(volume);
    if (root && node && node->GetParent() == root) {
        const s32 i = GetIdFromVolume(volume, Name_Z("EndMissionVolumeAgent_G"));
        // Indices from 32 on have no bit: the first 32 volumes make the mask.
        if (i >= 0 && i < GOTO_MAX_VOLUMES && !(Reached & (1u << i))) {
            if (Player_G* p = MainPlayer()) p->AddTextInfos(kGotoInfoText, kGotoInfoPicture);
            ++InfoBoxes;
            Reached |= 1u << i;
        }
    }
    if (Reached == All) MissionSuccess();
}
