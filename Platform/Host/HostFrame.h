// The picture on screen as RGB: the external frame buffer (YUV 4:2:2) converted for the window and
// the frame capture.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/VI/VIHost.h"

// RGB, 3 bytes a pixel, top line first; black when the output is blacked out or has no buffer.
void HostFrameToRGB(const VIHostFrame& frame, std::vector<uint8_t>& rgb);
