// IT_LinkObj: the script agent of a linked object, an IT_DYNBASE_G whose body is an IT_LinkObjMove (a heavily
// braked body that never sleeps). Main thread only.
#pragma once

#include "Game/Physics/IT_DYNBASE_G.h"

class IT_LinkObj : public IT_DYNBASE_G {
public:
    ABC_AGENT_CATEGORIES(IT_LinkObj, IT_DYNBASE_G)

    ~IT_LinkObj() override = default;
    static BaseObject_Z* NewObject() { return new IT_LinkObj; }
    static void InitClass();

    // The base's set-up, then the body ("IT_LinkObjMove").
    void Init() override;

};
