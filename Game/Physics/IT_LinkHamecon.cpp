// IT_LinkHamecon: set-up of the agent.
#include "Game/Physics/IT_LinkHamecon.h"

void IT_LinkHamecon::InitClass() {
    IT_DYNBASE_G::InitClass();
    IT_LinkHamecon temp;
}

void IT_LinkHamecon::Init() {
    IT_DYNBASE_G::Init();
    MakeBody("IT_LinkHameconMove");
}
