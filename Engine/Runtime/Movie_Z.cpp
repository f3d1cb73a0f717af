#include "Engine/Runtime/Movie_Z.h"

bool Movie_Z::Init() { return true; }
void Movie_Z::Shut() {}
void Movie_Z::Pause(bool) {}
bool Movie_Z::IsPlaying() { return false; }
