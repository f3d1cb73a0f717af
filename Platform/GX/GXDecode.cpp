// The command-stream reader: draw commands of display lists and immediate primitives, vertex fetch
// (direct and indexed, bounds-checked), the vertex transform and primitive assembly.
#include <cstdint>
#include <cstring>

#include "Platform/GX/GXStageTimes.h"
#include "Platform/GX/GXState.h"
#include "Platform/OS/OS.h"

namespace gx {
namespace {

// The three 16-bit cases need no test: any type that is neither 8-bit nor GX_F32 counts as two
// bytes.
u32 TypeSize(u32 type) { return type == GX_U8 || type == GX_S8 ? 1 : type == GX_F32 ? 4 : 2; }

// Bytes of one attribute's data as stored directly (in the vertex or in an array element).
u32 DirectSize(u32 attr, const AttrFmt& f) {
    // Attributes numbered below the position are matrix indices, a single byte whatever the vertex
    // format says.
    if (attr < GX_VA_POS) return 1;
    if (attr == GX_VA_POS) return (f.cnt == GX_POS_XYZ ? 3 : 2) * TypeSize(f.type);
    // A normal that is not plain XYZ carries nine components, so with 16-bit components it takes 9
    // x 2 = 18 bytes.
    if (attr == GX_VA_NRM) return (f.cnt == GX_NRM_XYZ ? 3 : 9) * TypeSize(f.type);
    if (attr == GX_VA_CLR0 || attr == GX_VA_CLR1) {
        // Indexed by colour type; the mask keeps the lookup inside the table. The sizes must cover
        // what ReadColor reads, because they also set where the next attribute starts.
        static const u32 sizes[8] = {2, 3, 4, 2, 3, 4, 4, 4};
        return sizes[f.type & 7];
    }
    return (f.cnt == GX_TEX_ST ? 2 : 1) * TypeSize(f.type);
}

// An attribute the descriptor uses whose format was never set is reported (once for each format
// and attribute) and its primitive dropped, rather than read with a default format.
bool FormatsSet(u32 fmt) {
    const State& s = S();
    bool ok = true;
    // Starts at the position because the matrix indices before it have a fixed size and need no
    // format. The loop goes on after a failure, so one call can report several attributes.
    for (u32 a = GX_VA_POS; a < GX_VA_MAX_ATTR; ++a) {
        if (s.desc[a] == GX_NONE || s.fmt[fmt][a].set) continue;
        ok = false;
        // The key packs format and attribute into separate bits, so each pair is reported on its
        // own: format 3 with attribute 9 gives 0x309 in the low bits.
        if (FirstReport((u64(2) << 60) | (u64(fmt) << 8) | a))
            OSReport("GX: attribute %u is used in vertex format %u, which gives it no format; primitive dropped\n", a, fmt);
    }
    return ok;
}

// Stream and array data is big-endian; building values from single bytes works on any host byte
// order and at unaligned addresses.
u16 Be16(const u8* p) { return u16((p[0] << 8) | p[1]); }
u32 Be32(const u8* p) { return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | p[3]; }

f32 ReadComp(const u8* p, u32 type, u32 frac) {
    // Integer components are fixed point with frac fraction bits: a GX_S16 of 0x0180 with frac 8
    // gives 384 / 256 = 1.5. frac must stay below 32 for the shift to be defined.
    const f32 scale = 1.0f / f32(1u << frac);
    switch (type) {
    case GX_U8: return f32(p[0]) * scale;
    case GX_S8: return f32(s8(p[0])) * scale;
    case GX_U16: return f32(Be16(p)) * scale;
    case GX_S16: return f32(s16(Be16(p))) * scale;
    default: {
        // Floats are swapped as an integer and then copied bit for bit; frac plays no part here.
        const u32 bits = Be32(p);
        f32 f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    }
}

void ReadColor(const u8* p, u32 type, f32 out[4]) {
    // Formats without alpha leave it at 255, so their vertices come out opaque.
    u32 r = 255, g = 255, b = 255, a = 255;
    switch (type) {
    case GX_RGB565: {
        const u16 v = Be16(p);
        r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        // The top bits are repeated in the freed low bits so that full scale stays full scale: a
        // five-bit 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
        r = (r << 3) | (r >> 2), g = (g << 2) | (g >> 4), b = (b << 3) | (b >> 2);
        break;
    }
    case GX_RGB8: r = p[0], g = p[1], b = p[2]; break;
    case GX_RGBX8: r = p[0], g = p[1], b = p[2]; break;
    case GX_RGBA4: {
        const u16 v = Be16(p);
        // Multiplying by 17 repeats the four bits in both halves of the byte: 8 becomes 136 and 15
        // becomes 255.
        r = ((v >> 12) & 15) * 17, g = ((v >> 8) & 15) * 17, b = ((v >> 4) & 15) * 17, a = (v & 15) * 17;
        break;
    }
    case GX_RGBA6: {
        const u32 v = (u32(p[0]) << 16) | (u32(p[1]) << 8) | p[2];
        const u32 c[4] = {(v >> 18) & 63, (v >> 12) & 63, (v >> 6) & 63, v & 63};
        r = (c[0] << 2) | (c[0] >> 4), g = (c[1] << 2) | (c[1] >> 4);
        b = (c[2] << 2) | (c[2] >> 4), a = (c[3] << 2) | (c[3] >> 4);
        break;
    }
    default: r = p[0], g = p[1], b = p[2], a = p[3]; break;
    }
    // Channels stay in the range 0 to 255 rather than 0 to 1, the same scale as the material
    // register that TransformVertex may use in their place.
    out[0] = f32(r), out[1] = f32(g), out[2] = f32(b), out[3] = f32(a);
}

// An array element is readable when its index is below the recorded count, or, with no count
// recorded, when the element lies inside the memory bank that holds the array.
bool ElementInBounds(const Array& a, u32 index, u32 size) {
    if (!a.base) return false;
    // A recorded count decides alone; the element's size and the memory bank are not looked at.
    if (a.count) return index < a.count;
    const uint32_t base = OSAddrToConsole(a.base);
    if (!base) return true;  // host memory outside the banks: the caller vouches for it
    // Address of the element's last byte: index 2, stride 12 and size 12 give base + 24 + 11.
    // Testing the last byte covers an element that starts inside the bank and ends outside it.
    const uintptr_t last = reinterpret_cast<uintptr_t>(a.base) + uintptr_t(index) * a.stride + size - 1;
    const uint32_t lastAddr = OSAddrToConsole(reinterpret_cast<const void*>(last));
    // The distance must be the same in console and host addresses. A last byte that happens to
    // fall in another bank also translates to a nonzero address, but at a different distance.
    return lastAddr != 0 && lastAddr - base == uint32_t(last - reinterpret_cast<uintptr_t>(a.base));
}

// One vertex as read, before any transform. The initial values stand for attributes the descriptor
// leaves out; hasClr records whether a colour really came from the stream, since white alone could
// not tell.
struct Fetched {
    f32 pos[3] = {0, 0, 0};
    f32 nrm[3] = {0, 0, 1};
    f32 clr[2][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}};
    bool hasClr[2] = {false, false};
    f32 tex[2][2] = {{0, 0}, {0, 0}};
    u32 posMtx = 0;
};

// Reads one vertex at p; false when an index is out of bounds.
bool FetchVertex(const u8* p, u32 fmt, Fetched& v) {
    const State& s = S();
    v = Fetched();
    v.posMtx = s.curPosMtx;
    // Attributes lie in the stream in the order of their numbers. p must move past each one, even
    // those whose value is not kept, by the same amount that VertexSize adds up. The caller has
    // already checked that the whole vertex lies in the stream, so only array indices are tested
    // here.
    for (u32 a = 0; a < GX_VA_MAX_ATTR; ++a) {
        const u32 kind = s.desc[a];
        if (kind == GX_NONE) continue;
        const AttrFmt& f = s.fmt[fmt][a];
        const u8* data = p;
        if (kind == GX_DIRECT) {
            p += DirectSize(a, f);
        } else {
            const u32 index = kind == GX_INDEX8 ? p[0] : Be16(p);
            p += kind == GX_INDEX8 ? 1 : 2;
            const Array& arr = s.arrays[a];
            const u32 size = DirectSize(a, f);
            if (!ElementInBounds(arr, index, size)) {
                OSReport("GX: index %u of attribute %u is out of bounds\n", index, a);
                return false;
            }
            data = arr.base + size_t(index) * arr.stride;
        }
        if (a == GX_VA_PNMTXIDX) {
            // Each matrix takes three rows, so the index is rounded down to a matrix start: 7
            // selects row 6. An index above GX_PNMTX9 leaves the current matrix in place.
            if (data[0] <= GX_PNMTX9) v.posMtx = data[0] - data[0] % 3;
        } else if (a == GX_VA_POS) {
            const u32 ts = TypeSize(f.type);
            v.pos[0] = ReadComp(data, f.type, f.frac);
            v.pos[1] = ReadComp(data + ts, f.type, f.frac);
            v.pos[2] = f.cnt == GX_POS_XYZ ? ReadComp(data + 2 * ts, f.type, f.frac) : 0.0f;
        } else if (a == GX_VA_NRM) {
            const u32 ts = TypeSize(f.type);
            // Normals have fixed fractions: 6 bits for 8-bit, 14 for 16-bit components.
            const u32 frac = f.type == GX_S8 ? 6 : f.type == GX_S16 ? 14 : f.type == GX_U8 ? 7 : 15;
            // Only the first three components are kept; the other six of a nine-component normal
            // are passed over.
            for (int i = 0; i < 3; ++i) v.nrm[i] = ReadComp(data + i * ts, f.type, frac);
        } else if (a == GX_VA_CLR0 || a == GX_VA_CLR1) {
            ReadColor(data, f.type, v.clr[a - GX_VA_CLR0]);
            v.hasClr[a - GX_VA_CLR0] = true;
        } else if (a == GX_VA_TEX0 || a == GX_VA_TEX1) {
            // Only the first two coordinate sets are stored; later ones still advance p and have
            // their indices checked.
            const u32 ts = TypeSize(f.type);
            f32* t = v.tex[a - GX_VA_TEX0];
            t[0] = ReadComp(data, f.type, f.frac);
            t[1] = f.cnt == GX_TEX_ST ? ReadComp(data + ts, f.type, f.frac) : 0.0f;
        }
    }
    return true;
}

}  // namespace

// An indexed attribute costs only its index here, however large the array element is: a direct
// matrix index, a 16-bit position index and an 8-bit colour index make 1 + 2 + 1 = 4 bytes.
u32 VertexSize(const u32* desc, const AttrFmt (*fmts)[GX_VA_MAX_ATTR], u32 fmt) {
    u32 size = 0;
    for (u32 a = 0; a < GX_VA_MAX_ATTR; ++a) {
        switch (desc[a]) {
        case GX_DIRECT: size += DirectSize(a, fmts[fmt][a]); break;
        case GX_INDEX8: size += 1; break;
        case GX_INDEX16: size += 2; break;
        default: break;
        }
    }
    return size;
}

bool LoadIndexed(u8 cmd, u16 index, u16 target) {
    State& s = S();
    // The target's top four bits hold the word count less one, the low twelve the destination
    // address: 0xB000 loads 12 words at address 0, a matrix of three rows of four. False is
    // returned only for an array element out of bounds; a destination out of range is ignored and
    // still returns true.
    const u32 words = (target >> 12) + 1u, addr = target & 0xFFF;
    const u32 array = cmd == kCmdLoadPosIndx ? GX_POS_MTX_ARRAY
                      : cmd == kCmdLoadNrmIndx ? GX_NRM_MTX_ARRAY
                      : cmd == kCmdLoadTexIndx ? GX_TEX_MTX_ARRAY
                                               : GX_LIGHT_ARRAY;
    const Array& a = s.arrays[array];
    if (!ElementInBounds(a, index, words * 4)) {
        OSReport("GX: index %u of matrix array %u is out of bounds\n", index, array);
        return false;
    }
    const u8* p = a.base + size_t(index) * a.stride;
    if (cmd == kCmdLoadNrmIndx) {
        // Normal matrices: rows of three from 0x400.
        if (addr < 0x400 || addr - 0x400 + words > 32 * 3) return true;
        // The test above keeps the write inside the 32 rows of three: target 0x8400 loads nine
        // words, filling rows 0 to 2.
        f32* mem = &s.nrmMem[0][0] + (addr - 0x400);
        for (u32 i = 0; i < words; ++i) mem[i] = ReadComp(p + 4 * i, GX_F32, 0);
    } else if (cmd != kCmdLoadLightIndx) {
        if (addr + words > 64 * 4) return true;
        f32* mem = &s.mtxMem[0][0] + addr;
        for (u32 i = 0; i < words; ++i) mem[i] = ReadComp(p + 4 * i, GX_F32, 0);
        // A texture matrix of two rows gets (0, 0, 0, 1) as its third, so that row yields a
        // constant 1 instead of using what an earlier load left there.
        if (cmd == kCmdLoadTexIndx && words == 8 && addr / 4 + 2 < 64)
            for (int c = 0; c < 4; ++c) s.mtxMem[addr / 4 + 2][c] = c == 3 ? 1.0f : 0.0f;
    }
    return true;
}

namespace {

void TransformVertex(const Fetched& v, ClipVertex& out) {
    const State& s = S();
    // posMtx is a row number, and the three rows from it form the matrix, so it must leave two
    // more rows after it.
    const f32(*m)[4] = &s.mtxMem[v.posMtx];
    f32 eye[3];
    for (int r = 0; r < 3; ++r) eye[r] = m[r][0] * v.pos[0] + m[r][1] * v.pos[1] + m[r][2] * v.pos[2] + m[r][3];
    const f32* p = s.proj;
    // The projection is held as six values, the entries that are not constant. In perspective the
    // clip w is -z in eye space, so a point at z = -10 gets w = 10; the orthographic case has w =
    // 1.
    if (s.projType == GX_PERSPECTIVE) {
        out.clip[0] = p[0] * eye[0] + p[1] * eye[2];
        out.clip[1] = p[2] * eye[1] + p[3] * eye[2];
        out.clip[2] = p[4] * eye[2] + p[5];
        out.clip[3] = -eye[2];
    } else {
        out.clip[0] = p[0] * eye[0] + p[1];
        out.clip[1] = p[2] * eye[1] + p[3];
        out.clip[2] = p[4] * eye[2] + p[5];
        out.clip[3] = 1.0f;
    }
    // Colour channels (a vertex without colours reads the material register as its colour).
    f32 vtxClr[2][4];
    for (int c = 0; c < 2; ++c) {
        const GXColor& mat = s.matColor[c];
        const f32 reg[4] = {f32(mat.r), f32(mat.g), f32(mat.b), f32(mat.a)};
        for (int i = 0; i < 4; ++i) vtxClr[c][i] = v.hasClr[c] ? v.clr[c][i] : reg[i];
    }
    f32 nrm[3];
    // Normal memory has only 32 rows, so a position matrix beyond GX_PNMTX9 uses the normal matrix
    // at row 0; GX_IDENTITY skips the product altogether.
    const u32 nrow = v.posMtx <= GX_PNMTX9 ? v.posMtx : 0;
    for (int r = 0; r < 3; ++r) {
        nrm[r] = v.posMtx == GX_IDENTITY ? v.nrm[r]
                                         : s.nrmMem[nrow + r][0] * v.nrm[0] + s.nrmMem[nrow + r][1] * v.nrm[1] +
                                               s.nrmMem[nrow + r][2] * v.nrm[2];
    }
    LightVertex(eye, nrm, vtxClr, out.var);
    // Takes the untransformed position and normal, whereas the lighting above works on the
    // eye-space ones.
    GenTexCoords(v.pos, v.nrm, v.tex, out.var);
    out.var[kVarEyeDepth] = -eye[2];
    out.var[kVarEyeDepth + 1] = 0;
}

// One buffer reused by successive primitives, so its capacity is kept and most draws need no
// allocation. It is never destroyed. A primitive must be assembled before the next one resizes it,
// and two threads must not decode at once.
std::vector<ClipVertex>& Scratch() {
    static std::vector<ClipVertex>* verts = new std::vector<ClipVertex>;
    return *verts;
}

void Assemble(u8 prim, const std::vector<ClipVertex>& v) {
    const u32 n = u32(v.size());
    const ClipVertex* p = v.data();
    // The triangle primitives share their vertices: each is projected once.
    if (prim == GX_QUADS || prim == GX_TRIANGLES || prim == GX_TRIANGLESTRIP || prim == GX_TRIANGLEFAN)
        ProjectVertices(p, n);
    switch (prim) {
    case GX_QUADS:
        // Each quad is split along the diagonal from its first to its third vertex. Leftover
        // vertices are ignored: six vertices draw one quad. Adding to i rather than subtracting
        // from n avoids unsigned wraparound for short primitives.
        for (u32 i = 0; i + 3 < n; i += 4) {
            DrawTriangleOf(p, i, i + 1, i + 2);
            DrawTriangleOf(p, i, i + 2, i + 3);
        }
        break;
    case GX_TRIANGLES:
        for (u32 i = 0; i + 2 < n; i += 3) DrawTriangleOf(p, i, i + 1, i + 2);
        break;
    case GX_TRIANGLESTRIP:
        for (u32 i = 2; i < n; ++i) {
            // Every second triangle of a strip swaps its first two vertices to keep the winding
            // the same: 0, 1, 2 is followed by 2, 1, 3.
            if (i & 1) DrawTriangleOf(p, i - 1, i - 2, i);
            else DrawTriangleOf(p, i - 2, i - 1, i);
        }
        break;
    case GX_TRIANGLEFAN:
        for (u32 i = 2; i < n; ++i) DrawTriangleOf(p, 0, i - 1, i);
        break;
    case GX_LINES:
        for (size_t i = 0; i + 1 < n; i += 2) DrawLine(v[i], v[i + 1]);
        break;
    case GX_LINESTRIP:
        for (size_t i = 1; i < n; ++i) DrawLine(v[i - 1], v[i]);
        break;
    case GX_POINTS:
        for (size_t i = 0; i < n; ++i) DrawPoint(v[i]);
        break;
    default: break;
    }
}

bool IsDrawCommand(u8 cmd) {
    // The low three bits are the vertex format, not part of the primitive: 0x93 is GX_TRIANGLES
    // with format 3.
    const u8 prim = cmd & 0xF8;
    return prim == GX_QUADS || prim == GX_TRIANGLES || prim == GX_TRIANGLESTRIP ||
           prim == GX_TRIANGLEFAN || prim == GX_LINES || prim == GX_LINESTRIP || prim == GX_POINTS;
}

}  // namespace

void DecodeCommands(const u8* data, u32 size, bool fromList) {
    const VertexStageTimer stageTimer;
    State& s = S();
    u32 pos = 0;
    while (pos < size) {
        const u8 cmd = data[pos++];
        if (cmd == GX_NOP || cmd == kCmdInvalidateVtx) continue;
        if (cmd == kCmdState) {
            // Returns the number of bytes it used; zero means it did not take the command, which
            // then falls to the draw test below.
            const u32 used = RunListCall(data + pos, size - pos);
            if (used) {
                pos += used;
                continue;
            }
        } else if (cmd == kCmdLoadPosIndx || cmd == kCmdLoadNrmIndx || cmd == kCmdLoadTexIndx ||
                   cmd == kCmdLoadLightIndx) {
            // pos never exceeds size, so the subtraction cannot wrap. A load without its four
            // bytes of operands falls through as well.
            if (size - pos >= 4) {
                LoadIndexed(cmd, Be16(data + pos), Be16(data + pos + 2));
                pos += 4;
                continue;
            }
        }
        if (!IsDrawCommand(cmd)) {
            // The length of an unknown command is not known, so there is no way to find where the
            // next one starts.
            ++s.stats.badCommands;
            OSReport("GX: unknown command 0x%02X at offset %u of a %s; the rest is skipped\n", cmd, pos - 1,
                     fromList ? "display list" : "primitive");
            return;
        }
        if (size - pos < 2) {
            ++s.stats.droppedPrims;
            OSReport("GX: draw command 0x%02X cut short at the end of the list\n", cmd);
            return;
        }
        const u32 count = Be16(data + pos);
        pos += 2;
        const u32 fmt = cmd & 7;
        const u32 vsize = VertexSize(s.desc, s.fmt, fmt);
        // Checked once for the whole primitive, which lets FetchVertex read without tests of its
        // own and keeps pos within size when it is advanced.
        if (u64(count) * vsize > size - pos) {
            ++s.stats.droppedPrims;
            OSReport("GX: %u vertices of command 0x%02X run past the end of the list\n", count, cmd);
            return;
        }
        if (!FormatsSet(fmt)) {
            ++s.stats.droppedPrims;
            pos += count * vsize;
            continue;
        }
        // Counted before the vertices are read, so a primitive with a bad index appears both here
        // and in droppedPrims.
        ++s.stats.primitives;
        GX_RECORD("draw 0x%02X fmt %u verts %u", cmd & 0xF8, fmt, count);
        std::vector<ClipVertex>& verts = Scratch();
        verts.resize(count);
        bool ok = true;
        for (u32 i = 0; i < count && ok; ++i) {
            Fetched f;
            ok = FetchVertex(data + pos + i * vsize, fmt, f);
            if (ok) TransformVertex(f, verts[i]);
        }
        // Advances by the full primitive even if a vertex failed, so the next command is still
        // read from its proper start. Nothing is drawn until every vertex has been fetched, so a
        // bad index drops the whole primitive.
        pos += count * vsize;
        if (!ok) {
            ++s.stats.droppedPrims;
            continue;
        }
        if (gStageTimers) gStageTimes.vertices += count;
        const u8 prim = cmd & 0xF8;
        NewPrimitive();
        Assemble(prim, verts);
    }
}

}  // namespace gx

using namespace gx;

void GXCallDisplayList(const void* list, u32 nbytes) {
    GX_RECORD("GXCallDisplayList(%u)", nbytes);
    if (!list || !nbytes) return;
    // A list in one of the memory banks must end inside it: decode up to the bank's end only.
    const uint32_t base = OSAddrToConsole(list);
    // A list outside the banks has no console address and is decoded with the size given.
    if (base) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(list);
        auto inside = [&](u32 n) {
            const uint32_t a = OSAddrToConsole(reinterpret_cast<const void*>(start + n - 1));
            return a != 0 && a - base == n - 1;
        };
        if (!inside(nbytes)) {
            // Bisects for the longest prefix in the bank; the first byte is known to be inside.
            // With 40 of 100 bytes inside, the middles 50, 25, 37, 43, 40 and 41 leave lo at 40.
            u32 lo = 1, hi = nbytes;  // inside(lo) holds, inside(hi) does not
            while (hi - lo > 1) {
                const u32 mid = lo + (hi - lo) / 2;
                (inside(mid) ? lo : hi) = mid;
            }
            OSReport("GX: display list of %u bytes runs past its memory bank; %u decoded\n", nbytes, lo);
            nbytes = lo;
        }
    }
    DecodeCommands(static_cast<const u8*>(list), nbytes, true);
}
