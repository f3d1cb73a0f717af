// Host-side controls of the graphics stand-in: for the launcher and tests, never for engine code.
#pragma once

#include <string>
#include <vector>

#include "Platform/GX/GX.h"

// The embedded frame buffer: 640 x 528 pixels at most.
constexpr u32 GX_EFB_MAX_WIDTH = 640;
constexpr u32 GX_EFB_MAX_HEIGHT = 528;

// Colour of an embedded-buffer pixel as a read-back sees it (6-bit channels widened to 8 bits:
// a channel written as 128 reads 130) and its 24-bit depth.
GXColor GXHostPeekColor(u32 x, u32 y);
u32 GXHostPeekZ(u32 x, u32 y);
// Writes a pixel as the pixel engine would (quantised to the pixel format), for fixtures.
void GXHostPokeColor(u32 x, u32 y, GXColor c);
void GXHostPokeZ(u32 x, u32 y, u32 z);

// The recorder: when on, every state call appends a line naming the call and its arguments
// ("GXSetZMode(1, 3, 1)") and every decoded primitive a line "draw 0x90 fmt 5 verts 3".
void GXHostRecord(bool on);
const std::vector<std::string>& GXHostRecorded();
void GXHostClearRecord();

// Threads that draw (1 to the host's cores; the launcher's --gx-threads, 2 by default). The screen
// is cut into bands of rows, each drawn by one thread in the order of the commands, so every
// thread count gives the same pixels.
void GXHostSetThreads(int threads);
int GXHostGetThreads();

// The pipeline's fast paths (on by default): off, every pixel takes the general per-pixel path.
// Both give the same bytes; tests draw the same state both ways and compare.
void GXHostSetFastPaths(bool on);
bool GXHostGetFastPaths();

// Pixels (on by default): off, the pipeline still decodes every command, transforms, lights,
// clips and sets up every triangle, but fills no pixel and copies nothing to the display, so the
// shown frames stay as they were. For whole-program runs that look only at the game's state (the
// trace), where filling pixels would be nearly all of their time.
void GXHostSetRaster(bool on);
bool GXHostGetRaster();

// Counters since the last GXInit, for tests and the benchmark.
struct GXHostStats {
    u32 primitives;      // decoded primitives
    u32 triangles;       // triangles reaching the rasteriser (after culling)
    u32 culled;          // triangles culled
    u32 droppedPrims;    // primitives dropped for bad indices or truncated data
    u32 badCommands;     // unknown display-list commands met
    u64 pixelsWritten;
};
const GXHostStats& GXHostGetStats();

// Stage timers for the benchmark (off by default): wall time since they were switched on spent in
// vertex work (decoding draw commands: fetching, transforming and lighting vertices, clipping and
// setting up triangles) and in rasterisation (drawing the queued triangles on the drawing threads,
// which the main thread waits for), and the vertices transformed. Switching them on or off resets
// them. They change no pixel.
struct GXHostStageTimes {
    u64 vertexNs;
    u64 rasterNs;
    u64 vertices;
};
void GXHostSetStageTimers(bool on);
const GXHostStageTimes& GXHostGetStageTimes();

// Full-range BT.601 conversions of the display copy, exposed for the presentation and tests.
void GXHostRGBToYUV(u8 r, u8 g, u8 b, u8* y, u8* u, u8* v);
void GXHostYUVToRGB(u8 y, u8 u, u8 v, u8* r, u8* g, u8* b);
