// Fonts_Z: a font resource. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class Fonts_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Fonts_Z; }
};
