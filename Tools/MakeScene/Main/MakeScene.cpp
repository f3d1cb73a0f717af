// MakeScene: writes a glTF 2.0 scene (its buffer embedded as base64) and its PNG images from a
// scene description (Tools/MakeScene/SceneText.h), for the level tool. The description is in the
// engine's frame; glTF is right-handed, so every z is negated on the way out (the level tool
// negates it again) and triangles are listed counter-clockwise seen from outside, as glTF wants.
//
//   MakeScene DESCRIPTION.scene OUT.gltf     (images next to OUT.gltf, named after the textures)
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/Common/ToolHelp.h"
#include "Tools/Common/ToolOutput.h"
#include "Tools/MakeScene/SceneText.h"

namespace {

using scenetext::V3;

const char* kUsage =
    "usage: MakeScene DESCRIPTION.scene OUT.gltf\n"
    "  Writes a glTF scene (buffer embedded) and the PNG images of its generated textures next to it.\n"
    "  The description's statements are listed in Tools/MakeScene/SceneText.h.\n";

// Writes through a temporary file renamed into place (Tools/Common/ToolOutput.h); false with error set.
bool WritePng(const std::string& path, const scenetext::Texture& t, std::string& error) {
    ToolOutput file(path);
    if (!file.Open()) return error = file.Error(), false;
    error = path + ": cannot be written";
    // volatile: the file is closed after a longjmp out of the PNG writer.
    FILE* volatile f = std::fopen(file.TempPath().c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(t.Width), png_uint_32(t.Height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(t.Width) * 3);
    for (int y = 0; y < t.Height; ++y) {
        for (int x = 0; x < t.Width; ++x) {
            const V3 c = t.At(x, y);
            for (int k = 0; k < 3; ++k) row[size_t(x) * 3 + size_t(k)] = png_byte(std::lround(std::fmin(std::fmax(c[size_t(k)], 0.0f), 1.0f) * 255.0f));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) return false;
    if (!file.Commit()) return error = file.Error(), false;
    return true;
}

std::string Base64(const std::vector<uint8_t>& b) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < b.size(); i += 3) {
        const uint32_t v = uint32_t(b[i]) << 16 | (i + 1 < b.size() ? uint32_t(b[i + 1]) << 8 : 0) | (i + 2 < b.size() ? b[i + 2] : 0);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < b.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < b.size() ? k[v & 63] : '=';
    }
    return out;
}

std::string Num(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return s;
}
std::string Arr(const std::vector<double>& v) {
    std::string s = "[";
    for (double d : v) s += (s.size() > 1 ? "," : "") + Num(d);
    return s + "]";
}
std::string Arr(std::initializer_list<double> v) { return Arr(std::vector<double>(v)); }
// Engine frame to glTF: z negated.
V3 Out(const V3& v) { return {v[0], v[1], -v[2]}; }

struct Buffer {
    std::vector<uint8_t> Bytes;
    std::string Views, Accessors;
    int NbViews = 0, NbAccessors = 0;
    void Align() {
        while (Bytes.size() % 4) Bytes.push_back(0);
    }
    int Add(const void* data, size_t n, int target, const std::string& accessor) {
        Align();
        const size_t at = Bytes.size();
        const uint8_t* p = static_cast<const uint8_t*>(data);
        Bytes.insert(Bytes.end(), p, p + n);
        Views += std::string(NbViews ? "," : "") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(at) +
                 ",\"byteLength\":" + std::to_string(n) + ",\"target\":" + std::to_string(target) + "}";
        Accessors += std::string(NbAccessors ? "," : "") + "{\"bufferView\":" + std::to_string(NbViews) + "," + accessor + "}";
        ++NbViews;
        return NbAccessors++;
    }
};

// A box's 24 corners (4 a face) and 36 indices in the glTF frame, relative to the box's centre.
// offset: added to every position (glTF frame), for the boxes of one figure's mesh.
void BoxMesh(const scenetext::Box& b, float tile, Buffer& buf, std::string& primitive, int material, const V3& offset = V3{0, 0, 0}) {
    std::vector<float> pos, nrm, uv;
    std::vector<uint16_t> idx;
    const float h[3] = {b.Size[0] / 2, b.Size[1] / 2, b.Size[2] / 2};
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            V3 n{0, 0, 0};
            n[size_t(axis)] = float(sign);
            const V3 nw = scenetext::Turn(b.Turn, n);
            const uint16_t base = uint16_t(pos.size() / 3);
            const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const auto& c : corners) {
                V3 p{};
                p[size_t(axis)] = float(sign) * h[axis];
                p[size_t(u)] = float(c[0]) * h[u];
                p[size_t(v)] = float(c[1]) * h[v];
                // Texture coordinates in metres over the face's plane, from the box's world position
                // so that neighbouring boxes tile alike.
                const V3 pw = scenetext::Turn(b.Turn, p);
                const int ua = axis == 1 ? 0 : (axis == 0 ? 2 : 0), va = axis == 1 ? 2 : 1;
                const float wu = pw[size_t(ua)] + b.Center[size_t(ua)], wv = pw[size_t(va)] + b.Center[size_t(va)];
                V3 po = Out(pw);
                const V3 no = Out(nw);
                for (size_t k = 0; k < 3; ++k) po[k] += offset[k];
                pos.insert(pos.end(), po.begin(), po.end());
                nrm.insert(nrm.end(), no.begin(), no.end());
                uv.push_back(wu / tile);
                uv.push_back(axis == 1 ? wv / tile : -wv / tile);
            }
            // Two triangles, counter-clockwise seen from outside in the glTF frame.
            auto corner = [&](int i) {
                return V3{pos[size_t(base + i) * 3], pos[size_t(base + i) * 3 + 1], pos[size_t(base + i) * 3 + 2]};
            };
            const V3 a = corner(0), bb = corner(1), c = corner(2), no = Out(nw);
            const V3 e1{bb[0] - a[0], bb[1] - a[1], bb[2] - a[2]}, e2{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const V3 cr{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            const bool ccw = cr[0] * no[0] + cr[1] * no[1] + cr[2] * no[2] > 0;
            const uint16_t q[6] = {0, 1, 2, 0, 2, 3}, r[6] = {0, 2, 1, 0, 3, 2};
            for (int i = 0; i < 6; ++i) idx.push_back(uint16_t(base + (ccw ? q[i] : r[i])));
        }
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < pos.size(); ++i) lo[i % 3] = std::fmin(lo[i % 3], pos[i]), hi[i % 3] = std::fmax(hi[i % 3], pos[i]);
    const int p = buf.Add(pos.data(), pos.size() * 4, 34962,
                          "\"componentType\":5126,\"count\":24,\"type\":\"VEC3\",\"min\":" + Arr({lo[0], lo[1], lo[2]}) +
                              ",\"max\":" + Arr({hi[0], hi[1], hi[2]}));
    const int n = buf.Add(nrm.data(), nrm.size() * 4, 34962, "\"componentType\":5126,\"count\":24,\"type\":\"VEC3\"");
    const int t = buf.Add(uv.data(), uv.size() * 4, 34962, "\"componentType\":5126,\"count\":24,\"type\":\"VEC2\"");
    const int i = buf.Add(idx.data(), idx.size() * 2, 34963, "\"componentType\":5123,\"count\":36,\"type\":\"SCALAR\"");
    primitive = "{\"attributes\":{\"POSITION\":" + std::to_string(p) + ",\"NORMAL\":" + std::to_string(n) +
                ",\"TEXCOORD_0\":" + std::to_string(t) + "},\"indices\":" + std::to_string(i) +
                ",\"material\":" + std::to_string(material) + "}";
}

// A unit quaternion (x, y, z, w) in the glTF frame for a camera of this yaw and pitch: glTF cameras
// look along their -z, which is the engine's +z once mirrored.
std::string CameraRotation(const scenetext::Camera& c) {
    const double k = 3.14159265358979323846 / 180.0;
    const double b = -c.Yaw * k / 2, a = c.Pitch * k / 2;  // yaw about y (mirrored), then pitch about x
    const double qy[4] = {0, std::sin(b), 0, std::cos(b)}, qx[4] = {std::sin(a), 0, 0, std::cos(a)};
    // q = qy * qx (pitch first, then yaw).
    const double x = qy[3] * qx[0] + qy[0] * qx[3] + qy[1] * qx[2] - qy[2] * qx[1];
    const double y = qy[3] * qx[1] - qy[0] * qx[2] + qy[1] * qx[3] + qy[2] * qx[0];
    const double z = qy[3] * qx[2] + qy[0] * qx[1] - qy[1] * qx[0] + qy[2] * qx[3];
    const double w = qy[3] * qx[3] - qy[0] * qx[0] - qy[1] * qx[1] - qy[2] * qx[2];
    return Arr({x, y, z, w});
}

}  // namespace

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    scenetext::Scene s;
    std::string error;
    if (!scenetext::ParseFile(argv[1], s, error)) {
        std::fprintf(stderr, "MakeScene: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out(argv[2]);
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : std::filesystem::path(".");
    if (!ToolOutputCheck(out.string(), error)) {
        std::fprintf(stderr, "MakeScene: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);

    std::string images, textures, materials, meshes, nodes, lights, cameras, roots;
    for (size_t i = 0; i < s.Textures.size(); ++i) {
        const std::string file = s.Textures[i].Name + ".png";
        if (!WritePng((folder / file).string(), s.Textures[i], error)) {
            std::fprintf(stderr, "MakeScene: %s\n", error.c_str());
            return 1;
        }
        images += std::string(i ? "," : "") + "{\"uri\":\"" + file + "\"}";
        textures += std::string(i ? "," : "") + "{\"source\":" + std::to_string(i) + ",\"sampler\":0}";
    }
    for (size_t i = 0; i < s.Materials.size(); ++i) {
        const scenetext::Material& m = s.Materials[i];
        std::string pbr = "\"baseColorFactor\":" + Arr({m.Color[0], m.Color[1], m.Color[2], m.Alpha}) + ",\"metallicFactor\":0";
        for (size_t t = 0; t < s.Textures.size(); ++t)
            if (s.Textures[t].Name == m.Texture) pbr += ",\"baseColorTexture\":{\"index\":" + std::to_string(t) + "}";
        const std::string blend = m.Alpha < 1.0f ? ",\"alphaMode\":\"BLEND\"" : "";
        materials += std::string(i ? "," : "") + "{\"name\":\"" + m.SceneName() + "\",\"pbrMetallicRoughness\":{" + pbr + "}" + blend + "}";
    }
    Buffer buf;
    // Nodes, with their sons: the engine lights and fogs the nodes below a directional light or a
    // fog node, so the boxes hang below the sun, the sun below the fog (both at the top when there
    // are none). The sons' transforms undo the sun's turn and the fog's place, so that every box
    // stands where the description puts it.
    std::vector<std::string> bodies;
    std::vector<std::vector<int>> sons;
    std::vector<int> parent;
    auto addNode = [&](const std::string& body) {
        bodies.push_back(body);
        sons.emplace_back();
        parent.push_back(-1);
        return int(bodies.size() - 1);
    };
    auto hang = [&](int son, int father) {
        if (son < 0 || father < 0) return;
        parent[size_t(son)] = father;
        sons[size_t(father)].push_back(son);
    };
    // The lights' turns (glTF frame: the sun's, then every later directional light's) and the fog's
    // place, known before the boxes are placed.
    auto turnOf = [](const scenetext::Directional& d, double q[4]) {
        q[0] = q[1] = q[2] = 0, q[3] = 1;
        V3 dir = Out(d.Dir);
        const double len = std::sqrt(double(dir[0]) * dir[0] + double(dir[1]) * dir[1] + double(dir[2]) * dir[2]);
        if (len > 0) {
            const double dx = dir[0] / len, dy = dir[1] / len, dz = dir[2] / len;
            // Rotation taking (0, 0, -1), where glTF lights shine, to d: axis (0,0,-1) x d, angle acos(-dz).
            const double ax = dy, ay = -dx, s2 = std::sqrt(ax * ax + ay * ay);
            const double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, -dz)));
            if (s2 > 1e-9) q[0] = ax / s2 * std::sin(angle / 2), q[1] = ay / s2 * std::sin(angle / 2), q[2] = 0, q[3] = std::cos(angle / 2);
            else if (dz > 0) q[0] = 1, q[3] = 0;
        }
    };
    std::vector<std::array<double, 4>> turns(s.Directionals.size());
    for (size_t k = 0; k < s.Directionals.size(); ++k) turnOf(s.Directionals[k], turns[k].data());
    double sunQ[4] = {0, 0, 0, 1};
    if (!turns.empty()) std::copy(turns[0].begin(), turns[0].end(), sunQ);
    const bool hasSun = !s.Directionals.empty(), hasFog = !s.Fogs.empty();
    const V3 fogAt = hasFog ? Out(s.Fogs[0].Center) : V3{0, 0, 0};
    // A point of the glTF frame into the frame of a light hanging under the fog: less the fog's
    // place, turned back by the light's turn q.
    auto localIn = [&](const double* q, const V3& p) {
        double v[3] = {double(p[0]) - fogAt[0], double(p[1]) - fogAt[1], double(p[2]) - fogAt[2]};
        if (!q) return V3{float(v[0]), float(v[1]), float(v[2])};
        // v' = conj(q) v q.
        const double qx = -q[0], qy = -q[1], qz = -q[2], qw = q[3];
        const double tx = 2 * (qy * v[2] - qz * v[1]), ty = 2 * (qz * v[0] - qx * v[2]), tz = 2 * (qx * v[1] - qy * v[0]);
        return V3{float(v[0] + qw * tx + (qy * tz - qz * ty)), float(v[1] + qw * ty + (qz * tx - qx * tz)),
                  float(v[2] + qw * tz + (qx * ty - qy * tx))};
    };
    // The turn of the light lighting the box or object n ("lit"): the sun's for the others.
    auto lightTurn = [&](const std::string& n) -> const double* {
        const int k = s.LitBy(n);
        return k > 0 ? turns[size_t(k)].data() : (hasSun ? sunQ : nullptr);
    };
    std::vector<int> boxNodes;
    std::vector<int> boxLights;  // per box node: the directional light that lights it ("lit"; -1: the sun)
    if (!s.Figure.empty()) {
        // A figure: every box a primitive of one mesh on one node at the origin (a character is
        // one object on one node).
        std::string prims;
        for (size_t i = 0; i < s.Boxes.size(); ++i) {
            const scenetext::Box& b = s.Boxes[i];
            int material = 0;
            for (size_t m = 0; m < s.Materials.size(); ++m)
                if (s.Materials[m].Name == b.Material) material = int(m);
            std::string prim;
            BoxMesh(b, s.Materials[size_t(material)].Tile, buf, prim, material, Out(b.Center));
            prims += std::string(i ? "," : "") + prim;
        }
        meshes = "{\"name\":\"" + s.Figure + "\",\"primitives\":[" + prims + "]}";
        boxNodes.push_back(addNode("\"name\":\"" + s.Figure + "\",\"mesh\":0"));
        boxLights.push_back(-1);
    }
    int nbMeshes = s.Figure.empty() ? 0 : 1;
    for (size_t i = 0; s.Figure.empty() && i < s.Boxes.size(); ++i) {
        const scenetext::Box& b = s.Boxes[i];
        if (s.InFigure(b.Name)) continue;  // drawn only where an object shows its figure
        int material = 0;
        for (size_t m = 0; m < s.Materials.size(); ++m)
            if (s.Materials[m].Name == b.Material) material = int(m);
        std::string prim;
        // A base box: its node half its height lower, its mesh as much higher in the node's frame.
        const float lift = b.Base ? b.Size[1] / 2 : 0.0f;
        BoxMesh(b, s.Materials[size_t(material)].Tile, buf, prim, material, Out(V3{0, lift, 0}));
        meshes += std::string(nbMeshes ? "," : "") + "{\"name\":\"" + b.Name + "\",\"primitives\":[" + prim + "]}";
        const double* q = lightTurn(b.Name);
        const V3 c = localIn(q, Out(V3{b.Center[0], b.Center[1] - lift, b.Center[2]}));
        std::string body = "\"name\":\"" + b.Name + "\",\"mesh\":" + std::to_string(nbMeshes++) + ",\"translation\":" + Arr({c[0], c[1], c[2]});
        if (q) body += ",\"rotation\":" + Arr({-q[0], -q[1], -q[2], q[3]});
        boxNodes.push_back(addNode(body));
        boxLights.push_back(s.LitBy(b.Name));
    }
    // Figures that objects show: their boxes one mesh on one root node at the origin, which the level
    // tool keeps in the library only (each showing object's level of detail draws it).
    for (const scenetext::ObjectFigure& f : s.Figures) {
        std::string prims;
        for (size_t i = 0; i < f.Boxes.size(); ++i) {
            const scenetext::Box& b = *s.FindBox(f.Boxes[i]);
            int material = 0;
            for (size_t m = 0; m < s.Materials.size(); ++m)
                if (s.Materials[m].Name == b.Material) material = int(m);
            std::string prim;
            BoxMesh(b, s.Materials[size_t(material)].Tile, buf, prim, material, Out(b.Center));
            prims += std::string(i ? "," : "") + prim;
        }
        meshes += std::string(nbMeshes ? "," : "") + "{\"name\":\"" + f.Name + "\",\"primitives\":[" + prims + "]}";
        addNode("\"name\":\"" + f.Name + "\",\"mesh\":" + std::to_string(nbMeshes++));
    }
    int nbLights = 0;
    for (const scenetext::Omni& o : s.Omnis) {
        lights += std::string(nbLights ? "," : "") + "{\"name\":\"" + o.Name + "\",\"type\":\"point\",\"color\":" +
                  Arr({o.Color[0], o.Color[1], o.Color[2]}) + ",\"intensity\":" + Num(o.Intensity) + ",\"range\":" + Num(o.End) + "}";
        const V3 p = Out(o.Pos);
        addNode("\"name\":\"" + o.Name + "\",\"translation\":" + Arr({p[0], p[1], p[2]}) +
                ",\"extensions\":{\"KHR_lights_punctual\":{\"light\":" + std::to_string(nbLights) + "}},\"extras\":{\"start\":" +
                Num(o.Start) + ",\"end\":" + Num(o.End) + ",\"intensity\":" + Num(o.Intensity) + "}");
        ++nbLights;
    }
    int sunNode = -1, fogNode = -1;
    for (const scenetext::Directional& d : s.Directionals) {
        if (sunNode >= 0) break;  // one sun: the first
        lights += std::string(nbLights ? "," : "") + "{\"name\":\"" + d.Name + "\",\"type\":\"directional\",\"color\":" +
                  Arr({d.Color[0], d.Color[1], d.Color[2]}) + "}";
        const double x = sunQ[0], y = sunQ[1], z = sunQ[2], w = sunQ[3];
        sunNode = addNode("\"name\":\"" + d.Name + "\",\"rotation\":" + Arr({x, y, z, w}) +
                ",\"extensions\":{\"KHR_lights_punctual\":{\"light\":" + std::to_string(nbLights) + "}},\"extras\":{\"ambient\":" +
                Arr({d.Ambient[0], d.Ambient[1], d.Ambient[2]}) + "}");
        ++nbLights;
    }
    // The later directional lights that light some boxes and objects ("lit"): each a light node of
    // its own after the sun's (the level's light is the first one the tree holds), its sons those
    // boxes and objects.
    std::vector<int> lampNodes(s.Directionals.size(), -1);
    for (size_t k = 1; k < s.Directionals.size(); ++k) {
        const scenetext::Directional& d = s.Directionals[k];
        if (d.Lit.empty()) continue;
        lights += std::string(nbLights ? "," : "") + "{\"name\":\"" + d.Name + "\",\"type\":\"directional\",\"color\":" +
                  Arr({d.Color[0], d.Color[1], d.Color[2]}) + "}";
        const std::array<double, 4>& q = turns[k];
        lampNodes[k] = addNode("\"name\":\"" + d.Name + "\",\"rotation\":" + Arr({q[0], q[1], q[2], q[3]}) +
                               ",\"extensions\":{\"KHR_lights_punctual\":{\"light\":" + std::to_string(nbLights) + "}},\"extras\":{\"ambient\":" +
                               Arr({d.Ambient[0], d.Ambient[1], d.Ambient[2]}) + "}");
        ++nbLights;
    }
    for (const scenetext::Fog& f : s.Fogs) {
        const V3 c = Out(f.Center);
        if (fogNode >= 0) break;  // one fog box: the first
        fogNode = addNode("\"name\":\"" + f.Name + "#fog\",\"translation\":" + Arr({c[0], c[1], c[2]}) + ",\"scale\":" +
                Arr({f.Size[0], f.Size[1], f.Size[2]}) + ",\"extras\":{\"color\":" + Arr({f.Color[0], f.Color[1], f.Color[2]}) + "}");
    }
    for (size_t i = 0; i < s.Cameras.size(); ++i) {
        const scenetext::Camera& c = s.Cameras[i];
        // glTF's field of view is vertical: the console's picture is 4:3.
        const double k = 3.14159265358979323846 / 180.0;
        const double yfov = 2.0 * std::atan(std::tan(c.Fov * k / 2) * 3.0 / 4.0);
        cameras += std::string(i ? "," : "") + "{\"name\":\"" + c.Name + "\",\"type\":\"perspective\",\"perspective\":{\"yfov\":" +
                   Num(yfov) + ",\"aspectRatio\":1.33333,\"znear\":0.1,\"zfar\":200}}";
        const V3 p = Out(c.Pos);
        addNode("\"name\":\"" + c.Name + "\",\"camera\":" + std::to_string(i) + ",\"translation\":" + Arr({p[0], p[1], p[2]}) +
                ",\"rotation\":" + CameraRotation(c));
    }
    // Markers keep their own names in the level (#named): the level flow finds them by name.
    for (const scenetext::Marker& m : s.Markers) {
        const V3 p = Out(m.Pos);
        addNode("\"name\":\"" + m.Name + "#named\",\"translation\":" + Arr({p[0], p[1], p[2]}));
    }
    // Level objects keep their own names too; their class, node text, path and volume go in the
    // node's extras, which the level tool writes as the node's text, spline and volume records.
    std::vector<int> objectNodes;
    // The shapes' meshes follow the boxes' and the figures' (nbMeshes counts them).
    for (const scenetext::Object& o : s.Objects) {
        // Under a parent object, the place and the turn are the parent's own frame's.
        const scenetext::Object* up = nullptr;
        int upNode = -1;
        for (size_t k = 0; k < objectNodes.size() && !o.Parent.empty(); ++k)
            if (s.Objects[k].Name == o.Parent) up = &s.Objects[k], upNode = objectNodes[k];
        V3 local = o.Pos;
        double yaw = o.Yaw;
        const int lamp = s.LitBy(o.Name);
        if (up) {
            const double h = -up->Yaw * 3.14159265358979323846 / 180.0;
            const double dx = o.Pos[0] - up->Pos[0], dz = o.Pos[2] - up->Pos[2];
            local = {float(dx * std::cos(h) + dz * std::sin(h)), o.Pos[1] - up->Pos[1], float(-dx * std::sin(h) + dz * std::cos(h))};
            yaw = o.Yaw - up->Yaw;
        }
        const double half = yaw * 3.14159265358979323846 / 360.0;
        // The engine's turn about y by YAW is (0, sin, 0, cos); glTF's mirror in z gives (0, -sin, 0, cos).
        std::string body;
        if (lamp > 0) {
            // Under its light's node: its place and turn in that node's frame, the light's turn undone.
            const double* q = turns[size_t(lamp)].data();
            const V3 p = localIn(q, Out(local));
            const double cx = -q[0], cy = -q[1], cz = -q[2], cw = q[3], yy = -std::sin(half), yw = std::cos(half);
            // conj(q) x (0, yy, 0, yw)
            const double rx = cw * 0 + cx * yw + cy * 0 - cz * yy, ry = cw * yy - cx * 0 + cy * yw + cz * 0,
                         rz = cw * 0 + cx * yy - cy * 0 + cz * yw, rw = cw * yw - cx * 0 - cy * yy - cz * 0;
            body = "\"name\":\"" + o.Name + (o.Hidden ? "#hidden" : "") + "#named\",\"translation\":" + Arr({p[0], p[1], p[2]}) + ",\"rotation\":" + Arr({rx, ry, rz, rw});
        } else {
            const V3 p = Out(local);
            body = "\"name\":\"" + o.Name + (o.Hidden ? "#hidden" : "") + "#named\",\"translation\":" + Arr({p[0], p[1], p[2]});
            if (yaw != 0) body += ",\"rotation\":" + Arr({0.0, -std::sin(half), 0.0, std::cos(half)});
        }
        std::string says;
        for (size_t k = 0; k < o.Says.size(); ++k) says += (k ? ";" : "") + o.Says[k];
        body += ",\"extras\":{\"class\":\"" + o.Class + "\",\"says\":\"" + says + "\"";
        if (!o.Path.empty()) {
            // The path in the node's own frame (less its place, turned back by its yaw), then mirrored.
            const double turn = o.Yaw * 3.14159265358979323846 / 180.0;
            const double c = std::cos(turn), sn = std::sin(turn);
            std::vector<double> flat;
            for (const V3& q : o.Path) {
                const double dx = q[0] - o.Pos[0], dy = q[1] - o.Pos[1], dz = q[2] - o.Pos[2];
                flat.push_back(dx * c - dz * sn);
                flat.push_back(dy);
                flat.push_back(-(dx * sn + dz * c));
            }
            body += ",\"path\":" + Arr(flat);
            if (o.Hang > 0) body += ",\"hang\":" + Arr({o.Hang});
        }
        if (o.HasVolume()) {
            body += ",\"volume\":" + Arr({o.Volume[0], o.Volume[1], o.Volume[2]});
            std::string links;
            for (size_t k = 0; k < 12; ++k) links += (k ? ";" : "") + o.Links[k];
            body += ",\"links\":\"" + links + "\",\"values\":" + Arr(std::vector<double>(o.Values.begin(), o.Values.end()));
            if (!o.Pictures.empty()) {
                std::string pictures;
                for (size_t k = 0; k < o.Pictures.size(); ++k) pictures += (k ? ";" : "") + o.Pictures[k];
                body += ",\"pictures\":\"" + pictures + "\"";
            }
        }
        if (!o.Shows.empty()) body += ",\"shows\":\"" + o.Shows + "\"";
        if (!o.ClassSays.empty()) {
            std::string lines;
            for (size_t k = 0; k < o.ClassSays.size(); ++k) lines += (k ? ";" : "") + o.ClassSays[k];
            body += ",\"classsays\":\"" + lines + "\"";
        }
        if (!o.Spheres.empty()) {
            // Marker spheres: their names, and centre and radius each, in the node's own frame mirrored.
            std::string names;
            std::vector<double> flat;
            for (size_t k = 0; k < o.Spheres.size(); ++k) {
                const scenetext::Object::Sphere& sp = o.Spheres[k];
                names += (k ? ";" : "") + sp.Name;
                flat.insert(flat.end(), {sp.Pos[0], sp.Pos[1], -double(sp.Pos[2]), sp.Radius});
            }
            body += ",\"spherenames\":\"" + names + "\",\"spheres\":" + Arr(flat);
        }
        // Its node animation: the keys in the node's parent's frame as its own place is (mirrored), the
        // notes, and the animations its volume starts (README.md of the level tool, "Node animations").
        std::string anim;
        if (o.AnimLength > 0) {
            anim += ",\"animlength\":" + Arr({o.AnimLength});
            std::string flags = std::string(o.AnimOnce ? "once" : "") + (o.AnimOnce && o.AnimAuto ? ";" : "") + (o.AnimAuto ? "auto" : "");
            if (!flags.empty()) anim += ",\"animflags\":\"" + flags + "\"";
            std::vector<double> keys, notes;
            for (const scenetext::Object::AnimKey& k : o.AnimKeys) {
                V3 at = k.Pos;
                double turn = k.Yaw;
                if (up) {
                    const double h = -up->Yaw * 3.14159265358979323846 / 180.0;
                    const double dx = k.Pos[0] - up->Pos[0], dz = k.Pos[2] - up->Pos[2];
                    at = {float(dx * std::cos(h) + dz * std::sin(h)), k.Pos[1] - up->Pos[1], float(-dx * std::sin(h) + dz * std::cos(h))};
                    turn = k.Yaw - up->Yaw;
                }
                const V3 q = Out(at);
                const double hk = turn * 3.14159265358979323846 / 360.0;
                keys.insert(keys.end(), {k.Time, q[0], q[1], q[2], 0.0, -std::sin(hk), 0.0, std::cos(hk)});
            }
            std::string params;
            bool anyParam = false;
            for (size_t k = 0; k < o.AnimNotes.size(); ++k) {
                notes.insert(notes.end(), {o.AnimNotes[k].Time, double(o.AnimNotes[k].Number), 0.0});
                params += (k ? ";" : "") + o.AnimNotes[k].Node;
                anyParam = anyParam || !o.AnimNotes[k].Node.empty();
            }
            if (!keys.empty()) anim += ",\"animkeys\":" + Arr(keys);
            if (!notes.empty()) anim += ",\"animnotes\":" + Arr(notes);
            if (anyParam) anim += ",\"animnoteparams\":\"" + params + "\"";
            if (!o.AnimPauses.empty()) anim += ",\"animpauses\":" + Arr(std::vector<double>(o.AnimPauses.begin(), o.AnimPauses.end()));
        }
        if (!o.VolumeAnims.empty()) {
            std::string names;
            for (size_t k = 0; k < o.VolumeAnims.size(); ++k) names += (k ? ";" : "") + o.VolumeAnims[k];
            anim += ",\"volanims\":\"" + names + "\"";
        }
        if (!o.NodeLink.empty()) anim += ",\"nodelink\":\"" + o.NodeLink + "\"";
        body += anim;
        std::string mesh;
        if (!o.ShapeMaterial.empty()) {
            // The shape: a box mesh of its own, centred on the node.
            scenetext::Box b;
            b.Name = o.Name, b.Material = o.ShapeMaterial, b.Center = o.Pos, b.Size = o.ShapeSize;
            int material = 0;
            for (size_t m = 0; m < s.Materials.size(); ++m)
                if (s.Materials[m].Name == b.Material) material = int(m);
            std::string prim;
            BoxMesh(b, s.Materials[size_t(material)].Tile, buf, prim, material);
            meshes += std::string(meshes.empty() ? "" : ",") + "{\"name\":\"" + o.Name + "\",\"primitives\":[" + prim + "]}";
            mesh = ",\"mesh\":" + std::to_string(nbMeshes++);
        }
        // A shape's node is a plain mesh node keeping its name: the level tool reads no object
        // words on it.
        if (!mesh.empty()) {
            body = body.substr(0, body.find(",\"extras\":"));
            // Its animation stays (a door that slides): the level tool reads it on any node.
            if (!anim.empty()) body += ",\"extras\":{" + anim.substr(1) + "}";
        }
        objectNodes.push_back(addNode(mesh.empty() ? body + "}" : body + mesh));
        if (up) hang(objectNodes.back(), upNode);
        if (lamp > 0) hang(objectNodes.back(), lampNodes[size_t(lamp)]);
    }
    // Ledges and grounds keep their own names; the edge and the way over the top go in the node's
    // extras (in the node's frame, the node at the edge's middle; a ground's with its box's
    // material), which the level tool writes as a patch surface.
    for (const scenetext::Ledge& l : s.Ledges) {
        V3 a, b, over;
        if (!scenetext::LedgeEdge(s, l, a, b, over)) continue;
        const V3 mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        const V3 p = Out(mid), ao = Out({a[0] - mid[0], a[1] - mid[1], a[2] - mid[2]}),
                 bo = Out({b[0] - mid[0], b[1] - mid[1], b[2] - mid[2]}), oo = Out(over);
        addNode("\"name\":\"" + l.Name + "#named\",\"translation\":" + Arr({p[0], p[1], p[2]}) + ",\"extras\":{\"ledge\":" +
                Arr({ao[0], ao[1], ao[2], bo[0], bo[1], bo[2]}) + ",\"over\":" + Arr({oo[0], oo[1], oo[2]}) +
                (l.Ground ? ",\"ground\":\"" + s.FindBox(l.Box)->Material + "\"" : std::string()) + "}");
    }
    // The path graph: one empty node whose extras list the waypoints (x, y, z each, in glTF's
    // frame) and the ways (two waypoint indices each), which the level tool writes as the world's
    // path graph.
    if (!s.Graph.Waypoints.empty()) {
        std::vector<double> points, ways;
        for (const scenetext::PathGraph::Waypoint& p : s.Graph.Waypoints) {
            const V3 q = Out(p.Pos);
            points.insert(points.end(), {q[0], q[1], q[2]});
        }
        for (const auto& w : s.Graph.Ways) ways.insert(ways.end(), {double(w[0]), double(w[1])});
        addNode("\"name\":\"PATHGRAPH\",\"extras\":{\"graph\":" + Arr(points) + ",\"graphways\":" + Arr(ways) + "}");
    }
    const int top = hasSun ? sunNode : fogNode;
    for (size_t i = 0; i < boxNodes.size(); ++i) hang(boxNodes[i], boxLights[i] > 0 ? lampNodes[size_t(boxLights[i])] : top);
    if (hasSun) hang(sunNode, fogNode);
    for (int lamp : lampNodes) hang(lamp, fogNode);
    for (size_t i = 0; i < bodies.size(); ++i) {
        std::string kids;
        for (int k : sons[i]) kids += std::string(kids.empty() ? "" : ",") + std::to_string(k);
        nodes += std::string(i ? "," : "") + "{" + bodies[i] + (kids.empty() ? "" : ",\"children\":[" + kids + "]") + "}";
        if (parent[i] < 0) roots += std::string(roots.empty() ? "" : ",") + std::to_string(i);
    }
    buf.Align();
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"MakeScene\"},\n";
    if (nbLights)
        json += "\"extensionsUsed\":[\"KHR_lights_punctual\"],\n\"extensions\":{\"KHR_lights_punctual\":{\"lights\":[" + lights + "]}},\n";
    json += "\"scene\":0,\"scenes\":[{\"name\":\"LEVEL\",\"nodes\":[" + roots + "]}],\n";
    json += "\"nodes\":[" + nodes + "],\n";
    if (!cameras.empty()) json += "\"cameras\":[" + cameras + "],\n";
    json += "\"meshes\":[" + meshes + "],\n\"materials\":[" + materials + "],\n";
    if (!images.empty())
        json += "\"samplers\":[{\"wrapS\":10497,\"wrapT\":10497,\"magFilter\":9729,\"minFilter\":9729}],\n\"images\":[" + images +
                "],\n\"textures\":[" + textures + "],\n";
    json += "\"bufferViews\":[" + buf.Views + "],\n\"accessors\":[" + buf.Accessors + "],\n";
    json += "\"buffers\":[{\"byteLength\":" + std::to_string(buf.Bytes.size()) + ",\"uri\":\"data:application/octet-stream;base64," +
            Base64(buf.Bytes) + "\"}]}\n";
    if (!ToolWriteFile(out.string(), json, error)) {
        std::fprintf(stderr, "MakeScene: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
