// Enemies_G: what the enemy agent answers the AI commands: its perception settings and its running
// gravity (the enemy commands and states set it to 0 to stand or hide, and restore it to run).
#include "Game/Characters/Friends_G.h"

namespace {
Enemies_G* EnemyOf(Creatures_G* agent) {
    return agent && agent->HasFlag(KIND_ENEMY) ? static_cast<Enemies_G*>(agent) : nullptr;
}
const EnemyPerception_G* PerceptionOf(Creatures_G* agent) {
    Enemies_G* e = EnemyOf(agent);
    return e ? &e->Perception : nullptr;
}
void SetGravityOf(Creatures_G* agent, f32 g) {
    if (Enemies_G* e = EnemyOf(agent)) e->SetRunningGravity(g);
}
void RestoreGravityOf(Creatures_G* agent) {
    if (Enemies_G* e = EnemyOf(agent)) e->RestoreDefaultRunningGravity();
}
}  // namespace

Enemies_G::Enemies_G() {
    EnableKindFlag(KIND_ENEMY);
    gCommandHooks.GetPerception = PerceptionOf;
    gCommandHooks.SetRunningGravity = SetGravityOf;
    gCommandHooks.RestoreDefaultRunningGravity = RestoreGravityOf;
}

void Enemies_G::RestoreDefaultRunningGravity() {
    CreaturesMove_G* m = Mover();
    const bool noDecor = m && (m->EventFlagsHigh & ENEMY_EVENT_HIGH_NO_DECOR);
    SetRunningGravity(noDecor ? 0.0f : ENEMY_RUNNING_GRAVITY);
}
