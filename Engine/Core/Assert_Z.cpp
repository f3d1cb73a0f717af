/*
 * Forwards failed tests to a single installed sink; with none set, nothing happens.
 */
#include "Engine/Core/Assert_Z.h"

#include "Engine/Core/AssertHost_Z.h"

namespace {
AssertSink_Z g_Sink = nullptr;
void* g_SinkUser = nullptr;
}  // namespace

void AssertHostCapture(AssertSink_Z sink, void* user) {
    g_Sink = sink;
    g_SinkUser = user;
}

void ExceptionFonc_Z(const char* expression, const char* file, s32 line, const char* message, u32, u32, u32, u32, u32,
                     u64*) {
    // The numeric arguments stop here, so a sink receives the message with its %u and %08x
    // unexpanded.
    if (g_Sink) g_Sink(expression, file, line, message, g_SinkUser);
}
bool ExceptionBool_Z(bool condition, const char*, ...) { return condition; }
void ExceptionReport(const char*) {}
void ExceptionHandler() {}
void BreakPoint_Z() {}
