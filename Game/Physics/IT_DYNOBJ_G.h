// IT_DYNOBJ_G: the script agent of a loose object (crates, barrels, debris): an IT_DYNBASE_G whose
// body is an IT_DYNOBJMove_G. Main thread only.
#pragma once

#include "Game/Physics/IT_DYNBASE_G.h"

class IT_DYNOBJ_G : public IT_DYNBASE_G {
public:
    ABC_AGENT_CATEGORIES(IT_DYNOBJ_G, IT_DYNBASE_G)

    ~IT_DYNOBJ_G() override = default;
    static BaseObject_Z* NewObject() { return new IT_DYNOBJ_G; }
    static void InitClass();

    // The base's set-up, then the body ("IT_DYNOBJMove_G").
    void Init() override;
    void RegisterWithGame(Game_ZHdl& game) override { IT_DYNBASE_G::RegisterWithGame(game); }
};
