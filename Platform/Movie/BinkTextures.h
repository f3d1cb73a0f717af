// The codec's texture module for the console: the frame buffers a movie decodes into, as the
// graphics processor's textures (one 8-bit intensity texture per plane).
//
// A set is filled by BinkGetFrameBuffersInfo, given memory by Create_Bink_textures (through the
// codec's memory callbacks) and registered with BinkRegisterFrameBuffers. The drawing marks the
// buffer it reads as in use, with its draw-sync token (0x4444 + buffer index); Wait_for_Bink_textures
// waits until the graphics processor is done with the buffer the next decode overwrites.
// Planes are linear, pitch a multiple of 8 and rows a multiple of 4 (the intensity texture's tile).
// Main thread only.
#pragma once

#include <cstdint>

#include "Platform/Movie/Bink.h"

constexpr uint32_t BINK_DRAW_SYNC_TOKEN = 0x4444;

struct BINKTEXTURESET {
    BINKFRAMEBUFFERS bink_buffers;                // the codec's description, then the planes
    uint8_t drawing[BINKMAXFRAMEBUFFERS];         // the graphics processor reads this buffer
    uint16_t draw_token[BINKMAXFRAMEBUFFERS];     // the token placed after that drawing
    void* base;                                   // the memory of every plane
    uint32_t framesize;                           // bytes of one buffer set
};

// Gives every wanted plane memory. Non-zero on success; nothing is kept on failure.
int32_t Create_Bink_textures(BINKTEXTURESET* set);
void Free_Bink_textures(BINKTEXTURESET* set);
// Before a decode: waits until the buffer the next frame goes into is no longer read.
void Wait_for_Bink_textures(BINKTEXTURESET* set);
// Before drawing: the decoded planes are made visible to the graphics processor.
void Sync_Bink_textures(BINKTEXTURESET* set);

// The picture of buffer set `frame` in RGBA (ITU-R BT.601, studio-range luma and chroma), each
// channel times tint / 255; the alpha plane (or 255) times the tint's alpha. The reference of the
// texture-stage conversion, and the software drawing path.
void Bink_textures_to_RGBA(const BINKTEXTURESET* set, uint32_t frame, uint32_t width, uint32_t height,
                           const uint8_t tint[4], uint8_t* rgba, uint32_t pitch);
// One pixel of that conversion.
void Bink_YCrCb_to_RGB(uint8_t y, uint8_t cr, uint8_t cb, uint8_t rgb[3]);
