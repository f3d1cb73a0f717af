// Frame capture: the picture on screen written as PNG or TGA files into the capture directory,
// every frame or selected frames. For tests and for a person to look at. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/VI/VIHost.h"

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

// Frame hashes: one line a shown frame, "NNNNNN HHHHHHHHHHHHHHHH" (the retrace count, then the
// picture's 64-bit hash in hexadecimal), into a text file. Two runs that show the same pictures
// write the same lines: a whole play-through can be compared frame by frame without writing its
// images (about a tenth of a millisecond a frame).
// The picture's hash: its size and its frame buffer's bytes; a blacked-out picture or one without a
// buffer hashes as black of its size (what the capture would write: all black).
uint64_t HostFrameHash(const VIHostFrame& frame);
// Starts writing the hashes into path (truncated, or appended to when append: a run restarted in
// place goes on with its session's file). False when the file cannot be opened.
bool HostFrameHashStart(const std::string& path, bool append);
// Ends the hashes (the file is closed); the next frames write nothing.
void HostFrameHashStop();
bool HostFrameHashActive();
// Each retrace: writes the line of the picture on screen when the hashes are on.
void HostFrameHashPresent(const VIHostFrame& frame);
