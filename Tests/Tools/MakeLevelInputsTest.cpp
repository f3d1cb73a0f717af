// The level tool on what designers' scenes hold beyond one textured set of coordinates: a second
// set of texture coordinates (carried by the console mesh's packed array), vertex colours (which no
// console mesh record holds: said, and left out) and images whose sides are not the texture
// unit's (resampled to powers of two).
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "Platform/GX/GX.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {

using namespace leveltest;
namespace fs = std::filesystem;

// The primitives of a console mesh's display list: per primitive its command and its vertices'
// four indices (position, normal, texture 0, texture 1).
struct Primitive {
    u8 Command = 0;
    std::vector<std::array<u32, 4>> Vertices;
};
std::vector<Primitive> Decode(const DisplayList_Z& list) {
    std::vector<Primitive> out;
    const u8* p = static_cast<const u8*>(list.GetData());
    u32 at = 0;
    while (at + 3 <= list.GetCurSize() && p[at] != GX_NOP) {
        Primitive prim;
        prim.Command = p[at];
        const u32 count = (u32(p[at + 1]) << 8) | p[at + 2];
        at += 3;
        for (u32 v = 0; v < count && at + 8 <= list.GetCurSize(); ++v, at += 8) {
            std::array<u32, 4> idx;
            for (u32 a = 0; a < 4; ++a) idx[a] = (u32(p[at + 2 * a]) << 8) | p[at + 2 * a + 1];
            prim.Vertices.push_back(idx);
        }
        out.push_back(prim);
    }
    return out;
}

// The triangles a primitive draws, corners in the graphics processor's order (strip triangle k is
// (k, k+1, k+2) for even k, (k+1, k, k+2) for odd k).
std::vector<std::array<u32, 3>> Triangles(const Primitive& prim) {
    std::vector<std::array<u32, 3>> out;
    const auto& v = prim.Vertices;
    if ((prim.Command & 0xF8) == GX_TRIANGLES)
        for (size_t i = 0; i + 2 < v.size(); i += 3) out.push_back({v[i][0], v[i + 1][0], v[i + 2][0]});
    if ((prim.Command & 0xF8) == GX_TRIANGLESTRIP)
        for (size_t k = 0; k + 2 < v.size(); ++k)
            out.push_back(k % 2 ? std::array<u32, 3>{v[k + 1][0], v[k][0], v[k + 2][0]} : std::array<u32, 3>{v[k][0], v[k + 1][0], v[k + 2][0]});
    return out;
}

// A triangle turned to start at its smallest corner: the same triangle with the same winding
// compares equal.
std::array<u32, 3> Canonical(std::array<u32, 3> t) {
    while (t[0] > t[1] || t[0] > t[2]) t = {t[1], t[2], t[0]};
    return t;
}

level::Options OptionsAt(const std::string& input) {
    level::Options o;
    o.Input = input;
    o.Output = input + ".DRV";
    o.Prefix = "TST";
    return o;
}

TEST(MakeLevel, ASecondSetOfTextureCoordinatesFollowsTheFirstInThePackedArray) {
    TempDir dir;
    Gltf g;
    Gltf::Prim quad = FloorQuad(1, -1);
    quad.UV1 = {0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.0f, 1.0f};
    g.Meshes = {{quad}};
    g.Nodes = {"{\"name\":\"Lit\",\"mesh\":0}"};
    g.Roots = {0};
    const std::string path = dir.Path() + "/uv.gltf";
    WriteFile(path, g.Text());
    const Built b = BuildLevel(OptionsAt(path));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    MeshGC_Z* mesh = dynamic_cast<MeshGC_Z*>(level.Get<Node_Z>("TST_Lit")->GetObject());
    ASSERT_NE(mesh, nullptr);
    const int n = mesh->GetPackedVertices().GetSize();
    ASSERT_EQ(n, 4);
    // Both sets, 10 fraction bits: the first set 0..2, then the second.
    ASSERT_EQ(mesh->GetPackedUVs().GetSize(), 4 * n);
    ASSERT_EQ(mesh->GetDisplayLists().GetSize(), 1);
    std::vector<std::array<u32, 4>> vertices;
    for (const Primitive& prim : Decode(mesh->GetDisplayLists()[0]))
        vertices.insert(vertices.end(), prim.Vertices.begin(), prim.Vertices.end());
    ASSERT_GE(vertices.size(), 4u);
    for (const std::array<u32, 4>& vx : vertices) {
        auto index = [&](u32 a) { return vx[a]; };
        const u32 own = index(0);
        EXPECT_EQ(index(2), own);
        // Texture 1 names the vertex's entry of the second set, whose values are the scene's.
        EXPECT_EQ(index(3), own + u32(n));
        // (The packed array keeps the record's big-endian bytes: the graphics processor reads it.)
        auto uv = [&](u32 i) {
            const u16 raw = u16(mesh->GetPackedUVs()[int(i)]);
            return s16(u16((raw >> 8) | (raw << 8)));
        };
        const s16 s1 = uv(2 * index(3)), t1 = uv(2 * index(3) + 1);
        bool found = false;
        for (size_t k = 0; k < 4; ++k)
            found |= s1 == s16(std::lround(quad.UV1[2 * k] * 1024)) && t1 == s16(std::lround(quad.UV1[2 * k + 1] * 1024));
        EXPECT_TRUE(found) << s1 << " " << t1;
        // The first set stays the first (the scene's 0..2).
        const s16 s0 = uv(2 * index(2));
        EXPECT_TRUE(s0 == 0 || s0 == 2048) << s0;
    }
}

TEST(MakeLevel, TrianglesAreDrawnAsStripsThatKeepEveryTriangleAndItsWinding) {
    TempDir dir;
    // A ground of 6 x 6 squares and a lone triangle beside it, in one mesh.
    Gltf::Prim ground;
    const int n = 6;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            ground.Pos.insert(ground.Pos.end(), {float(x), 0.0f, float(z)});
            ground.Nrm.insert(ground.Nrm.end(), {0, 1, 0});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(z * (n + 1) + x), b = a + 1, c = a + uint32_t(n + 1), e = c + 1;
            ground.Idx.insert(ground.Idx.end(), {a, c, e, a, e, b});
        }
    const uint32_t base = uint32_t(ground.Pos.size() / 3);
    ground.Pos.insert(ground.Pos.end(), {10, 0, 0, 10, 0, 1, 11, 0, 0});
    ground.Nrm.insert(ground.Nrm.end(), {0, 1, 0, 0, 1, 0, 0, 1, 0});
    ground.Idx.insert(ground.Idx.end(), {base, base + 1, base + 2});
    Gltf g;
    g.Meshes = {{ground}};
    g.Nodes = {"{\"name\":\"Ground\",\"mesh\":0}"};
    g.Roots = {0};
    const std::string path = dir.Path() + "/ground.gltf";
    WriteFile(path, g.Text());
    const Built b = BuildLevel(OptionsAt(path));
    ASSERT_TRUE(b.Ok) << b.Error;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    MeshGC_Z* mesh = dynamic_cast<MeshGC_Z*>(level.Get<Node_Z>("TST_Ground")->GetObject());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetDisplayLists().GetSize(), 1);
    std::vector<std::array<u32, 3>> drawn;
    size_t vertices = 0, strips = 0;
    for (const Primitive& prim : Decode(mesh->GetDisplayLists()[0])) {
        for (const auto& t : Triangles(prim)) drawn.push_back(Canonical(t));
        vertices += prim.Vertices.size();
        strips += (prim.Command & 0xF8) == GX_TRIANGLESTRIP;
    }
    // Every triangle of the mesh (its collision faces keep the scene's corners and front), once,
    // with its winding.
    std::vector<std::array<u32, 3>> faces;
    for (int i = 0; i < mesh->GetFaceTree().GetFaces().GetSize(); ++i) {
        const FaceCol_Z& f = mesh->GetFaceTree().GetFaces()[i];
        faces.push_back(Canonical({f.Corner[0], f.Corner[1], f.Corner[2]}));
    }
    ASSERT_EQ(faces.size(), size_t(2 * n * n + 1));
    std::sort(drawn.begin(), drawn.end());
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(drawn, faces);
    // In strips: far fewer vertices than three a triangle.
    EXPECT_GE(strips, 1u);
    EXPECT_LT(vertices, 2 * faces.size());
}

TEST(MakeLevel, WhatTheRecordsCannotKeepIsSaidAndTheLevelIsStillWritten) {
    TempDir dir;
    // A 12 x 6 image: resampled to 16 x 8.
    WriteFile(dir.Path() + "/odd.tga", Tga(12, 6, 3, [](int x, int) { return std::array<uint8_t, 4>{uint8_t(20 * x), 100, 50, 255}; }));
    Gltf g;
    Gltf::Prim quad = FloorQuad(1, 0);
    quad.Colors = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
    g.Meshes = {{quad}};
    g.Materials = {"{\"name\":\"Odd\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}"};
    g.Images = {"{\"uri\":\"odd.tga\"}"};
    g.Textures = {"{\"source\":0}"};
    g.Nodes = {"{\"name\":\"Painted\",\"mesh\":0}"};
    g.Roots = {0};
    const std::string path = dir.Path() + "/painted.gltf";
    WriteFile(path, g.Text());
    const Built b = BuildLevel(OptionsAt(path));
    ASSERT_TRUE(b.Ok) << b.Error;
    // (The scene has no light either: said, and lit by the default light.)
    ASSERT_EQ(b.Scene.Warnings.size(), 3u);
    std::string all;
    for (const std::string& w : b.Scene.Warnings) all += w + "\n";
    EXPECT_NE(all.find("odd.tga: the image is 12x6, resampled to 16x8"), std::string::npos) << all;
    EXPECT_NE(all.find("mesh 'M0': vertex colours are not kept"), std::string::npos) << all;
    EXPECT_NE(all.find("the scene has no light and no emissive material: the tool adds a default light"), std::string::npos) << all;
    LoadedLevel level(b.Bytes);
    ASSERT_TRUE(level.Opened);
    Bitmap_Z* tex = level.Get<Bitmap_Z>("TST_BMP_odd");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Width, 16);
    EXPECT_EQ(tex->Height, 8);
    EXPECT_NE(level.Get<Node_Z>("TST_Painted")->GetObject(), nullptr);

    // The program says it on its error stream and writes the level (status 0).
    const std::string drv = dir.Path() + "/PAINTED.DRV";
    FILE* pipe = popen((std::string(TB_BUILD_DIR) + "/Tools/MakeLevel " + path + " -o " + drv + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    for (size_t got; (got = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, got);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("MakeLevel: warning: " + path + ": mesh 'M0': vertex colours"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(drv));
}

level::Image Filled(int w, int h, std::array<uint8_t, 4> (*colour)(int x, int y, int w, int h)) {
    level::Image im;
    im.Width = w, im.Height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<uint8_t, 4> c = colour(x, y, w, h);
            im.Rgba.insert(im.Rgba.end(), c.begin(), c.end());
        }
    return im;
}

TEST(MakeLevelImage, SidesThatAreNotTheTextureUnitsAreResampledToPowersOfTwo) {
    auto flat = [](int, int, int, int) { return std::array<uint8_t, 4>{90, 140, 210, 255}; };
    auto ramp = [](int x, int, int w, int) { return std::array<uint8_t, 4>{uint8_t(255 * x / (w - 1)), 0, 0, 255}; };
    // Left half cut out, right half opaque.
    auto cut = [](int x, int, int w, int) { return std::array<uint8_t, 4>{200, 200, 200, uint8_t(2 * x < w ? 0 : 255)}; };
    struct Case {
        const char* what;
        level::Image image;
        int w, h;
    };
    const Case cases[] = {
        {"up to the next power of two", Filled(6, 10, flat), 8, 16},
        {"at least 4", Filled(2, 3, flat), 4, 4},
        {"at most 1024, shrunk", Filled(2000, 4, ramp), 1024, 4},
        {"a ramp grown", Filled(5, 4, ramp), 8, 4},
        {"a cut-out", Filled(12, 4, cut), 16, 4},
    };
    for (const Case& c : cases) {
        level::Image im = c.image;
        ASSERT_TRUE(level::ResampleImage(im)) << c.what;
        EXPECT_EQ(im.Width, c.w) << c.what;
        EXPECT_EQ(im.Height, c.h) << c.what;
        EXPECT_EQ(im.SourceWidth, c.image.Width) << c.what;
        ASSERT_EQ(im.Rgba.size(), size_t(c.w) * size_t(c.h) * 4) << c.what;
        for (int y = 0; y < im.Height; ++y) {
            int lastRed = -1;
            for (int x = 0; x < im.Width; ++x) {
                const uint8_t* p = &im.Rgba[(size_t(y) * size_t(im.Width) + size_t(x)) * 4];
                if (c.image.Rgba[0] == 90) {  // a flat colour stays that colour
                    EXPECT_EQ(p[0], 90) << c.what;
                    EXPECT_EQ(p[2], 210) << c.what;
                }
                if (c.image.Rgba[1] == 0) {  // a ramp keeps rising, from its ends
                    EXPECT_GE(int(p[0]), lastRed) << c.what << " at " << x;
                    lastRed = p[0];
                }
                if (c.image.Rgba[0] == 200) {  // still a cut-out
                    EXPECT_TRUE(p[3] == 0 || p[3] == 255) << c.what;
                }
            }
            if (c.image.Rgba[1] == 0) {
                EXPECT_LE(im.Rgba[(size_t(y) * size_t(im.Width)) * 4], 30) << c.what;
                EXPECT_GE(lastRed, 225) << c.what;
            }
        }
        // The cut-out keeps its halves.
        if (c.image.Rgba[0] == 200) {
            EXPECT_EQ(im.Rgba[3], 0) << c.what;
            EXPECT_EQ(im.Rgba[size_t(im.Width - 1) * 4 + 3], 255) << c.what;
        }
    }
    // Sides the texture unit takes are left alone.
    level::Image same = Filled(8, 4, flat);
    EXPECT_FALSE(level::ResampleImage(same));
    EXPECT_EQ(same.SourceWidth, 0);
}

}  // namespace
