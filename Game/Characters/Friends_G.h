// Friends_G, Enemies_G and their movers: the friendly characters and the enemies. (Least form: the
// kinds, the movers they make, the enemy's answer; the characters' own behaviour completes them.)
// A friend makes its own mover, a "FriendsMove_G" ("PlayerMove_G" for a player). Main thread only.
#pragma once

#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"

DECLARE_HDL_Z(Friends_G, Creatures_GHdl);
DECLARE_HDL_Z(Enemies_G, Friends_GHdl);

class Friends_G : public Creatures_G {
public:
    ABC_AGENT_CATEGORIES(Friends_G, Creatures_G)

    Friends_G() { EnableKindFlag(KIND_FRIEND); }
    static BaseObject_Z* NewObject() { return new Friends_G; }
    static void InitClass() { Creatures_G::InitClass(); }
    // The creature's Init, then the friend's mover (made by the registry, which runs its Init).
    void Init() override;

protected:
    // The class of the mover a friend makes.
    virtual const char* MoverClass() const { return "FriendsMove_G"; }
};

class Enemies_G : public Friends_G {
public:
    ABC_AGENT_CATEGORIES(Enemies_G, Friends_G)

    Enemies_G() { EnableKindFlag(KIND_ENEMY); }
    static BaseObject_Z* NewObject() { return new Enemies_G; }
    static void InitClass() { Friends_G::InitClass(); }
    bool IsEnemy() override { return true; }
};

// The friends' mover (also built for the class name "EnemiesMove_G").
class FriendsMove_G : public CreaturesMove_G {
public:
    static BaseObject_Z* NewObject() { return new FriendsMove_G; }
};
