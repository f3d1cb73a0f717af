// The two states every creature passes through: INIT, which starts the creature's own starting
// state, and INVALIDSTATE, whose leaving call is the restart idiom's.
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/States/CreatureStates_G.h"

s32 PST_Func_Init(CreaturesMove_G* creature, f32, PCommand_Z&) {
    if (creature->StateLeaving) return 0;
    creature->UpdateFastPtrs();
    MOVE_STATES start = WAIT;
    if (Creatures_G* agent = creature->FastAgent) {
        agent->SetAnim(agent->GetAnimationWait(), 0);
        start = agent->GetStartingState();
    }
    creature->RunningState = INVALIDSTATE;
    creature->SetCurrentState(start);
    return 0;
}

s32 PST_Func_Invalid(CreaturesMove_G*, f32, PCommand_Z&) { return 0; }
