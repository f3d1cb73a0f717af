// VehiculeMove_Z: the mover of a ridden object driven by its own logic: a character mover that
// does not collide as a character (flag 0x800 stays clear), keeps no collision volumes (0x2000
// stays clear) and does not turn towards its motion. Main thread only.
#pragma once

#include "Engine/Agents/LodMove_Z.h"

class VehiculeMove_Z : public LodMove_Z {
public:
    static BaseObject_Z* NewObject() { return new VehiculeMove_Z; }

    using LodMove_Z::Update;

    VehiculeMove_Z() = default;
    ~VehiculeMove_Z() override;
    void Init() override;
    void Reset() override;
    // The commit: the position changes, the rotation stays as the owner set it.
    void Update(const Vec3f& pos, const Vec3f& newPos, const Vec3f& front, f32 dt, s32 index) override;
};
