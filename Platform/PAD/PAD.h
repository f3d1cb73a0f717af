// PAD: our stand-in for the console's GameCube controller library. The program starts it and
// never reads it, so only the start-up call exists.
#pragma once

void PADInit();
