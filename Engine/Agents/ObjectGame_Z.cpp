// ObjectGame_Z: the base versions of the object-games' operations.
#include "Engine/Agents/ObjectGame_Z.h"

#include "Engine/World/World_Z.h"

void ObjectGame_Z::Init() {
    Manipulator_Z::Init();
    SetGroup(10);
    // No viewport, and a first one of -1, stand until the game writes its values; values written
    // before Init are lost.
    NbVp = 0;
    FirstVp = -1;
}

void ObjectGame_Z::ActionOnActivate() {
    if (World_Z* w = GetGameWorld()) w->ActionOnActivate();
}

void ObjectGame_Z::ActionOnDeactivate() {
    if (World_Z* w = GetGameWorld()) w->ActionOnDeactivate();
}
