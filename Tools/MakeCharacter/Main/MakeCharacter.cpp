// MakeCharacter: writes a skinned character's glTF 2.0 scene (buffer embedded) and its side file of
// message keys from a character description (Tools/MakeCharacter/CharacterText.h), for the level
// tool's --character. The boxes of the description make one mesh of one material whose corners
// follow their joints (weight 1, or two weights along a blend); each clip is sampled at 24 keys a
// second into LINEAR channels, a rotation channel for every joint the clip turns and a translation
// channel for every joint it moves. The description is in the engine's frame; glTF is right-handed,
// so z is negated on the way out (the level tool negates it again).
//
//   MakeCharacter DESCRIPTION.character OUT.gltf     (the keys in OUT.keys beside it)
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Tests/Support/GltfSkinWriter.h"
#include "Tools/Common/ToolHelp.h"
#include "Tools/Common/ToolOutput.h"
#include "Tools/MakeCharacter/CharacterText.h"

namespace {

using charactertext::V3;

const char* kUsage =
    "usage: MakeCharacter DESCRIPTION.character OUT.gltf\n"
    "  Writes a skinned character's glTF scene (skin, clips, buffer embedded) and its message keys\n"
    "  (OUT.keys beside it) for MakeLevel --character. The description's statements are listed in\n"
    "  Tools/MakeCharacter/CharacterText.h.\n";

constexpr float kKeysPerSecond = 24.0f;

V3 Turned(const V3& turn, const V3& p) {
    const auto q = charactertext::TurnQuat(turn[0], turn[1], turn[2]);
    // p' = q p q*.
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    const double tx = 2 * (y * p[2] - z * p[1]), ty = 2 * (z * p[0] - x * p[2]), tz = 2 * (x * p[1] - y * p[0]);
    return {float(p[0] + w * tx + (y * tz - z * ty)), float(p[1] + w * ty + (z * tx - x * tz)), float(p[2] + w * tz + (x * ty - y * tx))};
}

// The box's 24 corners and 12 triangles into the writer, in the glTF frame.
void AddBox(const charactertext::Character& ch, const charactertext::Part& part, GltfSkinWriter& g) {
    const float h[3] = {part.Size[0] / 2, part.Size[1] / 2, part.Size[2] / 2};
    const V3 a = ch.Joints[size_t(part.Joint)].At;
    const V3 b = part.Blend >= 0 ? ch.Joints[size_t(part.Blend)].At : a;
    const V3 ab{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float ab2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            V3 n{0, 0, 0};
            n[size_t(axis)] = float(sign);
            const V3 nw = Turned(part.Turn, n);
            const uint16_t base = uint16_t(g.Pos.size() / 3);
            const int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            V3 glPos[4];
            for (int k = 0; k < 4; ++k) {
                V3 p{};
                p[size_t(axis)] = float(sign) * h[axis];
                p[size_t(u)] = float(corners[k][0]) * h[u];
                p[size_t(v)] = float(corners[k][1]) * h[v];
                V3 pw = Turned(part.Turn, p);
                for (size_t c = 0; c < 3; ++c) pw[c] += part.Center[c];
                glPos[k] = {pw[0], pw[1], -pw[2]};
                g.Pos.insert(g.Pos.end(), {pw[0], pw[1], -pw[2]});
                g.Nrm.insert(g.Nrm.end(), {nw[0], nw[1], -nw[2]});
                float t = 0;
                if (part.Blend >= 0 && ab2 > 0) {
                    t = ((pw[0] - a[0]) * ab[0] + (pw[1] - a[1]) * ab[1] + (pw[2] - a[2]) * ab[2]) / ab2;
                    t = std::fmin(1.0f, std::fmax(0.0f, t));
                }
                if (t <= 0 || t >= 1) {
                    g.Joints4.push_back({uint16_t(t >= 1 ? part.Blend : part.Joint), 0, 0, 0});
                    g.Weights4.push_back({1, 0, 0, 0});
                } else {
                    g.Joints4.push_back({uint16_t(part.Joint), uint16_t(part.Blend), 0, 0});
                    g.Weights4.push_back({1 - t, t, 0, 0});
                }
            }
            // Counter-clockwise seen from outside in the glTF frame.
            const V3 e1{glPos[1][0] - glPos[0][0], glPos[1][1] - glPos[0][1], glPos[1][2] - glPos[0][2]};
            const V3 e2{glPos[2][0] - glPos[0][0], glPos[2][1] - glPos[0][1], glPos[2][2] - glPos[0][2]};
            const V3 cr{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            const bool ccw = cr[0] * nw[0] + cr[1] * nw[1] - cr[2] * nw[2] > 0;
            const uint16_t q[6] = {0, 1, 2, 0, 2, 3}, r[6] = {0, 2, 1, 0, 3, 2};
            for (int i = 0; i < 6; ++i) g.Idx.push_back(uint16_t(base + (ccw ? q[i] : r[i])));
        }
}

// A clip's channels, sampled evenly from 0 to its end.
GltfSkinWriter::Clip SampleClip(const charactertext::Character& ch, const charactertext::Clip& c) {
    GltfSkinWriter::Clip out;
    out.Name = c.SceneName();
    const int n = std::max(2, int(std::lround(c.Seconds * kKeysPerSecond)) + 1);
    for (size_t j = 0; j < ch.Joints.size(); ++j)
        for (int move = 0; move <= 1; ++move) {
            bool used = false;
            for (const charactertext::Curve& cv : c.Curves) used |= cv.Joint == int(j) && cv.Move == bool(move);
            if (!used) continue;
            GltfSkinWriter::Channel chn;
            chn.Joint = int(j);
            chn.Path = move ? "translation" : "rotation";
            const charactertext::Joint& J = ch.Joints[j];
            const V3 parent = J.Parent >= 0 ? ch.Joints[size_t(J.Parent)].At : V3{0, 0, 0};
            for (int k = 0; k < n; ++k) {
                const float t = c.Seconds * float(k) / float(n - 1);
                double sum[3] = {0, 0, 0};
                for (const charactertext::Curve& cv : c.Curves)
                    if (cv.Joint == int(j) && cv.Move == bool(move)) sum[cv.Axis] += cv.At(t, c.Seconds);
                chn.Times.push_back(t);
                if (move) {
                    const double x = J.At[0] - parent[0] + sum[0], y = J.At[1] - parent[1] + sum[1], z = J.At[2] - parent[2] + sum[2];
                    chn.Values.insert(chn.Values.end(), {float(x), float(y), float(-z)});
                } else {
                    const auto q = charactertext::TurnQuat(sum[0], sum[1], sum[2]);
                    // The mirror in z: (x, y, z, w) -> (-x, -y, z, w).
                    chn.Values.insert(chn.Values.end(), {float(-q[0]), float(-q[1]), float(q[2]), float(q[3])});
                }
            }
            out.Channels.push_back(std::move(chn));
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (ToolAnswersHelp(argc, argv, kUsage)) return 0;
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    charactertext::Character ch;
    std::string error;
    if (!charactertext::ParseFile(argv[1], ch, error)) {
        std::fprintf(stderr, "MakeCharacter: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out(argv[2]);
    std::filesystem::path keysPath = out;
    keysPath.replace_extension(".keys");
    if (!ToolOutputCheck(out.string(), error) || !ToolOutputCheck(keysPath.string(), error)) {
        std::fprintf(stderr, "MakeCharacter: %s\n", error.c_str());
        return 1;
    }
    if (out.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
    }
    GltfSkinWriter g;
    g.MeshName = out.stem().string();
    g.MaterialName = ch.ColourName;
    g.BaseColour = {ch.Colour[0], ch.Colour[1], ch.Colour[2], 1};
    for (const charactertext::Joint& j : ch.Joints) {
        const V3 parent = j.Parent >= 0 ? ch.Joints[size_t(j.Parent)].At : V3{0, 0, 0};
        g.Joints.push_back({j.Name, j.Parent, {j.At[0] - parent[0], j.At[1] - parent[1], -(j.At[2] - parent[2])}, {}});
    }
    for (const charactertext::Part& p : ch.Parts) AddBox(ch, p, g);
    std::string keys = "# Message keys of " + out.filename().string() + ", written by MakeCharacter from " +
                       std::filesystem::path(argv[1]).filename().string() + ": clip, time (s), message, parameter[, joint].\n";
    for (const charactertext::Clip& c : ch.Clips) {
        g.Clips.push_back(SampleClip(ch, c));
        for (const charactertext::Key& k : c.Keys) {
            char line[160];
            std::snprintf(line, sizeof line, "%s %.4f %s %s%s%s\n", c.SceneName().c_str(), double(k.Time), k.Message.c_str(),
                          k.Param.c_str(), k.Joint.empty() ? "" : " ", k.Joint.c_str());
            keys += line;
        }
    }
    // The body spheres ride in the side file too: glTF has no place for them.
    for (const charactertext::BodySphere& b : ch.Spheres) {
        char line[160];
        std::snprintf(line, sizeof line, "sphere %s %.4f %.4f\n", b.Name.c_str(), double(b.Height), double(b.Radius));
        keys += line;
    }
    // The collision boxes too, each centred in its joint's frame (the joints are not turned at the
    // bind pose: the offset from the joint's position).
    for (const charactertext::CollisionBox& b : ch.Boxes) {
        const charactertext::Joint& j = ch.Joints[size_t(b.Joint)];
        char line[200];
        std::snprintf(line, sizeof line, "box %s %.4f %.4f %.4f %.4f %.4f %.4f\n", j.Name.c_str(), double(b.Center[0] - j.At[0]),
                      double(b.Center[1] - j.At[1]), double(b.Center[2] - j.At[2]), double(b.Size[0]), double(b.Size[1]), double(b.Size[2]));
        keys += line;
    }
    if (!ToolWriteFile(out.string(), g.Text(), error) || !ToolWriteFile(keysPath.string(), keys, error)) {
        std::fprintf(stderr, "MakeCharacter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
