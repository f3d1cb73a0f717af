// The codec's texture module for the console: the frame buffers a movie decodes into, as the
// graphics processor's textures (one 8-bit intensity texture, GX_TF_I8, per plane).
//
// A set is filled by BinkGetFrameBuffersInfo, given memory by Create_Bink_textures (through the
// codec's memory callbacks) and registered with BinkRegisterFrameBuffers. The drawing marks the
// buffer it reads as in use and places its draw-sync token (0x4444 + buffer index) after it;
// Wait_for_Bink_textures waits until the graphics processor has passed that token before the next
// decode overwrites the buffer.
// Planes are linear (the decoder writes rows), pitch a multiple of 8 and rows a multiple of 4 (the
// intensity texture's tile). Sync_Bink_textures lays the current buffer's planes out in tiles, in a
// second block of the same layout that the graphics processor reads.
// Main thread only.
#pragma once

#include <cstdint>

#include "Platform/GX/GX.h"
#include "Platform/Movie/Bink.h"

constexpr uint32_t BINK_DRAW_SYNC_TOKEN = 0x4444;

struct BINKTEXTURESET {
    BINKFRAMEBUFFERS bink_buffers;                // the codec's description, then the planes
    uint8_t drawing[BINKMAXFRAMEBUFFERS];         // the graphics processor reads this buffer
    uint16_t draw_token[BINKMAXFRAMEBUFFERS];     // the token placed after that drawing
    void* base;                                   // the memory of every plane
    uint32_t framesize;                           // bytes of one buffer set
    void* tiled;                                  // the planes in tiles, laid out as base
    GXTexObj textures[BINKMAXFRAMEBUFFERS][4];    // Y, Cr, Cb, A of each buffer (set by the sync)
};

// Texture maps the drawing loads the planes into.
constexpr GXTexMapID BINK_MAP_Y = GX_TEXMAP0;
constexpr GXTexMapID BINK_MAP_CR = GX_TEXMAP1;
constexpr GXTexMapID BINK_MAP_CB = GX_TEXMAP2;
constexpr GXTexMapID BINK_MAP_A = GX_TEXMAP3;
// Texture stages of the conversion (the last one applies the tint).
constexpr uint32_t BINK_TEV_STAGES = 8;

// Gives every wanted plane memory. Non-zero on success; nothing is kept on failure.
int32_t Create_Bink_textures(BINKTEXTURESET* set);
void Free_Bink_textures(BINKTEXTURESET* set);
// Before a decode: waits until the buffer the next frame goes into is no longer read.
void Wait_for_Bink_textures(BINKTEXTURESET* set);
// Before drawing: the current buffer's planes are laid out as textures for the graphics processor
// (and its texture cache is invalidated, since the same memory now holds another picture).
void Sync_Bink_textures(BINKTEXTURESET* set);

// Draws the current buffer's picture as one quad at (x, y), w x h in the current matrix's units,
// converted to RGB by texture stages and times tint / 255 (alpha: the alpha plane, or 255, times
// tint[3] / 255). Sets the whole texture environment it needs: colour channel 0 (the tint as its
// material colour, unlit), texture coordinate 0, maps 0 to 3, the stages, their registers and
// konstant colours, and vertex format 6 (position xyz f32, texture coordinate st f32). The quad lies
// at z = -1; the pixel state (depth, blending), the projection and the current matrix are the
// caller's. Nothing without textures.
void Draw_Bink_textures(BINKTEXTURESET* set, float x, float y, float w, float h, const uint8_t tint[4]);

// The picture of buffer set `frame` in RGBA (ITU-R BT.601, studio-range luma and chroma), each
// channel times tint / 255; the alpha plane (or 255) times the tint's alpha. The reference of the
// texture-stage conversion, and the software drawing path.
void Bink_textures_to_RGBA(const BINKTEXTURESET* set, uint32_t frame, uint32_t width, uint32_t height,
                           const uint8_t tint[4], uint8_t* rgba, uint32_t pitch);
// One pixel of that conversion.
void Bink_YCrCb_to_RGB(uint8_t y, uint8_t cr, uint8_t cb, uint8_t rgb[3]);
