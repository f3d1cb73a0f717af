// IT_DYNOBJ_G: set-up of a loose object's agent.
#include "Game/Physics/IT_DYNOBJ_G.h"

void IT_DYNOBJ_G::InitClass() {
    IT_DYNBASE_G::InitClass();
    IT_DYNOBJ_G temp;
}

void IT_DYNOBJ_G::Init() {
    IT_DYNBASE_G::Init();
    MakeBody("IT_DYNOBJMove_G");
}
