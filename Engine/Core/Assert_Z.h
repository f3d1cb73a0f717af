// The assertion channel: the single entry through which the engine reports a failed internal test.
//
// In this program every entry does nothing and returns: execution goes on after the failed test
// with the values it has. Where such a continuation matters, the caller handles the failure
// itself. The texts passed still document the invariants.
#pragma once

#include "Engine/Includes/Types_Z.h"

void ExceptionFonc_Z(const char* expression, const char* file, s32 line, const char* message, u32 a1 = 0,
                     u32 a2 = 0, u32 a3 = 0, u32 a4 = 0, u32 a5 = 0, u64* flags = nullptr);
bool ExceptionBool_Z(bool condition, const char* format, ...);
void ExceptionReport(const char* text);
void ExceptionHandler();
void BreakPoint_Z();

// Reports a failed test through the channel; the caller decides what happens next.
#define EXCEPTION_Z(cond, message) \
    do { \
        if (!(cond)) ExceptionFonc_Z(#cond, __FILE__, __LINE__, message); \
    } while (0)
