// A software frame buffer (640 x 480 RGBA) standing for the renderer in the movie drawing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Engine/Wii/GCMovieManipulator_Z.h"

// Draws the movie into plain memory, where a test can look at single pixels through At. Pictures
// and quads write straight into fb, while CopyFrameBuffer snapshots part of fb into copy and
// DrawCopiedTexture stretches that snapshot back over fb, so a copy has to be taken before it is
// drawn. Quads replace all four bytes of a pixel, alpha included, without blending.
struct SoftCanvas : MovieCanvas_Z {
    static constexpr int W = 640, H = 480;
    std::vector<u8> fb = std::vector<u8>(W * H * 4, 0x55);
    std::vector<u8> copy;
    int copyW = 0, copyH = 0;
    int pictures = 0;
    u8 lastTint[4] = {};

    void BeginMovieDraw() override {}
    void EndMovieDraw() override {}
    void DrawBinkPicture(BINKTEXTURESET& set, f32 x, f32 y, f32 w, f32 h, const u8 tint[4]) override {
        ++pictures;
        for (int i = 0; i < 4; ++i) lastTint[i] = tint[i];
        // The pitch is the frame's row, not the picture's, so each picture row lands under the
        // last: a picture at (10, 2) starts at byte (2 * 640 + 10) * 4 = 5160.
        Bink_textures_to_RGBA(&set, set.bink_buffers.FrameNum, static_cast<u32>(w), static_cast<u32>(h), tint,
                              &fb[(static_cast<int>(y) * W + static_cast<int>(x)) * 4], W * 4);
    }
    // The rectangle must lie inside the frame, since rows are read without clipping.
    void CopyFrameBuffer(f32 x, f32 y, f32 w, f32 h) override {
        copyW = static_cast<int>(w);
        copyH = static_cast<int>(h);
        copy.assign(copyW * copyH * 4, 0);
        for (int r = 0; r < copyH; ++r)
            memcpy(&copy[r * copyW * 4], &fb[((r + static_cast<int>(y)) * W + static_cast<int>(x)) * 4], copyW * 4);
    }
    void Fill(const Vec2f& tl, const Vec2f& br, const u8* (*pick)(SoftCanvas&, int, int, const Vec2f&, const Vec2f&),
              const u8* rgba) {
        // Pixel centres inside the rectangle are covered.
        for (int y = std::max(0, static_cast<int>(std::lround(tl.y))); y < std::min(H, static_cast<int>(std::lround(br.y))); ++y)
            for (int x = std::max(0, static_cast<int>(std::lround(tl.x))); x < std::min(W, static_cast<int>(std::lround(br.x))); ++x) {
                const u8* c = pick ? pick(*this, x, y, tl, br) : rgba;
                memcpy(&fb[(y * W + x) * 4], c, 4);
            }
    }
    void DrawQuad(const Vec2f& tl, const Vec2f& br, const u8 rgba[4]) override { Fill(tl, br, nullptr, rgba); }
    void DrawCopiedTexture(const Vec2f& tl, const Vec2f& br, const u8*) override {
        Fill(tl, br,
             [](SoftCanvas& c, int x, int y, const Vec2f& a, const Vec2f& b) -> const u8* {
                 // Nearest texel: a 320 wide copy over x 0..640 gives pixel 639 column 319.
                 int u = static_cast<int>((x - a.x) * c.copyW / (b.x - a.x));
                 int v = static_cast<int>((y - a.y) * c.copyH / (b.y - a.y));
                 return &c.copy[(v * c.copyW + u) * 4];
             },
             nullptr);
    }
    const u8* At(int x, int y) const { return &fb[(y * W + x) * 4]; }
};

