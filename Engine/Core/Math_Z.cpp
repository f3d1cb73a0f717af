#include "Engine/Core/Math_Z.h"

void MathInitTables() {}
float ComputeMathPrecision() { return 0.0f; }
