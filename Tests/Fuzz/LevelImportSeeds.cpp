// Writes the seed corpus of the level tool's front end fuzz target: OBJ scenes (with their material
// library, relative indices, points and lines), glTF text (a lit triangle with its buffer embedded,
// a short node chain, a ledge) and the same triangle as binary glTF. The first byte of each seed is the
// kind (0 OBJ, 1 glTF, 2 binary glTF; 3 more for the checks alone). Run by scripts/fuzz:
// LevelImportSeeds <directory>.
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Each seed twice: for the whole front end (first byte 0 to 2) and for the checks alone (3 more).
void Save(const std::string& dir, const char* name, char kind, const std::string& bytes) {
    for (int checks = 0; checks < 2; ++checks)
        if (FILE* f = std::fopen((dir + "/" + name + (checks ? "-checks" : "")).c_str(), "wb")) {
            std::fputc(kind + 3 * checks, f);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
}

void LE(std::string& s, uint32_t v) {
    for (int k = 0; k < 4; ++k) s += char((v >> (8 * k)) & 255);
}

// A triangle under a sun, textured with the fuzzer's image; the buffer as a data URI or (binary)
// the file's own.
std::string Triangle(bool binary) {
    const std::string buffer = binary ? "{\"byteLength\":44}"
                                      : "{\"byteLength\":44,\"uri\":\"data:application/octet-stream;base64,"
                                        "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAAAAAAIA/AAABAAIAAAA=\"}";
    return "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
           "\"nodes\":[{\"name\":\"Floor#nocol\",\"mesh\":0,\"children\":[1]},{\"name\":\"Sun\",\"rotation\":[-0.7071,0,0,0.7071],"
           "\"extensions\":{\"KHR_lights_punctual\":{\"light\":0}},\"extras\":{\"ambient\":[0.3,0.3,0.3]}}],"
           "\"extensionsUsed\":[\"KHR_lights_punctual\"],\"extensions\":{\"KHR_lights_punctual\":{\"lights\":"
           "[{\"type\":\"directional\",\"color\":[1,1,1]}]}},"
           "\"meshes\":[{\"name\":\"Tri\",\"primitives\":[{\"attributes\":{\"POSITION\":1},\"indices\":0,\"material\":0}]}],"
           "\"materials\":[{\"name\":\"Paint\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.4,0.2,1],"
           "\"baseColorTexture\":{\"index\":0}}}],\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"t.tga\"}],"
           "\"accessors\":[{\"bufferView\":1,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"},"
           "{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[1,0,1]}],"
           "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36},{\"buffer\":0,\"byteOffset\":36,\"byteLength\":6}],"
           "\"buffers\":[" + buffer + "]}";
}

std::string Glb() {
    std::string json = Triangle(true);
    while (json.size() % 4) json += ' ';
    std::string bin;
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (float f : pos) {
        uint32_t u;
        __builtin_memcpy(&u, &f, 4);
        LE(bin, u);
    }
    bin += std::string("\0\0\1\0\2\0\0\0", 8);
    std::string out;
    LE(out, 0x46546C67u), LE(out, 2), LE(out, uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    LE(out, uint32_t(json.size())), LE(out, 0x4E4F534Au);
    out += json;
    LE(out, uint32_t(bin.size())), LE(out, 0x004E4942u);
    return out + bin;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    Save(dir, "room.obj", 0,
         "mtllib room.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
         "o Wall\nusemtl Paint\nf 1/1/1 2/2/1 3/3/1 4/1/1\no Lamp\nusemtl Glow\nf -4/-3/-1 -3/-2/-1 -2/-1/-1\n"
         "o Guide\nl 1 2\np 3\n");
    Save(dir, "windows.obj", 0, "mtllib .\\room.mtl\nv 0 0 0\nv 1 0 0\nv 0 0 1\ng A\nusemtl Paint\nf 1 2 3\n");
    Save(dir, "triangle.gltf", 1, Triangle(false));
    std::string chain = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[";
    for (int i = 0; i < 12; ++i) chain += std::string(i ? "," : "") + "{\"children\":[" + std::to_string(i + 1) + "]}";
    chain += ",{\"name\":\"Leaf#hidden\",\"translation\":[1,2,3],\"scale\":[2,2,2]}]}";
    Save(dir, "chain.gltf", 1, chain);
    // A ledge beside a leaf: its edge and the way over its top in the node's extras.
    Save(dir, "ledge.gltf", 1,
         "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"L#named\","
         "\"translation\":[0,1,2],\"extras\":{\"ledge\":[-1,0,0,1,0,0],\"over\":[0,0,-2]}}]}");
    Save(dir, "triangle.glb", 2, Glb());
    return 0;
}
