// Frame capture: the picture on screen written as PNG or TGA files into the capture directory,
// every frame or selected frames. For tests and for a person to look at. Main thread only.
#pragma once

#include <cstdint>
#include <string>

enum class HostImageFormat { PNG, TGA };

// Starts capturing into dir (created when missing; false when it cannot be). No frame is written
// until HostCaptureEveryFrame or HostCaptureSelectFrame asks for one.
bool HostCaptureStart(const std::string& dir, HostImageFormat format);
void HostCaptureStop();
bool HostCaptureActive();
const std::string& HostCaptureDir();
// Every retrace writes "frame_NNNNNN.png" (NNNNNN the retrace count).
void HostCaptureEveryFrame(bool on);
// The retrace with this count is written (any number of frames may be selected).
void HostCaptureSelectFrame(uint32_t retrace);
// Writes the picture on screen now as dir/<name>.<ext>; the name is reduced to a safe base name
// (letters, digits, '-', '_'; anything else becomes '_'; never empty). Answers the path, or ""
// when capture is not active or the file cannot be written.
std::string HostCaptureNow(const std::string& name);
// Reduces a name to a safe base name for the capture directory.
std::string HostCaptureSafeName(const std::string& name);
