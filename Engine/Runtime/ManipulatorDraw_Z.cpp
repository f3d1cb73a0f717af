// ManipulatorDraw_Z.
#include "Engine/Runtime/ManipulatorDraw_Z.h"

// The draw context's viewport comes with the renderer's viewports; nothing is drawn before.
void ManipulatorDraw_Z::Draw(const DrawInfo_Z&) {}
