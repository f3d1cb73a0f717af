// IT_LinkObj: set-up of the agent.
#include "Game/Physics/IT_LinkObj.h"

void IT_LinkObj::InitClass() {
    IT_DYNBASE_G::InitClass();
    IT_LinkObj temp;
}

void IT_LinkObj::Init() {
    IT_DYNBASE_G::Init();
    MakeBody("IT_LinkObjMove");
}
