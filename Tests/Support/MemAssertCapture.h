// Captures the memory module's reports (heap, memory manager, block allocators) for a test's scope.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/MemoryHost_Z.h"

struct MemAssertRecord {
    std::string expression, file, message;
    s32 line;
};

class MemAssertCapture {
public:
    // Sink gets this object's address back as user, so the object must stay in place, and copying
    // is deleted. The destructor clears the hook and restores no earlier one, so captures must not
    // overlap.
    MemAssertCapture() { MemHostCaptureAsserts(&Sink, this); }
    ~MemAssertCapture() { MemHostCaptureAsserts(nullptr, nullptr); }
    MemAssertCapture(const MemAssertCapture&) = delete;
    MemAssertCapture& operator=(const MemAssertCapture&) = delete;

    std::vector<MemAssertRecord> records;
    void Clear() { records.clear(); }

private:
    static void Sink(const char* e, const char* f, s32 l, const char* m, void* user) {
        // Null strings become empty ones, since a std::string must not be built from null.
        static_cast<MemAssertCapture*>(user)->records.push_back({e ? e : "", f ? f : "", m ? m : "", l});
    }
};
