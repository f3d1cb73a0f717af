// CreaturesMgr_G: the frame step and when it runs: a game with a logic agent and no cutscene
// playing (see Game/Services/CreaturesMgr_G.h).
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Services/CreaturesMgr_G.h"

bool CreaturesMgr_G::CanRun() {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!scripts || !scripts->GetLogicAgent(Game).IsValid()) return false;
    return !RtcScriptAgent_G::IsPlayingRtc();
}

void CreaturesMgr_G::Update(f32 dt) {
    if (!CanRun()) return;
    SortTimer -= dt;
    if (SortTimer < 0.0f) {
        SortTimer = kSortPeriod;
        SortCreatureDist(dt);
        SortCreaturePant(dt);
    }
    PermanentUpdates(dt);
}
