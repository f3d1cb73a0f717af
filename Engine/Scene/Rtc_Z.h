// Rtc_Z: a cutscene resource. (Least form: its subsystem completes it.)
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

class Rtc_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Rtc_Z; }
};
