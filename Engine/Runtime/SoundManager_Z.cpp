#include "Engine/Runtime/SoundManager_Z.h"

bool SoundManager_Z::Init() { return true; }
void SoundManager_Z::Shut() {}
void SoundManager_Z::CloseFrame() {}
void SoundManager_Z::Update(f32) {}
void SoundManager_Z::SetMuteState(u32 bits) { MuteState = bits; }
