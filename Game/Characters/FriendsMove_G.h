// FriendsMove_G: the mover of friends and enemies, and the base of the player's. A creature mover
// with one rule of its own: only a player's creature picks collectables up by touching them. The
// class registry builds it for "FriendsMove_G" and for "EnemiesMove_G". Main thread only.
#pragma once

#include "Game/Creatures/CreaturesMove_G.h"

class FriendsMove_G : public CreaturesMove_G {
public:
    static BaseObject_Z* NewObject() { return new FriendsMove_G; }
    // A player's mover picks up the collectables the sphere touches; friends and enemies never do.
    void UpdateSphereCollisionCollectable(SeadZone_Z& zone, const Sphere_Z& sphere) override;
};
