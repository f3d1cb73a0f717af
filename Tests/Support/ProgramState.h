// Resets the program's global state between tests: the globals record, the frame time, the stop
// requests, the video and clock stand-ins, and the end and report hooks.
#pragma once

#include <string>

// Deletes nothing: a test that filled manager slots empties them itself (CloseProgram or by hand).
void ResetProgramState();

// Captures the debug output while alive (and keeps it off standard error).
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    const std::string& Text() const { return m_Text; }

private:
    static void Sink(const char* text, void* user);
    std::string m_Text;
};
