#include "Engine/Runtime/Movie_Z.h"

bool Movie_Z::Init() { return true; }
void Movie_Z::Shut() {}
