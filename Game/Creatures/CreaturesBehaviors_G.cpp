// Creatures_G: the creature's behaviours. Each is declared public in category 0; their messages'
// handling comes with the creature's animation, contact, cutscene, teleport and particle code, so
// for now each answers the protocol's fixed codes and lets its steps pass without acting.
#include "Game/Creatures/Creatures_G.h"

namespace {
void DeclareCreatureDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }
// A step that waits: no condition holds, nothing is done.
int Waiting(int code) { return code >= BHV_CONDITION ? 0 : BHV_DEFAULT; }
}  // namespace

void Creatures_G::InitClass() {
    BaseAgent_G::InitClass();
    Creatures_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::AnimChange));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::Contact));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::NoteTrackSample));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckRtcScriptMessage));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ExecuteTeleportZone));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::EnterTeleportZone));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::FX_WeaponBlur));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckFootOnGround));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckFootPrintOnGround));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckStartMission));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfx));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxPause));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxReset));
    temp.GetCategoriesKeptOnReset().Flush();
}

int Creatures_G::AnimChange(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::AnimChange), DeclareCreatureDefault, Waiting);
}
int Creatures_G::Contact(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::Contact), DeclareCreatureDefault, Waiting);
}
int Creatures_G::NoteTrackSample(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::NoteTrackSample), DeclareCreatureDefault, Waiting);
}
int Creatures_G::CheckRtcScriptMessage(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckRtcScriptMessage), DeclareCreatureDefault, Waiting);
}
int Creatures_G::ExecuteTeleportZone(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ExecuteTeleportZone), DeclareCreatureDefault, Waiting);
}
int Creatures_G::EnterTeleportZone(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::EnterTeleportZone), DeclareCreatureDefault, Waiting);
}
int Creatures_G::FX_WeaponBlur(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::FX_WeaponBlur), DeclareCreatureDefault, Waiting);
}
int Creatures_G::CheckFootOnGround(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckFootOnGround), DeclareCreatureDefault, Waiting);
}
int Creatures_G::CheckFootPrintOnGround(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckFootPrintOnGround), DeclareCreatureDefault, Waiting);
}
int Creatures_G::CheckStartMission(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckStartMission), DeclareCreatureDefault, Waiting);
}
int Creatures_G::ParticlesEfx(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfx), DeclareCreatureDefault, Waiting);
}
int Creatures_G::ParticlesEfxPause(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxPause), DeclareCreatureDefault, Waiting);
}
int Creatures_G::ParticlesEfxReset(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxReset), DeclareCreatureDefault, Waiting);
}
