// ThrownMove_G: the body of a thrown object (a stone, an enemy's projectile): it flies from a
// throw until its first ground contact, a hit on the player, a cutscene or the end of its life
// (6 s), then goes back to the item pool (SleepItem). It feels gravity, a weak air drag, water and
// force fields (not the characters'), fades out in tenths over its last second, hits the player
// when its path crosses a sphere of 0.15 m 0.2 above the player's node, and breaks what it lands
// on when that breakable accepts stones ("STONE", "BREAK_HITCALLBACK"). A throw made with
// ThrowObjectFollowPlayer moves along with the player; one the player throws himself (FromPlayer) never
// hits him. LinkedThrownMove_G: the same with a life of
// 10 s that stays in the collision queries. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Game/Physics/PhysicObj_G.h"

class CreaturesMove_G;

// The player's hit sphere (radius, height above the node) and the impact event bit it sets.
constexpr f32 THROWN_HIT_RADIUS = 0.15f;
constexpr f32 THROWN_HIT_RISE = 0.2f;
constexpr u32 THROWN_HIT_EVENT = 0x100000;
// The mover flags a throw clears.
constexpr u32 THROWN_MOVE_FLAGS_CLEARED = 0x4000 | 0x10000 | 0x20000 | 0x40000;

class ThrownMove_G : public PhysicObj_G {
public:
    static BaseObject_Z* NewObject() { return new ThrownMove_G; }
    ~ThrownMove_G() override = default;
    void Init() override;
    // The body's rest state, the throw's settings, put away (InitSleepItem), touched.
    void Reset() override;
    void SleepItem() override { PhysicObj_G::SleepItem(); }
    // Gravity, the air drag (no angular drag), damping, buoyancy, the strongest non-character field.
    void GetForces() override;
    // Following the player, then the contacts, then the previous position.
    void AfterUpdate(const DYN_STATE& state, f32 dt) override;
    // The life (put away past LifeTime), the fade, the node out of the collision queries.
    void PermanentUpdate(f32 dt) override;

    // The throw's settings (density, no ground check, flags, drag, timers).
    void Start();
    // Placed at pos facing the horizontal part of vel, with these speeds; awake at the start.
    void ThrowObject(const Vec3f& pos, const Vec3f& vel, const Vec3f& spin);
    // The same, moving along with the player from now on (when there is one).
    void ThrowObjectFollowPlayer(const Vec3f& pos, const Vec3f& vel, const Vec3f& spin);
    // The contact handling of one update: a cutscene, the player's hit, the ground contact.
    void UpdateCollision(const Vec3f& cur, const Vec3f& prev, f32 dt);

    // The first player's mover of the owner agent's game; null without one.
    CreaturesMove_G* GetPlayerMove();
    // A cutscene is playing (installed by the game framework; null: never).
    static inline bool (*CutscenePlaying)() = nullptr;

    f32 LifeTimer = 0.0f;
    f32 LastAlpha = -1.0f;
    u8 FollowPlayer = 0;
    Vec3f PlayerPos{0, 0, 0};
    Vec3f PrevPos{0, 0, 0};
    f32 DragFactor = 0.01f;
    f32 LifeTime = 6.0f;
    // Thrown by the player himself (a station's shot): its path never hits him. Cleared by each
    // throw's settings (Start), so a pooled object thrown again by an enemy hits as before.
    u8 FromPlayer = 0;
};
