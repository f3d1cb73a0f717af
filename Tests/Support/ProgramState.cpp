/*
 * Puts the program's globals and host layers back to fixed starting values, and collects report
 * text through a host callback.
 */
#include "Tests/Support/ProgramState.h"

#include "Engine/Core/FileHdl_Z.h"
#include "Engine/Runtime/Program/Main_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Platform/AX/AX.h"
#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDHost.h"
#include "Platform/OS/OSHost.h"
#include "Platform/VI/VIHost.h"

// The fresh record overwrites gData's pointers without deleting their objects, so callers free
// those first.
void ResetProgramState() {
    gData = GCGlobals();
    dTime = 1.0f / 60.0f;
    WhereAmI[0] = 0;
    ResetPressed = false;
    WiiShutDownPressed = false;
    WiiReturnMenuPressed = false;
    g_ProgramInitWatch = ProgramInitWatch_Z{};
    VIHostReset();
    VIHostSetPaced(false);
    AXSetMasterVolume(0x8000);
    DVDHostResetFaults();
    FileHdl_Z::ResetCheckDisk();
    OSHostSetVirtualClock(true);
    OSHostSetTick(0);
    OSHostSetEndHandler(nullptr);
}

ReportCapture::ReportCapture() {
    OSHostCaptureReport(&ReportCapture::Sink, this);
    OSHostSetQuietReport(true);
}

// Unhooks before m_Text dies; it clears the sink and does not restore an earlier one.
ReportCapture::~ReportCapture() {
    OSHostCaptureReport(nullptr, nullptr);
    OSHostSetQuietReport(false);
}

// Static, so the object arrives through user, the this given at registration.
void ReportCapture::Sink(const char* text, void* user) { static_cast<ReportCapture*>(user)->m_Text += text; }
