// Game_SoundMgr: the emitter pool and the choice of an emitter (see the header).
#include "Game/Services/Game_SoundMgr.h"

#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"

namespace {
// The emitters' clones take part in collision queries; the emitters stay inactive when the game
// restores its agents.
constexpr u32 EMITTER_NODE_FLAGS = 0x4000000;
}  // namespace

// Current is cleared only while it still names this manager, because a later manager's SetGame may
// already have replaced it.
Game_SoundMgr::~Game_SoundMgr() {
    if (Current == this) Current = nullptr;
    Emitters.Flush();
}

void Game_SoundMgr::Init() { ObjectGame_Z::Init(); }

bool Game_SoundMgr::MarkHandles() {
    ObjectGame_Z::MarkHandles();
    return true;
}

void Game_SoundMgr::SetGame(const Game_ZHdl& game) {
    ObjectGame_Z::SetGame(game);
    MakeCurrent();
    // A pool that was already filled is reset, not filled twice. Slots emptied by
    // UnregistredFromGame still count in the size, so lost emitters are not made again here.
    if (Emitters.GetSize() > 0) {
        Reset();
        return;
    }
    Game_Z* g = game;
    if (!g) return;
    for (s32 i = 0; i < SOUND_EMITTER_COUNT; ++i) {
        const Agent_ZHdl made = g->CreateAgentForSystemObject(Name_Z(SOUND_EMITTER_OBJECT), Name_Z("IT_SOUND"), Node_ZHdl(), EMITTER_NODE_FLAGS, 0);
        IT_SOUND* emitter = dynamic_cast<IT_SOUND*>(made.GetPtr());
        // An agent of another class is given back to the game, since the pool would keep no
        // address for it. The pool then stays shorter than 32, which is why the loops go by
        // GetNbEmitters.
        if (!emitter) {
            if (made.GetPtr()) g->DeleteAgentOfSystemObject(made);
            break;
        }
        if (Emitters.Add(emitter) == ~0u) break;
        emitter->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
        emitter->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
        emitter->Suspend();
        if (Node_Z* n = emitter->GetNode()) {
            n->Hide(false);
            n->SetSoundDistances(0.0f, n->GetSoundFar());
        }
        emitter->SetPortee(SOUND_EMITTER_RANGE);
    }
}

// Both sides are compared as BaseObject_Z addresses. The slot is nulled, not removed, so indices
// and the count hold even if an emitter leaves while Update is looping.
void Game_SoundMgr::UnregistredFromGame(const Agent_ZHdl& agent) {
    const BaseObject_Z* leaving = agent.GetPtr();
    if (!leaving) return;
    for (s32 i = 0; i < GetNbEmitters(); ++i)
        if (static_cast<BaseObject_Z*>(Emitters[i]) == leaving) Emitters[i] = nullptr;
}

void Game_SoundMgr::Reset() {
    for (s32 i = 0; i < GetNbEmitters(); ++i)
        if (IT_SOUND* e = GetEmitter(i)) e->Reset();
}

void Game_SoundMgr::Update(f32 dt) {
    const s32 n = GetNbEmitters();
    for (s32 i = 0; i < n; ++i)
        if (IT_SOUND* e = Emitters[i])
            if (!e->UpdateDT(dt)) e->Reset();
}

void Game_SoundMgr::PlaySoundWithAgent(Agent_ZHdl agent, s32 id, f32 volume, f32 pitch, bool fadeIn, bool restart, f32 range) {
    Agent_Z* a = agent;
    IT_SOUND* chosen = nullptr;
    // The range must match exactly: an agent heard at range 10 that asks for range 20 gets a
    // second emitter.
    for (s32 i = 0; i < GetNbEmitters() && !chosen; ++i)
        if (IT_SOUND* e = GetEmitter(i); e && e->IsSoundWithAgent(a) && e->Range == range) chosen = e;
    // Reached with chosen still null only when no emitter matched; an empty Sounds list marks a
    // free one.
    for (s32 i = 0; i < GetNbEmitters() && !chosen; ++i)
        if (IT_SOUND* e = GetEmitter(i); e && e->Sounds.GetSize() == 0) chosen = e;
    if (chosen) chosen->PlaySoundWithAgent(agent, id, volume, pitch, fadeIn, restart, range);
}

// The loop does not stop at the first match, since one agent can hold several emitters with
// different ranges.
void Game_SoundMgr::UpdateAgent(Agent_ZHdl agent) {
    Agent_Z* a = agent;
    for (s32 i = 0; i < GetNbEmitters(); ++i)
        if (IT_SOUND* e = GetEmitter(i); e && e->IsSoundWithAgent(a)) e->UpdateAgent(a);
}
