// CameraMove_G: the scripted shots of cutscenes, dialogues and missions. (The shot state and its
// start; the set-up and the frame of each shot come with the scripted shots.)
#include "Game/Camera/CameraGame_G.h"

void CameraMove_G::CAM_RTC_Init() { CAM_RTC_Reset(); }

void CameraMove_G::CAM_RTC_Reset() {
    DialogSide = 1.0f;
    ShotTime = 0.0f;
    PosSmooth = 1.0f;
    TargetSmooth = 1.0f;
}

void CameraMove_G::CAM_RTC_PosInit() {
    ShotTime = 0.0f;
    CAM_RTC_CalcPos();
    if (Cut) {
        CamPos = EyeWanted;
        LookAt = AimWanted;
    }
}

void CameraMove_G::CAM_RTC_CalcPos() {}

void CameraMove_G::CAM_RTC_Update(f32 dt) { ShotTime += dt; }
