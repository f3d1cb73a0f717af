// The pools' call-backs and the creatures' entries for them (see the header).
#include "Game/Framework/ServicesForPools_G.h"

#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Characters/PlayerMove_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/Game_SoundMgr.h"
#include "Game/Services/ItemMgr_G.h"

// The two constants are declared apart from each other; the build stops here if one is changed
// without the other.
static_assert(ITEM_MGR_GAME_AGENT_KIND == KIND_GAME_AGENT, "the item pool's game-agent mark is the game agents'");

namespace {
// The pool hands over plain agents. Those that are not a BaseAgent_G, and null, are passed over
// without an error, here and in PoolWakeItem.
void PoolSleepItem(Agent_Z* agent) {
    if (BaseAgent_G* g = dynamic_cast<BaseAgent_G*>(agent)) g->Sleep();
}
void PoolWakeItem(Agent_Z* agent) {
    if (BaseAgent_G* g = dynamic_cast<BaseAgent_G*>(agent)) g->WakeUp();
}
// The emitters' listener: the first player's mover, its position and effective speed.
bool PoolFirstPlayerListener(Vec3f& pos, Vec3f& velocity) {
    Player_G* player = Player_G::GetIndAgent(0);
    CreaturesMove_G* mover = player ? player->GetCreatureMove() : nullptr;
    // On false the outputs are left as they were, so the caller must look at the answer before
    // using them.
    if (!mover) return false;
    pos = mover->GetPos(0);
    velocity = mover->EffectiveSpeed;
    return true;
}

// The skeleton of a creature's node (its instance data), null without one.
Skel_Z* PoolSkelOf(Node_Z* node) { return node ? dynamic_cast<Skel_Z*>(node->GetObjectDatas()) : nullptr; }

// A ground effect's agent keyed on the node (message 0, no skeleton, no bone).
Agent_Z* PoolGetParticles(const Name_Z& effect, Node_Z* node) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    if (!fx || !node) return nullptr;
    RegMessage_Z key;
    // PoolFreeParticles builds its key from the same arguments. The two must stay alike, or the
    // agent obtained here would be looked for under another key when it is freed.
    GameParticleMgr_G::MakeKey(key, effect, node, nullptr, -1);
    return fx->GetParticlesAgent(key);
}
void PoolFreeParticles(const Name_Z& effect, Node_Z* node) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    if (!fx || !node) return;
    RegMessage_Z key;
    // Must match the key made in PoolGetParticles: same effect, same node, no skeleton and bone
    // -1.
    GameParticleMgr_G::MakeKey(key, effect, node, nullptr, -1);
    fx->FreeParticlesAgent(key);
}
void PoolFreeParticlesFrom(Node_Z* node) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    if (!fx || !node) return;
    RegMessage_Z key;
    // The caller names no effect, so the key carries a default-built name beside the node.
    GameParticleMgr_G::MakeKey(key, Name_Z(), node, nullptr, -1);
    fx->FreeParticlesFrom(key);
}
bool PoolParticlesPaused(Agent_Z* particles) {
    ParticlesAgent_Z* fx = dynamic_cast<ParticlesAgent_Z*>(particles);
    // Null, or an agent that is not a particles agent, counts as paused.
    return !fx || fx->IsPaused() != 0;
}
void PoolFollowParticles(Agent_Z* particles, Node_Z* node) {
    // Follows the node itself: no skeleton and bone -1, as in the keys above.
    if (ParticlesAgent_Z* fx = dynamic_cast<ParticlesAgent_Z*>(particles)) fx->Follow(node, nullptr, -1);
}
void PoolResumeParticles(Agent_Z* particles) {
    // Resuming is done by a replay of the same agent; nothing is looked up in the particle
    // manager.
    if (ParticlesAgent_Z* fx = dynamic_cast<ParticlesAgent_Z*>(particles)) fx->Replay();
}
void PoolKillEffectsOnNode(Node_Z* node) {
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get(); fx && node) fx->KillParticleOnNode(node);
}
void PoolPlayParticle(const char* name, Node_Z* node, bool restart, const Vec3f* pos, s32 bone) {
    // The caller gives only a bone number, so the skeleton it refers to is taken from the node. A
    // null node or one without a skeleton gives a null skeleton.
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticle(Name_Z(name), node, restart, pos, bone, PoolSkelOf(node));
}
void PoolStopParticle(const char* name, Node_Z* node) {
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->StopParticle(Name_Z(name), node, nullptr, -1);
}
void PoolPlayParticleOnBone(u32 name, Node_Z* node, s32 bone, Skel_Z* skel) {
    // Here the caller supplies the skeleton, and the effect is named by a number instead of a
    // text. The play restarts each time.
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticle(Name_Z(name), node, true, nullptr, bone, skel);
}
void PoolPlayParticleOriented(const char* name, Node_Z* node, const Vec3f& pos, const Quat& rot) {
    // Passes true for restart, where PoolPlayerVolumeEffect passes false because it is called
    // every frame.
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get()) fx->PlayParticleOriented(Name_Z(name), node, true, &pos, &rot);
}
// The player's effect volume (splashes in shallow water): played at the player's feet every frame
// he moves fast enough inside it, so a running play only follows him; killed when he leaves it.
void PoolPlayerVolumeEffect(const char* name, Node_Z* node, const Quat& rot) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    // The pointer is tested before its first character is read; a null or empty name means no
    // effect.
    if (!fx || !node || !name || !*name) return;
    // Read again on each call, which is how the effect keeps up with the player. The local's
    // address is good only for the call below.
    const Vec3f at = node->GetWorldTranslation();
    fx->PlayParticleOriented(Name_Z(name), node, false, &at, &rot);
}
void PoolKillPlayerVolumeEffect(const char* name, Node_Z* node) {
    GameParticleMgr_G* fx = GameParticleMgr_G::Get();
    // Takes the same name and node as the play, with the same refusal of null and empty names.
    if (fx && node && name && *name) fx->KillParticle(Name_Z(name), node, nullptr, -1);
}
void PoolRefreshEmitters(Creatures_G* agent) {
    if (Game_SoundMgr* sounds = Game_SoundMgr::Get(); sounds && agent) sounds->UpdateAgent(Agent_ZHdl(agent->GetHandle()));
}
}  // namespace

// Spreads the pools' functions over several hook tables, some of them shared with the other
// services. RemoveCreatureServices resets gCreatureExtrasHooks as a whole, so the two entries set
// there must be installed again after it.
void InstallGamePoolHooks() {
    ItemMgr_G::SleepAgent = PoolSleepItem;
    ItemMgr_G::WakeAgent = PoolWakeItem;
    IT_SOUND::Listener = PoolFirstPlayerListener;
    gStateToolHooks.GetParticlesAgent = PoolGetParticles;
    gStateToolHooks.FreeParticlesAgent = PoolFreeParticles;
    gStateToolHooks.FreeParticlesFrom = PoolFreeParticlesFrom;
    gStateToolHooks.IsParticlesPaused = PoolParticlesPaused;
    gStateToolHooks.FollowParticles = PoolFollowParticles;
    gStateToolHooks.ResumeParticles = PoolResumeParticles;
    gCreatureHooks.KillEffectsOnNode = PoolKillEffectsOnNode;
    gCreatureFrameHooks.PlayParticle = PoolPlayParticle;
    gCreatureFrameHooks.StopParticle = PoolStopParticle;
    gCreatureFrameHooks.SoundUpdateAgent = PoolRefreshEmitters;
    gCreatureExtrasHooks.PlayParticleOnBone = PoolPlayParticleOnBone;
    gCreatureExtrasHooks.PlayParticleOriented = PoolPlayParticleOriented;
    // PlayParticleOriented exists in two tables with different behaviour: the creatures' entry
    // restarts the effect, the player's lets a running one go on.
    gPlayerMoveHooks.PlayParticleOriented = PoolPlayerVolumeEffect;
    gPlayerMoveHooks.KillParticle = PoolKillPlayerVolumeEffect;
}

// Clears just the entries set by InstallGamePoolHooks, one by one, because other services have
// entries in the same tables.
void RemoveGamePoolHooks() {
    ItemMgr_G::SleepAgent = nullptr;
    ItemMgr_G::WakeAgent = nullptr;
    IT_SOUND::Listener = nullptr;
    gStateToolHooks.GetParticlesAgent = nullptr;
    gStateToolHooks.FreeParticlesAgent = nullptr;
    gStateToolHooks.FreeParticlesFrom = nullptr;
    gStateToolHooks.IsParticlesPaused = nullptr;
    gStateToolHooks.FollowParticles = nullptr;
    gStateToolHooks.ResumeParticles = nullptr;
    gCreatureHooks.KillEffectsOnNode = nullptr;
    gCreatureFrameHooks.PlayParticle = nullptr;
    gCreatureFrameHooks.StopParticle = nullptr;
    gCreatureFrameHooks.SoundUpdateAgent = nullptr;
    gCreatureExtrasHooks.PlayParticleOnBone = nullptr;
    gCreatureExtrasHooks.PlayParticleOriented = nullptr;
    gPlayerMoveHooks.PlayParticleOriented = nullptr;
    gPlayerMoveHooks.KillParticle = nullptr;
}
