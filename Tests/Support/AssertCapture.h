// Captures reports for a test's scope: the assertion channel's failed tests (ExceptionFonc_Z) with
// AssertCapture, the memory module's reports (heap, memory manager, block allocators) with
// MemAssertCapture. Both channels hand a sink the same four fields.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/AssertHost_Z.h"
#include "Engine/Core/MemoryHost_Z.h"

struct AssertRecord {
    std::string expression, file, message;
    s32 line;
};

template <void (*Install)(AssertSink_Z, void*)>
class BasicAssertCapture {
public:
    BasicAssertCapture() { Install(&Sink, this); }
    ~BasicAssertCapture() { Install(nullptr, nullptr); }
    BasicAssertCapture(const BasicAssertCapture&) = delete;
    BasicAssertCapture& operator=(const BasicAssertCapture&) = delete;

    std::vector<AssertRecord> records;
    void Clear() { records.clear(); }

private:
    static void Sink(const char* e, const char* f, s32 l, const char* m, void* user) {
        static_cast<BasicAssertCapture*>(user)->records.push_back({e ? e : "", f ? f : "", m ? m : "", l});
    }
};

using AssertCapture = BasicAssertCapture<&AssertHostCapture>;
using MemAssertCapture = BasicAssertCapture<&MemHostCaptureAsserts>;
using MemAssertRecord = AssertRecord;
