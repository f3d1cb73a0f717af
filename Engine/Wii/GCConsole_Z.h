// GCConsole_Z: the console class that the program's entry creates.
#pragma once

#include "Engine/Runtime/Console_Z.h"

class GCConsole_Z : public Console_Z {
public:
    bool InitConsole() override { return true; }
};
