// Bitmap_Z: an image resource. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Scene/Object_Z.h"

class Bitmap_Z : public Object_Z {
public:
    static BaseObject_Z* NewObject() { return new Bitmap_Z; }
};
