// The packer's pictures (see the header). Shapes are drawn with 4 x 4 samples a pixel, so edges
// are smooth at any size.
#include "Tools/MakeBigFile/InterfacePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "Tests/Support/ResourceRecord.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace pictures {

namespace {

// Red, green, blue and alpha from 0 to 1; the colour is not multiplied by alpha.
struct Rgba {
    float C[4];
};

// The length and digit checks come before std::stoul, which therefore can neither throw nor
// overflow. The first pair of digits is the top byte: FF800040 gives 1, 0.502, 0 and 0.251.
bool ReadColour(std::istream& in, Rgba& out, std::string& error) {
    std::string word;
    if (!(in >> word) || word.size() != 8 || word.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        error = "bad colour " + word + " (8 hex digits RRGGBBAA)";
        return false;
    }
    const unsigned long v = std::stoul(word, nullptr, 16);
    for (int k = 0; k < 4; ++k) out.C[k] = float((v >> (24 - 8 * k)) & 0xFF) / 255.0f;
    return true;
}

// The text in what names the value in both messages. strtof also accepts "inf" and "nan" and turns
// a too large number into infinity, hence the isfinite test.
bool ReadNumber(std::istream& in, float& out, const char* what, std::string& error) {
    std::string word;
    if (!(in >> word)) {
        error = std::string("missing ") + what;
        return false;
    }
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    if (!end || *end || !std::isfinite(out)) {
        error = std::string("bad ") + what + " " + word;
        return false;
    }
    return true;
}

// A power of two has one bit set, so v & (v - 1) clears it: 64 & 63 is 0, while 96 & 95 leaves 64.
// The lower bound also keeps out zero, which would pass that test.
bool IsTextureSide(int v) { return v >= 4 && v <= 1024 && (v & (v - 1)) == 0; }

// Fills the picture from a colour function of a point (pixel units, y down) answering the colour
// and its coverage; the samples are averaged, colours weighted by coverage.
void Raster(Picture& p, const std::function<float(float, float, Rgba&)>& shape) {
    p.Rgba.assign(size_t(p.Width) * size_t(p.Height) * 4, 0);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    Rgba c{{0, 0, 0, 0}};
                    // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel on both axes, so
                    // none falls on a pixel's border.
                    const float cover = shape(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f, c);
                    const float a = c.C[3] * cover;
                    for (int k = 0; k < 3; ++k) sum[k] += c.C[k] * a;
                    sum[3] += a;
                }
            uint8_t* px = &p.Rgba[(size_t(y) * size_t(p.Width) + size_t(x)) * 4];
            // Alpha is averaged over all 16 samples, but colour is divided by the summed weight,
            // so an edge fades without darkening. Opaque white on 4 of 16 samples gives alpha 64
            // and colour 255. A pixel with no weight becomes transparent black, which also avoids
            // dividing by zero.
            const float a = sum[3] / 16.0f;
            for (int k = 0; k < 3; ++k) px[k] = uint8_t(std::lround(sum[3] > 0 ? 255.0f * sum[k] / sum[3] : 0.0f));
            px[3] = uint8_t(std::lround(255.0f * a));
        }
}

// Distance from a point inside the rounded rectangle [0, w] x [0, h] of corner radius r to its edge
// (negative outside).
float RoundedInside(float x, float y, float w, float h, float r) {
    // std::clamp needs its lower bound not above the upper one, so r may be at most half of either
    // side; the frame branch of DrawPicture checks that before drawing.
    const float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    if (x >= r && x <= w - r) return std::min(y, h - y);
    if (y >= r && y <= h - r) return std::min(x, w - x);
    // Only corner points get here, and (cx, cy) is then the centre of that corner's arc. With r =
    // 8, the point (1, 1) lies 9.9 from (8, 8) and gives -1.9: outside.
    return r - std::hypot(x - cx, y - cy);
}

}  // namespace

// Reads the size, the kind and then that kind's own words in order, and draws through Raster once
// they are accepted. The stream may already have been read up to the size, as the packer does with
// the statement and the name. After a false result out may be partly set or fully drawn, so
// callers must not use it.
bool DrawPicture(std::istream& in, Picture& out, std::string& error) {
    int w = 0, h = 0;
    std::string kind;
    if (!(in >> w >> h) || !IsTextureSide(w) || !IsTextureSide(h)) {
        error = "bad size (sides are powers of two from 4 to 1024)";
        return false;
    }
    if (!(in >> kind)) {
        error = "missing picture kind";
        return false;
    }
    // Raster takes its dimensions from the picture, so they must be set before any branch draws.
    out.Width = w, out.Height = h;
    const float fw = float(w), fh = float(h);
    if (kind == "flat") {
        Rgba c;
        if (!ReadColour(in, c, error)) return false;
        Raster(out, [&](float, float, Rgba& o) { return o = c, 1.0f; });
    } else if (kind == "frame") {
        Rgba fill, border;
        float b = 0, r = 0;
        if (!ReadColour(in, fill, error) || !ReadColour(in, border, error) || !ReadNumber(in, b, "border", error) ||
            !ReadNumber(in, r, "radius", error))
            return false;
        if (b < 0 || r < 0 || 2 * r > std::min(fw, fh)) {
            error = "bad frame: the border is not negative and the radius at most half a side";
            return false;
        }
        Raster(out, [&](float x, float y, Rgba& o) {
            const float d = RoundedInside(x, y, fw, fh, r);
            // Zero coverage keeps the outside transparent whatever the colours are; the colour can
            // stay unset.
            if (d < 0) return 0.0f;
            o = d < b ? border : fill;
            return 1.0f;
        });
    } else if (kind == "disc") {
        Rgba c;
        float soft = 0;
        if (!ReadColour(in, c, error)) return false;
        std::string word;
        // The softness is optional, so its absence is no error and leaves 0, a hard edge.
        // ReadNumber gets a stream of its own because the word has already been taken from the
        // line.
        if (in >> word) {
            std::istringstream again(word);
            if (!ReadNumber(again, soft, "softness", error) || soft < 0) return false;
        }
        const float radius = std::min(fw, fh) / 2;
        Raster(out, [&](float x, float y, Rgba& o) {
            // Depth inside the circle, so the soft edge fades inward and the disc never exceeds
            // its radius. With radius 32 and softness 4, a point 30 from the centre has d = 2 and
            // half coverage.
            const float d = radius - std::hypot(x - fw / 2, y - fh / 2);
            o = c;
            return soft > 0 ? std::clamp(d / soft, 0.0f, 1.0f) : (d >= 0 ? 1.0f : 0.0f);
        });
    } else if (kind == "ring") {
        Rgba c;
        float inner = 0, outer = 0, from = 0, to = 0;
        if (!ReadColour(in, c, error) || !ReadNumber(in, inner, "inner radius", error) ||
            !ReadNumber(in, outer, "outer radius", error) || !ReadNumber(in, from, "start angle", error) ||
            !ReadNumber(in, to, "end angle", error))
            return false;
        if (inner < 0 || outer <= inner || outer > 1 || to <= from) {
            error = "bad ring: 0 <= inner < outer <= 1 and the end angle after the start";
            return false;
        }
        // Radii are shares of this length: in a 64 x 64 picture an inner radius of 0.5 is 16
        // pixels.
        const float half = std::min(fw, fh) / 2;
        // As y grows downward, atan2 turns clockwise on screen. Its result, -180 to 180, is
        // shifted by whole turns into the one beginning at the start angle, so a segment may cross
        // 180: from 150 to 210, a point at -170 becomes 190 and is drawn. A span of 360 or more
        // gives the full ring.
        Raster(out, [&](float x, float y, Rgba& o) {
            const float dx = x - fw / 2, dy = y - fh / 2, d = std::hypot(dx, dy) / half;
            float a = std::atan2(dy, dx) * 180.0f / 3.14159265f;
            while (a < from) a += 360.0f;
            while (a >= from + 360.0f) a -= 360.0f;
            o = c;
            return d >= inner && d <= outer && a <= to ? 1.0f : 0.0f;
        });
    } else if (kind == "arrow") {
        Rgba c;
        std::string dir;
        if (!ReadColour(in, c, error)) return false;
        if (!(in >> dir) || (dir != "right" && dir != "left" && dir != "up" && dir != "down")) {
            error = "bad arrow direction " + dir;
            return false;
        }
        Raster(out, [&](float x, float y, Rgba& o) {
            // Along: 0 at the base, 1 at the tip; across: -1 to 1.
            float along = x / fw, across = 2 * y / fh - 1;
            if (dir == "left") along = 1 - along;
            // The vertical directions swap the axes: along now follows y and across follows x.
            if (dir == "up" || dir == "down") along = dir == "down" ? y / fh : 1 - y / fh, across = 2 * x / fw - 1;
            o = c;
            // The triangle's half width shrinks evenly from the full half side at the base to
            // nothing at the tip; a quarter of the way along, it reaches across values of ±0.75.
            return std::fabs(across) <= 1 - along ? 1.0f : 0.0f;
        });
    } else if (kind == "gradient") {
        Rgba a, b;
        std::string dir;
        if (!ReadColour(in, a, error) || !ReadColour(in, b, error)) return false;
        if (!(in >> dir) || (dir != "horizontal" && dir != "vertical")) {
            error = "bad gradient direction " + dir;
            return false;
        }
        Raster(out, [&](float x, float y, Rgba& o) {
            // Runs from 0 at the left or top edge to 1 at the opposite one, and alpha is blended
            // like the colours. Samples lie inside the pixels, so the first pixel is not purely
            // the first colour: 4 pixels wide, its samples average 0.125.
            const float t = dir == "horizontal" ? x / fw : y / fh;
            for (int k = 0; k < 4; ++k) o.C[k] = a.C[k] + (b.C[k] - a.C[k]) * t;
            return 1.0f;
        });
    } else {
        error = "unknown picture kind " + kind;
        return false;
    }
    std::string extra;
    // Words left over are found only after drawing, when the chosen kind has taken all it knows,
    // so a surplus parameter is refused instead of ignored.
    if (in >> extra) {
        error = "unexpected word " + extra;
        return false;
    }
    return true;
}

// When loading fails, out is left as it was and the message is the loader's. The sides come from
// the loaded image and are not put through IsTextureSide here.
bool ReadPicturePng(const std::string& path, Picture& out, std::string& error) {
    level::Image image;
    if (!level::LoadImageFile(path, image, error)) return false;
    out.Width = image.Width, out.Height = image.Height;
    out.Rgba = std::move(image.Rgba);
    return true;
}

BigFileResource BitmapResource(const std::string& name, const Picture& picture) {
    level::Image image;
    image.Width = picture.Width, image.Height = picture.Height;
    image.Rgba = picture.Rgba;
    // The encoder chooses the format, transparency and mipmaps from the pixels; the block only
    // carries its results along with the picture's own sides.
    const level::EncodedBitmap e = level::EncodeImage(image);
    BitmapBlock b;
    b.Width = uint32_t(picture.Width), b.Height = uint32_t(picture.Height), b.DataSize = e.DataSize;
    b.Format = b.CreationFormat = uint8_t(e.Format);
    b.Transparency = e.Transparency;
    b.Mipmaps = e.Mipmaps;
    b.Pixels = e.Pixels;
    ByteWriter d;
    b.Write(d);
    BigFileResource r;
    r.ClassName = "Bitmap_Z", r.Name = name, r.Data = d.Vector();
    return r;
}

BigFileResource MaterialResource(const std::string& name, const std::string& bitmap, bool clamp) {
    MaterialBlock m;
    // Gives 0x800320 with clamp and 0x800020 without.
    m.RdrFlags = 0x800000u | 0x20u | (clamp ? 0x100u | 0x200u : 0u);
    // Holds the id of the bitmap's name, not the bitmap, and nothing here checks that such a
    // resource exists. A misspelt name therefore goes into the record unnoticed.
    m.Bitmaps[0] = BigFileNameId(bitmap);
    ByteWriter d;
    m.Write(d);
    BigFileResource r;
    r.ClassName = "Material_Z", r.Name = name, r.Data = d.Vector();
    return r;
}

// Last link of the chain an interface picture needs: the animation names the material, and the
// material names the bitmap, each by id.
BigFileResource MaterialAnimResource(const std::string& name, const std::string& material) {
    MaterialAnimBlock a;
    a.Material = BigFileNameId(material);
    ByteWriter d;
    a.Write(d);
    BigFileResource r;
    r.ClassName = "MaterialAnim_Z", r.Name = name, r.Data = d.Vector();
    return r;
}

// Works on a copy because the replacement is done in place: MENU\ICONS becomes
// DB:>MENU>ICONS.VARNOBITMAP.
std::string MaterialLibPath(const std::string& library) {
    std::string lib = library;
    std::replace(lib.begin(), lib.end(), '\\', '>');
    return "DB:>" + lib + ".VARNOBITMAP";
}

BigFileResource MaterialLibResource(const std::string& library, const std::vector<std::string>& anims) {
    ByteWriter d;
    // The data is the count followed by one name id per animation, in the order given and with
    // repeats kept. An empty list writes just the count 0.
    d.U32(uint32_t(anims.size()));
    for (const std::string& a : anims) d.U32(BigFileNameId(a));
    BigFileResource r;
    r.ClassName = "MaterialObj_Z", r.Name = MaterialLibPath(library), r.Data = d.Vector();
    return r;
}

}  // namespace pictures
