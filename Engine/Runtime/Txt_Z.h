// Txt_Z: a text resource. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class Txt_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Txt_Z; }
};
