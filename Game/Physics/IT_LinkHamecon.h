// IT_LinkHamecon: the script agent of a hook, an IT_DYNBASE_G whose body is an IT_LinkHameconMove (a heavily
// braked body that never sleeps). Main thread only.
#pragma once

#include "Game/Physics/IT_DYNBASE_G.h"

class IT_LinkHamecon : public IT_DYNBASE_G {
public:
    ABC_AGENT_CATEGORIES(IT_LinkHamecon, IT_DYNBASE_G)

    ~IT_LinkHamecon() override = default;
    static BaseObject_Z* NewObject() { return new IT_LinkHamecon; }
    static void InitClass();

    // The base's set-up, then the body ("IT_LinkHameconMove").
    void Init() override;
    void RegisterWithGame(Game_ZHdl& game) override { IT_DYNBASE_G::RegisterWithGame(game); }
};
