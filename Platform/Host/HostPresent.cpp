// Each retrace: the window shows the picture, then the capture writes it when asked.
#include "Platform/Host/HostPresent.h"

#include "Platform/Host/HostCapture.h"

void HostPresentFrame(const VIHostFrame& frame) {
    HostWindowPresent(frame);
    HostCapturePresent(frame);
    HostFrameHashPresent(frame);
}

void HostPresentInstall() { VIHostSetPresentHook(&HostPresentFrame); }
