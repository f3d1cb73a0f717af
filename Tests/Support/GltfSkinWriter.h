// GltfSkinWriter: a small glTF 2.0 writer for skinned characters, for the level tool's tests: one
// skinned mesh (positions, normals, indices, JOINTS_0 and WEIGHTS_0) on node 0, the joints as
// nodes 1.. with their names, parents and bind translations, the skin with its inverse bind
// matrices, animation clips of LINEAR samplers and, when MaterialName is set, one material of a
// base colour on the mesh (the hero's generator uses it). The buffer is embedded as base64; values are
// written as given (NaN and zero weights included), so that tests can hand the tool bad input.
// Header only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Plain data that a caller fills in and Text() turns into one JSON document. Joints are numbered
// from 0 in every field here; Text() adds 1 when it writes a node number, since node 0 is the
// mesh.
struct GltfSkinWriter {
    struct Joint {
        std::string Name;
        int Parent = -1;  // index into Joints
        std::array<float, 3> T = {0, 0, 0};
        std::vector<int> ExtraChildren;  // joint indices listed as children besides the real sons
    };
    struct Channel {
        // An index into Joints, not a node number.
        int Joint = 0;
        std::string Path;  // "rotation" (x y z w), "translation", "scale"
        // One time per key, and per key four values for a rotation or three for any other path.
        // The output's key count is taken from Values alone, so the two lengths can be made to
        // disagree.
        std::vector<float> Times, Values;
    };
    struct Clip {
        std::string Name;
        std::vector<Channel> Channels;
    };
    // Three floats per vertex, laid end to end. An empty Nrm leaves the NORMAL attribute out of
    // the mesh.
    std::vector<float> Pos, Nrm;
    std::vector<uint16_t> Idx;
    // These index the skin's joint list, which Text() writes in the order of Joints, so the
    // numbers are the same.
    std::vector<std::array<uint16_t, 4>> Joints4;
    std::vector<std::array<float, 4>> Weights4;
    std::vector<Joint> Joints;
    std::vector<Clip> Clips;
    std::string MeshName = "Body";
    std::string MaterialName;  // empty: no material
    std::array<float, 4> BaseColour = {1, 1, 1, 1};

    // Fills the buffer and the JSON fragments side by side: vertex data, inverse bind matrices,
    // nodes, then clips. The fragments are joined last, because the view list, the accessor list
    // and the buffer's length are complete only after the final call of add.
    std::string Text() const {
        std::vector<uint8_t> buf;
        std::string views, accessors;
        int nViews = 0, nAcc = 0;
        // Appends a block to the buffer with one view and one accessor for it, and returns the
        // accessor's index. Views and accessors grow together, so both have the same number.
        auto add = [&](const void* data, size_t bytes, int type, size_t count, const char* kind, const std::string& extra) {
            while (buf.size() % 4) buf.push_back(0);
            // Taken after the padding, so each block starts on a multiple of four, as float data
            // needs. Three 16-bit indices fill 6 bytes and the next block starts 2 bytes later;
            // the padding is not part of a view's length.
            const size_t at = buf.size();
            buf.insert(buf.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
            views += std::string(nViews ? "," : "") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(at) +
                     ",\"byteLength\":" + std::to_string(bytes) + "}";
            accessors += std::string(nAcc ? "," : "") + "{\"bufferView\":" + std::to_string(nViews) +
                         ",\"componentType\":" + std::to_string(type) + ",\"count\":" + std::to_string(count) +
                         ",\"type\":\"" + kind + "\"" + extra + "}";
            ++nViews;
            return nAcc++;
        };
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        // The index modulo 3 picks the axis. A NaN position fails both comparisons, so it reaches
        // the buffer but not the bounds.
        for (size_t i = 0; i < Pos.size(); ++i) lo[i % 3] = std::min(lo[i % 3], Pos[i]), hi[i % 3] = std::max(hi[i % 3], Pos[i]);
        char mm[256];
        std::snprintf(mm, sizeof mm, ",\"min\":[%g,%g,%g],\"max\":[%g,%g,%g]", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        // 5126 is glTF's code for float and 5123 the one for unsigned short. Counts are in
        // elements, not numbers: the 12 floats of a quad are 4 VEC3.
        const int pos = add(Pos.data(), Pos.size() * 4, 5126, Pos.size() / 3, "VEC3", mm);
        const int nrm = add(Nrm.data(), Nrm.size() * 4, 5126, Nrm.size() / 3, "VEC3", "");
        const int idx = add(Idx.data(), Idx.size() * 2, 5123, Idx.size(), "SCALAR", "");
        const int jnt = add(Joints4.data(), Joints4.size() * 8, 5123, Joints4.size(), "VEC4", "");
        const int wgt = add(Weights4.data(), Weights4.size() * 16, 5126, Weights4.size(), "VEC4", "");
        // Inverse bind matrices (column-major): the joints' bind translations summed up the tree, negated.
        std::vector<float> ibm;
        for (size_t j = 0; j < Joints.size(); ++j) {
            // Climbs from the joint to its root, adding translations; the guard stops the walk
            // after 1000 steps if the parents form a circle. Joints have no bind rotation or
            // scale, so negating the sum is enough to invert the matrix. In TwoBoneQuad joint 1
            // sums to (0, 1, 0), and its matrix moves by -1 in y.
            float t[3] = {0, 0, 0};
            for (int k = int(j), guard = 0; k >= 0 && guard < 1000; k = Joints[size_t(k)].Parent, ++guard)
                for (int a = 0; a < 3; ++a) t[a] += Joints[size_t(k)].T[size_t(a)];
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -t[0], -t[1], -t[2], 1};
            ibm.insert(ibm.end(), m, m + 16);
        }
        const int inv = add(ibm.data(), ibm.size() * 4, 5126, Joints.size(), "MAT4", "");
        // The mesh node must come first: the k + 1 and j + 1 below rely on it.
        std::string nodes = "{\"name\":\"" + MeshName + "\",\"mesh\":0,\"skin\":0}";
        std::string roots = "0", skinJoints;
        for (size_t j = 0; j < Joints.size(); ++j) {
            const Joint& J = Joints[j];
            char t[128];
            std::snprintf(t, sizeof t, "[%g,%g,%g]", J.T[0], J.T[1], J.T[2]);
            // Real sons are found by scanning every joint's Parent, then the extra ones are added.
            // A joint with neither gets no children entry, since glTF does not allow an empty
            // list.
            std::string kids;
            for (size_t k = 0; k < Joints.size(); ++k)
                if (Joints[k].Parent == int(j)) kids += (kids.empty() ? "" : ",") + std::to_string(k + 1);
            for (int k : J.ExtraChildren) kids += (kids.empty() ? "" : ",") + std::to_string(k + 1);
            nodes += ",{\"name\":\"" + J.Name + "\",\"translation\":" + t + (kids.empty() ? "" : ",\"children\":[" + kids + "]") + "}";
            // Only joints with a negative Parent are listed in the scene; the others are reached
            // through their parents.
            if (J.Parent < 0) roots += "," + std::to_string(j + 1);
            skinJoints += (j ? "," : "") + std::to_string(j + 1);
        }
        std::string anims;
        for (const Clip& c : Clips) {
            std::string channels, samplers;
            for (size_t k = 0; k < c.Channels.size(); ++k) {
                const Channel& ch = c.Channels[k];
                // Any path other than "rotation" is written as three floats per key.
                const size_t width = ch.Path == "rotation" ? 4 : 3;
                float tlo = 1e30f, thi = -1e30f;
                for (float f : ch.Times) tlo = std::min(tlo, f), thi = std::max(thi, f);
                char tm[96];
                // glTF asks for bounds on a sampler's input. Without keys the starting values of
                // 1e30 would be printed, so 0 is written for both.
                std::snprintf(tm, sizeof tm, ",\"min\":[%g],\"max\":[%g]", ch.Times.empty() ? 0.0 : double(tlo),
                              ch.Times.empty() ? 0.0 : double(thi));
                const int in = add(ch.Times.data(), ch.Times.size() * 4, 5126, ch.Times.size(), "SCALAR", tm);
                const int out = add(ch.Values.data(), ch.Values.size() * 4, 5126, ch.Values.size() / width, width == 4 ? "VEC4" : "VEC3", "");
                // Channel k uses sampler k. Sampler numbers belong to their own clip, so they
                // start again at 0 for the next one.
                channels += std::string(k ? "," : "") + "{\"sampler\":" + std::to_string(k) + ",\"target\":{\"node\":" +
                            std::to_string(ch.Joint + 1) + ",\"path\":\"" + ch.Path + "\"}}";
                samplers += std::string(k ? "," : "") + "{\"input\":" + std::to_string(in) + ",\"output\":" + std::to_string(out) +
                            ",\"interpolation\":\"LINEAR\"}";
            }
            anims += std::string(anims.empty() ? "" : ",") + "{\"name\":\"" + c.Name + "\",\"channels\":[" + channels +
                     "],\"samplers\":[" + samplers + "]}";
        }
        std::string json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + roots + "]}],\"nodes\":[" + nodes +
                           "],\"meshes\":[{\"name\":\"" + MeshName + "\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(pos) +
                           (Nrm.empty() ? "" : ",\"NORMAL\":" + std::to_string(nrm)) + ",\"JOINTS_0\":" + std::to_string(jnt) +
                           ",\"WEIGHTS_0\":" + std::to_string(wgt) + "},\"indices\":" + std::to_string(idx) +
                           (MaterialName.empty() ? "" : ",\"material\":0") + "}]}]" + MaterialText() +
                           ",\"skins\":[{\"joints\":[" + skinJoints + "],\"inverseBindMatrices\":" + std::to_string(inv) + "}]" +
                           (anims.empty() ? "" : ",\"animations\":[" + anims + "]") + ",\"accessors\":[" + accessors +
                           "],\"bufferViews\":[" + views + "],\"buffers\":[{\"byteLength\":" + std::to_string(buf.size()) +
                           ",\"uri\":\"data:application/octet-stream;base64," + Base64(buf) + "\"}]}";
        return json;
    }

    // A quad of side 1 standing in the xy plane (vertices: bottom left, bottom right, top right,
    // top left), its bottom following joint 0 and its top joint 1.
    static GltfSkinWriter TwoBoneQuad() {
        // Both triangles run counter-clockwise seen from +z, which agrees with the normals.
        GltfSkinWriter g;
        g.Pos = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        g.Nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        g.Idx = {0, 1, 2, 0, 2, 3};
        // Only the first of the four slots counts for each vertex; the other three have weight 0.
        g.Joints4 = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
        g.Weights4 = {{1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}};
        // Joint 1 sits one unit above joint 0, level with the quad's top edge, so turning it
        // swings that edge about its left corner.
        g.Joints = {{"Hips=SELLE", -1, {0, 0, 0}, {}}, {"TETE", 0, {0, 1, 0}, {}}};
        return g;
    }

private:
    // Starts with a comma because it is placed straight after the meshes array, and yields nothing
    // without a name. Its single entry is the material 0 that the primitive refers to.
    std::string MaterialText() const {
        if (MaterialName.empty()) return "";
        char c[160];
        std::snprintf(c, sizeof c, "[%g,%g,%g,%g]", BaseColour[0], BaseColour[1], BaseColour[2], BaseColour[3]);
        // The metallic factor is written out because glTF takes a missing one as 1, full metal.
        return ",\"materials\":[{\"name\":\"" + MaterialName + "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":" + c +
               ",\"metallicFactor\":0}}]";
    }
    // Turns three bytes into four characters of six bits each. At the end, missing bytes count as
    // zero bits and their characters become '=': the single byte 0x4D gives "TQ==", and empty
    // input gives an empty string.
    static std::string Base64(const std::vector<uint8_t>& in) {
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
};
