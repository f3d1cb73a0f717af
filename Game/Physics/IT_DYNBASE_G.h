// IT_DYNBASE_G: the script agent of every physics-driven item of a level (loose objects, balls,
// linked objects, stones, the raft). It ties its node to one rigid body, its movement object,
// which each item class makes in its own Init (the base makes none, and asks the engine for no
// LodMove_Z). Registering with a game puts the body into the game's physics world (the world the
// script manager declared to the game); leaving the game takes it out.
//
// First form: the fields, the active distance, the collision flag of Reset and the world's body
// list; the user-define settings, the item pool's sleep, the replacement and the impact sounds
// come with the physics items. Main thread only.
#pragma once

#include "Game/Creatures/BaseAgent_G.h"

class PhysicObj_G;
class PhysicWorld_G;
class Game_Z;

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
    void RegisterWithGame(Game_ZHdl& game) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;

    // Hooks the body calls at the end of its step: the replacement object's update (nothing until
    // the replacement comes with the physics items), then the particles.
    void UpdateReplaceObject() {}
    // The destroyed body's replacement (keep: the body stays shown); false: not replaced (the
    // replacement comes with the physics items).
    virtual bool ReplaceObject(bool) { return false; }
    // Every frame from the physics world: the replacement object's fading (nothing yet).
    void UpdateReplaceObjectTransp(f32) {}
    virtual void PlayParticles() {}
    virtual u32 GetImpactSound() { return ImpactSound; }
    virtual u32 GetImpactSoundOnCreature() { return ImpactSoundOnCreature; }

    // The body (the movement object) when it is one.
    PhysicObj_G* GetBody();
    // The physics world declared to the game, or null.
    static PhysicWorld_G* GetPhysicsWorld(Game_Z* game);

    u32 ImpactSound = 0;
    u32 ImpactSoundOnCreature = 0;
    LodAgent_ZHdl ReplaceItem;
    f32 ReplaceFadeTimer = -1.0f;
    f32 ReplaceFadeLast = -1.0f;
};
