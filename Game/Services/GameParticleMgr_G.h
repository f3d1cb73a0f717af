// GameParticleMgr_G: how game code starts particle effects. A per-game pool of particle agents,
// each bound for good to one effect (a system object of that name), handed out by a key: the owner
// node, a skeleton and bone entry, and a message number (0 for the direct calls). Playing an effect
// on a node reuses the agent that plays it there, else a free agent of that effect, else a new
// one; an entry nobody asks for again is released after three times its emission range. An effect
// name the game has no system object for fails at once until the next SetGame or Reset.
//
// One per game, made by class name when the game's agents are set up and declared to the game
// (which calls SetGame); the manager of the latest SetGame is the one Get answers. Entries keep the
// owner's handle beside the key pointers: an entry whose owner no longer resolves to the same node
// is released before anything of it is followed. The agents belong to the game. Tests may install a
// recording subclass with Install. Main thread only.
#pragma once

#include <cstdint>

#include "Engine/Agents/ObjectGame_Z.h"
#include "Engine/Agents/ParticlesAgent_Z.h"
#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"

class Node_Z;
class Skel_Z;
class BoneNode_Z;

DECLARE_HDL_Z(GameParticleMgr_G, ObjectGame_ZHdl);

// The bone key of an entry that follows a random bone of the standard skeleton each frame.
constexpr uintptr_t PARTICLES_RANDOM_BONE = ~uintptr_t(0);
// The prepared effects (three agents each at SetGame) and the random bones.
constexpr s32 PARTICLES_PREPARED_COUNT = 4;
constexpr s32 PARTICLES_PREPARED_EACH = 3;
constexpr s32 PARTICLES_RANDOM_BONES = 15;
extern const Name_Z kPreparedParticleNames[PARTICLES_PREPARED_COUNT];
extern const s32 kParticleRandomBones[PARTICLES_RANDOM_BONES];

// One pool entry: its key (null when free), its agent, the time since it was last asked for.
struct ParticlesBuffer_Z {
    Node_Z* Owner = nullptr;
    Skel_Z* Skel = nullptr;
    uintptr_t Bone = 0;
    ParticlesAgent_ZHdl ParticleAgent;
    s32 MessageId = 0;
    f32 StaleTime = 0.0f;
    // The owner's handle, resolved before Owner, Skel or Bone is followed.
    Node_ZHdl OwnerHdl;
    // The name of the system object the agent was made from, the effect it plays. A packed file
    // names every resource once, so the effect's node and its particle object cannot both carry
    // the effect's name: the entry keeps it (null: the object's own name counts).
    Name_Z Effect;

    bool IsFree() const { return !Owner && !Skel && !Bone; }
};

class GameParticleMgr_G : public ObjectGame_Z {
public:
    static BaseObject_Z* NewObject() { return new GameParticleMgr_G; }
    ~GameParticleMgr_G() override;

    // The manager in use, null without one.
    static GameParticleMgr_G* Get() { return Instance; }
    // Makes m the manager in use (null: none); the caller keeps it alive while installed.
    static void Install(GameParticleMgr_G* m) { Instance = m; }

    void Init() override;
    bool MarkHandles() override;
    // Keeps the game, forgets the failed names; the first time prepares three agents of each
    // prepared effect, later times release every entry (without killing its particles).
    void SetGame(const Game_ZHdl& game) override;
    void Reset() override;
    // Stale entries released; random-bone entries moved to a new bone; dead owners released.
    void Update(f32 dt) override;

    // A new entry for an agent of the effect; its index, -1 when the effect has no system object.
    s32 AddParticlesAgent(Name_Z name);
    ParticlesAgent_ZHdl FindParticlesAgent(RegMessage_Z& msg);
    ParticlesAgent_ZHdl GetParticlesAgent(RegMessage_Z& msg);

    // Plays the named effect keyed on the node: at pos when given (the effect keeps what it
    // follows), else following the node (or bone of skel when both are given). With replay false
    // an effect already playing there is only moved to pos. False when no agent can play it.
    virtual bool PlayParticle(const Name_Z& name, Node_Z* node, bool replay, const Vec3f* pos, s32 bone, Skel_Z* skel);
    // The same, placed with the rotation rot when given.
    virtual bool PlayParticleOriented(const Name_Z& name, Node_Z* node, bool replay, const Vec3f* pos, const Quat* rot);
    // The effect stops emitting and its particles live out.
    virtual void StopParticle(const Name_Z& name, Node_Z* node, Skel_Z* skel, s32 bone);
    // The effect and its particles end at once.
    virtual void KillParticle(const Name_Z& name, Node_Z* node, Skel_Z* skel, s32 bone);
    void FreeParticlesAgent(RegMessage_Z& msg);
    void KillParticlesAgent(RegMessage_Z& msg);
    void FreeParticlesFrom(RegMessage_Z& msg);
    void KillParticleOnNode(Node_Z* node);
    void FreeParticle(s32 i, bool kill);

    // The key of the direct calls (message 0); the bone entry is looked up in skel when given.
    static void MakeKey(RegMessage_Z& msg, const Name_Z& name, Node_Z* node, Skel_Z* skel, s32 bone);
    const DynArray_Z<ParticlesBuffer_Z, 8, 1, 1, 4>& GetEntries() const { return Particles; }
    const DynArray_Z<Name_Z, 32, 0, 1, 4>& GetFailedNames() const { return FailedNames; }

    // Calls seen (kept for the recording subclasses of the tests).
    s32 Plays = 0, Stops = 0;

private:
    // The entry's agent when it resolves and plays the effect.
    ParticlesAgent_Z* AgentOf(const ParticlesBuffer_Z& e, const Name_Z& name) const;
    // Whether the entry's owner is gone (its handle no longer resolves to the same node).
    static bool OwnerGone(const ParticlesBuffer_Z& e);
    void Release(s32 i);
    // The entry takes the message's key.
    void TakeKey(s32 i, const RegMessage_Z& msg);
    // The first entry at or after from whose owner is node, -1 when none (a walk over the owners
    // alone, kept beside the entries so that the walk stays within a few cache lines).
    s32 NextOwned(const Node_Z* node, s32 from) const;
    // Place or follow after the entry was taken (steps 3 to 5 of a play).
    bool Start(const Name_Z& name, Node_Z* node, bool replay, const Vec3f* pos, const Quat* rot, bool oriented,
               s32 bone, Skel_Z* skel);

    DynArray_Z<ParticlesBuffer_Z, 8, 1, 1, 4> Particles;
    DynArray_Z<Name_Z, 32, 0, 1, 4> FailedNames;
    // Particles[i].Owner for every i.
    DynArray_Z<Node_Z*, 8, 1, 1, 4> Owners;
    static inline GameParticleMgr_G* Instance = nullptr;
};
