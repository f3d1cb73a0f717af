// BaseAgent_G: the game agent's set-up and its reset behaviour.
#include "Game/Creatures/BaseAgent_G.h"

namespace {
void DeclareDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }
}  // namespace

void BaseAgent_G::InitClass() {
    LodAgent_Z::InitClass();
    // The behaviour is declared through a temporary agent because DeclareBehavior is called on an
    // instance; the parent class is set up before it.
    BaseAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(BaseAgent_G::CheckReset));
    temp.GetCategoriesKeptOnReset().Flush();
}

void BaseAgent_G::Init() {
    LodAgent_Z::Init();
    CheckReset(BHV_ACTIVATE, nullptr);
}

int BaseAgent_G::CheckReset(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(BaseAgent_G::CheckReset), DeclareDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(MSG_GAME_AGENT_RESET);
        if (code == BHV_STEP_ACTION(0)) {
            Reset();
            // The agent has already been reset at this point. An agent without a mover skips this
            // step and still answers 1.
            if (ObjectMove_Z* m = GetMover()) m->Reset();
            return 1;
        }
        return BHV_DEFAULT;
    });
}
