// IT_CarryingMove: the mover of a carried item (an ObjectThrow_Z): the engine's flight, bounces
// and carrying, and what the items add: the soft glow of a free item (its default colour pulses
// between 0.5 and 1.0, full while carried), the fade-in after a return, the chili's fuse count,
// the landing (reported once per release to the missions), the vanishing on a bumper, on a
// creature running the trap command or when the depth probe finds more than 0.5, the sleep of an
// item at rest for more than 1.0 s and the impact sounds by surface kind.
//
// It runs while active: the item wakes it when it is let go, a fuse is lit or it comes back.
// Main thread only.
#pragma once

#include "Engine/Agents/ObjectThrow_Z.h"

class IT_Carrying;

// The surface-kind field of a hit's flag word (bits 18 to 21).
constexpr u64 CARRYING_SURFACE_KIND_MASK = 0x3C0000ull;
constexpr u32 CARRYING_SURFACE_KIND_SHIFT = 18;
// Impact sounds: on the surface kinds 1, 3, 8, 9 and 10, and on the others.
constexpr s32 CARRYING_SOUND_SOFT_HIT = 86;
constexpr s32 CARRYING_SOUND_HARD_HIT = 87;

class IT_CarryingMove : public ObjectThrow_Z {
public:
    static BaseObject_Z* NewObject() { return new IT_CarryingMove; }
    ~IT_CarryingMove() override = default;

    using ObjectThrow_Z::Update;
    // The throw mover's, the sweep, Start; the glow's speed and phase drawn (Random).
    void Init() override;
    // The throw mover's, full alpha, Start.
    void Reset() override;
    void Update(f32 dt) override;
    // The engine's, then the impact sound.
    bool UpdateCollisionLineFlag(const ColLineResult_Z& hit, const Vec3f& pos, s32 index) override;
    f32 GetDepthAdd() override { return 0.1f; }
    void SetDepthValue(f32 d) override { DepthValue = d; }

    // Not flying, no fuse, not resting, no fade; asleep.
    void Start();
    // Invisible (alpha 0); the item kept awake.
    void NoColor();
    // The 1.0 s fade-in starts; awake.
    void RespawnColor();
    // The owner item, null when it does not resolve or is no carried item.
    IT_Carrying* GetOwner();
    // The missions hear of the landing (the framework defines it).
    void ReportLanding();
    // The sound of a hit on a surface of the flag word.
    static s32 ImpactSoundOf(u64 surfaceFlags);

    Vec3f LastPosition{0, 0, 0};
    bool InFlight = false;
    f32 FlightTime = 0.0f;
    f32 RestTime = 0.0f;
    f32 Countdown = 0.0f;
    f32 Fade = -1.0f;
    f32 GlowSpeed = 5.0f;
    f32 GlowPhase = 0.0f;
    f32 DepthValue = 0.0f;
    // The landings reported (diagnostics, tests).
    s32 Landings = 0;
};
