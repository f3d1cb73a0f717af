// The small tools the hero's hit, death and catch states share (CreatureImpactStates_G.cpp,
// CreatureDeathStates_G.cpp, CreatureCaughtStates_G.cpp): the options' difficulty, the player's
// health and death, the difficulty events, rumble, particle effects, the HUD's fades and the
// main player's camera, each through its service and skipped when the service is missing.
// Main thread only; header only.
#pragma once

#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Creatures/States/CreatureStates_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace StateHurt {

// The splash of a water landing and of the drowning ("FX_Plonge", also written "Fx_plonge": names
// fold case, so both are this one name).
inline constinit const Name_Z FX_SPLASH{"FX_Plonge"};

// The difficulty levels of the options.
constexpr s32 DIFFICULTY_BABY = 0;
constexpr s32 DIFFICULTY_EASY = 1;
constexpr s32 DIFFICULTY_NORMAL = 2;
constexpr s32 DIFFICULTY_DIFFICULT = 3;
constexpr s32 DIFFICULTY_NIGHTMARE = 4;

// What hurt the player last (the mover's DeathType).
constexpr s32 CAUSE_DROWNING = 0;
constexpr s32 CAUSE_HUMAN = 1;
constexpr s32 CAUSE_DOG = 2;
constexpr s32 CAUSE_FALL = 3;
constexpr s32 CAUSE_LONG_FALL = 4;
constexpr s32 CAUSE_HIT = 5;

// The options' difficulty; Normal without a game manager.
inline s32 Difficulty() {
    HVBGameMgr_G* g = HVBGameMgr_G::GetCurrent();
    return g ? g->GetConfig().Difficulty : DIFFICULTY_NORMAL;
}

// The loss of a water landing or a drowning: 1, 2 at Difficult, 4 at Nightmare.
inline s32 WaterLoss() {
    const s32 d = Difficulty();
    return d == DIFFICULTY_NIGHTMARE ? 4 : (d == DIFFICULTY_DIFFICULT ? 2 : 1);
}

// The owner is the player and its save record reports it dead.
inline bool IsDead(CreaturesMove_G* c) {
    return c->GetIsPlayerFlag() && gCreatureStateHooks.IsPlayerDead && gCreatureStateHooks.IsPlayerDead();
}

inline void Impact(CreaturesMove_G* c, s32 points) {
    if (gCreatureStateHooks.SetImpact) gCreatureStateHooks.SetImpact(c, points);
}

inline void DifficultyEvent(s32 type, f32 value, f32 lifetime) {
    if (gCreatureStateHooks.AddDifficultyEvent) gCreatureStateHooks.AddDifficultyEvent(type, value, lifetime);
}

inline void Rumble(CreaturesMove_G* c, s32 vibration, u8 strength) {
    if (gCreatureStateHooks.PlayVibration) gCreatureStateHooks.PlayVibration(c->FastAgent, vibration, strength);
}

inline bool Cheat(s32 id) { return gCreatureStateHooks.IsCheatOn && gCreatureStateHooks.IsCheatOn(id); }

inline StatePlayerMove_G Player(CreaturesMove_G* c) {
    return gCreatureStateHooks.PlayerMoveOf ? gCreatureStateHooks.PlayerMoveOf(c) : StatePlayerMove_G{};
}

// A particle effect on the creature's node, at a point when one is given.
inline void Particle(CreaturesMove_G* c, const Name_Z& name, const Vec3f* at) {
    if (GameParticleMgr_G* fx = GameParticleMgr_G::Get())
        if (c->FastNode) fx->PlayParticle(name, c->FastNode, true, at, -1, nullptr);
}

inline bool HasHud() { return gCreatureStateHooks.HasHud && gCreatureStateHooks.HasHud(); }
inline void FadeToBlack(f32 time) {
    if (HasHud() && gCreatureStateHooks.StartFadeToBlack) gCreatureStateHooks.StartFadeToBlack(time);
}
inline void FadeFromBlack(f32 time) {
    if (gCreatureStateHooks.StartFadeFromBlack) gCreatureStateHooks.StartFadeFromBlack(time);
}

inline void ResetGotoPlayer(CreaturesMove_G* c) {
    if (c->GetIsPlayerFlag() && gCreatureStateHooks.ResetAllGotoPlayer) gCreatureStateHooks.ResetAllGotoPlayer(c);
}

inline bool ChaseActive() { return gCreatureStateHooks.IsChaseActive && gCreatureStateHooks.IsChaseActive(); }

// The main player's camera manipulator exists.
inline bool HasCamera() { return gCreatureStateHooks.HasMainCamera && gCreatureStateHooks.HasMainCamera(); }
// One camera command: sent only while the camera exists, so a level without one plays the
// sequence with no command at all.
inline void Cam(s32 id, const StateCamCommand_G& command = StateCamCommand_G{}) {
    if (HasCamera() && gCreatureStateHooks.SendCamCommand) gCreatureStateHooks.SendCamCommand(id, command);
}

// Hides (alpha 0) or shows (alpha 1) a whole character through its node's object data.
inline void ShowCharacter(Node_Z* node, bool show) {
    if (node)
        if (ObjectDatas_Z* d = node->GetObjectDatas()) d->SetDfltColorAlpha(show ? 1.0f : 0.0f);
}

}  // namespace StateHurt
