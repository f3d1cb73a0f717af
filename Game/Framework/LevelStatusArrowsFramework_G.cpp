// Which logic levels the level arrows can choose: a live level with missions that is opened.
#include "Game/Framework/LogicLevel_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Menus/ArrowButtonsSet.h"

bool LevelStatusArrowButtonsSet::CanChooseLevel(s32 index) {
    ScriptManager_G* s = ScriptManager_G::Get();
    const LogicLevel_G* logic = s ? static_cast<const LogicLevel_G*>(s->GetLogicLevel(index).GetPtr()) : nullptr;
    return logic && logic->GetNbMissions() > 0 && logic->IsOpened();
}
