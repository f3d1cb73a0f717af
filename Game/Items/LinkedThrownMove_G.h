// LinkedThrownMove_G: a thrown object's body with a life of 10 s that never sleeps at the start and
// stays in the world's collision queries while it flies. Main thread only.
#pragma once

#include "Game/Items/ThrownMove_G.h"

class LinkedThrownMove_G : public ThrownMove_G {
public:
    static BaseObject_Z* NewObject() { return new LinkedThrownMove_G; }
    ~LinkedThrownMove_G() override = default;
    // The body's defaults, the throw's settings, then its own (life 10 s, awake).
    void Init() override;
    void Reset() override;
    void GetForces() override { ThrownMove_G::GetForces(); }
    // The thrown object's update, then the node back in the collision queries.
    void PermanentUpdate(f32 dt) override;

    void Start();
};
