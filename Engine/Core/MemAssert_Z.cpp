// Report path of the memory module, with the host capture used by tests.
#include "Engine/Core/MemAssert_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/MemoryHost_Z.h"

namespace {
MemAssertSink_Z g_Sink = nullptr;
void* g_SinkUser = nullptr;
}  // namespace

void MemHostCaptureAsserts(MemAssertSink_Z sink, void* user) {
    g_Sink = sink;
    g_SinkUser = user;
}

void MemAssert_Z(const char* expression, const char* file, s32 line, const char* message) {
    ExceptionFonc_Z(expression, file, line, message);
    if (g_Sink) g_Sink(expression, file, line, message, g_SinkUser);
}
