// PhysicObj_G and IT_LinkObjMove: the factories.
#include "Game/Physics/PhysicObj_G.h"

BaseObject_Z* IT_LinkObjMove::NewObject() {
    IT_LinkObjMove* body = new IT_LinkObjMove;
    if (body) body->LinkFactor = 3.0f;
    return body;
}
