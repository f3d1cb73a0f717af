// Mat4x4Buffer_Z: the matrix pool of the scene's world matrices.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Mat4x4Buffer_Z {
public:
    // Selects the matrices of the frame being drawn.
    s32 CurrentBuffer = 0;
};
