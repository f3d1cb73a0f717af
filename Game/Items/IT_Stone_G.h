// IT_Stone_G: the script agent of a stone, an IT_DYNBASE_G whose body is a ThrownMove_G. The item
// pool hands stones out (WakeUp: never suspended, shown) and takes them back (Sleep: suspended,
// not restored); unlike the other items a stone keeps its replacement and its body's state across
// both. A registered or reset stone is put away. Main thread only.
#pragma once

#include "Game/Physics/IT_DYNBASE_G.h"

class IT_Stone_G : public IT_DYNBASE_G {
public:
    ABC_AGENT_CATEGORIES(IT_Stone_G, IT_DYNBASE_G)

    ~IT_Stone_G() override = default;
    static BaseObject_Z* NewObject() { return new IT_Stone_G; }
    static void InitClass();

    // The base's set-up, the body ("ThrownMove_G"), put away.
    void Init() override;
    void Reset() override;
    void RegisterWithGame(Game_ZHdl& game) override;
    void Sleep() override;
    void WakeUp() override;

    u8 StoneAsleep = 1;
};
