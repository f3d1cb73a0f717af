// libFuzzer target of the level tool's front end: any bytes as an OBJ, glTF text or binary glTF
// scene (the first byte chooses: its value modulo 3 gives 0 OBJ, 1 glTF, 2 binary glTF; the rest is
// the file). First bytes 0 to 2 run the whole front end as MakeLevel runs it on a file (the tool's
// own checks, the importer and the writer of the records), a few inputs a second; the others the
// tool's checks of the bytes alone (LevelCheck.h), thousands a second.
// The scene's folder holds a material library and an image the inputs may name. Built and run by
// scripts/fuzz; seeds from LevelImportSeeds.cpp.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Tools/MakeLevel/LevelCheck.h"
#include "Tools/MakeLevel/MakeLevel.h"

namespace {

void Put(const std::string& path, const std::string& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

std::string g_Folder;
void RemoveFolder() {
    std::error_code ec;
    if (!g_Folder.empty()) std::filesystem::remove_all(g_Folder, ec);
}

// A folder of the fuzzer's own with the side files, made once and removed at the end.
const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/tambourelle-levelfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        const std::string dir = made;
        g_Folder = dir;
        std::atexit(RemoveFolder);
        Put(dir + "/room.mtl", "newmtl Paint\nKd 0.8 0.4 0.2\nmap_Kd t.tga\nnewmtl Glow\nKe 1 1 1\nd 0.5\n");
        // A 4 x 4 uncompressed TGA.
        std::string tga(18, '\0');
        tga[2] = 2, tga[12] = 4, tga[14] = 4, tga[16] = 24, tga[17] = 0x20;
        for (int i = 0; i < 16; ++i) tga += std::string{char(i * 16), char(200), char(40)};
        Put(dir + "/t.tga", tga);
        return dir;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const kExt[3] = {".obj", ".gltf", ".glb"};
    const int kind = data[0] % 3;
    if (data[0] >= 3) {
        const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        std::vector<std::string> warnings, folders;
        std::string error;
        const bool ok = kind == 0 ? level::CheckObjText(bytes, Folder(), warnings, folders, error)
                                  : level::CheckGltfBytes(bytes, kind == 2, error);
        if (!ok && error.empty()) __builtin_trap();  // a refusal says why
        return 0;
    }
    const std::string scene = Folder() + "/scene" + kExt[kind];
    Put(scene, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    level::Options options;
    options.Input = scene;
    options.Output = Folder() + "/never-written.DRV";
    options.Prefix = "FUZZ";
    level::Scene s;
    std::string error;
    if (level::ImportLevel(options, s, error)) {
        // What the import let through holds together.
        if (s.Nodes.empty() || s.Nodes.size() > level::kMaxLevelNodes) __builtin_trap();
        for (const level::Node& n : s.Nodes) {
            if (n.Parent >= 0 && size_t(n.Parent) >= s.Nodes.size()) __builtin_trap();
            if (n.Kind == level::NodeKind::Mesh && (n.Mesh < 0 || size_t(n.Mesh) >= s.Meshes.size())) __builtin_trap();
        }
        for (const level::Mesh& m : s.Meshes)
            for (const level::Batch& b : m.Batches)
                for (const auto& t : b.Triangles)
                    for (uint32_t c : t)
                        if (c >= m.Vertices.size()) __builtin_trap();
        BigFileWriter writer;
        level::LevelBuild build;
        if (level::WriteLevel(options, s, writer, build, error)) (void)writer.Build();
    } else if (error.rfind(scene, 0) != 0) {
        __builtin_trap();  // every refusal names the file
    }
    return 0;
}
