#include "Engine/Runtime/InputPlatForm_Z.h"

bool InputPlatForm_Z::Init() {
    Paused = false;
    return true;
}
void InputPlatForm_Z::Shut() {}
void InputPlatForm_Z::ResetPads() {}
void InputPlatForm_Z::UpdateInput(f32) {}
