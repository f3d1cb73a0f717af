// IT_Stone_G: set-up and the pool's sleep and wake-up of a stone.
#include "Game/Items/IT_Stone_G.h"

#include "Engine/Scene/Node_Z.h"

// Moves a stone between put away and in use. Sleep and WakeUp set the restore and suspend flags in
// opposite ways, and StoneAsleep remembers which of the two ran last.
void IT_Stone_G::InitClass() {
    IT_DYNBASE_G::InitClass();
    IT_Stone_G temp;
}

void IT_Stone_G::Init() {
    IT_DYNBASE_G::Init();
    MakeBody("ThrownMove_G");
    StoneAsleep = 1;
}

void IT_Stone_G::RegisterWithGame(Game_ZHdl& game) {
    IT_DYNBASE_G::RegisterWithGame(game);
    Sleep();
}

void IT_Stone_G::Reset() {
    IT_DYNBASE_G::Reset();
    Sleep();
}

void IT_Stone_G::Sleep() {
    // A stone already marked asleep is left alone, so repeated calls do not suspend it again.
    if (StoneAsleep) return;
    EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    Suspend();
    StoneAsleep = 1;
}

void IT_Stone_G::WakeUp() {
    // The flag that Sleep set to hold off restoring is cleared before Restore is called.
    DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    Restore();
    if (Node_Z* n = static_cast<Node_Z*>(GetNode().GetPtr())) n->UnHide(false);
    StoneAsleep = 0;
}
