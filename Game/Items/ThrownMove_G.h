// ThrownMove_G: the movement object of a thrown item (an enemy's projectile). (Least form: the
// throw is recorded; the flight comes with the items.) Main thread only.
#pragma once

#include "Engine/Agents/ObjectMove_Z.h"

class ThrownMove_G : public ObjectMove_Z {
public:
    static BaseObject_Z* NewObject() { return new ThrownMove_G; }
    // Throws the item from launch with that velocity and spin (it then follows the player).
    virtual void ThrowObjectFollowPlayer(const Vec3f& launch, const Vec3f& velocity, const Vec3f& spin) {
        ++Throws;
        Launch = launch;
        Velocity = velocity;
        Spin = spin;
    }
    s32 Throws = 0;
    Vec3f Launch{0, 0, 0}, Velocity{0, 0, 0}, Spin{0, 0, 0};
};
