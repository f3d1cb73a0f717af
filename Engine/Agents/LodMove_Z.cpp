// LodMove_Z: the character mover's set-up (least form, see the header).
#include "Engine/Agents/LodMove_Z.h"

void LodMove_Z::Init() {
    ObjectThrow_Z::Init();
    EnableFlag(LOD_MOVE_INIT_FLAGS);
    ObjectRayAddDown = 0.1f;
    StdBoneId[0] = 17;
    StdBoneId[1] = 5;
    StdBoneId[2] = 6;
    SetFocusCameraEnable(true);
    SetFixCameraEnable(true);
    DownDirection = Vec3f(0.0f, -1.0f, 0.0f);
}
