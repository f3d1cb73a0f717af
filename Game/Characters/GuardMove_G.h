// GuardMove_G: the manipulator that plays a guard's reactions frame by frame: the sighting
// animation of the part of the watch it was in, at least 0.7 s of it, the end animation after a
// further 0.3 s and the watch again where it was left; the catch, its holding loop while the player
// is caught and the release; and the head turned toward the player meanwhile. Its guard agent
// makes it on registration. Main thread only.
#pragma once

#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Game/Characters/GuardAgent_G.h"

DECLARE_HDL_Z(GuardMove_G, Manipulator_ZHdl);

// The shortest reaction before the end is heard, the wait before the end animation.
constexpr f32 GUARD_MIN_REACTION = 0.7f;
constexpr f32 GUARD_END_WAIT = 0.3f;

class GuardMove_G : public Manipulator_Z {
public:
    static BaseObject_Z* NewObject() { return new GuardMove_G; }
    // Registers, the members to their starting values (the head turn at the null vector).
    void Init() override;
    // The members to their starting values; the head turn is kept.
    void Reset() override;
    void Update(f32 dt) override;

    // The guard sees the player: the reaction starts, unless it runs already.
    void SeesPlayer();
    // The reaction may end: heard only 0.7 s after it began, not while ending or catching.
    void End();
    // The guard caught the player: the catch plays at once.
    void CatchPlayer();

    void SetGuard(const GuardAgent_GHdl& guard) { Guard = guard; }
    GuardAgent_G* GetGuard() const { return Guard.GetPtr() ? static_cast<GuardAgent_G*>(Guard.GetPtr()) : nullptr; }

    f32 SeeTime = 0.0f;
    f32 EndTime = 0.0f;
    GuardAgent_GHdl Guard;
    bool HeadFree = true;
    bool Ending = false;
    bool Catching = false;
    bool CatchLoopStarted = false;
    Vec3f HeadTurn{0, 0, 0};
    f32 WatchAnimTime = 0.0f;
    f32 ReleaseTime = 0.0f;
    bool EndAnimStarted = false;
    f32 EndAnimTime = 0.0f;
    s32 AnimPart = 0;

private:
    void Restart();
};
