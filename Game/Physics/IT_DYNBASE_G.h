// IT_DYNBASE_G: the script agent of every physics-driven item of a level (loose objects, balls,
// linked objects, stones, the raft). It ties its node to one rigid body, its movement object,
// which each item class makes in its own Init (the base makes none, and asks the engine for no
// LodMove_Z). Registering with a game puts the body into the game's physics world (the world the
// script manager declared to the game); leaving the game takes it out.
//
// The item's settings are the user-define keywords of its node's object and of its node (the
// node's come last and win), read into the body at registration and at every Reset through one
// table (IT_DYNBASE_GKeywords.cpp). The item pool puts the agent to sleep and wakes it. A destroyed
// body is replaced by an item of the pool (the body's ReplaceName) with a short cross-fade
// (IT_DYNBASE_GReplace.cpp). A bare IT_DYNBASE_G (no body) registers nothing and answers every hook
// as "no body". Main thread only.
#pragma once

#include "Game/Creatures/BaseAgent_G.h"

class PhysicObj_G;
class PhysicWorld_G;
class Game_Z;
class UserDefine_Z;

DECLARE_HDL_Z(IT_DYNBASE_G, BaseAgent_GHdl);

// The agents' active distance, squared (75 m).
constexpr f32 User_MaxSqrDistActive = 5625.0f;

class IT_DYNBASE_G : public BaseAgent_G {
public:
    ABC_AGENT_CATEGORIES(IT_DYNBASE_G, BaseAgent_G)

    IT_DYNBASE_G();
    ~IT_DYNBASE_G() override = default;
    static BaseObject_Z* NewObject() { return new IT_DYNBASE_G; }
    // BaseAgent_G's set-up, then one throw-away instance: the class declares no behaviour.
    static void InitClass();

    void Init() override;
    // The agent's reset, the active distance again, and the node back in the collision queries.
    void Reset() override;
    // The mover's registration, the keywords (object's, then node's), then the body into the
    // game's physics world.
    void RegisterWithGame(Game_ZHdl& game) override;
    // The body asleep and out of the world, the replacement given back, then the mover's
    // unregistration.
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // The item pool's: the replacement given back and the body's sleep hook; the body reset and
    // woken, its sleep timer capped at 1.5 s.
    void Sleep() override;
    void WakeUp() override;

    // The keywords of one user define into the body, in line order (null: nothing).
    void InterpUserDefine(UserDefine_Z* ud);
    // Those of the node's object (a Lod_Z), then those of the node.
    void InterpCommands();

    // Shows the replacement item in place of this one (instant: the fade already done); false
    // when the pool has no instance of the body's ReplaceName (or it has no node).
    virtual bool ReplaceObject(bool instant);
    // The replacement's node onto this node (place, lighting, fog, reflection, shown, out of the
    // collision queries). Called by the body after each integration.
    void UpdateReplaceObject();
    // Advances the cross-fade (the timer moves twice per call while a fade runs; up to 0.5 s):
    // the replacement fades in over the first 0.25, this object out over the second.
    void UpdateReplaceObjectTransp(f32 dt);
    // The replacement item when its handle still resolves.
    LodAgent_Z* GetReplaceItem();
    virtual void PlayParticles() {}
    virtual u32 GetImpactSound() { return ImpactSound; }
    virtual u32 GetImpactSoundOnCreature() { return ImpactSoundOnCreature; }

    // The body (the movement object) when it is one.
    PhysicObj_G* GetBody();
    // The physics world declared to the game, or null.
    static PhysicWorld_G* GetPhysicsWorld(Game_Z* game);

protected:
    // A body of that class from the class registry made the agent's movement object (nothing
    // when the class makes none).
    void MakeBody(const char* className);

public:
    u32 ImpactSound = 0;
    u32 ImpactSoundOnCreature = 0;
    LodAgent_ZHdl ReplaceItem;
    f32 ReplaceFadeTimer = -1.0f;
    f32 ReplaceFadeLast = -1.0f;
};
