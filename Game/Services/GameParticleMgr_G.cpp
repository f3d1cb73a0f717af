// GameParticleMgr_G: the pool, its keys and its frame step (see the header).
#include "Game/Services/GameParticleMgr_G.h"

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"

// The effects every game prepares: the running and sliding grounds of the creatures.
const Name_Z kPreparedParticleNames[PARTICLES_PREPARED_COUNT] = {Name_Z("FX_RunGrass"), Name_Z("FX_Slide"),
                                                                  Name_Z("FX_RunEarth"), Name_Z("FX_RunEarthMouse")};
// Bones of the standard skeleton a random-bone effect jumps between.
const s32 kParticleRandomBones[PARTICLES_RANDOM_BONES] = {81, 77, 80, 76, 79, 75, 88, 84, 89, 85, 90, 86, 70, 71, 83};

namespace {
// Agent flags of a pooled agent: its player keeps its state through Suspend and Restore.
constexpr u32 PARTICLE_POOL_SUSPEND_KEEPS = AGENT_FLAG_SUSPEND_KEEPS;
constexpr u32 PARTICLE_POOL_RESTORE_KEEPS = AGENT_FLAG_RESTORE_KEEPS;
// The node flag of a pooled agent's clone.
constexpr u32 PARTICLE_POOL_NODE_FLAGS = 0x4000000;
// Stale time, in emission ranges, after which an entry nobody asks for is released.
constexpr f32 PARTICLE_POOL_STALE_RANGES = 3.0f;

// The bone's address is used as an integer key, so the same field can also be compared with the
// PARTICLES_RANDOM_BONE marker in Update.
uintptr_t ParticleBoneKeyOf(const RegMessage_Z& msg) { return reinterpret_cast<uintptr_t>(msg.Bone); }
}  // namespace

GameParticleMgr_G::~GameParticleMgr_G() {
    // Instance is cleared only when it is still this manager: another one may have replaced it
    // through SetGame.
    if (Instance == this) Instance = nullptr;
    Particles.Flush();
    FailedNames.Flush();
    Owners.Flush();
}

void GameParticleMgr_G::Init() { ObjectGame_Z::Init(); }

bool GameParticleMgr_G::MarkHandles() {
    ObjectGame_Z::MarkHandles();
    return true;
}

// The pool outlives a change of game: existing entries are only released, and the prepared effects
// are created only when the pool is empty.
void GameParticleMgr_G::SetGame(const Game_ZHdl& game) {
    ObjectGame_Z::SetGame(game);
    Instance = this;
    // Must come before the preparation below, since AddParticlesAgent refuses a name still in this
    // list; a name that failed under the last game gets a new try.
    FailedNames.Flush();
    if (Particles.GetSize() > 0) {
        for (s32 i = 0; i < Particles.GetSize(); ++i) FreeParticle(i, false);
        return;
    }
    for (const Name_Z& name : kPreparedParticleNames)
        for (s32 k = 0; k < PARTICLES_PREPARED_EACH; ++k) AddParticlesAgent(name);
}

void GameParticleMgr_G::Reset() {
    FailedNames.Flush();
    for (s32 i = 0; i < Particles.GetSize(); ++i) FreeParticle(i, false);
}

// Without a skeleton, with bone -1 or with an index at or past the node count, Bone stays null and
// the key equals that of an effect on no bone. The name travels as its id in Param, from which the
// lookups rebuild it.
void GameParticleMgr_G::MakeKey(RegMessage_Z& msg, const Name_Z& name, Node_Z* node, Skel_Z* skel, s32 bone) {
    msg.Clear();
    msg.Param = name.GetID();
    msg.Node = node;
    msg.NodeHdl = node ? Node_ZHdl(node->GetHandle()) : Node_ZHdl();
    msg.Skel = skel;
    msg.Bone = skel && bone != -1 && bone < skel->GetNbNodes() ? skel->GetBoneNode(bone) : nullptr;
}

// An entry is matched by the name it was created under; only when that name has id 0 is the
// agent's own particles name compared. Null means another effect or an agent that no longer
// exists.
ParticlesAgent_Z* GameParticleMgr_G::AgentOf(const ParticlesBuffer_Z& e, const Name_Z& name) const {
    ParticlesAgent_Z* fx = e.ParticleAgent;
    if (!fx) return nullptr;
    return (e.Effect.GetID() == 0 ? fx->GetParticlesName() == name : e.Effect == name) ? fx : nullptr;
}

bool GameParticleMgr_G::OwnerGone(const ParticlesBuffer_Z& e) {
    // A handle resolves only to the object it was made for: a deleted owner, or another node made
    // at its address, no longer matches it.
    return e.Owner && !e.OwnerHdl.GetPtr();
}

// Owners repeats the Owner of each entry at the same index, so this search reads one plain array
// of pointers. Callers go on from i + 1 until -1; a null node matches the rows that Release
// emptied.
s32 GameParticleMgr_G::NextOwned(const Node_Z* node, s32 from) const {
    const s32 n = Owners.GetSize();
    Node_Z* const* owners = n > 0 ? &Owners[0] : nullptr;
    for (s32 i = from; i < n; ++i)
        if (owners[i] == node) return i;
    return -1;
}

// Owner and Owners[i] must be written together, here and in Release: NextOwned sees only Owners,
// while the stop and kill loops read Owner.
void GameParticleMgr_G::TakeKey(s32 i, const RegMessage_Z& msg) {
    ParticlesBuffer_Z& e = Particles[i];
    e.Owner = msg.Node;
    e.OwnerHdl = msg.NodeHdl;
    e.Skel = msg.Skel;
    e.Bone = ParticleBoneKeyOf(msg);
    e.MessageId = msg.Number;
    e.StaleTime = 0.0f;
    Owners[i] = msg.Node;
}

// The entry stays in the pool with its agent and effect name, ready for the next key that asks for
// the same effect. MessageId has to return to 0, because FindParticlesAgent takes over only free
// entries with that value.
void GameParticleMgr_G::Release(s32 i) {
    ParticlesBuffer_Z& e = Particles[i];
    Owners[i] = nullptr;
    e.Owner = nullptr;
    e.Skel = nullptr;
    e.Bone = 0;
    e.MessageId = 0;
    e.OwnerHdl = Node_ZHdl();
    if (ParticlesAgent_Z* fx = e.ParticleAgent) {
        fx->Follow(nullptr, nullptr, -1);
        fx->Pause();
    }
}

// Returns the new entry's index, still without an owner, or -1. A name whose agent could not be
// made is remembered, so asking again costs only a list search until SetGame or Reset empties the
// list.
s32 GameParticleMgr_G::AddParticlesAgent(Name_Z name) {
    for (s32 i = 0; i < FailedNames.GetSize(); ++i)
        if (FailedNames[i] == name) return -1;
    Game_Z* game = Game;
    const Agent_ZHdl made = game ? game->CreateAgentForSystemObject(name, Name_Z("ParticlesAgent_Z"), Node_ZHdl(), PARTICLE_POOL_NODE_FLAGS, 0) : Agent_ZHdl();
    ParticlesAgent_Z* fx = dynamic_cast<ParticlesAgent_Z*>(made.GetPtr());
    if (!fx) {
        // An agent of another class is no effect of ours: it goes back to the game.
        if (game && made.GetPtr()) game->DeleteAgentOfSystemObject(made);
        FailedNames.Add(name);
        return -1;
    }
    ParticlesBuffer_Z entry;
    entry.ParticleAgent = ParticlesAgent_ZHdl(made);
    entry.Effect = name;
    const s32 at = Particles.Add(entry);
    if (at < 0) return -1;
    // Owners must stay as long as Particles; if its row cannot be added, the entry just made is
    // taken out again.
    if (Owners.Add(nullptr) < 0) {
        Particles.Remove(at);
        return -1;
    }
    // The flag is lifted for this one Suspend so that it reaches the player; both flags are then
    // set, so that later calls leave the player's state alone.
    fx->DisableScriptFlag(PARTICLE_POOL_SUSPEND_KEEPS);
    fx->Suspend();
    fx->EnableScriptFlag(PARTICLE_POOL_SUSPEND_KEEPS | PARTICLE_POOL_RESTORE_KEEPS);
    fx->Follow(nullptr, nullptr, -1);
    fx->Pause();
    return at;
}

// Looks first for an entry already held under the full key (owner, skeleton, bone, number,
// effect), then for a free one of the same effect. The second case claims the entry for the key,
// so this search changes the pool.
ParticlesAgent_ZHdl GameParticleMgr_G::FindParticlesAgent(RegMessage_Z& msg) {
    const Name_Z name(msg.Param);
    const uintptr_t bone = ParticleBoneKeyOf(msg);
    for (s32 i = NextOwned(msg.Node, 0); i >= 0; i = NextOwned(msg.Node, i + 1)) {
        ParticlesBuffer_Z& e = Particles[i];
        if (e.Skel != msg.Skel || e.Bone != bone || e.MessageId != msg.Number) continue;
        // A node made where a removed owner was is not that owner: the old entry goes.
        if (OwnerGone(e)) {
            Release(i);
            continue;
        }
        if (!AgentOf(e, name)) continue;
        // Being asked for is what keeps an entry alive: the count that Update raises starts again
        // from 0.
        e.StaleTime = 0.0f;
        return e.ParticleAgent;
    }
    for (s32 i = 0; i < Particles.GetSize(); ++i) {
        ParticlesBuffer_Z& e = Particles[i];
        if (!e.IsFree() || e.MessageId != 0 || !AgentOf(e, name)) continue;
        TakeKey(i, msg);
        return e.ParticleAgent;
    }
    return ParticlesAgent_ZHdl();
}

// The pool grows by one entry only when no held or free entry fits, and the new entry takes the
// key at once.
ParticlesAgent_ZHdl GameParticleMgr_G::GetParticlesAgent(RegMessage_Z& msg) {
    const ParticlesAgent_ZHdl found = FindParticlesAgent(msg);
    if (found.IsValid()) return found;
    const s32 at = AddParticlesAgent(Name_Z(msg.Param));
    if (at < 0) return ParticlesAgent_ZHdl();
    TakeKey(at, msg);
    return Particles[at].ParticleAgent;
}

// With replay false, an effect the node already has is kept running and at most moved, so the call
// can be repeated each frame. Otherwise an entry is obtained, restored, placed and replayed. False
// means no agent could be had.
bool GameParticleMgr_G::Start(const Name_Z& name, Node_Z* node, bool replay, const Vec3f* pos, const Quat* rot,
                              bool oriented, s32 bone, Skel_Z* skel) {
    if (!replay) {
        for (s32 i = NextOwned(node, 0); i >= 0; i = NextOwned(node, i + 1)) {
            ParticlesBuffer_Z& e = Particles[i];
            // Direct plays are keyed by the node alone; entries made for a skeleton, a bone or a
            // numbered message belong to other requests.
            if (e.Skel || e.Bone || e.MessageId != 0) continue;
            if (OwnerGone(e)) {
                Release(i);
                continue;
            }
            ParticlesAgent_Z* fx = AgentOf(e, name);
            if (!fx) continue;
            e.StaleTime = 0.0f;
            // Without a position the running effect is left as it is; a bone or skeleton passed in
            // is not applied on this path.
            if (pos) {
                if (oriented && rot) fx->SetPosAndRot(*pos, *rot);
                else fx->SetPos(*pos);
            }
            return true;
        }
    }
    // The skeleton and bone stay out of the key even when given; they only decide what to follow
    // below. With replay true, an entry already held under this key is found again and restarted.
    RegMessage_Z key;
    MakeKey(key, name, node, nullptr, -1);
    ParticlesAgent_Z* fx = GetParticlesAgent(key);
    if (!fx) return false;
    // Lifted around Restore for the same reason as around Suspend in AddParticlesAgent: with the
    // flag set, the player would keep its suspended state.
    fx->DisableScriptFlag(PARTICLE_POOL_RESTORE_KEEPS);
    fx->Restore();
    fx->EnableScriptFlag(PARTICLE_POOL_SUSPEND_KEEPS | PARTICLE_POOL_RESTORE_KEEPS);
    if (!pos) {
        // The bone is used only for a play that is not oriented and has both a skeleton and an
        // index of 0 or more; otherwise the node itself is followed.
        const bool onBone = !oriented && skel && bone >= 0;
        fx->Follow(node, onBone ? skel : nullptr, onBone ? bone : -1);
    } else if (oriented && rot) {
        fx->SetPosAndRot(*pos, *rot);
    } else {
        fx->SetPos(*pos);
    }
    // Placement comes first, so the effect restarts at its new place and not where its last user
    // left it.
    fx->Replay();
    return true;
}

bool GameParticleMgr_G::PlayParticle(const Name_Z& name, Node_Z* node, bool replay, const Vec3f* pos, s32 bone, Skel_Z* skel) {
    // Counts requests, including those that Start cannot serve.
    ++Plays;
    return Start(name, node, replay, pos, nullptr, false, bone, skel);
}

bool GameParticleMgr_G::PlayParticleOriented(const Name_Z& name, Node_Z* node, bool replay, const Vec3f* pos, const Quat* rot) {
    ++Plays;
    return Start(name, node, replay, pos, rot, true, -1, nullptr);
}

void GameParticleMgr_G::StopParticle(const Name_Z& name, Node_Z* node, Skel_Z* skel, s32 bone) {
    ++Stops;
    RegMessage_Z key;
    MakeKey(key, name, node, skel, bone);
    FreeParticlesAgent(key);
    // The direct plays key the node alone: the skeleton and bone given reach them too.
    if (key.Skel || key.Bone) {
        MakeKey(key, name, node, nullptr, -1);
        FreeParticlesAgent(key);
    }
}

// Tries the same two keys as StopParticle, but also resets the agents, and does not count in
// Stops.
void GameParticleMgr_G::KillParticle(const Name_Z& name, Node_Z* node, Skel_Z* skel, s32 bone) {
    RegMessage_Z key;
    MakeKey(key, name, node, skel, bone);
    KillParticlesAgent(key);
    if (key.Skel || key.Bone) {
        MakeKey(key, name, node, nullptr, -1);
        KillParticlesAgent(key);
    }
}

// The message number is not compared, so entries that differ only by it are all released; the loop
// therefore runs to the end.
void GameParticleMgr_G::FreeParticlesAgent(RegMessage_Z& msg) {
    const Name_Z name(msg.Param);
    const uintptr_t bone = ParticleBoneKeyOf(msg);
    for (s32 i = 0; i < Particles.GetSize(); ++i) {
        ParticlesBuffer_Z& e = Particles[i];
        if (e.Owner == msg.Node && e.Skel == msg.Skel && e.Bone == bone && AgentOf(e, name)) Release(i);
    }
}

void GameParticleMgr_G::KillParticlesAgent(RegMessage_Z& msg) {
    const Name_Z name(msg.Param);
    const uintptr_t bone = ParticleBoneKeyOf(msg);
    for (s32 i = 0; i < Particles.GetSize(); ++i) {
        ParticlesBuffer_Z& e = Particles[i];
        if (e.Owner != msg.Node || e.Skel != msg.Skel || e.Bone != bone) continue;
        ParticlesAgent_Z* fx = AgentOf(e, name);
        if (!fx) continue;
        Release(i);
        // Release leaves the agent in the entry, so the pointer taken before it still serves for
        // the reset.
        fx->Reset();
    }
}

// Only the owner counts here: its effects are released whatever their name, skeleton or bone.
void GameParticleMgr_G::FreeParticlesFrom(RegMessage_Z& msg) {
    for (s32 i = 0; i < Particles.GetSize(); ++i) {
        ParticlesBuffer_Z& e = Particles[i];
        if (e.Owner == msg.Node && e.ParticleAgent.GetPtr()) Release(i);
    }
}

void GameParticleMgr_G::KillParticleOnNode(Node_Z* node) {
    for (s32 i = 0; i < Particles.GetSize(); ++i)
        if (Particles[i].Owner == node && Particles[i].ParticleAgent.GetPtr()) FreeParticle(i, true);
}

// An index out of range, or an entry whose agent no longer exists, is left untouched. With kill
// the agent is also reset after its release; without it, it is only detached and paused.
void GameParticleMgr_G::FreeParticle(s32 i, bool kill) {
    if (i < 0 || i >= Particles.GetSize()) return;
    ParticlesBuffer_Z& e = Particles[i];
    ParticlesAgent_Z* fx = e.ParticleAgent;
    if (!fx) return;
    Release(i);
    if (kill) fx->Reset();
}

void GameParticleMgr_G::Update(f32 dt) {
    for (s32 i = 0; i < Particles.GetSize(); ++i) {
        ParticlesBuffer_Z& e = Particles[i];
        ParticlesAgent_Z* fx = e.ParticleAgent;
        if (e.IsFree() || !fx) continue;
        // A removed owner (a deleted enemy, a streamed-out sub-level) takes its effect with it,
        // before its skeleton or bones are looked at.
        if (OwnerGone(e)) {
            Release(i);
            continue;
        }
        e.StaleTime += dt;
        // With an emission range of 2, an entry is released once its stale time passes 6, unless a
        // new request has set it back to 0.
        if (e.StaleTime > PARTICLE_POOL_STALE_RANGES * fx->GetEmitRange(0)) {
            Release(i);
            continue;
        }
        // Only entries keyed with the random-bone marker go further; they change bone at every
        // update.
        if (e.Bone != PARTICLES_RANDOM_BONE) continue;
        const s32 b = kParticleRandomBones[Alea(0, PARTICLES_RANDOM_BONES - 1)];
        // A skeleton may lack the drawn bone: with 80 nodes, 79 can be followed but 81 cannot, and
        // -1 is passed instead.
        const bool known = e.Skel && b < e.Skel->GetNbNodes() && e.Skel->GetBoneNode(b);
        fx->Follow(e.Owner, e.Skel, known ? b : -1);
    }
}
