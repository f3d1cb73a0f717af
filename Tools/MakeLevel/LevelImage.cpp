// The level tool's images: files read through stb_image, and their encoding into the console's
// tiled texture formats (RGB5A3, RGBA8, CMPR, I8) with the reduced levels the bitmap record holds
// (each level half the size of the one before, stored after it, padded to 128 bytes).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Tools/MakeLevel/MakeLevel.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb/stb_image.h>

namespace level {

namespace {

// An image in plain rows, W * H * 4 bytes without padding, before it is cut into tiles.
struct Level {
    int W, H;
    std::vector<uint8_t> Rgba;
};

// Averages each 2x2 square, the +2 rounding to nearest: 0, 0, 1, 1 gives (2 + 2) / 4 = 1. A side
// of 1 stays 1 and its one row or column is read twice through the clamp; the last row or column
// of a longer odd side is dropped.
Level Half(const Level& l) {
    Level h{std::max(1, l.W / 2), std::max(1, l.H / 2), {}};
    h.Rgba.resize(size_t(h.W) * size_t(h.H) * 4);
    for (int y = 0; y < h.H; ++y)
        for (int x = 0; x < h.W; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += l.Rgba[(size_t(std::min(2 * y + dy, l.H - 1)) * size_t(l.W) + size_t(std::min(2 * x + dx, l.W - 1))) * 4 + size_t(c)];
                h.Rgba[(size_t(y) * size_t(h.W) + size_t(x)) * 4 + size_t(c)] = uint8_t((sum + 2) / 4);
            }
    return h;
}

// Checks no bounds: the caller keeps x and y inside the level. The pointer lasts only while the
// level's Rgba is left alone.
const uint8_t* Pixel(const Level& l, int x, int y) { return &l.Rgba[(size_t(y) * size_t(l.W) + size_t(x)) * 4]; }

// The console is big-endian, so the high byte goes first whatever the host's order.
void PutBE16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// 1RRRRRGGGGGBBBBB when opaque, else 0AAARRRRGGGGBBBB.
uint16_t ToRGB5A3(const uint8_t* p) {
    // From 224 up an alpha would take the top 3-bit step anyway (224 >> 5 = 7), so the opaque form
    // loses nothing there and gives each colour a fifth bit.
    if (p[3] >= 224) return uint16_t(0x8000 | ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
    return uint16_t(((p[3] >> 5) << 12) | ((p[0] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[2] >> 4));
}

uint16_t To565(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }
void From565(uint16_t v, int rgb[3]) {
    const int r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    // The top bits are repeated in the low ones so that the range stays full: 31 becomes 248 | 7 =
    // 255, and 0 stays 0.
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// One 4x4 block of the compressed format: two 565 end colours (the first the larger, so that the
// four-colour mode is used), then one byte of 2-bit indices per row, the left pixel highest.
void CmprBlock(const Level& l, int bx, int by, std::vector<uint8_t>& out) {
    // The end colours are the corners of the block's colour box, taken channel by channel, so
    // neither needs to be a colour of the block: pure red beside pure blue gives 255, 0, 255 and
    // black. Alpha is not read; Auto picks this format only for images that are opaque throughout.
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // A block reaching past the level's edge repeats the last column or row.
            const uint8_t* p = Pixel(l, std::min(bx + x, l.W - 1), std::min(by + y, l.H - 1));
            for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], int(p[c])), hi[c] = std::max(hi[c], int(p[c]));
        }
    uint16_t c0 = To565(hi[0], hi[1], hi[2]), c1 = To565(lo[0], lo[1], lo[2]);
    if (c0 < c1) std::swap(c0, c1);
    PutBE16(out, c0);
    PutBE16(out, c1);
    int pal[4][3];
    From565(c0, pal[0]);
    From565(c1, pal[1]);
    for (int c = 0; c < 3; ++c) {
        pal[2][c] = (2 * pal[0][c] + pal[1][c]) / 3;
        pal[3][c] = (pal[0][c] + 2 * pal[1][c]) / 3;
    }
    // Equal end colours put the hardware in its three-colour mode, where index 3 is transparent.
    // Keeping to index 0 makes a flat block come out solid.
    const int choices = c0 == c1 ? 1 : 4;
    for (int y = 0; y < 4; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = Pixel(l, std::min(bx + x, l.W - 1), std::min(by + y, l.H - 1));
            // The start value is above the largest possible distance, 3 * 255 * 255 = 195075, so
            // index 0 is taken first; on a tie the lower index stays.
            int best = 0, bestD = 1 << 30;
            for (int k = 0; k < choices; ++k) {
                int d = 0;
                for (int c = 0; c < 3; ++c) d += (int(p[c]) - pal[k][c]) * (int(p[c]) - pal[k][c]);
                if (d < bestD) bestD = d, best = k;
            }
            // Indices 0, 1, 2, 3 from left to right give the byte 0x1B.
            row = uint8_t(row | (best << (6 - 2 * x)));
        }
        out.push_back(row);
    }
}

// One level in the tiled layout of the texture unit.
std::vector<uint8_t> EncodeLevel(const Level& l, TexFormat f) {
    std::vector<uint8_t> out;
    // Tiles go left to right, then top to bottom. Only CMPR clamps its reads; the other formats
    // need sides that are whole tiles, 4x4 for RGBA8 and RGB5A3, 8x4 for I8.
    switch (f) {
        case TexFormat::RGBA8:
            for (int ty = 0; ty < l.H; ty += 4)
                for (int tx = 0; tx < l.W; tx += 4) {
                    // A tile is 64 bytes in two halves: the alpha and red pairs of its 16 pixels,
                    // then their green and blue pairs.
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 4; ++x) {
                            const uint8_t* p = Pixel(l, tx + x, ty + y);
                            out.push_back(p[3]);
                            out.push_back(p[0]);
                        }
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 4; ++x) {
                            const uint8_t* p = Pixel(l, tx + x, ty + y);
                            out.push_back(p[1]);
                            out.push_back(p[2]);
                        }
                }
            break;
        case TexFormat::RGB5A3:
            for (int ty = 0; ty < l.H; ty += 4)
                for (int tx = 0; tx < l.W; tx += 4)
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 4; ++x) PutBE16(out, ToRGB5A3(Pixel(l, tx + x, ty + y)));
            break;
        case TexFormat::I8:
            for (int ty = 0; ty < l.H; ty += 4)
                for (int tx = 0; tx < l.W; tx += 8)
                    for (int y = 0; y < 4; ++y)
                        for (int x = 0; x < 8; ++x) {
                            const uint8_t* p = Pixel(l, tx + x, ty + y);
                            // The weights add up to 256, so a grey pixel keeps its exact value:
                            // 255 gives (65280 + 128) >> 8 = 255.
                            out.push_back(uint8_t((p[0] * 77 + p[1] * 150 + p[2] * 29 + 128) >> 8));
                        }
            break;
        case TexFormat::CMPR:
            // An 8x8 tile holds four 4x4 blocks: bit 0 of b picks the right column and bit 1 the
            // lower row, so the upper two come first.
            for (int ty = 0; ty < l.H; ty += 8)
                for (int tx = 0; tx < l.W; tx += 8)
                    for (int b = 0; b < 4; ++b) CmprBlock(l, tx + 4 * (b & 1), ty + 4 * (b >> 1), out);
            break;
        // Auto has no layout and gives no bytes; EncodeImage settles on a real format before it
        // calls.
        case TexFormat::Auto:
            break;
    }
    return out;
}

// The smallest level a format's tiles allow.
void TileSize(TexFormat f, int& w, int& h) {
    w = (f == TexFormat::CMPR || f == TexFormat::I8) ? 8 : 4;
    h = f == TexFormat::CMPR ? 8 : 4;
}

}  // namespace

namespace {
// The common end of both loaders. It owns data and frees it once copied, ahead of the size check,
// so that a refusal leaks nothing. The pixels hold four bytes each, as both callers ask for, while
// channels is the file's own count.
bool TakeImage(stbi_uc* data, int w, int h, int channels, const std::string& path, Image& image, std::string& error) {
    if (!data) {
        const char* why = stbi_failure_reason();
        error = path + ": cannot read the image (" + (why ? why : "unknown format") + ")";
        return false;
    }
    image.Width = w;
    image.Height = h;
    image.Channels = channels;
    image.Rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    if (w > 8192 || h > 8192) {
        error = path + ": the image is " + std::to_string(w) + "x" + std::to_string(h) + "; at most 8192 a side is read";
        return false;
    }
    // The answer only tells whether the size changed, so it is no error to pass on.
    ResampleImage(image);
    return true;
}

// A side as the texture unit takes it: the next power of two, from 4 to 1024.
int TextureSide(int v) {
    // 100 becomes 128, 3 becomes 4, and anything above 1024 is brought down to 1024.
    int p = 4;
    while (p < v && p < 1024) p *= 2;
    return p;
}

// One axis of a resampling: for each destination place, the source places and their weights (a
// tent over one destination step, at least one source step wide; edges clamped).
struct Tap {
    int At;
    float W;
};
std::vector<std::vector<Tap>> Taps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    // Enlarging keeps a radius of 1, which blends the two nearest pixels; shrinking widens it with
    // the step, so that no source pixel is skipped.
    const float step = float(from) / float(to), radius = std::max(1.0f, step);
    for (int d = 0; d < to; ++d) {
        // Places are pixel centres, hence the two halves. From 2048 to 1024 the step and radius
        // are 2, and place 0 has its centre at 0.5: sources -1, 0, 1, 2 weigh 0.25, 0.75, 0.75,
        // 0.25.
        const float centre = (float(d) + 0.5f) * step - 0.5f;
        float sum = 0;
        for (int s = int(std::floor(centre - radius)); s <= int(std::ceil(centre + radius)); ++s) {
            const float w = 1.0f - std::fabs(float(s) - centre) / radius;
            if (w <= 0) continue;
            // A source beyond the edge counts as the edge pixel, so one place may list the same
            // source more than once; the weights simply add up.
            taps[size_t(d)].push_back({std::clamp(s, 0, from - 1), w});
            sum += w;
        }
        // Weights that sum to 1 keep a flat colour unchanged.
        for (Tap& t : taps[size_t(d)]) t.W /= sum;
    }
    return taps;
}
}  // namespace

bool ResampleImage(Image& image) {
    const int w = TextureSide(image.Width), h = TextureSide(image.Height);
    if (w == image.Width && h == image.Height) return false;
    // This has to be read from the source, since the filter itself makes alphas in between. A
    // fully opaque image counts too and stays opaque.
    bool cutOnly = true;
    for (size_t i = 3; i < image.Rgba.size(); i += 4)
        if (image.Rgba[i] != 0 && image.Rgba[i] != 255) cutOnly = false;
    const auto tx = Taps(image.Width, w), ty = Taps(image.Height, h);
    // Rows first, then columns, in floats.
    std::vector<float> rows(size_t(w) * size_t(image.Height) * 4, 0.0f);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < w; ++x)
            for (const Tap& t : tx[size_t(x)])
                for (int c = 0; c < 4; ++c)
                    rows[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] +=
                        t.W * float(image.Rgba[(size_t(y) * size_t(image.Width) + size_t(t.At)) * 4 + size_t(c)]);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                for (const Tap& t : ty[size_t(y)]) v += t.W * rows[(size_t(t.At) * size_t(w) + size_t(x)) * 4 + size_t(c)];
                uint8_t b = uint8_t(std::clamp(std::lround(v), 0L, 255L));
                // A cut-out stays a cut-out: its alpha is 0 or 255 after the filter too.
                if (c == 3 && cutOnly) b = b >= 128 ? 255 : 0;
                out[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = b;
            }
    // The size before resampling is noted before it is overwritten; an image that already fits
    // returned above and leaves these fields as they were.
    image.SourceWidth = image.Width, image.SourceHeight = image.Height;
    image.Width = w, image.Height = h;
    image.Rgba = std::move(out);
    return true;
}

bool LoadImageFile(const std::string& path, Image& image, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    return TakeImage(data, w, h, channels, path, image, error);
}

bool LoadImageBytes(const uint8_t* bytes, size_t size, const std::string& name, Image& image, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // stb_image takes the length as an int, so a larger buffer goes down the null path and is
    // reported as unreadable.
    stbi_uc* data = size <= size_t(INT32_MAX) ? stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4) : nullptr;
    return TakeImage(data, w, h, channels, name, image, error);
}

EncodedBitmap EncodeImage(const Image& image) {
    EncodedBitmap e;
    bool anyCut = false, anyBlend = false, grey = true;
    for (size_t i = 0; i + 3 < image.Rgba.size(); i += 4) {
        const uint8_t a = image.Rgba[i + 3];
        if (a == 0) anyCut = true;
        else if (a != 255) anyBlend = true;
        if (image.Rgba[i] != image.Rgba[i + 1] || image.Rgba[i] != image.Rgba[i + 2]) grey = false;
    }
    // 2 is blended, 1 cut out, 255 opaque; a single alpha between 0 and 255 makes the whole image
    // blended.
    e.Transparency = anyBlend ? 2 : anyCut ? 1 : 255;
    TexFormat f = image.Format;
    if (f == TexFormat::Auto) {
        // I8 and CMPR tiles are 8 wide, so a smaller opaque image takes RGB5A3, whose tiles are
        // 4x4.
        const bool big = image.Width >= 8 && image.Height >= 8;
        if (anyBlend) f = TexFormat::RGBA8;
        else if (anyCut) f = TexFormat::RGB5A3;
        else if (grey && big) f = TexFormat::I8;
        else if (big) f = TexFormat::CMPR;
        else f = TexFormat::RGB5A3;
    }
    e.Format = f;
    int tw, th;
    TileSize(f, tw, th);
    Level l{image.Width, image.Height, image.Rgba};
    e.Pixels = EncodeLevel(l, f);
    const size_t top = e.Pixels.size();
    size_t levelSize = top;
    // Stops before either side falls below one tile: a 64x16 CMPR image gets 32x8 and no more, as
    // 16x4 is too low.
    while (l.W / 2 >= tw && l.H / 2 >= th && e.Mipmaps < 10) {
        l = Half(l);
        std::vector<uint8_t> bytes = EncodeLevel(l, f);
        levelSize >>= 2;
        // Only the stored bytes are padded; levelSize stays exact for the next quartering. A 32x32
        // CMPR image has 512 bytes, then 128, then 32 padded to 128, 768 in all.
        bytes.resize((levelSize + 127) & ~size_t(127), 0);
        e.Pixels.insert(e.Pixels.end(), bytes.begin(), bytes.end());
        ++e.Mipmaps;
    }
    if (f == TexFormat::CMPR) e.DataSize = uint32_t(e.Pixels.size());
    return e;
}

}  // namespace level
