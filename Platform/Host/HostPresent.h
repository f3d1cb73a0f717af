// Presentation of each retrace's picture to the window and the frame capture.
#pragma once

#include "Platform/VI/VIHost.h"

// Installs the video stand-in's present hook (idempotent); the window and the capture call it.
void HostPresentInstall();
void HostPresentFrame(const VIHostFrame& frame);
// The two consumers (each does nothing when inactive).
void HostWindowPresent(const VIHostFrame& frame);
void HostCapturePresent(const VIHostFrame& frame);
