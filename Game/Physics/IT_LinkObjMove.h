// IT_LinkObjMove: the heavily braked body of a linked object (IT_LinkObj), and IT_LinkHameconMove,
// the same body under the hook's name (IT_LinkHamecon). They never sleep, skip the ground checks,
// record no impact power against other bodies, and feel a drag proportional to the speed (capped
// at 10 m/s); no damping, no buoyancy (a linked object sinks) and no force fields. Main thread only.
#pragma once

#include "Game/Physics/PhysicObj_G.h"

// The linked bodies' drag coefficient (times AirDrag and Radius2).
constexpr f32 LINK_DRAG = 100.0f;

class IT_LinkObjMove : public PhysicObj_G {
public:
    // The linked bodies are made with their link factor at 3.
    static BaseObject_Z* NewObject();
    ~IT_LinkObjMove() override = default;
    // The body's defaults (or rest state), Start, then the linked settings; Reset also takes the
    // body's item state back (InitSleepItem).
    void Init() override;
    void Reset() override;
    // Gravity and the two speed-proportional drags.
    void GetForces() override;
    void AfterUpdate(const DYN_STATE&, f32) override {}
    // Called by Init and Reset; it does nothing.
    virtual void Start() {}

    f32 LinkFactor = 0.0f;

private:
    void LinkSettings();
};

class IT_LinkHameconMove : public IT_LinkObjMove {
public:
    static BaseObject_Z* NewObject();
    ~IT_LinkHameconMove() override = default;

    u8 HookFlag = 0;
};
