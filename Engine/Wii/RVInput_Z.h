// RVInput_Z: the console's input class over the remote libraries.
#pragma once

#include "Engine/Runtime/InputPlatForm_Z.h"

class RVInput_Z : public InputPlatForm_Z {};
