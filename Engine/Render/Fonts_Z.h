// Fonts_Z: a font resource. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

DECLARE_HDL_Z(Fonts_Z, ResourceObject_ZHdl);

class Fonts_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Fonts_Z; }
};
