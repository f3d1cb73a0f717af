#include "Engine/Core/Assert_Z.h"

void ExceptionFonc_Z(const char*, const char*, s32, const char*, u32, u32, u32, u32, u32, u64*) {}
bool ExceptionBool_Z(bool condition, const char*, ...) { return condition; }
void ExceptionReport(const char*) {}
void ExceptionHandler() {}
void BreakPoint_Z() {}
