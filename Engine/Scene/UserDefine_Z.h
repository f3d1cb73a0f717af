// UserDefine_Z: user-defined data of a scene. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class UserDefine_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new UserDefine_Z; }
};
