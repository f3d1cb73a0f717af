// CameraMove_G: the fog and the camera effects of the frame. (The engine's camera effects; the
// fog step and the camera-effect volumes come with the camera fog.)
#include "Game/Camera/CameraGame_G.h"

void CameraMove_G::UpdateFog(f32) {}

void CameraMove_G::UpdateFX(f32 dt) { CameraEngine_Z::UpdateFX(dt); }
