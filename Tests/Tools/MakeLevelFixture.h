// Fixtures of the level tool's tests: small scenes written as text (glTF with its buffer embedded
// as base64, OBJ/MTL) and TGA images into a temporary folder, the tool's library run on them, and
// the packed file it wrote loaded back through the engine's packed-file reader with the scene
// classes the program registers for these records.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Anim/Animation_Z.h"
#include "Engine/Anim/ParticlesManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Trigo_Z.h"
#include "Engine/Scene/Bitmap_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/CollisionVol_Z.h"
#include "Engine/Scene/GameObj_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/HFog_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/MaterialAnim_Z.h"
#include "Engine/Scene/MaterialObj_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/Points_Z.h"
#include "Engine/Scene/RotShape_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Engine/Scene/Skin_Z.h"
#include "Engine/Scene/Spline_Z.h"
#include "Engine/Scene/Surface_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/AramManager_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/World/Graph_Z.h"
#include "Engine/Wii/ParticlesGCData_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Support/BigFileFixture.h"
#include "Tests/Support/ProgramState.h"
#include "Tests/Support/TempDir.h"
#include "Tests/Support/TempDisc.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace leveltest {

// A tool's command line run through the shell: its standard output and error appended to out, its
// exit status answered (-1 when it did not exit by itself or could not start).
inline int RunToolCommand(const std::string& cmd, std::string& out) {
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string Base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        const uint32_t b = (uint32_t(in[i]) << 16) | (i + 1 < in.size() ? uint32_t(in[i + 1]) << 8 : 0u) |
                           (i + 2 < in.size() ? uint32_t(in[i + 2]) : 0u);
        out += k[(b >> 18) & 63];
        out += k[(b >> 12) & 63];
        out += i + 1 < in.size() ? k[(b >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[b & 63] : '=';
    }
    return out;
}

// An uncompressed TGA (top row first) of w x h pixels from a colour function (r, g, b, a).
template <class Fn> std::string Tga(int w, int h, int channels, Fn colour) {
    std::string t(18, '\0');
    t[2] = 2;
    t[12] = char(w & 255), t[13] = char(w >> 8), t[14] = char(h & 255), t[15] = char(h >> 8);
    t[16] = char(channels * 8);
    t[17] = char(0x20 | (channels == 4 ? 8 : 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::array<uint8_t, 4> c = colour(x, y);
            t += char(c[2]), t += char(c[1]), t += char(c[0]);
            if (channels == 4) t += char(c[3]);
        }
    return t;
}

// A glTF 2.0 scene written as text: meshes of positions, normals, uvs and indices in one buffer
// embedded as base64; nodes, materials, images, lights and cameras as JSON texts.
// A folder of scene files written by a test, removed with it.
struct SceneDir {
    TempDir dir;
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.Path() + "/" + name;
        WriteFile(path, text);
        return path;
    }
};

// The tool's options for building `input` into a level beside it.
inline level::Options OptionsFor(const std::string& input) {
    level::Options o;
    o.Input = input;
    o.Output = input + ".DRV";
    o.Prefix = "TST";
    return o;
}

struct Gltf {
    struct Prim {
        std::vector<float> Pos, Nrm, UV;
        std::vector<float> UV1, Colors;  // TEXCOORD_1 (2 a vertex) and COLOR_0 (4 a vertex), when not empty
        std::vector<uint32_t> Idx;
        int Material = -1;
    };
    std::vector<std::vector<Prim>> Meshes;
    std::vector<std::string> Nodes, Materials, Images, Textures, Lights, Cameras;
    std::vector<int> Roots;
    // For Glb: an image file's bytes stored in the binary chunk, image 0 of the scene.
    std::string EmbeddedImage;

    std::string Text() const { return Json(false, nullptr); }
    // The binary form: the JSON chunk and the binary chunk holding the buffer (and EmbeddedImage).
    std::string Glb() const {
        std::vector<uint8_t> bin;
        std::string json = Json(true, &bin);
        while (json.size() % 4) json += ' ';
        while (bin.size() % 4) bin.push_back(0);
        std::string out;
        auto u32 = [&out](uint32_t v) {
            for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 255);
        };
        u32(0x46546C67u), u32(2), u32(uint32_t(12 + 8 + json.size() + 8 + bin.size()));
        u32(uint32_t(json.size())), u32(0x4E4F534Au);
        out += json;
        u32(uint32_t(bin.size())), u32(0x004E4942u);
        out.append(bin.begin(), bin.end());
        return out;
    }

private:
    std::string Json(bool glb, std::vector<uint8_t>* binOut) const {
        std::vector<uint8_t> buf;
        std::string views, accessors, meshes;
        int nViews = 0;
        auto view = [&](const void* data, size_t bytes) {
            while (buf.size() % 4) buf.push_back(0);
            const size_t at = buf.size();
            buf.insert(buf.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
            views += std::string(nViews ? "," : "") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(at) +
                     ",\"byteLength\":" + std::to_string(bytes) + "}";
            return nViews++;
        };
        auto accessor = [&](int v, int type, size_t count, const char* kind, const std::string& extra) {
            accessors += std::string(accessors.empty() ? "" : ",") + "{\"bufferView\":" + std::to_string(v) +
                         ",\"componentType\":" + std::to_string(type) + ",\"count\":" + std::to_string(count) +
                         ",\"type\":\"" + kind + "\"" + extra + "}";
            return v;
        };
        for (size_t m = 0; m < Meshes.size(); ++m) {
            std::string prims;
            for (const Prim& p : Meshes[m]) {
                float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
                for (size_t i = 0; i < p.Pos.size(); ++i) lo[i % 3] = std::min(lo[i % 3], p.Pos[i]), hi[i % 3] = std::max(hi[i % 3], p.Pos[i]);
                char mm[256];
                std::snprintf(mm, sizeof mm, ",\"min\":[%g,%g,%g],\"max\":[%g,%g,%g]", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
                const int a = accessor(view(p.Pos.data(), p.Pos.size() * 4), 5126, p.Pos.size() / 3, "VEC3", mm);
                std::string attrs = "\"POSITION\":" + std::to_string(a);
                if (!p.Nrm.empty()) attrs += ",\"NORMAL\":" + std::to_string(accessor(view(p.Nrm.data(), p.Nrm.size() * 4), 5126, p.Nrm.size() / 3, "VEC3", ""));
                if (!p.UV.empty()) attrs += ",\"TEXCOORD_0\":" + std::to_string(accessor(view(p.UV.data(), p.UV.size() * 4), 5126, p.UV.size() / 2, "VEC2", ""));
                if (!p.UV1.empty()) attrs += ",\"TEXCOORD_1\":" + std::to_string(accessor(view(p.UV1.data(), p.UV1.size() * 4), 5126, p.UV1.size() / 2, "VEC2", ""));
                if (!p.Colors.empty()) attrs += ",\"COLOR_0\":" + std::to_string(accessor(view(p.Colors.data(), p.Colors.size() * 4), 5126, p.Colors.size() / 4, "VEC4", ""));
                const int ia = accessor(view(p.Idx.data(), p.Idx.size() * 4), 5125, p.Idx.size(), "SCALAR", "");
                prims += std::string(prims.empty() ? "" : ",") + "{\"attributes\":{" + attrs + "},\"indices\":" + std::to_string(ia) +
                         (p.Material >= 0 ? ",\"material\":" + std::to_string(p.Material) : "") + "}";
            }
            meshes += std::string(m ? "," : "") + "{\"name\":\"M" + std::to_string(m) + "\",\"primitives\":[" + prims + "]}";
        }
        auto list = [](const std::vector<std::string>& v) {
            std::string s;
            for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
            return s;
        };
        std::string roots;
        for (size_t i = 0; i < Roots.size(); ++i) roots += (i ? "," : "") + std::to_string(Roots[i]);
        std::string t = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + roots + "]}]";
        if (!Lights.empty())
            t += ",\"extensionsUsed\":[\"KHR_lights_punctual\"],\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[" + list(Lights) + "]}}";
        t += ",\"nodes\":[" + list(Nodes) + "]";
        std::vector<std::string> images = Images;
        if (glb && !EmbeddedImage.empty())
            images.insert(images.begin(), "{\"bufferView\":" + std::to_string(view(EmbeddedImage.data(), EmbeddedImage.size())) +
                                               ",\"mimeType\":\"image/png\"}");
        if (!Meshes.empty()) {
            t += ",\"meshes\":[" + meshes + "],\"accessors\":[" + accessors + "],\"bufferViews\":[" + views + "]";
            t += ",\"buffers\":[{\"byteLength\":" + std::to_string(buf.size()) +
                 (glb ? std::string() : ",\"uri\":\"data:application/octet-stream;base64," + Base64(buf) + "\"") + "}]";
        }
        if (binOut) *binOut = buf;
        if (!Materials.empty()) t += ",\"materials\":[" + list(Materials) + "]";
        if (!images.empty()) t += ",\"images\":[" + list(images) + "]";
        if (!Textures.empty()) t += ",\"textures\":[" + list(Textures) + "]";
        if (!Cameras.empty()) t += ",\"cameras\":[" + list(Cameras) + "]";
        return t + "}";
    }
};

// A quad in the plane y = 0 over [-h, h] in x and z, facing +y in the scene's frame, uvs 0..2.
inline Gltf::Prim FloorQuad(float h, int material) {
    Gltf::Prim p;
    p.Pos = {-h, 0, -h, -h, 0, h, h, 0, h, h, 0, -h};
    p.Nrm = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    p.UV = {0, 0, 0, 2, 2, 2, 2, 0};
    p.Idx = {0, 1, 2, 0, 2, 3};
    p.Material = material;
    return p;
}

// A quad in the plane z = 0 facing +z in the scene's frame, [0, 1] x [0, 2].
inline Gltf::Prim WallQuad(int material) {
    Gltf::Prim p;
    p.Pos = {0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0};
    p.Nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    p.UV = {0, 1, 1, 1, 1, 0, 0, 0};
    p.Idx = {0, 1, 2, 0, 2, 3};
    p.Material = material;
    return p;
}

// The engine's side of a loaded level: the reader's managers, the scene classes and the matrix pool.
class LoadedLevel {
public:
    // withSounds: a sound manager reads the levels of detail's sound dictionaries (kept in it).
    explicit LoadedLevel(const std::vector<uint8_t>& bytes, bool withSounds = false) {
        ResetProgramState();
        MathInitTables();
        // Pixel data are contiguous memory: the second bank holds the bitmaps' texels as in the program.
        m_Aram = std::make_unique<AramManager_Z>();
        m_Aram->Init();
        m_Disc.Write("disc/LEVEL.DRV", std::string(bytes.begin(), bytes.end()));
        m_Engine.Make(BigFileFixture::Reader::Chunked);
        ClassManager_Z& c = *gData.ClassMgr;
        const struct {
            const char *name, *parent;
            ClassManager_Z::CreateFn_Z fn;
        } rows[] = {
            {"ResourceObject_Z", "BaseObject_Z", nullptr}, {"Object_Z", "ResourceObject_Z", nullptr},
            {"ObjectData_Z", "ResourceObject_Z", nullptr}, {"Points_Z", "Object_Z", Points_Z::NewObject},
            {"Node_Z", "Object_Z", Node_Z::NewObject},     {"Bitmap_Z", "Object_Z", Bitmap_Z::NewObject},
            {"Light_Z", "Object_Z", Light_Z::NewObject},   {"LightData_Z", "ObjectData_Z", LightData_Z::NewObject},
            {"HFog_Z", "Object_Z", HFog_Z::NewObject},     {"HFogData_Z", "ObjectData_Z", HFogData_Z::NewObject},
            {"Omni_Z", "Object_Z", Omni_Z::NewObject},     {"Camera_Z", "Object_Z", Camera_Z::NewObject},
            {"MaterialAnim_Z", "Material_Z", MaterialAnim_Z::NewObject},
            {"MaterialObj_Z", "ResourceObject_Z", MaterialObj_Z::NewObject},
            {"PointsData_Z", "ObjectData_Z", nullptr},     {"Material_Z", "BaseObject_Z", MaterialGC_Z::NewObject},
            {"Mesh_Z", "Points_Z", MeshGC_Z::NewObject},   {"MeshData_Z", "ObjectData_Z", MeshDataGC_Z::NewObject},
            {"World_Z", "ResourceObject_Z", World_Z::NewObject},
            {"GameObj_Z", "ResourceObject_Z", GameObj_Z::NewObject},
            // A skinned character's skeleton, skin and clips.
            {"Skel_Z", "PointsData_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); }},
            {"Skin_Z", "Object_Z", Skin_Z::NewObject},
            {"Animation_Z", "ResourceObject_Z", Animation_Z::NewObject},
            // A character's level of detail over its skin, which carries its body spheres.
            {"Lod_Z", "Object_Z", Lod_Z::NewObject},
            {"LodData_Z", "ObjectData_Z", LodData_Z::NewObject},
            // Placed level objects: their node texts, paths, volumes and class objects.
            {"UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject},
            {"Spline_Z", "Object_Z", Spline_Z::NewObject},
            {"CollisionVol_Z", "Object_Z", CollisionVol_Z::NewObject},
            {"RotShape_Z", "Points_Z", [] { return static_cast<BaseObject_Z*>(new RotShape_Z); }},
            // Ledges: patch surfaces with their cling edges.
            {"Surface_Z", "Points_Z", Surface_Z::NewObject},
            // Particle effects: the object and its instance data made as the console's class.
            {"Particles_Z", "Object_Z", Particles_Z::NewObject},
            {"ParticlesData_Z", "ObjectData_Z", ParticlesGCData_Z::NewObject},
            // The path graph the world lists.
            {"Graph_Z", "Object_Z", Graph_Z::NewObject},
            // The node animations the world runs and the volumes start.
            {"AnimFrame_Z", "ResourceObject_Z", AnimFrame_Z::NewObject},
            // An in-level cutscene's resource (MakeLevel --cutscene).
            {"Rtc_Z", "ResourceObject_Z", Rtc_Z::NewObject},
            // The sounds a class's objects play (MakeLevel --sound).
            {"Sound_Z", "ResourceObject_Z", Sound_Z::NewObject},
        };
        for (const auto& r : rows) c.RegisterClass(r.name, r.parent, r.fn);
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        gData.WorldMgr = new WorldManager_Z;
        gData.ParticlesMgr = new ParticlesManager_Z;
        if (withSounds) m_Sounds = gData.SoundMgr = new SoundManager_Z;
        gData.Cons->InterpCommand("OpenBF LEVEL", CONSOLE_SOURCE_ENGINE);
        m_Engine.RunWhile([] { return gData.ClassMgr->IsBigFileOpened(); }, 200, 1.0f);
        Opened = !gData.ClassMgr->IsBigFileOpened();
    }
    ~LoadedLevel() {
        BigFileFixture::DeleteObjects();
        if (m_Sounds) {
            delete m_Sounds;
            gData.SoundMgr = nullptr;
        }
        delete gData.ParticlesMgr;
        gData.ParticlesMgr = nullptr;
        delete gData.WorldMgr;
        gData.WorldMgr = nullptr;
        delete gData.MatrixBuffer;
        gData.MatrixBuffer = nullptr;
        m_Engine.Free();
        m_Aram.reset();
        ResetProgramState();
    }
    template <class T> T* Get(const std::string& name) const {
        const s32 rec = gData.ClassMgr->IsResourceRef(static_cast<s32>(Name_Z(name.c_str()).ID));
        if (rec < 0) return nullptr;
        return dynamic_cast<T*>(gData.ClassMgr->GetRecord(static_cast<u32>(rec)).ObjPtr);
    }
    bool Opened = false;

private:
    SoundManager_Z* m_Sounds = nullptr;
    std::unique_ptr<AramManager_Z> m_Aram;
    TempDisc m_Disc;
    BigFileFixture m_Engine;
};

// The tool's library on a scene file: the packed file's bytes, or the error.
struct Built {
    bool Ok = false;
    std::string Error;
    std::vector<uint8_t> Bytes;
    level::Scene Scene;
    level::LevelBuild Build;
};
inline Built BuildLevel(const level::Options& options) {
    Built b;
    if (!level::ImportLevel(options, b.Scene, b.Error)) return b;
    BigFileWriter writer;
    if (!level::WriteLevel(options, b.Scene, writer, b.Build, b.Error)) return b;
    b.Bytes = writer.Build();
    b.Ok = true;
    return b;
}

}  // namespace leveltest
