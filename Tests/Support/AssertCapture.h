// Captures the assertion channel's failed tests (ExceptionFonc_Z) for a test's scope.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/AssertHost_Z.h"

struct AssertRecord {
    std::string expression, message;
};

class AssertCapture {
public:
    AssertCapture() { AssertHostCapture(&Sink, this); }
    ~AssertCapture() { AssertHostCapture(nullptr, nullptr); }
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    std::vector<AssertRecord> records;

private:
    static void Sink(const char* e, const char*, s32, const char* m, void* user) {
        static_cast<AssertCapture*>(user)->records.push_back({e ? e : "", m ? m : ""});
    }
};
